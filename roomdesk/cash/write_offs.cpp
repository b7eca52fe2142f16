/*
 * Builds the SQL for the lists of signed bills, on-account amounts and bad debts, and carries out
 * a write-off against ywdzk and the cash book. WriteOffQuery gathers clauses and bound values in a
 * WhereBuilder; writeOffSelect and writeOffOrder turn the result into the texts a caller runs with
 * the filter's values. WriteOff validates the request and asks the operator, then the local
 * writeOff checks and updates inside one transaction and returns a refusal, an error or neither.
 * The constant WriteOffShape objects supply the column names and texts by which the kinds differ.
 */
#include "roomdesk/cash/write_offs.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"
#include "schema/amounts.h"
#include "schema/catalogue.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

const QString kSignedKind = QStringLiteral("签单");

// The opening filters, each the state item alone.
constexpr auto kSignedBills = R"(("付款方式" = ?))";
// The flag test keeps fully collected documents in the list: on-account write-offs reduce 挂账金额,
// which can reach 0, and the amount test alone would then drop them.
constexpr auto kOnAccountOpening = R"(("挂账金额" > 0 OR "挂账核销" = ?))";
constexpr auto kBadDebtOpening = R"(("呆账金额" > 0 OR "呆账核销" = ?))";
// The first state item after other conditions.
constexpr auto kSettlementRemark = R"(("结算备注" = ?))";
// %1 the kind's flag column.
constexpr auto kFlagIs = R"(("%1" = ?))";
constexpr auto kOnAccountAboveZero = R"(("挂账金额" > 0))";
constexpr auto kBadDebtAboveZero = R"(("呆账金额" > 0))";
// %1 a date-time column.
constexpr auto kBetween = R"(("%1" >= ? AND "%1" <= ?))";
constexpr auto kDocumentIs = R"(("业务单编号" = ?))";
constexpr auto kUnitIs = R"(("签单单位" = ?))";
constexpr auto kGuestIs = R"(("客人姓名" = ?))";
constexpr auto kParentUnitIs = R"(("上一级单位" = ?))";

// %1 the columns, %2 the filter.
constexpr auto kRows = R"(SELECT %1 FROM "ywdzk" WHERE %2)";

// %1 the kind's flag column.
constexpr auto kDocument = R"(SELECT "应收金额", COALESCE("实收金额", 0) AS "实收金额",
    COALESCE("挂账金额", 0) AS "挂账金额", COALESCE("呆账金额", 0) AS "呆账金额", "%1" AS "flag"
    FROM "ywdzk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kSetReceived = R"(UPDATE "ywdzk" SET "实收金额" = ? WHERE "业务单编号" = ?)";
constexpr auto kSetReceivedAndOnAccount =
    R"(UPDATE "ywdzk" SET "实收金额" = ?, "挂账金额" = ? WHERE "业务单编号" = ?)";
// %1 .. %4 the kind's flag, time, operator and remark columns.
constexpr auto kSetFlag = R"(UPDATE "ywdzk" SET "%1" = ?, "%2" = ?, "%3" = ?, "%4" = ? WHERE "业务单编号" = ?)";

// The placeholders take 签单 and then the open flag three times. A CASE without ELSE yields NULL,
// which SUM skips, and the outer COALESCE turns a sum over no matching document into 0. The three
// cases are independent, so one document can count in more than one sum.
constexpr auto kOutstanding = R"(SELECT
    COALESCE(SUM(CASE WHEN "付款方式" = ? AND "签单核销" = ?
                      THEN COALESCE("应收金额", 0) - COALESCE("实收金额", 0) END), 0) AS "signed",
    COALESCE(SUM(CASE WHEN "挂账金额" > 0 AND "挂账核销" = ? THEN "挂账金额" END), 0) AS "onAccount",
    COALESCE(SUM(CASE WHEN "呆账金额" > 0 AND "呆账核销" = ? THEN "呆账金额" END), 0) AS "badDebt"
    FROM "ywdzk")";

