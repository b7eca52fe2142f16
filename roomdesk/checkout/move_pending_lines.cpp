/*
 * Moves a room's pending goods, service and damage lines into the settled tables. All three kinds
 * are read into memory first; each line is then written to its ledger, its voucher recorded as
 * used and the pending row deleted, in that order. Everything runs in one transaction, so a line
 * cannot end up both pending and settled, or in neither place. The steps return an error text,
 * empty on success, and the first text that is not empty stops the move before the commit.
 */
#include "roomdesk/checkout/move_pending_lines.h"

#include "platform/system_clock.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/voucher.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <array>
#include <vector>

namespace {

// Pending rows are deleted by rid and not by room, so only lines that were read and settled
// disappear.
constexpr auto kDeleteGoodsLine = R"(DELETE FROM "splsk" WHERE "rid" = ?)";
constexpr auto kDeleteServiceLine = R"(DELETE FROM "fwlsk" WHERE "rid" = ?)";
constexpr auto kDeleteDamageLine = R"(DELETE FROM "shlsk" WHERE "rid" = ?)";

// The amount is per unit sold; moveConsumption multiplies it by the quantity.
struct Commission {
    QString staffNumber;
    QString name;
    double amount = 0;
};

// A goods or service line; category is 商品类别 or 服务类别, store only for goods.
struct ConsumptionLine {
    qint64 rid = 0;
    qint64 stayNumber = 0;
    QString room;
    QString name;
    QString store;
    QString category;
    double price = 0;
    qint64 quantity = 0;
    double total = 0;
    QString voucher;
    QString orderedAt;
    // The slots are fixed, and one without a positive amount produces no commission row.
    std::array<Commission, 3> commissions;
};

// Amounts are whole numbers here, unlike the prices of goods and services. The settled row has no
// columns for count and unit amount; they live on only in its remark.
struct DamageLine {
    qint64 rid = 0;
    qint64 stayNumber = 0;
    QString room;
    QString what;
    qint64 count = 0;
    qint64 unitAmount = 0;  // 赔偿金额, whole yuan
    qint64 total = 0;
    QString voucher;
    QString orderedAt;
};

// The numbered columns fill the slots in the same order, so both kinds of consumption line can
// share one commission loop.
void readCommissions(RowReader& row, ConsumptionLine& line)
{
    line.commissions[0] = {row.text("提成1工号"), row.text("提成1姓名"), row.number("提成1金额")};
    line.commissions[1] = {row.text("提成2工号"), row.text("提成2姓名"), row.number("提成2金额")};
    line.commissions[2] = {row.text("提成3工号"), row.text("提成3姓名"), row.number("提成3金额")};
}

// The rows are copied out completely, so the query is finished with before the deletes start on
// the same table.
Result<std::vector<ConsumptionLine>> readGoodsLines(const QSqlDatabase& main, const QString& room)
{
    return readRows(runSql(main, PendingLinesSql::kGoodsLines, {room}), [](RowReader& row) {
        ConsumptionLine line;
        line.rid = row.integer("rid");
        line.stayNumber = row.integer("业务单编号");
        line.room = row.text("房间号");
        line.name = row.text("消费商品名称");
        line.store = row.text("所属部门");
        line.category = row.text("商品类别");
        line.price = row.number("单价");
        line.quantity = row.integer("数量");
        line.total = row.number("合计");
        line.voucher = row.text("单据编号");
        line.orderedAt = row.text("点单时间");
        readCommissions(row, line);
        return line;
    });
}

// Fills the same structure as goods from differently named columns. The store stays empty, which
// is why the service ledger has withStore off.
Result<std::vector<ConsumptionLine>> readServiceLines(const QSqlDatabase& main, const QString& room)
{
    return readRows(runSql(main, PendingLinesSql::kServiceLines, {room}), [](RowReader& row) {
        ConsumptionLine line;
        line.rid = row.integer("rid");
        line.stayNumber = row.integer("业务单编号");
        line.room = row.text("房间号");
        line.name = row.text("服务消费名称");
        line.category = row.text("服务类别");
        line.price = row.number("单价");
        line.quantity = row.integer("数量");
        line.total = row.number("合计");
        line.voucher = row.text("单据编号");
        line.orderedAt = row.text("点单时间");
        readCommissions(row, line);
        return line;
    });
}

// The values are given by position, so their order must follow the members of DamageLine. Count,
// unit amount and total share one type, and the compiler would not notice a swap.
Result<std::vector<DamageLine>> readDamageLines(const QSqlDatabase& main, const QString& room)
{
    return readRows(runSql(main, PendingLinesSql::kDamageLines, {room}), [](RowReader& row) {
        return DamageLine{row.integer("rid"),     row.integer("业务单编号"), row.text("房间号"),
                          row.text("房间设施损坏现象"), row.integer("损坏数量"), row.integer("赔偿金额"),
                          row.integer("合计"),     row.text("单据编号"),   row.text("点单时间")};
    });
}

// Where a goods or a service line settles: the two ledgers differ only in these.
struct SettledLedger {
    QString table;            // the settled lines
    QString commissionTable;  // their commissions
    QString nameColumn;       // 商品名称 or 服务名称, in both
    QString categoryColumn;   // 商品类别 or 服务类别, in both
    // Decides whether the store columns are added at all, since the service inserts do not name
    // them.
    bool withStore;           // goods carry their store: 所属部门, and 部门仓库 on a commission
    const char* deleteSql;    // the pending line's delete
    // The step names appear only in the error text and tell which of the two inserts failed.
    const char* settledStep;
    const char* commissionStep;
};

// Filled by position as well: swapping the two table names would still compile and send settled
// lines into the commission table.
const SettledLedger kGoodsLedger{QStringLiteral("spxfzk"), QStringLiteral("sptc"), QStringLiteral("商品名称"),
                                 QStringLiteral("商品类别"), true, kDeleteGoodsLine, "settled goods", "goods commission"};
const SettledLedger kServiceLedger{QStringLiteral("fwzk"), QStringLiteral("fwtc"), QStringLiteral("服务名称"),
                                   QStringLiteral("服务类别"), false, kDeleteServiceLine, "settled service",
                                   "service commission"};

// Carries out the move of single lines inside the transaction its caller has opened; it neither
// begins nor commits one. Its members are references, so the arguments must outlive it, as the
// parameters of MovePendingLines do.
class LineMover {
public:
    LineMover(const QSqlDatabase& main, const std::optional<QString>& consumptionTime,
              const SystemClock& systemClock, const QString& operatorTag)
        : m_main(main), m_consumptionTime(consumptionTime), m_clock(systemClock), m_operator(operatorTag)
    {
    }

