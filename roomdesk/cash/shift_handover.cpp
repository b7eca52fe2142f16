/*
 * Checks the receiver, prints the shift's report and stores the change of shift. ShiftHandover
 * prints the figures its caller holds through handoverReport, then has writeHandover store the
 * change, and switches the operator only after the commit. The stored shift start acts as a
 * version mark: it is compared with the shown one before printing and again inside the
 * transaction, because writeHandover itself replaces it. One clock reading is handed to the
 * report, the handover row, the cash entry and the next shift's start, so the four agree.
 */
#include "roomdesk/cash/shift_handover.h"

#include "platform/banded_report.h"
#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/print_output.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/shift_operator_switch.h"
#include "roomdesk/core/slip_print_report.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/password.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

namespace {

// Should a user name occur twice, the row with the lowest rid is used, so the password is compared
// with one fixed row.
constexpr auto kFindReceiver = R"(SELECT "用户名", "姓名", "客房管理级别", "客房细化权限", "密码"
    FROM "czyglk" WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";

constexpr auto kShiftStart = R"(SELECT "交接班时间" FROM "ywdbh" LIMIT 1)";

// Without a WHERE, every goods row starts the next shift from its present stock. A row with 数量 12,
// 接班库存 10, 本班库存增加 5 and 本班消费数 3 becomes opening 12, added 0, consumed 0; 数量 itself is untouched.
constexpr auto kResetGoodsCounters =
    R"(UPDATE "kfspk" SET "接班库存" = "数量", "本班库存增加" = 0, "本班消费数" = 0)";

constexpr auto kStartNextShift = R"(UPDATE "ywdbh" SET "交接班时间" = ?, "交接班金额" = ?)";

// A4 in millimetres. The side margins leave 180 of width, which the bands divide into four kind
// cells of 45 or five goods columns of 36.
const PageSetup kReportPage{QSizeF(210.0, 297.0), QMarginsF(15.0, 15.0, 15.0, 15.0)};

PrintFont song(double points, bool bold = false)
{
    return PrintFont{QStringLiteral("宋体"), points, bold};
}

QString yuan(double value)
{
    return numberText(value) + QStringLiteral("  元 ");
}

// Only the last amount gets its unit here, so the second and third captions must begin with the
// unit that closes the amount before them, as in " 元    挂账核销 ".
QString threeKinds(const char* first, double a, const char* second, double b, const char* third, double c)
{
    return QString::fromUtf8(first) + numberText(a) + QString::fromUtf8(second) + numberText(b)
           + QString::fromUtf8(third) + numberText(c) + QStringLiteral(" 元");
}

// Builds everything above the goods rows, down to their column heads. y is the running offset from
// the top of the band, so a section inserted here moves those below it and the final height
// follows.
Band titleBand(const ShiftFigures& f, const QString& operatorCaption, const QDateTime& now)
{
    Band band;
    PageContent& c = band.content;
    double y = 0;
    c.addText(y, 50, ShiftHandoverText::reportTitle, song(16, true));
    y += 12;
    c.addText(y, 0, QStringLiteral("交班人员： ") + operatorCaption, song(10));
    c.addText(y, 70, QStringLiteral("当班时间： ") + f.shiftStart + QStringLiteral("  至  ") + DateTimeText::format(now),
              song(10));
    y += 8;
    c.addText(y, 0, QStringLiteral("现 金 交 接 "), song(10, true));
    y += 6;
    c.addText(y, 0, QStringLiteral("上班现金转入："), song(10));
    c.addText(y, 28, yuan(f.broughtIn), song(10));
    c.addText(y, 60, QStringLiteral("本班现金收入："), song(10));
    c.addText(y, 88, yuan(f.income), song(10));
    c.addText(y, 120, QStringLiteral("交接金额："), song(10));
    c.addText(y, 142, yuan(f.cashOnHand), song(10));
    y += 8;
    c.addText(y, 0, QStringLiteral("现 金 收 支 分 类 明 细"), song(10, true));
    y += 6;
    c.addText(y, 0, QStringLiteral("（正数为收，负数为支，单位：元，括号前为金额，括号中为发生次数）"), song(9));
    y += 6;
    // Four cells to a row, filled from the left: i = 5 gives row 1, column 1, thus 6 below the
    // first row and 45 from the left. The division has to stay in integers, before the cast, or
    // the cells of one row would step downwards.
    for (size_t i = 0; i < f.kinds.size(); ++i) {
        const ShiftKindSum& kind = f.kinds[i];
        const double top = y + static_cast<double>(i / 4) * 6;
        const double left = static_cast<double>(i % 4) * 45;
        c.addText(top, left, kind.kind + QStringLiteral("："), song(9));
        c.addText(top, left + 20, numberText(kind.sum) + QStringLiteral("  (") + QString::number(kind.count)
                                      + QStringLiteral(")"), song(9));
    }
    // A fixed step that clears four rows of kinds, at 0, 6, 12 and 18. It holds up to 16 kinds; a
    // longer list needs a larger step.
    y += 26;
    c.addText(y, 0, QStringLiteral("班 内 账 务 核 销 情 况"), song(10, true));
    y += 6;
    c.addText(y, 0, QStringLiteral("本班内核销账务："), song(10));
    c.addText(y, 32, threeKinds("签单核销 ", f.signedWrittenOff, " 元    挂账核销 ", f.onAccountWrittenOff,
                                " 元    呆账核销 ", f.badDebtWrittenOff), song(10));
    y += 6;
    c.addText(y, 0, QStringLiteral("累计未结账款额："), song(10));
    c.addText(y, 32, threeKinds("签单未核销 ", f.outstanding.signedBills, " 元    挂账未核销 ", f.outstanding.onAccount,
                                " 元    呆账未核销 ", f.outstanding.badDebt), song(10));
    y += 8;
    c.addText(y, 0, QStringLiteral("班 内 退 房 结 账 情 况(包括签单)"), song(10, true));
    for (const QString& line : f.checkOutLines) {
        y += 6;
        c.addText(y, 0, line, song(10));
    }
    y += 8;
    c.addText(y, 0, QStringLiteral("商 品 交 接 明 细"), song(10, true));
    c.addText(y, 50, QStringLiteral("（商品总销售额： ") + numberText(f.goodsSales) + QStringLiteral("  元 ）"), song(10));
    y += 6;
    const QStringList heads{QStringLiteral("商品名称"), QStringLiteral("接班库存"), QStringLiteral("本班库存增加"),
                            QStringLiteral("本班消费数"), QStringLiteral("交班库存")};
    for (qsizetype i = 0; i < heads.size(); ++i)
        c.addText(y, static_cast<double>(i) * 36, heads[i], song(10, true));
    // The extra 6 is the line of column heads, so the first goods band starts directly beneath it.
    band.height = y + 6;
    return band;
}

// The cells must keep the order and the 36 step of the heads in titleBand; the stock handed over
// therefore comes last, although it is the first amount in ShiftGoodsRow.
Band goodsBand(const ShiftGoodsRow& row)
{
    Band band;
    band.height = 5;
    const QStringList cells{row.name, numberText(row.openingStock), numberText(row.added), numberText(row.consumed),
                            numberText(row.stock)};
    for (qsizetype i = 0; i < cells.size(); ++i)
        band.content.addText(0, static_cast<double>(i) * 36, cells[i], song(10));
    return band;
}

Band closingBand(const QString& remark, const QDateTime& now)
{
    Band band;
    band.height = 24;
    band.content.addText(6, 0, QStringLiteral("交接班时间：") + DateTimeText::format(now), song(10));
    band.content.addText(12, 0, QStringLiteral("备注：") + remark, song(10));
    band.content.addText(18, 0, QStringLiteral("接班人员（签字）："), song(10));
    return band;
}

struct Receiver {
    OperatorRow row;
    QString password;
};

// An unknown user is a successful read without a value, while an error means the read itself
// failed; ShiftHandover refuses the first and reports the second as a failure.
Result<std::optional<Receiver>> findReceiver(const QSqlDatabase& main, const QString& userName)
{
    return readFirstRow(runSql(main, kFindReceiver, {userName}), [](RowReader& row) {
        return Receiver{{row.text("用户名"), row.text("姓名"), row.text("客房管理级别"), row.text("客房细化权限")},
                        row.text("密码")};
    });
}

// A table without a row yields an empty text and no error.
Result<QString> currentShiftStart(const QSqlDatabase& main)
{
    const auto read = readFirstRow(runSql(main, kShiftStart), [](RowReader& row) { return row.text("交接班时间"); });
    if (!read.ok())
        return Result<QString>::failure(read.error);
    return {read.value.value_or(QString()), QString()};
}

// The result has three forms: a refusal text, an error, or both empty once the commit has
// succeeded. Every earlier return leaves the transaction uncommitted.
Written writeHandover(const QSqlDatabase& main, const ShiftHandoverRequest& request, const QString& receiverName,
                            const QString& operatorTag, const QDateTime& now)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep("begin", tx.error());
    const Result<QString> start = currentShiftStart(main);
    if (!start.ok())
        return failedStep("shift start", start.error);
    // Has to come before kStartNextShift, which overwrites the value compared. If another desk
    // handed over after the first check, the start differs and nothing is written.
    if (start.value != request.shown.shiftStart)
        return Written{ShiftHandoverText::changed, {}};
    SqlResult step = runSql(main, kResetGoodsCounters);
    if (!step.ok())
        return failedStep("goods counters", step.error);
    // Ends the statement before the next one runs, so that none is still active on the connection
    // at the commit.
    step.query.finish();
    // The amount due and the amount paid both take the shown cash, so the row records no
    // difference between them.
    step = insertRow(main, DbFile::Main, QStringLiteral("jjb"),
        {{QStringLiteral("交接班时间"), DateTimeText::format(now)},
         {QStringLiteral("交班人员"), operatorTag},
         {QStringLiteral("接班人员"), receiverName},
         {QStringLiteral("应交现金数"), request.shown.cashOnHand},
         {QStringLiteral("实交现金数"), request.shown.cashOnHand},
         {QStringLiteral("交接班备注"), request.remark}});
    if (!step.ok())
        return failedStep("handover row", step.error);
    step.query.finish();
    // The amount is 0 because the row only marks the end of the shift. Its balance opens the next
    // one: with 500 shown and 80 booked since, jjb keeps 500 while 580 goes into 交接班金额.
    const Result<AppendedCash> cash = appendCashEntry(main, CashCategory::shiftHandIn, 0, operatorTag, now);
    if (!cash.ok())
        return failedStep("cash book", cash.error);
    step = runSql(main, kStartNextShift, {DateTimeText::format(now), cash.value.balance});
    if (!step.ok())
        return failedStep("base data", step.error);
    step.query.finish();
    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

}  // namespace

