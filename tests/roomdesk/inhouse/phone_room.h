#pragma once
// One occupied room with the telephone marks a new room gets, on an otherwise empty hotel:
// enough for the telephone tests, and far quicker than the sample hotel.

#include "schema/sql_run.h"
#include "schema/vocabulary.h"

#include <gtest/gtest.h>

inline void addPhoneRoom(const QSqlDatabase& main, const QString& room, const QString& extension)
{
    const SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("kfztk"),
                                      {{QStringLiteral("客房号"), room},
                                       {QStringLiteral("房间类型"), QStringLiteral("标准间")},
                                       {QStringLiteral("客房代码"), extension},
                                       {QStringLiteral("客房状态"), RoomState::occupied},
                                       {QStringLiteral("电话权限"), QStringLiteral("2")},
                                       {QStringLiteral("电话服务语言"), QStringLiteral("c")},
                                       {QStringLiteral("免打扰"), QStringLiteral("0")},
                                       {QStringLiteral("电话叫醒"), QStringLiteral("0")}});
    ASSERT_TRUE(added.ok()) << added.error.toStdString();
}
