/*
 * Sums three tables over a range of days into one CombinedStats and lays the sums out as lines of
 * text. combinedStats reads retail, rooms and catering in turn and stops at the first error, so a
 * caller gets a full set of sums or a failure. The three reads bound the same two dates in
 * different ways: retail up to the day after, rooms by plain days, catering by the picked moments.
 * reportLines reads nothing from the database; the discount and the grand total exist only there.
 */
#include "mgrdesk/combined_stats.h"

#include "platform/text_format.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

namespace {

const QString kRule(120, QLatin1Char('-'));
const QString kBlank = QStringLiteral(" ");
const QString kYuan = QStringLiteral(" 元    ");

// The payment kinds of the rooms' line, in its order; any other kind counts in the total only.
const std::array<QString, 6>& roomKinds()
{
    // A kind's place here is its index in roomsByKind, and reportLines labels k[0] to k[5] by the
    // same order, so a change of order must be made in both. The local static is built at the
    // first call, not during static initialisation.
    static const std::array<QString, 6> kinds{PaymentKind::cash,       PaymentKind::signedBill,
                                              PaymentKind::creditCard, PaymentKind::cheque,
                                              PaymentKind::storedValueCard, PaymentKind::pointsCard};
    return kinds;
}

}  // namespace

Result<CombinedStats> combinedStats(const QSqlDatabase& main, const QDate& from, const QDate& to)
{
    CombinedStats stats;
    // These two texts serve twice: as the bounds of the catering read and as the period printed in
    // the report. Changing their format changes the comparison too.
    stats.start = DateTimeText::format(QDateTime(from, QTime(0, 0, 1)));
    stats.end = DateTimeText::format(QDateTime(to, QTime(23, 59, 59)));
    const QString fromDay = from.toString(QLatin1String(DateTimeText::kDateFormat));
    const QString toDay = to.toString(QLatin1String(DateTimeText::kDateFormat));

    // The upper bound is exclusive, hence the extra day: with both dates on 1 March the read takes
    // everything from 1 March up to, but not including, 2 March.
    const Result<QVariant> retail = queryScalar(main, CombinedStatsSql::kRetailSum, "sum",
                                                {FixedDocumentNumber::deskGoodsSale, DateTimeText::dateOnly(from),
                                                 DateTimeText::dateOnly(to.addDays(1))});
    if (!retail.ok())
        return Result<CombinedStats>::failure(retail.error);
    stats.retail = retail.value.toDouble();

    struct KindSum {
        QString kind;
        double sum = 0;
    };
    // Grouping gives one row per payment kind found. A period without audited rows gives no row at
    // all, and the sums keep their initial 0.
    const auto rooms = readRows(runSql(main, CombinedStatsSql::kRoomSums, {fromDay, toDay}),
                                [](RowReader& row) { return KindSum{row.text("付款方式"), row.number("sum")}; });
    if (!rooms.ok())
        return Result<CombinedStats>::failure(rooms.error);
    const auto& kinds = roomKinds();
    // With 300 in cash and 50 of an unlisted kind, rooms becomes 350 and roomsByKind[0] 300, so
    // the six parts need not add up to the total.
    for (const KindSum& room : rooms.value) {
        stats.rooms += room.sum;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (room.kind == kinds[i])
                stats.roomsByKind[i] += room.sum;
    }

    // An aggregate without GROUP BY returns one row even when nothing matches, and COALESCE turns
    // its nulls into 0. The lambda stores straight into stats; its true is only the row's value.
    const auto catering = readFirstRow(runSql(main, CombinedStatsSql::kCateringSums, {stats.start, stats.end}),
                                       [&stats](RowReader& row) {
                                           stats.consumed = row.number("c");
                                           stats.received = row.number("r");
                                           stats.takings = row.number("y");
                                           stats.signedBills = row.number("s");
                                           stats.onAccount = row.number("g");
                                           stats.roomCharged = row.number("k");
                                           return true;
                                       });
    if (!catering.ok())
        return Result<CombinedStats>::failure(catering.error);
    return {stats, {}};
}

QStringList CombinedStats::reportLines() const
{
    const auto& k = roomsByKind;
    // Consumed 1000 with takings 920 prints a discount of 80. The grand total adds takings, not
    // received, so it does not depend on how the catering bills were settled: retail 100, takings
    // 920 and rooms 350 give 1370. roomCharged is printed but not added.
    return {
        QString(25, QLatin1Char(' ')) + QStringLiteral("综 合 营 业 统 计") + QString(11, QLatin1Char(' ')),
        kRule,
        QStringLiteral("统计时间段:  ") + start + QStringLiteral("  至  ") + end,
        kRule,
        QStringLiteral("前台商品零售：  ") + numberText(retail) + QStringLiteral("  元"),
        kRule,
        QStringLiteral("客房部："),
        kBlank,
        QStringLiteral("营业统计：  ") + numberText(rooms) + kYuan,
        kBlank,
        QStringLiteral("其中现金客户：") + numberText(k[0]) + kYuan + QStringLiteral("签单客户：") + numberText(k[1]) + kYuan
            + QStringLiteral("信用卡客户：") + numberText(k[2]) + kYuan + QStringLiteral("支票客户：") + numberText(k[3])
            + kYuan + QStringLiteral("储值卡客户：") + numberText(k[4]) + QStringLiteral("元  ")
            + QStringLiteral("积分卡客户：") + numberText(k[5]) + QStringLiteral("元  "),
        kRule,
        QStringLiteral("餐饮部："),
        kBlank,
        QStringLiteral("客人消费金额：") + numberText(consumed) + kYuan + QStringLiteral("打折抹零：")
            + numberText(consumed - takings) + kYuan + QStringLiteral("营业收入:  ") + numberText(takings) + kYuan,
        kBlank,
        QStringLiteral("营业收入中  实收金额：") + numberText(received) + kYuan + QStringLiteral("签单金额：")
            + numberText(signedBills) + kYuan + QStringLiteral("挂账金额:  ") + numberText(onAccount) + kYuan,
        kBlank,
        QStringLiteral("实收金额中  由客房部门代收费用：") + numberText(roomCharged) + kYuan,
        kRule,
        kBlank,
        QStringLiteral("总营业收入（前台商品零售+客房营业收入+餐饮营业收入）：") + numberText(retail + takings + rooms)
            + kYuan,
    };
}
