#pragma once
// The rooms of the house (kfztk), as the rooms settings window keeps them.
//
// A save checks in a fixed order (lengths before emptiness, texts with their blanks) and
// either updates the room found by its number or adds it. An update writes only the
// tariff, the codes and the cleaning fee: the state and the marks belong to the desk's own
// work (check-in, cleaning, inspection) and are never reset from here. A delete takes only
// a room that is clean or under repair at the moment of deletion, so no stay or pick list
// is left pointing at a missing room.

#include "platform/grid_sort.h"
#include "roomdesk/settings/settings_result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace RoomSettingsText {
inline const QString roomNumberTooLong = QStringLiteral("客房号的长度不能大于10位(五个汉字)！           \n\r\n\r");
inline const QString dayPriceNegative = QStringLiteral("客房单价(元/天)不能小于零！          \n\r\n\r");
inline const QString hourlyPriceNegative = QStringLiteral("客房单价(元/小时)不能小于零！         \n\r\n\r");
inline const QString codeTooLong = QStringLiteral("客房电话分机的代码长度不能超过五位！          \n\r\n\r");
inline const QString roomNumberEmpty = QStringLiteral("客房号不能为空！         \n\r\n\r");
inline const QString typeEmpty = QStringLiteral(
    "请选择房间类型，如果列表中没有对应房型，请使用【房间类型设置】功能增加房型！      \n\r\n\r");
inline const QString codeEmpty = QStringLiteral("客房电话分机代码不能为空！        \n\r\n\r");
inline const QString updated = QStringLiteral("客房基础数据修改成功！        \n\r\n\r");
inline const QString added = QStringLiteral("房间信息添加成功！       \n\r\n\r");
inline const QString deleteRefused = QStringLiteral("该客房不是清洁房或维修房，不能删除！      \n\r\n\r");
}  // namespace RoomSettingsText

// The longest room number in GBK bytes (five Chinese characters) and extension code in characters.
inline constexpr int kRoomNumberMaxBytes = 10;
inline constexpr int kRoomCodeMaxCharacters = 5;

struct RoomEntry {
    QString roomNumber;     // 客房号
    QString roomType;       // 房间类型
    double dayPrice = 0;    // 房间单价
    double hourlyPrice = 0; // 钟点房价
    double earlyPrice = 0;  // 凌晨房价
    QString code;           // 客房代码: the phone extension
    QString state;          // 客房状态: stored only by an add
    QString cardParameter;  // 刷卡参数
    double cleaningFee = 0; // 保洁工费
};

enum class RoomField { None, RoomNumber, RoomType, DayPrice, HourlyPrice, Code };

// Added or Updated with its success text; Refused with the check's text and its control (a
// figure that is no valid amount first, with databaseFailureText(AmountText::invalid); so is a
// negative 凌晨房价 or 保洁工费);
// Failed with the database failure text (nothing written).
SettingsResult<RoomField> saveRoom(const QSqlDatabase& main, const RoomEntry& entry);

// Deleted (no text), Refused (the room is in another state, or is gone), or Failed.
SettingsResult<NoField> deleteRoom(const QSqlDatabase& main, const QString& roomNumber);

// The room of a grid row, the cleaning fee included; none when the row is gone.
Result<std::optional<RoomEntry>> loadRoom(const QSqlDatabase& main, qint64 rid);

// The grid: rid, 客房号, 房间类型, 房间单价, 凌晨房价, 钟点房价, 客房状态, 客房代码, ordered by
// the title-click choice (a field outside the grid sorts by 客房号).
SqlResult roomList(const QSqlDatabase& main, const SortChoice& order = {QStringLiteral("客房号"), true});

// 房型 in table order.
Result<QStringList> roomTypeNames(const QSqlDatabase& main);

// What picking a type puts into the room's price boxes.
struct RoomTypePrices {
    double dayPrice = 0;
    std::optional<double> hourlyPrice;  // by the type's rule (2: 钟点房价, 1: 规则1钟点房价); else unchanged
    double earlyPrice = 0;
};
// None when no type has that name.
Result<std::optional<RoomTypePrices>> roomTypePrices(const QSqlDatabase& main, const QString& roomType);
