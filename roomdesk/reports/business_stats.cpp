/*
 * Turns a typed period into bounds, reads the open credit, the desk retail and the audited ledger
 * rows, and adds them up in memory into sums, panel lines and report texts. run drives this and
 * stops at the first failure: boundsOf checks the text before the database is read, the three
 * reads follow, then addRow and scratchOf work over the same ledger rows. A month or year run
 * stores its scratch rows through writeScratch before it is marked found, so the grid that rereads
 * the table agrees with the sums. The other public functions supply the queries and captions
 * needed outside a run.
 */
#include "roomdesk/reports/business_stats.h"

#include "platform/text_format.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QDate>
#include <QRegularExpression>

namespace BusinessStats {

namespace {

// Both bounds are inclusive and compared as text, which relies on 审核日期 holding a bare day in
// zero-padded year-month-day order. One read feeds both the sums and the scratch rows.
constexpr const char* kLedgerRows =
    R"(SELECT "审核日期", "房费", "商品费", "电话费", "赔偿费", "服务费", "合计金额", "付款方式", "计费方式"
       FROM "ywk" WHERE "审核日期" >= ? AND "审核日期" <= ?)";

// COALESCE turns the null sum of a period without sales into 0. The upper bound is exclusive, so a
// sale at midnight counts in the day that begins then and not in the one before as well.
constexpr const char* kDeskRetail =
    R"(SELECT COALESCE(SUM("消费金额"), 0) AS "零售" FROM "spxfzk"
       WHERE "业务单编号" = 888 AND "消费日期" >= ? AND "消费日期" < ?)";

// The placeholders here and in kYearScratch stand in the same order, key last, because
// writeScratch binds one list for either. An UPDATE changes rows that exist and adds none for a
// key the table lacks.
constexpr const char* kMonthScratch =
    R"(UPDATE "yyytj" SET "营业额" = ?, "总出租房间" = ?, "日租房数量" = ?, "日租房费用" = ?, "钟点房数量" = ?,
              "钟点房费用" = ? WHERE "日" = ?)";
constexpr const char* kYearScratch =
    R"(UPDATE "ndyytj" SET "营业额" = ?, "总出租房间" = ?, "日租房数量" = ?, "日租房费用" = ?, "钟点房数量" = ?,
              "钟点房费用" = ? WHERE "月" = ?)";

// Years of rows: shown on demand, the whole ledger walked in the order of the 业务单编号 index.
constexpr const char* kLedgerGrid =
    R"(SELECT "rid", "业务单编号", "房间号", "客人姓名", "入住时间", "退房时间", "付款方式", "房费", "商品费", "服务费",
              "电话费", "赔偿费", "合计金额", "审核日期"
       FROM "ywk")";
// Begins with a blank because dayLedgerGrid pastes it straight after kLedgerGrid.
constexpr const char* kOneDay = R"( WHERE "审核日期" = ?)";
constexpr const char* kMonthView =
    R"(SELECT "rid", "日", "总出租房间", "营业额", "日租房数量", "日租房费用", "钟点房数量", "钟点房费用" FROM "yyytj")";
constexpr const char* kYearView =
    R"(SELECT "rid", "月", "总出租房间", "营业额", "日租房数量", "日租房费用", "钟点房数量", "钟点房费用" FROM "ndyytj")";

// One row of kLedgerRows. payment selects the bucket in addRow, and billing separates day rooms
// from hourly rooms in scratchOf.
struct LedgerRow {
    QString day;
    double rent = 0, goods = 0, phone = 0, damage = 0, service = 0, total = 0;
    QString payment;
    QString billing;
};

const QString kUnit = QStringLiteral("  元");

// The period's first and last day, or nothing when the text is malformed.
struct Bounds {
    QString ledgerFrom;  // 审核日期 text bounds, inclusive
    QString ledgerTo;
    QString saleFrom;    // 消费日期, [from, to)
    QString saleTo;
};