    // A goods or a service line: its settled row, one commission row per person with an
    // amount, then the voucher and the pending line.
    QString moveConsumption(const ConsumptionLine& line, const SettledLedger& ledger)
    {
        // Taken once per line, so the settled row and the voucher use carry the same time when no
        // consumption time is given.
        const QString now = DateTimeText::format(m_clock.now());
        // A given consumption time replaces the current time as the consumption date. It does not
        // affect the time recorded for the voucher.
        ColumnValues settledRow{{QStringLiteral("消费房间号"), line.room},
                                {ledger.nameColumn, line.name},
                                {QStringLiteral("消费价格"), line.price},
                                {QStringLiteral("消费金额"), line.total},
                                {QStringLiteral("消费日期"), m_consumptionTime.value_or(now)},
                                {QStringLiteral("数量"), line.quantity},
                                {QStringLiteral("单据编号"), line.voucher}};
        if (ledger.withStore)
            settledRow.push_back({QStringLiteral("所属部门"), line.store});
        settledRow.push_back({ledger.categoryColumn, line.category});
        settledRow.push_back({QStringLiteral("业务单编号"), line.stayNumber});
        if (SqlResult settled = insertRow(m_main, DbFile::Main, ledger.table, settledRow); !settled.ok())
            return StepFailure{ledger.settledStep, settled.error}.text();
        for (const Commission& person : line.commissions) {
            // An empty slot reads as amount 0 and is passed over; the slots after it are still
            // looked at.
            if (person.amount <= 0)
                continue;
            // 金额 is the total of the whole line, while 提成金额 is the person's share: 5 per unit at
            // quantity 3 gives 15. The registration time is when the line was ordered, not when it
            // is settled.
            ColumnValues commissionRow{{QStringLiteral("消费业务单号"), line.stayNumber},
                                       {ledger.nameColumn, line.name},
                                       {QStringLiteral("数量"), line.quantity},
                                       {QStringLiteral("单价"), line.price},
                                       {QStringLiteral("金额"), line.total},
                                       {QStringLiteral("提成者工号"), person.staffNumber},
                                       {QStringLiteral("提成者姓名"), person.name},
                                       {QStringLiteral("提成金额"), person.amount * double(line.quantity)},
                                       {QStringLiteral("登记时间"), line.orderedAt},
                                       {QStringLiteral("操作员"), m_operator}};
            if (ledger.withStore)
                commissionRow.push_back({QStringLiteral("部门仓库"), line.store});
            commissionRow.push_back({ledger.categoryColumn, line.category});
            if (SqlResult commission = insertRow(m_main, DbFile::Main, ledger.commissionTable, commissionRow);
                !commission.ok())
                return StepFailure{ledger.commissionStep, commission.error}.text();
        }
        // Reached only after the settled row and its commissions are written, because this step
        // removes the source line.
        return finishLine(ledger.deleteSql, line.rid, {line.voucher, line.price, line.quantity, line.total, line.room,
                                                       line.stayNumber}, now);
    }

