/*
 * Adds a later charge to one check-out line and works out who still owes what. addFee checks the
 * request, asks the user and then calls writeAddition, which does all the writing in one
 * transaction: staged goods with their stock, the line's money columns, the deposit or the settled
 * document, and a log row. Whether the stay has a settled document decides between the last two
 * ways of charging. StagedGoods holds goods lines in memory, by stay and room, until they are
 * booked. The helpers that return a QString report success as an empty string.
 */
#include "roomdesk/inhouse/fee_addition.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/stay_ledger.h"
#include "roomdesk/core/stock_counters.h"
#include "roomdesk/inhouse/room_order.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>

namespace {

constexpr auto kCheckOutLines =
    R"(SELECT "rid", "业务单编号", "房间号", "客人姓名", "开房价", "入住天数", "房费", "服务费", "房间消费商品价",
              "电话费", "房间设施损坏赔偿", "应收款", "开房时间", "退房时间", "备注"
       FROM "tfzk" %1)";
constexpr auto kOfStay = R"(WHERE "业务单编号" = ?)";
constexpr auto kAnyLineOfStay = R"(SELECT "rid" FROM "tfzk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kStagingGoods =
    R"(SELECT "ID", "商品名称", "所属部门", "价格", "数量" FROM "kfspk" ORDER BY "ID")";
constexpr auto kLine =
    R"(SELECT "业务单编号", "房间号", "付款方式", "退房时间" FROM "tfzk" WHERE "rid" = ?)";
// Should a stay have several documents, the one with the lowest rid counts, both for reading and
// for the updates that use its rid.
constexpr auto kSettled =
    R"(SELECT "rid", "应收金额", "实收金额", "付款方式", "签单核销" FROM "ywdzk"
       WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kGoodsId =
    R"(SELECT "ID" FROM "kfspk" WHERE "商品名称" = ? AND "所属部门" = ? ORDER BY "ID" LIMIT 1)";
// %1 the table, %2 the money columns, %3 the row filter: our own names, never typed text.
constexpr auto kMoneyRows = R"(SELECT "rid", %2 FROM "%1" WHERE %3)";
// %2 becomes one assignment per column, so the new values are bound in column order and the rid
// comes last.
constexpr auto kSetMoney = R"(UPDATE "%1" SET %2 WHERE "rid" = ?)";
constexpr auto kStayDeposit = R"(SELECT "预收款" FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kSetSettledDue = R"(UPDATE "ywdzk" SET "应收金额" = ? WHERE "rid" = ?)";
// Both flags and both amounts are written in one statement, so they cannot disagree;
// chargeSettledStay builds its value list in exactly this order.
constexpr auto kSetSettledBalance =
    R"(UPDATE "ywdzk" SET "挂账核销" = ?, "挂账金额" = ?, "呆账核销" = ?, "呆账金额" = ? WHERE "rid" = ?)";

// What the addition needs from the check-out line. The payment kind decides whether the stay
// signs, and the check-out time becomes the consumption date of staged goods.
struct Line {  // tfzk
    qint64 stayNumber = 0;
    QString room;
    QString paymentKind;
    QString checkOutTime;
};

struct Settled {  // ywdzk
    qint64 rid = 0;
    double due = 0;   // A, 应收金额
    double paid = 0;  // R, 实收金额
    QString paymentKind;
    QString signedWriteOff;
};

// A line that no longer exists gives an empty optional with no error, so callers must test ok()
// first and the value second.
Result<std::optional<Line>> readLine(const QSqlDatabase& main, qint64 lineKey)
{
    return readFirstRow(runSql(main, kLine, {lineKey}), [](RowReader& row) {
        return Line{row.integer("业务单编号"), row.text("房间号"), row.text("付款方式"), row.text("退房时间")};
    });
}