// The month "2024-05" gives the ledger bounds "2024-05-00" and "2024-05-99". Neither is a date,
// but every day text of May sorts between them, and no month length has to be known. Sales run
// from 1 May up to, but not including, 1 June. A year works the same way with "-00-00" and
// "-99-99".
std::optional<Bounds> boundsOf(Period period, const QString& text)
{
    static const QRegularExpression month(QStringLiteral("^[0-9]{4}-(0[1-9]|1[0-2])$"));
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    const QString midnight = QStringLiteral(" 00:00:00");
    switch (period) {
    case Period::Day: {
        const QDate day = QDate::fromString(text, QString::fromLatin1(DateTimeText::kDateFormat));
        // Parsing alone is not enough, since the text itself becomes the ledger bound. The length
        // of ten and the month pattern on the first seven characters hold it to the padded form
        // that the comparison needs.
        if (!day.isValid() || !month.match(text.left(7)).hasMatch() || text.size() != 10)
            return std::nullopt;
        return Bounds{text, text, text + midnight, DateTimeText::dateOnly(day.addDays(1))};
    }
    case Period::Month: {
        if (!month.match(text).hasMatch())
            return std::nullopt;
        const QDate first(text.left(4).toInt(), text.mid(5, 2).toInt(), 1);
        return Bounds{text + QStringLiteral("-00"), text + QStringLiteral("-99"), DateTimeText::dateOnly(first),
                      DateTimeText::dateOnly(first.addMonths(1))};
    }
    case Period::Year: {
        if (!year.match(text).hasMatch())
            return std::nullopt;
        const QDate first(text.toInt(), 1, 1);
        return Bounds{text + QStringLiteral("-00-00"), text + QStringLiteral("-99-99"), DateTimeText::dateOnly(first),
                      DateTimeText::dateOnly(first.addYears(1))};
    }
    }
    return std::nullopt;
}

QString outstandingText(const OutstandingCreditSums& open)
{
    return QStringLiteral("签单未核销 ") + numberText(open.signedBills) + QStringLiteral(" 元    ") +
           QStringLiteral("挂账未核销 ") + numberText(open.onAccount) + QStringLiteral(" 元    ") +
           QStringLiteral("呆账未核销 ") + numberText(open.badDebt) + QStringLiteral(" 元    ");
}

QString firstLineOf(Period period, const QString& text, double total)
{
    static const QString day = QStringLiteral("日  客房营业应收金额: ");
    static const QString month = QStringLiteral("月  客房营业总应收金额: ");
    static const QString year = QStringLiteral("年  客房营业总应收金额: ");
    const QString& caption = period == Period::Day ? day : period == Period::Month ? month : year;
    return text + caption + numberText(total) + QStringLiteral(" 元      ");
}

QString secondLineOf(const Sums& s)
{
    const QString wide = QStringLiteral(" 元    ");
    const QString narrow = QStringLiteral("元  ");
    return QStringLiteral("现金客户：") + numberText(s.cash) + wide + QStringLiteral("签单客户：") +
           numberText(s.signedBill) + wide + QStringLiteral("信用卡客户：") + numberText(s.creditCard) + wide +
           QStringLiteral("支票客户：") + numberText(s.cheque) + wide + QStringLiteral("储值卡客户：") +
           numberText(s.storedValue) + narrow + QStringLiteral("积分卡客户：") + numberText(s.points) + narrow;
}

// The row's total goes into roomTotal whatever the payment text says, then into at most one kind.
// A text that matches none of the six leaves the kinds adding up to less than roomTotal. The fees
// come from their own columns, so fees() and roomTotal are separate figures and neither is derived
// from the other.
void addRow(Sums& s, const LedgerRow& row)
{
    s.rent += row.rent;
    s.goods += row.goods;
    s.phone += row.phone;
    s.damage += row.damage;
    s.service += row.service;
    s.roomTotal += row.total;
    const QString& kind = row.payment;
    if (kind == QStringLiteral("现金"))
        s.cash += row.total;
    else if (kind == QStringLiteral("签单"))
        s.signedBill += row.total;
    else if (kind == QStringLiteral("信用卡"))
        s.creditCard += row.total;
    else if (kind == QStringLiteral("支票"))
        s.cheque += row.total;
    else if (kind == QStringLiteral("储值卡"))
        s.storedValue += row.total;
    else if (kind == QStringLiteral("积分卡"))
        s.points += row.total;
}

