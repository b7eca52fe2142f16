/*
 * Corrects settled business and the desk's cash: FeeAdjustment changes one fee of a check-out
 * line, WriteOffReversal reopens a write-off, CashAdjustment books cash that belongs to no
 * document. Each writes its sjtzjl row and its other changes in one transaction and shows the
 * outcome once that is over. A fee change is carried on by SettledDocUpdate if the document has a
 * ywdzk row, otherwise by DepositReduction. These two and AdjustmentLog open no transaction of
 * their own and return an error text, empty on success, so the caller must hold the transaction
 * and roll back.
 */
#include "roomdesk/cash/data_adjustment.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/stay_ledger.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "platform/keyed_query_model.h"

namespace {

constexpr auto kLine = R"(SELECT "业务单编号", "房间号" FROM "tfzk" WHERE "rid" = ?)";
constexpr auto kDocumentFlag =
    R"(SELECT "签单核销" FROM "ywdzk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kSettled =
    R"(SELECT "rid", "应收金额", COALESCE("实收金额", 0) AS "实收金额", "付款方式", "签单核销" FROM "ywdzk"
       WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kSetDue = R"(UPDATE "ywdzk" SET "应收金额" = ? WHERE "rid" = ?)";
constexpr auto kSetSigned = R"(UPDATE "ywdzk" SET "应收金额" = ?, "签单核销" = ? WHERE "rid" = ?)";
constexpr auto kSetBalance = R"(UPDATE "ywdzk" SET "应收金额" = ?, "挂账核销" = ?, "挂账金额" = ?, "呆账核销" = ?,
       "呆账金额" = ? WHERE "rid" = ?)";
// %1 the fee column: one of our own names.
constexpr auto kFee = R"(SELECT COALESCE("%1", 0) AS "fee", COALESCE("应收款", 0) AS "owed" FROM "tfzk"
       WHERE "rid" = ?)";
constexpr auto kSetFee = R"(UPDATE "tfzk" SET "%1" = ?, "应收款" = ? WHERE "rid" = ?)";
constexpr auto kStayKind = R"(SELECT "付款方式" FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kRoomKind = R"(SELECT "付款方式" FROM "krrzk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kStayDeposit = R"(SELECT "预收款" FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
// The newest room row gives the deposit, while the payment kind above comes from the oldest.
constexpr auto kRoomDeposit = R"(SELECT "预收款" FROM "krrzk" WHERE "业务单编号" = ? ORDER BY "rid" DESC LIMIT 1)";
constexpr auto kRecordDeposit =
    R"(SELECT "预收款" FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "rid" DESC LIMIT 1)";
// %1 the kind's flag column, %2 its operator column.
constexpr auto kReversed = R"(SELECT "rid", "应收金额", COALESCE("实收金额", 0) AS "实收金额",
       COALESCE("挂账金额", 0) AS "挂账金额", "%1" AS "flag" FROM "ywdzk" WHERE "业务单编号" = ?
       ORDER BY "rid" LIMIT 1)";
constexpr auto kSetReversed = R"(UPDATE "ywdzk" SET "实收金额" = ?, "挂账金额" = ?, "%1" = ?, "%2" = ?
       WHERE "rid" = ?)";
// What the document's write-offs of a kind put into the cash book, net of earlier reversals.
constexpr auto kBookedByDocument = R"(SELECT COALESCE(SUM("收支现金数"), 0) AS "sum" FROM "dqxjk"
       WHERE "业务单编号" = ? AND "类别" IN (?, ?))";

// The tfzk column holding the fee. The result is put into kFee and kSetFee as part of the
// statement, so it has to stay one of these fixed names and must not come from input.
QString feeColumn(FeeKind kind)
{
    switch (kind) {
    case FeeKind::RoomFee: return QStringLiteral("房费");
    case FeeKind::Phone: return QStringLiteral("电话费");
    case FeeKind::Damage: return QStringLiteral("房间设施损坏赔偿");
    case FeeKind::Goods: return QStringLiteral("房间消费商品价");
    }
    return {};
}

// The name logged under 调整项目 and shown to the user; for damage and goods it differs from the
// column name, so the two functions are not interchangeable.
QString feeItem(FeeKind kind)
{
    switch (kind) {
    case FeeKind::RoomFee: return QStringLiteral("房费");
    case FeeKind::Phone: return QStringLiteral("电话费");
    case FeeKind::Damage: return QStringLiteral("赔偿费");
    case FeeKind::Goods: return QStringLiteral("商品费");
    }
    return {};
}