// An empty optional is a normal answer here: the stay has no settled document yet, and
// writeAddition treats it as open.
Result<std::optional<Settled>> readSettled(const QSqlDatabase& main, qint64 stayNumber)
{
    return readFirstRow(runSql(main, kSettled, {stayNumber}), [](RowReader& row) {
        return Settled{row.integer("rid"), row.number("应收金额"), row.number("实收金额"), row.text("付款方式"),
                       row.text("签单核销")};
    });
}

// An on-account or unrefunded amount is stored in fen.
double toFen(double value)
{
    return roundToFen(value);
}

// Any category other than the three named ones lands in 房费. addFee passes categories through
// FeeCategory::booked first, which follows the same rule.
QString column(const QString& category)
{
    if (category == FeeCategory::goods)
        return QStringLiteral("房间消费商品价");
    if (category == FeeCategory::phone)
        return QStringLiteral("电话费");
    if (category == FeeCategory::damage)
        return QStringLiteral("房间设施损坏赔偿");
    return QStringLiteral("房费");
}

// Adds delta to the money columns of every row the filter selects, each row from its own
// value, so that the sums are rounded as every money figure is.
QString addToRows(const QSqlDatabase& main, const char* table, const QStringList& columns, const char* filter,
                  const QVariantList& filterValues, double delta)
{
    QStringList quoted;
    QStringList assignments;
    for (const QString& name : columns) {
        quoted << QStringLiteral("\"%1\"").arg(name);
        assignments << QStringLiteral("\"%1\" = ?").arg(name);
    }
    // The rows are read in full before the first update, each with its values in the order of
    // columns.
    struct Row {
        qint64 rid;
        QVariantList values;
    };
    // The reader keeps the name pointers it was given: they must outlive the reading.
    std::vector<QByteArray> names;
    for (const QString& name : columns)
        names.push_back(name.toUtf8());
    const auto rows = readRows(
        runSql(main, sqlText(kMoneyRows, QLatin1String(table), quoted.join(QStringLiteral(", ")),
                             QString::fromUtf8(filter)),
               filterValues),
        [&names](RowReader& row) {
            Row read{row.integer("rid"), {}};
            for (const QByteArray& name : names)
                read.values << row.number(name.constData());
            return read;
        });
    if (!rows.ok())
        return rows.error;
    const QString update = sqlText(kSetMoney, QLatin1String(table), assignments.join(QStringLiteral(", ")));
    // A row with 200 and 260 in its two columns and a delta of 30 is written back as 230 and 290.
    // The first failing update ends the loop with earlier rows already changed, so the caller
    // needs a transaction around this.
    for (const Row& row : rows.value) {
        QVariantList values;
        for (const QVariant& value : row.values)
            values << roundMoney(value.toDouble() + delta);
        values << row.rid;
        if (SqlResult r = runSql(main, update, values); !r.ok())
            return r.error;
    }
    return QString();
}

// Adds to the inherited refusal and error what the user is told after a commit. A refusal means
// the addition no longer applies; an error means a step failed.
struct AdditionWritten : Written {
    QStringList warnings;  // low stock, in line order
    QString detail;
};

QString detailHead(const Line& line, bool open, const QString& category, double amount)
{
    return QStringLiteral("追加对象业务单编号：     ") + QString::number(line.stayNumber)
        + QStringLiteral("       房间号：    ") + line.room + QStringLiteral("\n\r\n\r")
        + (open ? QStringLiteral("该客人尚有在住房间    【在 店】 ") : QStringLiteral("该客人已退完所有在住房间    【离 店】 "))
        + QStringLiteral("\n\r\n\r") + QStringLiteral("追加项目：     ") + category
        + QStringLiteral("       追加金额：     ") + numberText(amount) + QStringLiteral("  元 ")
        + QStringLiteral("\n\r\n\r");
}