// The scratch row a ledger row falls in, 0 for none.
int scratchKey(Period period, const QString& day)
{
    // The ledger bounds are plain text, so a value that is no date, such as "2024-05-00", can get
    // this far. It yields 0 and scratchOf leaves it out, although addRow still counts it.
    const QDate date = QDate::fromString(day, QString::fromLatin1(DateTimeText::kDateFormat));
    if (!date.isValid())
        return 0;
    return period == Period::Month ? date.day() : date.month();
}

// Returns the full set of 31 days or 12 months, zeros included, so that a run overwrites what an
// earlier period left in each row. A February run thus also sets days 30 and 31 to zero. Key k
// sits at index k - 1.
std::vector<ScratchRow> scratchOf(Period period, const std::vector<LedgerRow>& rows)
{
    std::vector<ScratchRow> scratch(period == Period::Month ? 31 : 12);
    for (size_t i = 0; i < scratch.size(); ++i)
        scratch[i].key = static_cast<int>(i) + 1;
    for (const LedgerRow& row : rows) {
        const int key = scratchKey(period, row.day);
        if (key < 1 || key > static_cast<int>(scratch.size()))
            continue;
        ScratchRow& target = scratch[key - 1];
        target.turnover += row.total;
        ++target.rooms;
        // Anything other than 天 counts as an hourly room. Both branches add the whole bill, so
        // dayRent and hourRent together make the turnover: a 天 row of 200 and another row of 80 on
        // the 5th give key 5 two rooms, turnover 280, dayRent 200 and hourRent 80.
        if (row.billing == QStringLiteral("天")) {
            ++target.dayRooms;
            target.dayRent += row.total;
        } else {
            ++target.hourRooms;
            target.hourRent += row.total;
        }
    }
    return scratch;
}

// The scratch rows in one transaction; the driver's text on failure.
QString writeScratch(const QSqlDatabase& main, Period period, const std::vector<ScratchRow>& scratch)
{
    TransactionGuard guard(main);
    // Tested before the first write, because without an open transaction the updates would stand
    // one by one and a later failure could not take them back.
    if (!guard.begun())
        return guard.error();
    const char* sql = period == Period::Month ? kMonthScratch : kYearScratch;
    for (const ScratchRow& row : scratch) {
        const SqlResult written = runSql(main, sql,
                                         {row.turnover, row.rooms, row.dayRooms, row.dayRent, row.hourRooms,
                                          row.hourRent, row.key});
        // The first failed row undoes the ones before it, so the table keeps the previous run's
        // figures whole and does not mix two periods.
        if (!written.ok()) {
            guard.rollback();
            return written.error;
        }
    }
    if (!guard.commit())
        return guard.error();
    return QString();
}

// feeOrder and feeCaptions run in parallel: entry i of one labels the value chosen by entry i of
// the other, so a change of order has to be made in both.
struct Captions {
    QString letter;  // 日, 月, 年
    QString whenCaption;
    QString room;
    std::vector<int> feeOrder;  // indexes into the fee meanings below
    std::vector<QString> feeCaptions;
};

enum Fee { Rent, Goods, Service, Phone, Damage };

// The fee order differs by period: a month puts Damage before Phone, and a year puts Service last.
// The three sets are static, so the returned reference stays valid after the call.
const Captions& captionsOf(Period period)
{
    static const Captions day{QStringLiteral("日"), QStringLiteral("日  期： "), QStringLiteral("当日"),
                              {Rent, Goods, Service, Phone, Damage},
                              {QStringLiteral("客房租费"), QStringLiteral("房间商品费"), QStringLiteral("服务费"),
                               QStringLiteral("电  话  费"), QStringLiteral("赔  偿  费")}};
    static const Captions month{QStringLiteral("月"), QStringLiteral("月  份： "), QStringLiteral("当月"),
                                {Rent, Goods, Service, Damage, Phone},
                                {QStringLiteral("客房租费"), QStringLiteral("房间商品费"), QStringLiteral("服务费"),
                                 QStringLiteral("赔  偿  费"), QStringLiteral("电  话  费")}};
    static const Captions year{QStringLiteral("年"), QStringLiteral("年  度： "), QStringLiteral("当年"),
                               {Rent, Goods, Phone, Damage, Service},
                               {QStringLiteral("客房租费"), QStringLiteral("房间商品费"), QStringLiteral("电  话  费"),
                                QStringLiteral("赔  偿  费"), QStringLiteral("服  务  费")}};
    return period == Period::Day ? day : period == Period::Month ? month : year;
}

