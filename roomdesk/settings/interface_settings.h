#pragma once
// The door-lock and telephone-billing interface values: the door-lock codes of the shared
// base-data row (ywdbh) and the workstation's own switches and path (sjk). The two switches
// are written the moment they are clicked; the other values when the window confirms.

#include "roomdesk/settings/settings_result.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

struct DoorLockSettings {
    QString vendorCode;          // ywdbh.厂商授权编码
    int encoderPort = 0;         // ywdbh.接口
    int cardKind = 0;            // ywdbh.卡型
    bool encoderAttached = false;  // sjk.是否有刷卡机
};

// A missing row is a failure; the failure text is the one to show.
Result<DoorLockSettings> loadDoorLockSettings(const QSqlDatabase& main, const QSqlDatabase& settings);

// Writes the three base-data values (not the switch). Saved (no text) or Failed.
SettingsResult<NoField> saveDoorLockCodes(const QSqlDatabase& main, const DoorLockSettings& values);

// sjk.是否有刷卡机 := 1 or 0. Saved (no text) or Failed.
SettingsResult<NoField> setCardEncoderAttached(const QSqlDatabase& settings, bool attached);

// The notes beside the door-lock values: the file's text, read as UTF-8 when it is valid
// UTF-8 and as GB18030 otherwise; empty when the file is missing or unreadable.
inline const QString kDoorLockNotesFile = QStringLiteral("门锁接口设置说明.txt");
QString readDoorLockNotes(const QString& dataFolder);

struct PhoneBillingSettings {
    bool useBillingSystem = false;  // sjk.是否调用计费系统
    QString billingPath;            // sjk.计费系统路径, as typed
};

// A missing row is a failure; the failure text is the one to show.
Result<PhoneBillingSettings> loadPhoneBillingSettings(const QSqlDatabase& settings);

// sjk.是否调用计费系统 := 1 or 0. Saved (no text) or Failed.
SettingsResult<NoField> setUsesBillingSystem(const QSqlDatabase& settings, bool use);
// sjk.计费系统路径 := the path as typed. Saved (no text) or Failed.
SettingsResult<NoField> saveBillingSystemPath(const QSqlDatabase& settings, const QString& path);