QString itemLine(FeeKind kind, bool gone)
{
    // The room fee's name is a character shorter; damage and goods are wider in house.
    const bool wide = kind == FeeKind::RoomFee || (!gone && (kind == FeeKind::Damage || kind == FeeKind::Goods));
    return QStringLiteral("调整项目：     ") + feeItem(kind) + QString(wide ? 7 : 5, QLatin1Char(' '))
        + QStringLiteral("调整金额：     ");
}

const QString kGap = QStringLiteral("\n\r\n\r");

// The bracket opened here is closed by the caller: rest has to begin with ")".
QString sentence(const QString& kind, const QString& rest)
{
    return QStringLiteral("该业务单(") + kind + rest;
}

AdjustmentResult shown(MessageService& messages, OperationOutcome outcome, const QString& text)
{
    messages.info(text);
    return {outcome, text};
}

// Works out the deposit for the message only and writes nothing. zzkrk, krrzk and rzjl are asked
// in that order and the first value found is used: a deposit of 500 and a fee rise of 80 show 420.
// If none has a value the deposit counts as 0, which shows -80. On a failed query error is filled
// and the returned 0 means nothing, so the caller has to look at error first.
double depositShown(const QSqlDatabase& main, qint64 document, double amount, QString& error)
{
    for (const char* sql : {kStayDeposit, kRoomDeposit, kRecordDeposit}) {
        const Result<QVariant> value = queryScalar(main, sql, "预收款", {document});
        if (!value.ok()) {
            error = value.error;
            return 0;
        }
        if (value.value.isValid())
            return roundMoney(value.value.toDouble() - amount);
    }
    return roundMoney(-amount);
}

}  // namespace

QString AdjustmentText::notFound(WriteOffKind kind)
{
    const QString name = kind == WriteOffKind::Signed ? QStringLiteral("签单")
        : kind == WriteOffKind::BadDebt               ? QStringLiteral("呆账")
                                                      : QStringLiteral("挂账");
    return QStringLiteral("在已核销") + name + QStringLiteral("记录中无此业务单号！\n\r\n\r");
}

// Only the head of the message; FeeAdjustment appends the detail collected during the write.
QString AdjustmentText::succeeded(FeeKind kind)
{
    const QString item = feeItem(kind);
    return item + QStringLiteral("调整数据已成功更新至数据库！    ") + item + QStringLiteral("调整详细信息： \n\r\n\r");
}

QString AdjustmentText::feeFailed(FeeKind kind)
{
    return QStringLiteral("数据有错，调整") + feeItem(kind)
        + QStringLiteral("失败，请检查所进行的操作是否有误并重新进行费用调整！\n\r\n\r");
}

// Inserts the log row inside the caller's transaction. The amount keeps its sign, and callers pass
// a single space where no room applies and document 0 where no document does.
QString AdjustmentLog(const QSqlDatabase& main, const QString& item, qint64 document, const QString& room,
                      double amount, const QString& remark, const AdjustmentContext& context)
{
    return insertRow(main, DbFile::Main, QStringLiteral("sjtzjl"),
                     {{QStringLiteral("业务单编号"), document},
                      {QStringLiteral("房间号"), room},
                      {QStringLiteral("调整项目"), item},
                      {QStringLiteral("操作员"), context.operatorTag},
                      {QStringLiteral("调整备注"), remark},
                      {QStringLiteral("调整金额"), amount},
                      {QStringLiteral("调整时间"), DateTimeText::format(context.systemClock.now())}})
        .error;
}