double feeValue(const Sums& s, int fee)
{
    // The default branch serves Damage.
    switch (fee) {
    case Rent: return s.rent;
    case Goods: return s.goods;
    case Service: return s.service;
    case Phone: return s.phone;
    default: return s.damage;
    }
}

// Fills just the captions that depend on the period. reportOf and designReport both start from it,
// which keeps the wording the same before and after a run.
ReportFields reportShell(Period period)
{
    const Captions& c = captionsOf(period);
    ReportFields r;
    r.title = QStringLiteral("营    业    收    入    %1    报    表").arg(c.letter);
    r.periodCaption = c.whenCaption;
    r.roomCaption = c.room + QStringLiteral("客房营业额");
    r.classCaption = c.room + QStringLiteral("客房营业额分类：");
    r.dynamicCaption = c.room + QStringLiteral("客房营业数据动态：");
    return r;
}

// The order must match the kinds array in reportOf, which pairs the two by index.
const QStringList& kindCaptions()
{
    static const QStringList captions{QStringLiteral("现金"), QStringLiteral("信用卡"), QStringLiteral("支票"),
                                      QStringLiteral("会员卡"), QStringLiteral("签单")};
    return captions;
}

ReportFields reportOf(Period period, const QString& text, const Sums& s, const QString& outstanding,
                      const QDateTime& now, const QString& operatorCaption)
{
    ReportFields r = reportShell(period);
    r.period = text;
    r.roomTotal = numberText(s.roomTotal) + kUnit;
    r.deskRetail = numberText(s.deskRetail) + kUnit;
    r.total = numberText(s.roomTotal + s.deskRetail) + kUnit;
    // In the order of kindCaptions, so storedValue is printed beside 会员卡. Inserting a kind in one
    // place only would shift amounts under the wrong captions.
    const double kinds[] = {s.cash, s.creditCard, s.cheque, s.storedValue, s.signedBill};
    for (int i = 0; i < kindCaptions().size(); ++i)
        r.kinds.push_back({kindCaptions()[i], numberText(kinds[i]) + kUnit});
    r.outstanding = outstanding;
    const Captions& c = captionsOf(period);
    for (size_t i = 0; i < c.feeOrder.size(); ++i)
        r.fees.push_back({c.feeCaptions[i], numberText(feeValue(s, c.feeOrder[i])) + kUnit});
    r.subtotal = numberText(s.fees()) + kUnit;
    r.operatorName = operatorCaption;
    r.printTime = DateTimeText::format(now);
    return r;
}

}  // namespace

LedgerQuery ledgerView()
{
    return {kLedgerGrid, SortChoice{QStringLiteral("业务单编号"), true}, QStringLiteral("rid"), {}};
}

// Holds one placeholder, so the audited day must be bound when it is read.
QString dayLedgerGrid()
{
    return QString::fromUtf8(kLedgerGrid) + QString::fromUtf8(kOneDay);
}

// A day has no scratch table, so Day would fall through to the month's query; the window asks for
// a view here only for a month or a year.
KeyedQuery scratchView(Period period)
{
    if (period == Period::Year)
        return {kYearView, QStringLiteral("\"月\""), QStringLiteral("rid"), {}};
    return {kMonthView, QStringLiteral("\"日\""), QStringLiteral("rid"), {}};
}

QString monthText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

QString chartCaption(Period period, const QString& periodText)
{
    if (period == Period::Year)
        return QStringLiteral("  ") + periodText + QStringLiteral(" 年  营业统计图 (单位:元)");
    return QStringLiteral("   ") + periodText + QStringLiteral(" 月  营业统计图 (单位:元)");
}