QString ShiftHandoverText::succeeded(const QString& name)
{
    return QStringLiteral("交接班成功!-----当前当班人员: ") + name + QStringLiteral("\n\r\n\r");
}

// Only builds the job, so the window can also use it for a report without a handover. With no
// goods the column heads are followed directly by the closing band.
PrintJob handoverReport(const ShiftFigures& figures, const QString& operatorCaption, const QString& remark,
                        const QDateTime& now)
{
    BandedReport report;
    report.page = kReportPage;
    report.title = titleBand(figures, operatorCaption, now);
    for (const ShiftGoodsRow& row : figures.goods)
        report.details.push_back(goodsBand(row));
    report.summary = closingBand(remark, now);
    return PrintJob{QStringLiteral("ShiftHandover"), report.page, PreviewZoom::PageWidth, layOutBands(report),
                    ShiftHandoverText::windowTitle};
}

// request.shown is a reference that both the printing and the writing read, so the caller must
// leave those figures unchanged until this returns. The window is closed only after a commit; a
// refusal or failure leaves it open for another try.
OperationOutcome ShiftHandover(const QSqlDatabase& main, const ShiftHandoverRequest& request,
                               const ShiftHandoverContext& context)
{
    auto refuse = [&](const QString& text) {
        context.messages.plain(text);
        return OperationOutcome::Refused;
    };
    auto fail = [&](const QString& step, const QString& error) {
        const QString shown = withFailureCause(ShiftHandoverText::failed, error);
        reportDatabaseFailure(context.messages, QStringLiteral("shift handover: ") + step, error, shown);
        return OperationOutcome::Failed;
    };
    const auto receiver = findReceiver(main, request.userName);
    if (!receiver.ok())
        return fail(QStringLiteral("receiver"), receiver.error);
    if (!receiver.value)
        return refuse(ShiftOperatorText::unknownUser);
    if (!verifyPassword(request.password, receiver.value->password))
        return refuse(ShiftHandoverText::wrongPassword);
    const Result<QString> start = currentShiftStart(main);
    if (!start.ok())
        return fail(QStringLiteral("shift start"), start.error);
    if (start.value != request.shown.shiftStart)
        return refuse(ShiftHandoverText::changed);

    const QDateTime now = context.systemClock.now();
    // A print failure does not stop the handover; its text is kept and reported once the rest is
    // done.
    const QString printError =
        context.print.print(handoverReport(request.shown, context.session.operatorCaption(), request.remark, now));

    // Runs before the operator is switched, while the session still gives the tag of the one
    // leaving, which goes into jjb and the cash entry.
    const Written written = writeHandover(main, request, receiver.value->row.name, context.session.operatorTag(), now);
    // A refusal comes with an empty error, so it needs a test of its own.
    if (!written.refusal.isEmpty())
        return refuse(written.refusal);
    if (!written.ok())
        return fail(QStringLiteral("write"), written.error);

    const QString name = receiver.value->row.name;
    // The success message is passed as a callback because it belongs in the middle of the switch,
    // after the rights and before the captions.
    switchShiftOperator(receiver.value->row, context.session, context.switches, context.host,
                        [&] { context.messages.plain(ShiftHandoverText::succeeded(name)); });
    if (context.closeWindow)
        context.closeWindow();
    if (!printError.isEmpty())
        context.messages.plain(kSlipPrintFailureText);
    context.print.reportSavedPdfs();
    return OperationOutcome::Committed;
}