// Adds the signed amount to the document's due and settles its write-off state anew against what
// was paid. A signed bill has only its signed flag to follow; any other payment kind has its
// on-account and bad-debt columns rewritten together. The sentences for the user are appended to
// detail.
QString SettledDocUpdate(const QSqlDatabase& main, qint64 document, double amount, QString& detail, bool* signedDone)
{
    struct Settled {
        qint64 rid;
        double due;
        double paid;
        QString kind;
        QString signedFlag;
    };
    const auto read = readFirstRow(runSql(main, kSettled, {document}), [](RowReader& row) {
        return Settled{row.integer("rid"), row.number("应收金额"), row.number("实收金额"), row.text("付款方式"),
                       row.text("签单核销")};
    });
    if (!read.ok())
        return read.error;
    if (!read.value)
        return QStringLiteral("no settled document");
    const Settled& s = *read.value;
    // A signed bill already written off is reported through signedDone with an empty error, so the
    // caller has to test the flag before it commits. With a null pointer this stop does not apply:
    // the update goes on and, for a signed bill, changes the due amount alone.
    if (s.signedFlag == WriteOffFlag::writtenOff && signedDone) {
        *signedDone = true;
        return QString();
    }
    const double due = roundMoney(s.due + amount);
    if (s.kind == PaymentKind::signedBill) {
        // A flag that is not open stays as it is; only the due amount moves and detail gets no
        // sentence.
        if (s.signedFlag != WriteOffFlag::open)
            return runSql(main, kSetDue, {due, s.rid}).error;
        // With 300 due and nothing paid, a change of -300 leaves 0 due, which is not above 0, so
        // the bill is written off at once. A change of -100 leaves 200 owing and the flag open.
        const bool owing = aboveAmount(due, s.paid);
        if (owing) {
            detail += sentence(s.kind, QStringLiteral(")费用调整后签单金额（与酒店签有协议，定期结付款项）：  "))
                + numberText(roundToFen(due - s.paid)) + QStringLiteral("  元") + kGap
                + QStringLiteral("当该协议单位结付该款项时，请执行【签单核销】功能消除此笔账务。") + kGap;
        } else {
            detail += sentence(s.kind, QStringLiteral(")费用调整后签单金额为零，自动核销。")) + kGap;
        }
        return runSql(main, kSetSigned, {due, owing ? WriteOffFlag::open : WriteOffFlag::writtenOff, s.rid}).error;
    }
    // The values follow the placeholders of kSetBalance: due, on-account flag and amount, bad-debt
    // flag and amount, rid. Both sides are set in each case, so an amount left from an earlier
    // adjustment is cleared when the balance changes sides. With 500 due and paid, +80 gives 80 on
    // account and no bad debt; -30 gives a bad debt of 30 and nothing on account.
    QVariantList values{due};
    // Tested before the plain comparison, so that amounts sameAmount takes as equal do not turn
    // into a tiny debt.
    if (sameAmount(due, s.paid)) {
        values << WriteOffFlag::writtenOff << 0.0 << WriteOffFlag::writtenOff << 0.0;
    } else if (due > s.paid) {
        const double owed = roundToFen(due - s.paid);
        values << WriteOffFlag::open << owed << WriteOffFlag::open << 0.0;
        detail += sentence(s.kind, QStringLiteral(")费用调整后产生挂账金额（非签单客人欠酒店款项）：  "))
            + numberText(owed) + QStringLiteral("  元!") + kGap
            + QStringLiteral("向客人收回该笔款项时，请执行【挂账核销】功能消除此笔账务。") + kGap;
    } else {
        const double back = roundToFen(s.paid - due);
        values << WriteOffFlag::open << 0.0 << WriteOffFlag::open << back;
        detail += sentence(s.kind, QStringLiteral(")费用调整后产生呆账金额（客人未退的预付款剩余款项）：  "))
            + numberText(back) + QStringLiteral("  元") + kGap
            + QStringLiteral("当客人凭入住单退取该笔款项时，请执行【呆账核销】功能消除此笔账务。") + kGap;
    }
    values << s.rid;
    return runSql(main, kSetBalance, values).error;
}

// Charges the fee change of a guest still in house to the prepaid deposit: a rise of 80 passes -80
// to changeStayDeposit, a cut of 80 passes +80. The payment kind comes from zzkrk, and from krrzk
// only if zzkrk has no value.
QString DepositReduction(const QSqlDatabase& main, qint64 document, double amount, QString& detail)
{
    Result<QVariant> kind = queryScalar(main, kStayKind, "付款方式", {document});
    if (kind.ok() && !kind.value.isValid())
        kind = queryScalar(main, kRoomKind, "付款方式", {document});
    if (!kind.ok())
        return kind.error;
    const bool signs = kind.value.toString() == PaymentKind::signedBill;
    QString error;
    // A signing stay pays nothing from its deposit: the figure shown is the unchanged one.
    const double shownDeposit = depositShown(main, document, signs ? 0.0 : amount, error);
    if (!error.isEmpty())
        return error;
    if (!signs) {
        // A returned value is the failure; an empty one means the deposit was changed.
        if (const auto failed = changeStayDeposit(main, document, {-amount}))
            return failed->driverText;
    }
    detail += QStringLiteral("调整后该客人剩余预付款为:     ") + numberText(shownDeposit) + QStringLiteral("  元 ") + kGap;
    return QString();
}

