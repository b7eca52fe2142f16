#pragma once
// The room types and their tariffs (fjlx), as the room types settings window keeps them.
//
// A save writes both hourly rule sets whatever rule is chosen, so switching a type's rule
// later finds the other set as it was left. With rule 2 chosen, the bands must cover every
// remainder of a day: an hour that falls in no band would be billed by no band.
// A type that rooms still name is not deleted: those rooms would be billed with no tariff.

#include "platform/grid_sort.h"
#include "roomdesk/settings/settings_result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace RoomTypeSettingsText {
inline const QString nameEmpty = QStringLiteral("房间类型不能为空！     \n\r\n\r");
inline const QString nameTooLong = QStringLiteral("房间类型设置名称不能超过六个汉字长度！  \n\r\n\r");
inline const QString rule2NotCovering = QStringLiteral("计费规则2的计时段必须覆盖24小时，请修改计时设置！    \n\r\n\r");
inline const QString updated = QStringLiteral("成功修改房型设置！   \n\r\n\r");
inline const QString added = QStringLiteral("成功添加房型设置！   \n\r\n\r");
inline const QString deleteRefused = QStringLiteral("该房间类型已有客房使用，不能删除！      \n\r\n\r");
}  // namespace RoomTypeSettingsText

// The longest type name in GBK bytes (six Chinese characters).
inline constexpr int kRoomTypeMaxBytes = 12;

// Member defaults are those of a new type in the window.
struct RoomTypeEntry {
    QString name;           // 房型
    double dayPrice = 0;    // 房价
    double earlyPrice = 0;  // 凌晨房价
    int rule = 1;           // 计费规则

    // Rule 1: an hourly price with a minimum, one band, and a switch to day billing.
    double rule1HourlyPrice = 30;    // 规则1钟点房价
    double rule1Rounding = 15;       // 规则1舍入标准, minutes
    double rule1MinimumHours = 3;    // 规则1计时1
    double rule1MinimumFee = 90;     // 规则1计费1
    double rule1BandEnd = 6;         // 规则1计时2
    double rule1BandFee = 120;       // 规则1计费2
    double rule1DaySwitchHours = 6;  // 规则1计时3

    // Rule 2: five bands; the odd bands charge flat, the even ones per hour.
    double hourlyPrice = 15;  // 钟点房价
    double rounding = 15;     // 计时舍入标准, minutes
    std::array<double, 5> bandEnds{4, 8, 12, 18, 24};         // 计时1..5
    std::array<double, 5> bandCharges{50, 20, 120, 20, 200};  // 收费1..5
};

enum class RoomTypeField { None, Name, LastBandEnd };

// True when every remainder 0 < r < 24 lies in one of the bands (0, e1], (e1, e2], ...,
// (e4, e5]. Bands whose end is below their start are empty.
bool rule2CoversDay(const std::array<double, 5>& bandEnds);

// Checks: a figure that is NaN or infinite (databaseFailureText(AmountText::invalid)), name
// empty, name over 12 GBK bytes, then (rule 2) the coverage. Updated or Added
// with the success text; Refused; Failed with the database failure text.
SettingsResult<RoomTypeField> saveRoomType(const QSqlDatabase& main, const RoomTypeEntry& entry);

// Deleted (no text); Refused while a room names the type; Failed.
SettingsResult<NoField> deleteRoomType(const QSqlDatabase& main, const QString& name);

// None when the row is gone.
Result<std::optional<RoomTypeEntry>> loadRoomType(const QSqlDatabase& main, qint64 rid);

// The grid: rid, 房型, 房价, 钟点房价, 凌晨房价, 计费规则, in table order or the title-click choice.
SqlResult roomTypeList(const QSqlDatabase& main, const std::optional<SortChoice>& order = std::nullopt);