// Has the same lines as a report from run, with placeholder values, so that the window holds a
// complete report from its construction on.
ReportFields designReport(Period period)
{
    ReportFields r = reportShell(period);
    const QString zero = QStringLiteral("0 元");
    r.period = QStringLiteral("1");
    r.roomTotal = r.deskRetail = r.total = zero;
    for (const QString& caption : kindCaptions())
        r.kinds.push_back({caption, zero});
    r.outstanding = QStringLiteral("签单未核销 0 元    挂账未核销 0 元    呆账未核销 0 元");
    const Captions& c = captionsOf(period);
    for (const QString& caption : c.feeCaptions)
        r.fees.push_back({caption, QStringLiteral("0")});
    r.subtotal = QStringLiteral("0");
    r.operatorName = QStringLiteral("现在");
    r.printTime = QStringLiteral("无 ");
    return r;
}

// A failed read leaves message empty, while a failed scratch write sets Text::failed; the window
// chooses its wording by that difference.
Outcome run(const HotelDb& db, Period period, const QString& periodText, const QDateTime& now,
            const QString& operatorCaption)
{
    Outcome out;
    const std::optional<Bounds> bounds = boundsOf(period, periodText);
    if (!bounds) {
        out.status = Status::Invalid;
        out.message = period == Period::Year ? Text::badYear : Text::badMonth;
        return out;
    }
    const QSqlDatabase main = db.main();
    // Works on out by reference and returns a copy of it, so what was read before the failure
    // stays in sums while the report is emptied.
    auto fail = [&out](const QString& error) {
        out.status = Status::Failed;
        out.error = error;
        out.report = ReportFields{};
        return out;
    };

    const Result<OutstandingCreditSums> open = OutstandingCredit(main);
    if (!open.ok())
        return fail(open.error);
    out.sums.open = open.value;
    out.outstanding = outstandingText(open.value);

    const auto retail = readFirstRow(runSql(main, kDeskRetail, {bounds->saleFrom, bounds->saleTo}),
                                     [](RowReader& row) { return row.number("零售"); });
    if (!retail.ok())
        return fail(retail.error);
    out.sums.deskRetail = retail.value.value_or(0);

    const auto rows = readRows(runSql(main, kLedgerRows, {bounds->ledgerFrom, bounds->ledgerTo}), [](RowReader& row) {
        LedgerRow read;
        read.day = row.text("审核日期");
        read.rent = row.number("房费");
        read.goods = row.number("商品费");
        read.phone = row.number("电话费");
        read.damage = row.number("赔偿费");
        read.service = row.number("服务费");
        read.total = row.number("合计金额");
        read.payment = row.text("付款方式");
        read.billing = row.text("计费方式");
        return read;
    });
    if (!rows.ok())
        return fail(rows.error);

    // Comes before the scratch step, so a period without ledger rows leaves the scratch table as
    // it was. The report is still filled, because desk retail and open credit can exist without
    // audited rooms; its room, kind and fee figures are 0.
    if (rows.value.empty()) {
        Sums retailOnly;
        retailOnly.deskRetail = out.sums.deskRetail;
        retailOnly.open = out.sums.open;
        out.status = Status::NotFound;
        out.message = period == Period::Day ? Text::noDay : period == Period::Month ? Text::noMonth : Text::noYear;
        out.report = reportOf(period, periodText, retailOnly, out.outstanding, now, operatorCaption);
        return out;
    }

    for (const LedgerRow& row : rows.value)
        addRow(out.sums, row);

    if (period != Period::Day) {
        out.scratch = scratchOf(period, rows.value);
        const QString error = writeScratch(main, period, out.scratch);
        if (!error.isEmpty()) {
            // A fresh outcome replaces out, so none of the sums already added reach the caller
            // beside a table that was not updated.
            Outcome failed;
            failed.status = Status::Failed;
            failed.message = Text::failed;
            failed.error = error;
            return failed;
        }
    }

    // Set last, once the scratch rows are committed. firstLine and secondLine are filled on this
    // path alone.
    out.status = Status::Found;
    out.firstLine = firstLineOf(period, periodText, out.sums.roomTotal);
    out.secondLine = secondLineOf(out.sums);
    out.report = reportOf(period, periodText, out.sums, out.outstanding, now, operatorCaption);
    return out;
}

}  // namespace BusinessStats