// Applies a signed amount to one fee of a tfzk line and carries it on to the document or the
// deposit. With no line key, or when the line no longer exists, it returns the default result and
// shows nothing. The optional lines callback runs first inside the transaction; an error text from
// it undoes everything.
AdjustmentResult FeeAdjustment(const QSqlDatabase& main, FeeKind kind, std::optional<qint64> lineKey, double amount,
                               const QString& remark, const AdjustmentContext& context, const FeeLines& lines)
{
    if (!lineKey)
        return {};
    struct Line {
        qint64 document;
        QString room;
    };
    const auto line = readFirstRow(runSql(main, kLine, {*lineKey}), [](RowReader& row) {
        return Line{row.integer("业务单编号"), row.text("房间号")};
    });
    if (!line.ok())
        return shown(context.messages, OperationOutcome::Failed, AdjustmentText::feeFailed(kind));
    if (!line.value)
        return {};
    // An early look, so that a finished signed bill is refused before the remark is asked for. A
    // failed query is passed over here, as write runs the same one again and reports its error.
    const Result<QVariant> flag = queryScalar(main, kDocumentFlag, "签单核销", {line.value->document});
    if (flag.ok() && flag.value.toString() == WriteOffFlag::writtenOff)
        return shown(context.messages, OperationOutcome::Refused, AdjustmentText::signedDone);
    if (remark.isEmpty())
        return shown(context.messages, OperationOutcome::Refused, AdjustmentText::remarkMissing);

    const qint64 document = line.value->document;
    QString detail = QStringLiteral("调整对象业务单编号：     ") + QString::number(document)
        + QStringLiteral("       房间号：    ") + line.value->room + kGap;
    bool signedDone = false;
    QStringList warnings;
    const auto write = [&]() -> QString {
        if (lines) {
            if (QString e = lines(document, line.value->room, amount, warnings); !e.isEmpty())
                return e;
        }
        // Read after lines has run, so that anything it changed in this row is included. The fee
        // and 应收款 move by the same amount: a fee of 200 with 260 owed and a change of 50 become
        // 250 and 310.
        const QString column = feeColumn(kind);
        const auto fee = readFirstRow(runSql(main, sqlText(kFee, column), {*lineKey}), [](RowReader& row) {
            return std::pair{row.number("fee"), row.number("owed")};
        });
        if (!fee.ok() || !fee.value)
            return fee.ok() ? QStringLiteral("check-out line gone") : fee.error;
        if (SqlResult r = runSql(main, sqlText(kSetFee, column),
                                 {roundMoney(fee.value->first + amount), roundMoney(fee.value->second + amount),
                                  *lineKey});
            !r.ok())
            return r.error;
        if (QString e = AdjustmentLog(main, feeItem(kind), document, line.value->room, amount, remark, context);
            !e.isEmpty())
            return e;
        const Result<QVariant> settled = queryScalar(main, kDocumentFlag, "签单核销", {document});
        if (!settled.ok())
            return settled.error;
        // A ywdzk row stands for a guest who has left all rooms; it decides both the wording and
        // whether the document or the deposit takes the amount.
        const bool gone = settled.value.isValid();
        detail += (gone ? QStringLiteral("该客人已退完所有在住房间    【离 店】 ")
                        : QStringLiteral("该客人尚未退完所有在住房间    【在 店】 "))
            + kGap + itemLine(kind, gone) + numberText(amount) + QStringLiteral("  元 ") + kGap;
        return gone ? SettledDocUpdate(main, document, amount, detail, &signedDone)
                    : DepositReduction(main, document, amount, detail);
    };
    TransactionGuard tx(main);
    QString error = tx.begun() ? write() : tx.error();
    // Must come before the commit: write returns an empty error in this case, although the fee and
    // the log row are already written and have to be undone.
    if (signedDone) {
        tx.rollback();
        return shown(context.messages, OperationOutcome::Refused, AdjustmentText::signedDone);
    }
    if (error.isEmpty() && !tx.commit())
        error = tx.error();
    if (!error.isEmpty()) {
        tx.rollback();
        return shown(context.messages, OperationOutcome::Failed, AdjustmentText::feeFailed(kind));
    }
    // Held back until the commit, so that no warning appears for a change that was rolled back.
    for (const QString& warning : warnings)
        context.messages.info(warning);
    return shown(context.messages, OperationOutcome::Committed, AdjustmentText::succeeded(kind) + detail);
}