// An open stay pays from its deposit on every row, unless it signs.
QString chargeOpenStay(const QSqlDatabase& main, const Line& line, double amount, QString& detail)
{
    const bool signs = line.paymentKind == PaymentKind::signedBill;
    // The amount goes in negated because the deposit shrinks: a charge of 80 changes it by -80. A
    // signing guest's deposit is left alone.
    if (!signs) {
        if (const auto failed = changeStayDeposit(main, line.stayNumber, {-amount}))
            return failed->driverText;
    }
    detail += QStringLiteral("付款方式：     ") + line.paymentKind + QStringLiteral("\n\r\n\r");
    if (signs)
        return QString();
    // Read again after the change, so the message shows what is left and not what was there
    // before.
    const Result<QVariant> deposit = queryScalar(main, kStayDeposit, "预收款", {line.stayNumber});
    if (!deposit.ok())
        return deposit.error;
    detail += QStringLiteral("追加后该客人剩余预付款为:     ") + numberText(deposit.value.toDouble())
        + QStringLiteral("  元 ") + QStringLiteral("\n\r\n\r");
    return QString();
}

// A settled stay's document owes the amount; what is still open between guest and hotel is
// worked out anew. 签单 changes only what the unit owes.
QString chargeSettledStay(const QSqlDatabase& main, const Line& line, const Settled& settled, double amount,
                          QString& detail)
{
    // The paid amount never changes here; only the due side grows. A document with 500 due and a
    // charge of 80 now owes 580, and the cases below compare that with what was paid.
    const double due = roundMoney(settled.due + amount);
    if (SqlResult r = runSql(main, kSetSettledDue, {due, settled.rid}); !r.ok())
        return r.error;
    const QString head = QStringLiteral("该业务单(") + settled.paymentKind;
    // Returns before the balance update, so the 挂账 and 呆账 fields of a signed bill stay as they
    // are.
    if (line.paymentKind == PaymentKind::signedBill) {
        detail += head + QStringLiteral(")费用追加后签单金额（与酒店签有协议，定期结付款项）：  ")
            + numberText(due - settled.paid) + QStringLiteral("  元") + QStringLiteral("\n\r\n\r")
            + QStringLiteral("当该协议单位结付该款项时，请执行【签单核销】功能消除此笔账务。") + QStringLiteral("\n\r\n\r");
        return QString();
    }
    QVariantList values;
    // sameAmount comes first so that a tiny floating-point difference is not booked as a debt or a
    // refund. Flags and amounts are replaced, not added to, since due and paid alone determine
    // them.
    if (sameAmount(due, settled.paid)) {
        values = {WriteOffFlag::writtenOff, 0.0, WriteOffFlag::writtenOff, 0.0};
    } else if (due > settled.paid) {
        // With 580 due and 500 paid the guest owes 80: that becomes the 挂账金额, and the 呆账金额 is set
        // to 0.
        const double owed = toFen(due - settled.paid);
        values = {WriteOffFlag::open, owed, WriteOffFlag::open, 0.0};
        detail += head + QStringLiteral(")费用追加后产生挂账金额（非签单客人欠酒店款项）：  ") + numberText(owed)
            + QStringLiteral("  元!") + QStringLiteral("\n\r\n\r")
            + QStringLiteral("向客人收回该笔款项时，请执行【挂账核销】功能消除此笔账务。") + QStringLiteral("\n\r\n\r");
    } else {
        // With 580 due and 600 paid, 20 of the guest's money is still unrefunded and becomes the
        // 呆账金额.
        const double unrefunded = toFen(settled.paid - due);
        values = {WriteOffFlag::open, 0.0, WriteOffFlag::open, unrefunded};
        detail += head + QStringLiteral(")费用追加后仍还有呆账金额（客人未退的预付款剩余款项）：  ")
            + numberText(unrefunded) + QStringLiteral("  元") + QStringLiteral("\n\r\n\r")
            + QStringLiteral("当客人凭入住单退取该笔款项时，请执行【呆账核销】功能消除此笔账务。")
            + QStringLiteral("\n\r\n\r");
    }
    values << settled.rid;
    if (SqlResult r = runSql(main, kSetSettledBalance, values); !r.ok())
        return r.error;
    return QString();
}

