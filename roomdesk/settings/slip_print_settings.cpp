#include "roomdesk/settings/slip_print_settings.h"

#include "schema/sql_run.h"

namespace {

constexpr auto kRead =
    R"(SELECT "酒店宾馆名称", "地址", "前台电话", "打印机类别", "票据宽度", "票据高度", "现金入住打印份数",)"
    R"( "签单入住打印份数", "现金结账打印份数", "签单结账打印份数", "消费清单打印份数" FROM "dysz" ORDER BY "rid")";
constexpr auto kWrite =
    R"(UPDATE "dysz" SET "酒店宾馆名称" = ?, "地址" = ?, "前台电话" = ?, "打印机类别" = ?, "票据宽度" = ?,)"
    R"( "票据高度" = ?, "现金入住打印份数" = ?, "签单入住打印份数" = ?, "现金结账打印份数" = ?,)"
    R"( "签单结账打印份数" = ?, "消费清单打印份数" = ? WHERE "rid" = (SELECT MIN("rid") FROM "dysz"))";

const QString kNoRow = QStringLiteral("dysz 表中没有票据打印设置记录");

}  // namespace

SlipPrinterPreset slipPrinterPreset(SlipPrinter printer)
{
    switch (printer) {
    case SlipPrinter::A4Laser: return {210, 99, 2, 3, 2, 3, true};
    case SlipPrinter::A4DotMatrix: return {210, 99, 1, 1, 1, 1, true};
    case SlipPrinter::Pos80: return {80, 999, 2, 2, 2, 2, false};
    case SlipPrinter::Pos58: return {58, 999, 2, 2, 2, 2, false};
    }
    return {};
}

LimitedValue limitCopyCount(int typed)
{
    if (typed < 0)
        return {0, SlipPrintText::copiesBelowZero};
    return {typed, QString()};
}

LimitedValue limitSlipHeight(int typed)
{
    if (typed < kSlipHeightMinimum)
        return {kSlipHeightMinimum, SlipPrintText::heightBelowMinimum};
    return {typed, QString()};
}

SlipPrintLoad loadSlipPrintSettings(const QSqlDatabase& main)
{
    SqlResult read = runSql(main, kRead);
    if (!read.ok())
        return {std::nullopt, databaseFailureText(read.error)};
    if (!read.query.next())
        return {std::nullopt, databaseFailureText(kNoRow)};
    const QSqlQuery& q = read.query;
    SlipPrintSettings s;
    s.hotel = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    s.printer = q.value(3).toInt();
    s.width = q.value(4).toInt();
    s.height = q.value(5).toInt();
    s.cashCheckInCopies = q.value(6).toInt();
    s.signedCheckInCopies = q.value(7).toInt();
    s.cashBillCopies = q.value(8).toInt();
    s.signedBillCopies = q.value(9).toInt();
    s.listCopies = q.value(10).toInt();
    return {s, QString()};
}

SettingsResult<NoField> saveSlipPrintSettings(const QSqlDatabase& main, const SlipPrintSettings& s)
{
    SqlResult written = runSql(main, kWrite,
                               {s.hotel.name, s.hotel.address, s.hotel.phone, s.printer, s.width, s.height,
                                s.cashCheckInCopies, s.signedCheckInCopies, s.cashBillCopies, s.signedBillCopies,
                                s.listCopies});
    if (!written.ok())
        return {SettingsOutcome::Failed, databaseFailureText(written.error)};
    if (written.query.numRowsAffected() < 1)
        return {SettingsOutcome::Failed, databaseFailureText(kNoRow)};
    return {SettingsOutcome::Saved, QString()};
}