// Sets a written-off document back to open: the amount is worked out, logged, moved back in ywdzk
// and, with bookCash, entered in the cash book the other way round. With no document chosen it
// returns the default result and shows nothing.
AdjustmentResult WriteOffReversal(const QSqlDatabase& main, WriteOffKind kind, std::optional<qint64> document,
                                  const QString& remark, bool bookCash, const AdjustmentContext& context)
{
    if (!document)
        return {};
    if (remark.isEmpty())
        return shown(context.messages, OperationOutcome::Refused, AdjustmentText::remarkMissing);
    const WriteOffShape& shape = writeOffShape(kind);
    const QString category = kind == WriteOffKind::Signed ? CashCategory::signedChange
        : kind == WriteOffKind::BadDebt                   ? CashCategory::badDebtChange
                                                          : CashCategory::onAccountChange;
    bool changed = false;
    const auto write = [&]() -> QString {
        struct Row {
            qint64 rid;
            double due;
            double paid;
            double onAccount;
            QString flag;
        };
        const auto read = readFirstRow(
            runSql(main, sqlText(kReversed, QString::fromUtf8(shape.flagColumn)), {*document}), [](RowReader& row) {
                return Row{row.integer("rid"), row.number("应收金额"), row.number("实收金额"), row.number("挂账金额"),
                           row.text("flag")};
            });
        if (!read.ok())
            return read.error;
        // Checked inside the transaction, so a document that is gone or already reopened is not
        // reversed a second time. The error stays empty and changed carries the refusal.
        if (!read.value || read.value->flag != WriteOffFlag::writtenOff) {
            changed = true;
            return QString();
        }
        const Row& row = *read.value;
        // The amount to reverse. A signed bill gives back all that was paid; the other kinds take
        // what the cash book holds for the document, where booked reversals cancel earlier
        // write-offs: 100, -100 and 60 leave 60.
        double v = row.paid;
        if (kind != WriteOffKind::Signed) {
            const Result<QVariant> booked =
                queryScalar(main, kBookedByDocument, "sum", {*document, shape.category, category});
            if (!booked.ok())
                return booked.error;
            // A bad debt's write-off paid cash out; an on-account one took it in.
            v = roundMoney(kind == WriteOffKind::BadDebt ? -booked.value.toDouble() : booked.value.toDouble());
        }
        // With v at 80, a bad debt turns 420 paid into 500; an on-account write-off turns 580 paid
        // into 500 and raises 挂账金额 from 0 to 80. A signed bill goes back to nothing paid.
        const double paid = kind == WriteOffKind::Signed ? 0.0
            : kind == WriteOffKind::BadDebt              ? roundMoney(row.paid + v)
                                                         : roundMoney(row.paid - v);
        const double onAccount = kind == WriteOffKind::OnAccount ? roundMoney(row.onAccount + v) : row.onAccount;
        if (QString e = AdjustmentLog(main, category, *document, QStringLiteral(" "), v, remark, context); !e.isEmpty())
            return e;
        if (SqlResult r = runSql(main,
                                 sqlText(kSetReversed, QString::fromUtf8(shape.flagColumn),
                                         QString::fromUtf8(shape.operatorColumn)),
                                 {paid, onAccount, WriteOffFlag::open, QStringLiteral(" "), row.rid});
            !r.ok())
            return r.error;
        if (bookCash) {
            // The entry runs against the write-off: a refund of 80 taken back books 80, a receipt
            // of 80 taken back books -80. Comparing with 0 also catches -0, which the turned sign
            // of a bad debt with nothing booked can give, and stores 0.
            const double y = kind == WriteOffKind::BadDebt ? v : 0.0 - v;
            const auto booked = appendCashEntry(main, category, y == 0 ? 0.0 : y, context.operatorTag,
                                                context.systemClock.now(), *document);
            if (!booked.ok())
                return booked.error;
        }
        return QString();
    };
    TransactionGuard tx(main);
    QString error = tx.begun() ? write() : tx.error();
    // Nothing was written on this path; the rollback ends the transaction before the message is
    // shown.
    if (changed) {
        tx.rollback();
        return shown(context.messages, OperationOutcome::Refused, AdjustmentText::stateChanged);
    }
    if (error.isEmpty() && !tx.commit())
        error = tx.error();
    if (!error.isEmpty()) {
        tx.rollback();
        return shown(context.messages, OperationOutcome::Failed, AdjustmentText::failed);
    }
    const QString name = kind == WriteOffKind::Signed ? QStringLiteral("签单")
        : kind == WriteOffKind::BadDebt               ? QStringLiteral("呆账")
                                                      : QStringLiteral("挂账");
    return shown(context.messages, OperationOutcome::Committed, name + QStringLiteral("核销已成功变更！\n\r\n\r"));
}