// The order here becomes the grid's column order. With kind 挂账 the last four are 挂账核销, 挂账核销时间,
// 挂账核销操作员 and 挂账核销备注, which have to match the column names at the end of the shape.
QStringList documentColumns(const char* amount, const char* kind)
{
    const QString k = QString::fromUtf8(kind);
    return {QStringLiteral("业务单编号"), QStringLiteral("客人姓名"), QStringLiteral("应收金额"),
            QStringLiteral("实收金额"), QStringLiteral("结算时间"), QStringLiteral("结算操作员"),
            QString::fromUtf8(amount), k + QStringLiteral("核销"), k + QStringLiteral("核销时间"),
            k + QStringLiteral("核销操作员"), k + QStringLiteral("核销备注")};
}

// Initialised by position, in the member order of WriteOffShape. Many neighbouring members share a
// type, so two swapped texts would still compile.
const WriteOffShape kSigned{
    QStringLiteral("签单客户核销"), QStringLiteral("签单客户列表"),
    {QStringLiteral("业务单编号"), QStringLiteral("客人姓名"), QStringLiteral("签单单位"), QStringLiteral("应收金额"),
     QStringLiteral("实收金额"), QStringLiteral("结算时间"), QStringLiteral("结算操作员"), QStringLiteral("签单核销"),
     QStringLiteral("签单核销时间"), QStringLiteral("签单核销操作员"), QStringLiteral("签单核销备注")},
    QStringLiteral("签单单位"), QStringLiteral("所有签单业务单"), QStringLiteral("签单核销备注：    "),
    QStringLiteral(" 预览打印"), QStringLiteral("签单客户核销"), CashCategory::signedWriteOff,
    QStringLiteral("  核销签单账务：   "), QStringLiteral("该业务单的签单已核销！\n\r\n\r"),
    QStringLiteral("签单核销成功！  \n\r\n\r"), "签单核销", "签单核销时间", "签单核销操作员", "签单核销备注"};

const WriteOffShape kOnAccount{
    QStringLiteral("挂账查询核销"), QStringLiteral("挂账客户列表"), documentColumns("挂账金额", "挂账"),
    QStringLiteral("客人姓名"), QStringLiteral("所有挂账业务单"), QStringLiteral("挂账核销备注：       "),
    QStringLiteral("    预览打印"), QStringLiteral("挂账查询核销"), CashCategory::onAccountWriteOff,
    QStringLiteral("  核销挂账账务：   "), QStringLiteral("该业务单的挂账已核销！\n\r\n\r"),
    QStringLiteral("挂 账 核 销 成 功 ！    \n\r\n\r"), "挂账核销", "挂账核销时间", "挂账核销操作员", "挂账核销备注"};

const WriteOffShape kBadDebt{
    QStringLiteral("呆账查询核销"), QStringLiteral("呆账客户列表"), documentColumns("呆账金额", "呆账"),
    QStringLiteral("客人姓名"), QStringLiteral("所有呆账业务单"), QStringLiteral("呆账核销备注：      "),
    QStringLiteral("    预览打印"), QStringLiteral("呆账查询核销"), CashCategory::badDebtWriteOff,
    QStringLiteral("  核销呆账账务：   "), QStringLiteral("该业务单的呆账已核销！\n\r\n\r"),
    QStringLiteral("核 销 成 功 ！    \n\r\n\r"), "呆账核销", "呆账核销时间", "呆账核销操作员", "呆账核销备注"};

// Joins clauses with AND and collects their values in the same order. Binding is by position, so
// an add must supply as many values as its piece has question marks.
class WhereBuilder {
public:
    void add(const QString& piece, const QVariantList& values = {})
    {
        m_filter.where += (m_filter.where.isEmpty() ? QString() : QStringLiteral(" AND ")) + piece;
        m_filter.values += values;
    }
    void add(const char* piece, const QVariantList& values = {}) { add(QString::fromUtf8(piece), values); }
    bool empty() const { return m_filter.where.isEmpty(); }
    WriteOffFilter filter() const { return m_filter; }

private:
    WriteOffFilter m_filter;
};

