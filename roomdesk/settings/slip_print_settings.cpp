/*
 * Reads and writes the dysz row that holds the slip print settings, and supplies the presets and
 * limits for the window's boxes. Loading and saving both settle on the row with the lowest rid,
 * one by its order and the other by MIN, so the row read is the row written. Database errors come
 * back as text ready to show.
 */
#include "roomdesk/settings/slip_print_settings.h"

#include "schema/row_reader.h"

namespace {

constexpr auto kRead =
    R"(SELECT "酒店宾馆名称", "地址", "前台电话", "打印机类别", "票据宽度", "票据高度", "现金入住打印份数",)"
    R"( "签单入住打印份数", "现金结账打印份数", "签单结账打印份数", "消费清单打印份数" FROM "dysz" ORDER BY "rid")";
// The placeholders are filled by position, so this column order must match the value list in
// saveSlipPrintSettings.
constexpr auto kWrite =
    R"(UPDATE "dysz" SET "酒店宾馆名称" = ?, "地址" = ?, "前台电话" = ?, "打印机类别" = ?, "票据宽度" = ?,)"
    R"( "票据高度" = ?, "现金入住打印份数" = ?, "签单入住打印份数" = ?, "现金结账打印份数" = ?,)"
    R"( "签单结账打印份数" = ?, "消费清单打印份数" = ? WHERE "rid" = (SELECT MIN("rid") FROM "dysz"))";

const QString kNoRow = QStringLiteral("dysz 表中没有票据打印设置记录");

}  // namespace

SlipPrinterPreset slipPrinterPreset(SlipPrinter printer)
{
    switch (printer) {
    // Values follow the field order of SlipPrinterPreset: width, height, four copy counts, height
    // editable. The laser preset gives 2 cash and 3 signed copies.
    case SlipPrinter::A4Laser: return {210, 99, 2, 3, 2, 3, true};
    case SlipPrinter::A4DotMatrix: return {210, 99, 1, 1, 1, 1, true};
    case SlipPrinter::Pos80: return {80, 999, 2, 2, 2, 2, false};
    case SlipPrinter::Pos58: return {58, 999, 2, 2, 2, 2, false};
    }
    // Reached when a number outside 1 to 4 was cast to the enum; the sizes and counts are then 0.
    return {};
}

LimitedValue limitCopyCount(int typed)
{
    // Zero copies is allowed: 0 passes without a message, while -1 becomes 0 with one.
    if (typed < 0)
        return {0, SlipPrintText::copiesBelowZero};
    return {typed, QString()};
}

LimitedValue limitSlipHeight(int typed)
{
    // The minimum itself passes: 74 is kept, 73 becomes 74.
    if (typed < kSlipHeightMinimum)
        return {kSlipHeightMinimum, SlipPrintText::heightBelowMinimum};
    return {typed, QString()};
}

Result<SlipPrintSettings> loadSlipPrintSettings(const QSqlDatabase& main)
{
    const auto read = readFirstRow(runSql(main, kRead), [](RowReader& row) {
        SlipPrintSettings s;
        s.hotel = {row.text("酒店宾馆名称"), row.text("地址"), row.text("前台电话")};
        s.printer = int(row.integer("打印机类别"));
        s.width = int(row.integer("票据宽度"));
        s.height = int(row.integer("票据高度"));
        s.cashCheckInCopies = int(row.integer("现金入住打印份数"));
        s.signedCheckInCopies = int(row.integer("签单入住打印份数"));
        s.cashBillCopies = int(row.integer("现金结账打印份数"));
        s.signedBillCopies = int(row.integer("签单结账打印份数"));
        s.listCopies = int(row.integer("消费清单打印份数"));
        return s;
    });
    if (!read.ok())
        return Result<SlipPrintSettings>::failure(databaseFailureText(read.error));
    if (!read.value)
        return Result<SlipPrintSettings>::failure(databaseFailureText(kNoRow));
    return {*read.value, QString()};
}

SettingsResult<NoField> saveSlipPrintSettings(const QSqlDatabase& main, const SlipPrintSettings& s)
{
    SqlResult written = runSql(main, kWrite,
                               {s.hotel.name, s.hotel.address, s.hotel.phone, s.printer, s.width, s.height,
                                s.cashCheckInCopies, s.signedCheckInCopies, s.cashBillCopies, s.signedBillCopies,
                                s.listCopies});
    if (!written.ok())
        return {SettingsOutcome::Failed, databaseFailureText(written.error)};
    // An UPDATE that matches no row is not an SQL error, so an empty table shows only in the row
    // count.
    if (written.query.numRowsAffected() < 1)
        return {SettingsOutcome::Failed, databaseFailureText(kNoRow)};
    return {SettingsOutcome::Saved, QString()};
}