// Books the amount with its sign as given, so a negative one lowers the cash on hand. Only the
// remark is checked here; document 0 and a blank room mark an entry that belongs to neither.
AdjustmentResult CashAdjustment(const QSqlDatabase& main, double amount, const QString& remark,
                                const AdjustmentContext& context)
{
    if (remark.isEmpty())
        return shown(context.messages, OperationOutcome::Refused, AdjustmentText::remarkMissing);
    TransactionGuard tx(main);
    QString error = tx.begun() ? AdjustmentLog(main, CashCategory::cashAdjustment, 0, QStringLiteral(" "), amount,
                                               remark, context)
                               : tx.error();
    // Skipped when the begin or the log row failed, so that error keeps the first cause.
    if (error.isEmpty()) {
        const auto booked = appendCashEntry(main, CashCategory::cashAdjustment, amount, context.operatorTag,
                                            context.systemClock.now(), 0);
        error = booked.error;
    }
    if (error.isEmpty() && !tx.commit())
        error = tx.error();
    if (!error.isEmpty()) {
        tx.rollback();
        return shown(context.messages, OperationOutcome::Failed, AdjustmentText::failed);
    }
    return shown(context.messages, OperationOutcome::Committed, AdjustmentText::cashAdjusted);
}

namespace {
constexpr auto kSettledRooms =
    R"(SELECT "rid", "业务单编号", "房间号", "客人姓名", "付款方式", "开房价", "开房时间", "退房时间", "房费", "服务费",
              "电话费", "房间设施损坏赔偿", "房间消费商品价", "应收款" FROM "tfzk")";
// The first placeholder chooses which flag column is tested, the next three are the flag values
// for 1, 2 and 3, and any other number lets all rows through. The cast keeps the comparison
// numeric however the value is bound.
constexpr auto kSettledDocuments =
    R"(SELECT "rid", "业务单编号", "客人姓名", "付款方式", "结算时间", "应收金额", "实收金额", "签单核销", "签单单位",
              "呆账金额", "呆账核销", "挂账金额", "挂账核销", "结算操作员", "签单核销时间", "签单核销操作员",
              "呆账核销时间", "呆账核销操作员", "挂账核销时间", "挂账核销操作员", "签单核销备注", "呆账核销备注",
              "挂账核销备注" FROM "ywdzk"
       WHERE CASE CAST(? AS INTEGER) WHEN 1 THEN "签单核销" = ? WHEN 2 THEN "呆账核销" = ? WHEN 3 THEN "挂账核销" = ? ELSE TRUE END)";
}  // namespace

// The key is the tfzk rid, the same one by which FeeAdjustment finds its line, so it has to stay
// in the select list.
KeyedQuery settledRoomsView()
{
    return {kSettledRooms, QStringLiteral(R"("业务单编号" ASC)"), QStringLiteral("rid"), {}};
}

// Can only run with the four values of settledDocumentsFilter bound, one for each placeholder.
KeyedQuery settledDocumentsView()
{
    return {kSettledDocuments, QString(), QStringLiteral("rid"), {}};
}

// The number must keep step with the CASE in kSettledDocuments: BadDebt gives 2 and so tests 呆账核销,
// while no kind gives 0 and shows all documents. The flag is passed three times because each
// branch has its own placeholder, whichever one is used.
QVariantList settledDocumentsFilter(std::optional<WriteOffKind> kind)
{
    const int shown = !kind ? 0 : *kind == WriteOffKind::Signed ? 1 : *kind == WriteOffKind::BadDebt ? 2 : 3;
    return {shown, WriteOffFlag::writtenOff, WriteOffFlag::writtenOff, WriteOffFlag::writtenOff};
}