// Has to run after the other conditions are added, because for All it asks where.empty() to choose
// between the opening filter and the 结算备注 test. On account with document 10025 and All gives
// ("业务单编号" = ?) AND ("结算备注" = ?), bound to 10025 and 有挂账.
void addState(WhereBuilder& where, WriteOffKind kind, WriteOffState state)
{
    const WriteOffShape& shape = writeOffShape(kind);
    const QString flagIs = sqlText(kFlagIs, QString::fromUtf8(shape.flagColumn));
    if (state == WriteOffState::All) {
        if (kind == WriteOffKind::Signed)
            where.add(kSignedBills, {kSignedKind});
        else if (!where.empty())
            // Settlement marks only the documents it left with such an amount; a later fee
            // adjustment does not, so those are found by the opening filter alone.
            where.add(kSettlementRemark,
                      {kind == WriteOffKind::OnAccount ? QStringLiteral("有挂账") : QStringLiteral("有呆账")});
        else
            where.add(kind == WriteOffKind::OnAccount ? kOnAccountOpening : kBadDebtOpening, {WriteOffFlag::writtenOff});
        return;
    }
    where.add(flagIs, {state == WriteOffState::Open ? WriteOffFlag::open : WriteOffFlag::writtenOff});
    // Signed bills are narrowed by 付款方式 in both states, the other kinds by an amount above 0 when
    // open. Written-off on-account documents get no amount test, since their 挂账金额 may be down to
    // 0.
    if (kind == WriteOffKind::Signed)
        where.add(kSignedBills, {kSignedKind});
    else if (state == WriteOffState::Open)
        where.add(kind == WriteOffKind::OnAccount ? kOnAccountAboveZero : kBadDebtAboveZero);
}

void addRange(WhereBuilder& where, const char* column, const std::optional<TimeRange>& range)
{
    if (range)
        where.add(sqlText(kBetween, QString::fromUtf8(column)),
                  {DateTimeText::format(range->from), DateTimeText::format(range->to)});
}

struct StoredDocument {
    double due = 0;
    DocumentAmounts amounts;
    QString flag;
};

// The cash a write-off moves: the amount collected, or the bad debt paid back.
double cashMoved(WriteOffKind kind, double amount, const StoredDocument& stored)
{
    // Negative because the money leaves the desk: a stored 呆账金额 of 50 is booked as -50, while a
    // collected 150 is booked as 150.
    return kind == WriteOffKind::BadDebt ? -stored.amounts.badDebt : amount;
}