// Expects a booked category and an amount that addFee has checked. Each failing step returns
// before the commit and names itself in the error.
AdditionWritten writeAddition(const QSqlDatabase& main, qint64 lineKey, const QString& category, double amount,
                              const FeeAdditionRequest& request, const ChangeContext& context)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep<AdditionWritten>("begin", tx.error());
    // Read again inside the transaction: addFee read the line before its question, and it may have
    // gone while the box stood open.
    const auto read = readLine(main, lineKey);
    if (!read.ok())
        return failedStep<AdditionWritten>("read line", read.error);
    if (!read.value)
        return {{FeeAdditionText::lineGone, QString()}, {}, {}};
    const Line& line = *read.value;
    const auto settled = readSettled(main, line.stayNumber);
    if (!settled.ok())
        return failedStep<AdditionWritten>("read settled document", settled.error);

    AdditionWritten outcome;
    // For goods, amount is the sum of these same staged lines, so the goods rows and the line's
    // money column agree.
    if (category == FeeCategory::goods) {
        if (QString error = bookStagedGoods(main, line.stayNumber, line.room, line.checkOutTime, request.stagedLines,
                                            outcome.warnings);
            !error.isEmpty())
            return failedStep<AdditionWritten>("goods", error);
    }
    // The category's column and 应收款 move by the same amount in the same row; changing one alone
    // would leave the total out of step with its parts.
    if (QString error = addToRows(main, "tfzk", {column(category), QStringLiteral("应收款")}, R"("rid" = ?)",
                                  {lineKey}, amount);
        !error.isEmpty())
        return failedStep<AdditionWritten>("check-out line", error);

    outcome.detail = detailHead(line, !settled.value, category, amount);
    const QString error = settled.value ? chargeSettledStay(main, line, *settled.value, amount, outcome.detail)
                                        : chargeOpenStay(main, line, amount, outcome.detail);
    if (!error.isEmpty())
        return failedStep<AdditionWritten>(settled.value ? "settled document" : "deposit", error);

    // Written in the same transaction, so the log has a row exactly when the charge itself is
    // stored. It records the booked category, not the one requested.
    SqlResult log = insertRow(main, DbFile::Main, QStringLiteral("fyzj"),
        {{QStringLiteral("追加时间"), DateTimeText::format(context.systemClock.now())},
         {QStringLiteral("操作员"), context.operatorTag},
         {QStringLiteral("追加金额"), amount},
         {QStringLiteral("业务单编号"), line.stayNumber},
         {QStringLiteral("房间号"), line.room},
         {QStringLiteral("追加类别"), category},
         {QStringLiteral("追加对象付款方式"), line.paymentKind},
         {QStringLiteral("备注"), request.remark}});
    if (!log.ok())
        return failedStep<AdditionWritten>("addition log", log.error);
    // The outcome counts as written from here on; until then its warnings and detail must not be
    // shown.
    if (!tx.commit())
        return failedStep<AdditionWritten>("commit", tx.error());
    return outcome;
}

}  // namespace

QString FeeAdditionText::question(qint64 stayNumber, const QString& room, const QString& category, double amount)
{
    return QStringLiteral("确定为业务单编号: ") + QString::number(stayNumber) + QStringLiteral(" 的 ") + room
        + QStringLiteral(" 房间追加 ") + category + QStringLiteral(" ") + numberText(amount)
        + QStringLiteral(" 元？") + QStringLiteral("\n\r\n\r");
}

const QStringList FeeCategory::all{roomFee, goods, phone, damage, service};

// The service category and any unknown text are booked as room fee, so a service charge of 50
// raises 房费 and is logged as roomFee.
QString FeeCategory::booked(const QString& category)
{
    if (category == goods || category == phone || category == damage)
        return category;
    return roomFee;
}

