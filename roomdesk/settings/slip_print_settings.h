#pragma once
// The slip print settings row (dysz): the printer kind with its paper and copy counts, and
// the hotel's name, address and phone that every slip carries (HotelHeader). The window
// loads all of it when shown and writes all of it when closed, so the hotel texts are never
// blanked by a close.

#include "roomdesk/core/hotel_header.h"
#include "roomdesk/settings/settings_result.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace SlipPrintText {
inline const QString copiesBelowZero = QStringLiteral("打印份数不能小于0！      \n\r\n\r");
inline const QString heightBelowMinimum = QStringLiteral("打印票据高度不能小于74！      \n\r\n\r");
}  // namespace SlipPrintText

inline constexpr int kSlipHeightMinimum = 74;

// 打印机类别
enum class SlipPrinter { A4Laser = 1, A4DotMatrix = 2, Pos80 = 3, Pos58 = 4 };

struct SlipPrintSettings {
    HotelHeader hotel;       // 酒店宾馆名称, 地址, 前台电话
    int printer = 1;         // 打印机类别 1-4
    int width = 210;         // 票据宽度, mm
    int height = 99;         // 票据高度, mm
    int cashCheckInCopies = 1;    // 现金入住打印份数
    int signedCheckInCopies = 1;  // 签单入住打印份数
    int cashBillCopies = 1;       // 现金结账打印份数
    int signedBillCopies = 1;     // 签单结账打印份数
    int listCopies = 1;           // 消费清单打印份数
};

// What choosing a printer kind puts into the boxes; the list copies are kept.
struct SlipPrinterPreset {
    int width = 0;
    int height = 0;
    int cashCheckInCopies = 0;
    int signedCheckInCopies = 0;
    int cashBillCopies = 0;
    int signedBillCopies = 0;
    bool heightEditable = true;  // roll printers print to the slip's length
};
SlipPrinterPreset slipPrinterPreset(SlipPrinter printer);

// A typed value and the message its limit gives, if any.
struct LimitedValue {
    int value = 0;
    QString message;  // empty when the value was within its limit
};
// Below 0: the message and 0.
LimitedValue limitCopyCount(int typed);
// Below 74 mm: the message and 74.
LimitedValue limitSlipHeight(int typed);

// The first row; a missing row is a failure. The failure text is the one to show.
Result<SlipPrintSettings> loadSlipPrintSettings(const QSqlDatabase& main);

// Writes every column of the first row. Saved (no text) or Failed.
SettingsResult<NoField> saveSlipPrintSettings(const QSqlDatabase& main, const SlipPrintSettings& settings);