// Returns a refusal, an error, or an empty Written for success. The returns before commit leave
// the transaction uncommitted, so the document and the cash book change together or not at all.
// The request must have its document set; WriteOff refuses an unset one before calling.
Written writeOff(const QSqlDatabase& main, const WriteOffRequest& request, const WriteOffContext& context)
{
    const WriteOffShape& shape = writeOffShape(request.kind);
    const qint64 document = *request.document;
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep("begin", tx.error());
    const Result<std::optional<StoredDocument>> read = readFirstRow(
        runSql(main, sqlText(kDocument, QString::fromUtf8(shape.flagColumn)), {document}), [](RowReader& row) {
            StoredDocument stored;
            stored.due = row.number("应收金额");
            stored.amounts = {row.number("实收金额"), row.number("挂账金额"), row.number("呆账金额")};
            stored.flag = row.text("flag");
            return stored;
        });
    if (!read.ok())
        return failedStep("document", read.error);
    if (!read.value)
        return failedStep("document", QStringLiteral("no ywdzk row %1").arg(document));
    const StoredDocument& stored = *read.value;
    // Tested before the amounts, since a write-off changes 实收金额 as well and would otherwise be
    // reported with the less specific changed text.
    if (stored.flag == WriteOffFlag::writtenOff)
        return {shape.alreadyWrittenOff, QString()};
    // Another desk wrote the document off in part, or adjusted it, after the grid was read.
    if (!sameAmount(stored.amounts.received, request.shown.received) ||
        !sameAmount(stored.amounts.onAccount, request.shown.onAccount) ||
        !sameAmount(stored.amounts.badDebt, request.shown.badDebt))
        return {WriteOffText::changed, QString()};

    double received = stored.amounts.received;
    bool settled = true;
    SqlResult updated;
    // The surplus comes off what was received: due 300, received 350 and 呆账金额 50 leave 300. It is
    // paid back whole, so settled stays true.
    if (request.kind == WriteOffKind::BadDebt) {
        received -= stored.amounts.badDebt;
        updated = runSql(main, kSetReceived, {received, document});
    } else {
        // Part collections are allowed. With due 300, received 100 and 挂账金额 200, an amount of 150
        // gives received 250 and 挂账金额 50, and settled is false; another 50 brings received to 300
        // and settles the document.
        received += request.amount;
        settled = notAboveAmount(stored.due, received);
        updated = request.kind == WriteOffKind::Signed
                      ? runSql(main, kSetReceived, {received, document})
                      : runSql(main, kSetReceivedAndOnAccount,
                               {received, stored.amounts.onAccount - request.amount, document});
    }
    if (!updated.ok())
        return failedStep("document", updated.error);
    // A part collection skips this, so the flag stays open and the rest can be collected later;
    // the time, operator and remark are stored together with the flag.
    if (settled) {
        const SqlResult flagged = runSql(
            main,
            sqlText(kSetFlag, QString::fromUtf8(shape.flagColumn), QString::fromUtf8(shape.timeColumn),
                    QString::fromUtf8(shape.operatorColumn), QString::fromUtf8(shape.remarkColumn)),
            {WriteOffFlag::writtenOff, DateTimeText::format(context.systemClock.now()), context.operatorTag,
             request.remark, document});
        if (!flagged.ok())
            return failedStep("flag", flagged.error);
    }
    const Result<AppendedCash> cash =
        appendCashEntry(main, shape.category, cashMoved(request.kind, request.amount, stored), context.operatorTag,
                        context.systemClock.now(), document);
    if (!cash.ok())
        return failedStep("cash book", cash.error);
    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

}  // namespace

// The references point to constants that live as long as the program, so a window can keep one.
// Signed is also the result for a value that matches no case.
const WriteOffShape& writeOffShape(WriteOffKind kind)
{
    switch (kind) {
    case WriteOffKind::OnAccount:
        return kOnAccount;
    case WriteOffKind::BadDebt:
        return kBadDebt;
    case WriteOffKind::Signed:
        break;
    }
    return kSigned;
}

QString WriteOffText::question(WriteOffKind kind, qint64 document, double amount)
{
    return QStringLiteral("确定对业务单  ") + QString::number(document) + writeOffShape(kind).questionKind +
           numberText(amount) + QStringLiteral("   元？   \n\r\n\r");
}

WriteOffFilter WriteOffQuery(WriteOffKind kind, const WriteOffConditions& conditions)
{
    const WriteOffShape& shape = writeOffShape(kind);
    WhereBuilder where;
    addRange(where, "结算时间", conditions.settled);
    addRange(where, shape.timeColumn, conditions.writtenOff);
    if (conditions.document)
        where.add(kDocumentIs, {*conditions.document});
    if (conditions.unitOrGuest)
        where.add(kind == WriteOffKind::Signed ? kUnitIs : kGuestIs, {*conditions.unitOrGuest});
    if (conditions.parentUnit && kind == WriteOffKind::Signed)
        where.add(kParentUnitIs, {*conditions.parentUnit});
    addState(where, kind, conditions.state);
    return where.filter();
}