// Rounded per line, and totals are summed from these rounded figures, so a total matches the 消费金额
// values stored row by row.
double StagedGoodsLine::amount() const
{
    return roundMoney(price * quantity);
}

// Returns the refusal text, or an empty string once the line is kept. A quantity of 0 or less is
// refused here; the price is checked later, in addFee.
QString StagedGoods::stage(const StagedGoodsLine& line)
{
    if (line.quantity < 1)
        return RoomOrderText::goodsQuantity;
    m_lines.push_back(line);
    return QString();
}

// Returns copies in the order they were staged. Stay and room must both match, since one stay can
// have goods staged for several rooms.
std::vector<StagedGoodsLine> StagedGoods::linesOf(qint64 stayNumber, const QString& room) const
{
    std::vector<StagedGoodsLine> lines;
    for (const StagedGoodsLine& line : m_lines) {
        if (line.stayNumber == stayNumber && line.room == room)
            lines.push_back(line);
    }
    return lines;
}

double StagedGoods::totalOf(qint64 stayNumber, const QString& room) const
{
    double total = 0;
    for (const StagedGoodsLine& line : linesOf(stayNumber, room))
        total += line.amount();
    return roundMoney(total);
}

void StagedGoods::dropLinesOf(qint64 stayNumber, const QString& room)
{
    std::erase_if(m_lines, [&](const StagedGoodsLine& line) { return line.stayNumber == stayNumber && line.room == room; });
}

// index counts through the whole list, across stays and rooms, not through the result of linesOf.
// Lines behind the dropped one move up by one, and an index past the end does nothing.
void StagedGoods::drop(std::size_t index)
{
    if (index < m_lines.size())
        m_lines.erase(m_lines.begin() + std::ptrdiff_t(index));
}

// A stay without a settled document answers false, so an open stay is not barred from additions.
Result<bool> signedBillWrittenOff(const QSqlDatabase& main, qint64 stayNumber)
{
    const auto settled = readSettled(main, stayNumber);
    if (!settled.ok())
        return Result<bool>::failure(settled.error);
    return {settled.value && settled.value->signedWriteOff == WriteOffFlag::writtenOff, QString()};
}

// With ofStay the text holds one placeholder, and the caller must bind the stay number to it.
// Without it the filter is empty, every line is selected and there is nothing to bind.
QString checkOutLinesSelect(bool ofStay)
{
    return sqlText(kCheckOutLines, ofStay ? QString::fromUtf8(kOfStay) : QString());
}

Result<bool> hasCheckOutLines(const QSqlDatabase& main, qint64 stayNumber)
{
    const Result<QVariant> line = queryScalar(main, kAnyLineOfStay, "rid", {stayNumber});
    if (!line.ok())
        return Result<bool>::failure(line.error);
    return {line.value.isValid(), QString()};
}

SqlResult readStagingGoods(const QSqlDatabase& main)
{
    return runSql(main, kStagingGoods);
}

// The lowest ID wins when a store lists the same name twice. An invalid value without an error
// means the goods are no longer listed.
Result<QVariant> roomGoodsId(const QSqlDatabase& main, const QString& goodsName, const QString& store)
{
    return queryScalar(main, kGoodsId, "ID", {goodsName, store});
}