    // Needs no ledger and pays no commission. The date is the time the damage was entered, so the
    // consumption time given to the mover plays no part here.
    QString moveDamage(const DamageLine& line)
    {
        const QString now = DateTimeText::format(m_clock.now());
        // The amount column takes the line total, and the remark keeps how it arose: 3 pieces at
        // 50 are stored as 150, with 50 and 3 in the text.
        SqlResult settled = insertRow(m_main, DbFile::Main, QStringLiteral("pczk"),
            {{QStringLiteral("赔偿事项"), line.what},
             {QStringLiteral("赔偿金额"), double(line.total)},
             {QStringLiteral("赔偿日期"), line.orderedAt},
             {QStringLiteral("赔偿房间号"), line.room},
             {QStringLiteral("单据编号"), line.voucher},
             {QStringLiteral("业务单编号"), line.stayNumber},
             {QStringLiteral("标志"), 0},
             {QStringLiteral("备注"), QStringLiteral("赔偿单价:  ") + QString::number(line.unitAmount)
                                         + QStringLiteral("    损坏数量:  ") + QString::number(line.count)},
             {QStringLiteral("操作员"), m_operator}});
        if (!settled.ok())
            return StepFailure{"settled damage", settled.error}.text();
        // The voucher of a damage covers the whole line.
        const double total = double(line.total);
        // The line is presented as a single piece at its full price, so 3 at 50 goes to the
        // voucher as price 150, quantity 1, total 150.
        return finishLine(kDeleteDamageLine, line.rid, {line.voucher, total, 1, total, line.room, line.stayNumber},
                          now);
    }

private:
    // The common end of all three kinds. The pending row goes last, after the voucher has taken
    // its figures.
    QString finishLine(const char* deleteSql, qint64 rid, const VoucherUseLine& voucher, const QString& now)
    {
        // Only an error stops the move; the bool inside a successful result is not looked at.
        if (const Result<bool> used = VoucherUse(m_main, voucher, m_operator, now); !used.ok())
            return StepFailure{"voucher use", used.error}.text();
        if (SqlResult gone = runSql(m_main, deleteSql, {rid}); !gone.ok())
            return StepFailure{"pending line", gone.error}.text();
        return QString();
    }

    const QSqlDatabase& m_main;
    const std::optional<QString>& m_consumptionTime;
    const SystemClock& m_clock;
    const QString& m_operator;
};

}  // namespace

// Returns the number of lines moved. A failure at any step returns before the commit, so lines
// already handled in this call stay pending too. A room without pending lines commits an empty
// transaction and gives 0.
Result<int> MovePendingLines(const QSqlDatabase& main, const QString& room,
                             const std::optional<QString>& consumptionTime, const SystemClock& systemClock,
                             const QString& operatorTag)
{
    // Begun before the reads, so that the lines read and the lines deleted belong to the same
    // transaction.
    TransactionGuard tx(main);
    if (!tx.begun())
        return Result<int>::failure(StepFailure{"begin", tx.error()}.text());
    const auto goods = readGoodsLines(main, room);
    if (!goods.ok())
        return Result<int>::failure(StepFailure{"read goods lines", goods.error}.text());
    const auto services = readServiceLines(main, room);
    if (!services.ok())
        return Result<int>::failure(StepFailure{"read service lines", services.error}.text());
    const auto damages = readDamageLines(main, room);
    if (!damages.ok())
        return Result<int>::failure(StepFailure{"read damage lines", damages.error}.text());

    // One mover serves the three loops and keeps nothing from one line to the next.
    LineMover mover(main, consumptionTime, systemClock, operatorTag);
    for (const ConsumptionLine& line : goods.value) {
        if (const QString error = mover.moveConsumption(line, kGoodsLedger); !error.isEmpty())
            return Result<int>::failure(error);
    }
    for (const ConsumptionLine& line : services.value) {
        if (const QString error = mover.moveConsumption(line, kServiceLedger); !error.isEmpty())
            return Result<int>::failure(error);
    }
    for (const DamageLine& line : damages.value) {
        if (const QString error = mover.moveDamage(line); !error.isEmpty())
            return Result<int>::failure(error);
    }
    // Success may be reported only after this, since until then none of the inserts and deletes is
    // final.
    if (!tx.commit())
        return Result<int>::failure(StepFailure{"commit", tx.error()}.text());
    // Counts pending lines and not rows written: 2 goods, 1 service and 1 damage give 4, however
    // many commission rows they caused.
    return {int(goods.value.size() + services.value.size() + damages.value.size()), QString()};
}