namespace {

// The shape's columns have to stay in front, because the window hides by index whatever follows
// them. Signed bills get both amounts and rid, 11 + 3 = 14 columns; the other kinds already list
// one amount, so 11 + 2 = 13.
QStringList writeOffColumns(WriteOffKind kind)
{
    QStringList columns = writeOffShape(kind).columns;
    for (const QString& amount : {QStringLiteral("挂账金额"), QStringLiteral("呆账金额")}) {
        if (!columns.contains(amount))
            columns << amount;
    }
    return columns << QStringLiteral("rid");
}

}  // namespace

QString writeOffSelect(WriteOffKind kind, const WriteOffFilter& filter)
{
    QStringList quoted;
    for (const QString& column : writeOffColumns(kind))
        quoted << quoteIdentifier(column);
    return sqlText(kRows, quoted.join(QStringLiteral(", ")), filter.where);
}

SortChoice writeOffOrder(WriteOffKind kind, const SortChoice& sort)
{
    // A field outside the kind's columns, such as 签单单位 for bad debts, is replaced, so the order
    // names a column the SELECT contains.
    return writeOffColumns(kind).contains(sort.field) ? sort : SortChoice{QStringLiteral("业务单编号"), true};
}

SqlResult writeOffRows(const QSqlDatabase& main, WriteOffKind kind, const WriteOffFilter& filter,
                       const SortChoice& sort)
{
    // rid as the last key fixes the order of rows with equal sort values.
    return runSql(main,
                  writeOffSelect(kind, filter) + QStringLiteral(" ORDER BY ") + writeOffOrder(kind, sort).orderBy()
                      + QStringLiteral(", \"rid\""),
                  filter.values);
}

// Checks, asks, writes and reports, in that order. The question comes before the transaction
// starts, so none is held open while the operator decides; that is why writeOff has to compare the
// stored values again.
WriteOffResult WriteOff(const QSqlDatabase& main, const WriteOffRequest& request, const WriteOffContext& context)
{
    auto refuse = [&](const QString& text) {
        context.messages.info(text);
        return WriteOffResult{OperationOutcome::Refused, text};
    };
    if (!request.document)
        return refuse(WriteOffText::noRows);
    const bool badDebt = request.kind == WriteOffKind::BadDebt;
    if (!badDebt && !validAmounts({request.amount}))
        return refuse(databaseFailureText(AmountText::invalid));
    // For a bad debt the question names the amount shown in the grid. writeOff refuses if the
    // stored one differs, so the sum paid back matches the one confirmed.
    const double asked = badDebt ? request.shown.badDebt : request.amount;
    if (context.messages.question(WriteOffText::question(request.kind, *request.document, asked)) !=
        MessageService::Yes)
        return {OperationOutcome::Declined, QString()};

    const Written written = writeOff(main, request, context);
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.ok()) {
        const QString shown = withFailureCause(WriteOffText::failed, written.error);
        reportDatabaseFailure(context.messages, QStringLiteral("write-off"), written.error, shown);
        return {OperationOutcome::Failed, shown};
    }
    const QString& succeeded = writeOffShape(request.kind).succeeded;
    context.messages.info(succeeded);
    return {OperationOutcome::Committed, succeeded};
}

Result<OutstandingCreditSums> OutstandingCredit(const QSqlDatabase& main)
{
    const Result<std::optional<OutstandingCreditSums>> sums = readFirstRow(
        runSql(main, kOutstanding, {kSignedKind, WriteOffFlag::open, WriteOffFlag::open, WriteOffFlag::open}),
        [](RowReader& row) {
            return OutstandingCreditSums{row.number("signed"), row.number("onAccount"), row.number("badDebt")};
        });
    if (!sums.ok())
        return Result<OutstandingCreditSums>::failure(sums.error);
    // An aggregate without GROUP BY returns one row even for an empty table, so the zero sums are
    // a fallback.
    return {sums.value.value_or(OutstandingCreditSums{}), QString()};
}