// Writes a consumption row for each staged line and then moves the stock. It opens no transaction
// of its own, and a failure midway leaves the earlier lines written, so the caller must hold one,
// as writeAddition does.
QString bookStagedGoods(const QSqlDatabase& main, qint64 stayNumber, const QString& room, const QString& consumedAt,
                        const std::vector<StagedGoodsLine>& staged, QStringList& warnings)
{
    for (const StagedGoodsLine& goods : staged) {
        SqlResult written = insertRow(main, DbFile::Main, QStringLiteral("spxfzk"),
            {{QStringLiteral("业务单编号"), stayNumber},
             {QStringLiteral("消费房间号"), room},
             {QStringLiteral("消费日期"), consumedAt},
             {QStringLiteral("商品名称"), goods.goodsName},
             {QStringLiteral("所属部门"), goods.store},
             {QStringLiteral("消费价格"), goods.price},
             {QStringLiteral("数量"), goods.quantity},
             {QStringLiteral("消费金额"), goods.amount()},
             {QStringLiteral("标志"), 0}});
        if (!written.ok())
            return written.error;
        const Result<QVariant> id = roomGoodsId(main, goods.goodsName, goods.store);
        if (!id.ok())
            return id.error;
        // Goods taken off the list since staging are booked without a stock movement.
        if (!id.value.isValid())
            continue;
        const Result<QString> sold = StockCounters::sell(main, id.value.toLongLong(), goods.quantity, goods.amount());
        if (!sold.ok())
            return sold.error;
        // A warning does not stop the booking; it is collected for the user to see later.
        if (!sold.value.isEmpty())
            warnings << sold.value;
    }
    return QString();
}


// The checks run from cheap to costly, and nothing is written until the user has said yes. Each
// way out returns an outcome, and just the last one is Committed.
ChangeResult addFee(const QSqlDatabase& main, const FeeAdditionRequest& request, const ChangeContext& context)
{
    auto refuse = [&](const QString& text) {
        context.messages.info(text);
        return ChangeResult{OperationOutcome::Refused, text, QString()};
    };
    // With no line chosen the refusal is silent: no box appears and the text is empty.
    if (!request.lineKey)
        return {OperationOutcome::Refused, QString(), QString()};
    const QString category = FeeCategory::booked(request.category);
    double amount = request.amount;
    bool typedValid = true;
    // For goods the request's own amount is ignored and rebuilt from the staged lines: 2 at 15 and
    // 1 at 8 give 38. Each line is checked by itself as well, because a sum can look valid
    // although one of its lines is not.
    if (category == FeeCategory::goods) {
        amount = 0;
        for (const StagedGoodsLine& line : request.stagedLines) {
            amount += line.amount();
            typedValid = typedValid && validQuantity(line.quantity) && validAmounts({line.price, line.amount()});
        }
        amount = roundMoney(amount);
    }
    if (!typedValid || !validAmounts({amount}))
        return refuse(databaseFailureText(AmountText::invalid));

    const auto line = readLine(main, *request.lineKey);
    if (!line.ok())
        return refuse(databaseFailureText(line.error));
    if (!line.value)
        return refuse(FeeAdditionText::lineGone);
    // Once the unit has settled a signed bill, a further charge would change a debt already
    // closed, so it is refused before the question.
    const Result<bool> writtenOff = signedBillWrittenOff(main, line.value->stayNumber);
    if (!writtenOff.ok())
        return refuse(databaseFailureText(writtenOff.error));
    if (writtenOff.value)
        return refuse(FeeAdditionText::writtenOffAddition);

    const QString question = FeeAdditionText::question(line.value->stayNumber, line.value->room, category, amount);
    if (context.messages.question(question) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString()};
    // This check follows the question, so a negative amount is refused after Yes and a No ends as
    // Declined.
    if (amount < 0)
        return refuse(FeeAdditionText::negativeAmount);

    const AdditionWritten written = writeAddition(main, *request.lineKey, category, amount, request, context);
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    // The driver's text goes to the log and the result, while the user sees the general failure
    // message.
    if (!written.error.isEmpty()) {
        qWarning() << "fee addition" << *request.lineKey << written.error;
        context.messages.info(FeeAdditionText::failed);
        return {OperationOutcome::Failed, FeeAdditionText::failed, written.error};
    }
    // Shown after the commit, so no box holds the transaction open and no stock warning appears
    // for a sale that was not stored.
    for (const QString& warning : written.warnings)
        context.messages.info(warning);
    context.messages.info(QStringLiteral("追加数据已成功更新至数据库！    费用追加详细信息： \n\r\n\r") + written.detail);
    return {OperationOutcome::Committed, QString(), QString()};
}
