/*
 * Finds a stay by its number, asks the operator, prints its check-in slip or its bill again and
 * records the run in bdyjlk. Both entry points start with one located row, which decides between a
 * refusal and the question, and then collect the rooms or the settled stay for printing. Printing
 * helpers show their own failure and return false, which skips the printing that would follow but
 * not the log. Units are shared state: one variable passes through every room of every copy, so
 * rooms and copies must be filled in order.
 */
#include "roomdesk/cash/reprints.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/checkin/check_in_slip.h"
#include "roomdesk/checkout/checkout_printing.h"
#include "roomdesk/core/slip_print_report.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/failure_cause.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>
#include <limits>

namespace {

// A stay has one rzjl row per room; the row with the lowest rid supplies the header values for the
// whole slip.
constexpr auto kLocatedRecord =
    R"(SELECT "客人姓名", "合计预收款", "开房操作员", "付款方式", "会员卡号", "签单单位", "开房时间"
       FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
// Ties of 打印位置 keep table order.
constexpr auto kRecordRooms =
    R"(SELECT "所开房间号", "房间类型", "开房价", "计费方式", "预住时间", "开房时间", "开房操作员"
       FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "打印位置", "rid")";
constexpr auto kLocatedDocument =
    R"(SELECT "客人姓名", "结算操作员", "结算时间", "应收金额", "合计预收款", "付款方式", "挂账金额", "呆账金额"
       FROM "ywdzk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
// Its payment kind decides how the bill is printed, ahead of the one in the settled document.
constexpr auto kFirstCheckOutLine =
    R"(SELECT "客人姓名", "付款方式" FROM "tfzk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";

// The select list of kLocatedRecord is read by column name, but the struct is filled by position,
// so its member order matters.
struct LocatedRecord {
    QString guestName;
    double deposit = 0;  // 合计预收款
    QString checkInOperator;
    QString paymentKind;
    QString memberCard;
    QString signingUnit;
    QString checkInTime;
};

struct LocatedDocument {
    QString guestName;
    QString settlementOperator;
    QString settlementTime;
    double amountDue = 0;  // 应收金额
    double prepaid = 0;    // 合计预收款
    QString paymentKind;
    double unpaid = 0;      // 挂账金额
    double unrefunded = 0;  // 呆账金额
};

bool askedYes(MessageService& messages, const QString& question)
{
    return messages.question(question) == MessageService::Yes;
}

// The guest's name and the kind the bill follows: the first check-out line's.
struct BillSubject {
    QString guestName;
    QString paymentKind;
};

// Runs after the printing, so the logged time is the moment of writing and can be later than the
// print time on the paper. A failure is shown with the driver's text and turns the whole run into
// Failed, even when the pages came out.
OperationOutcome writeLog(const QSqlDatabase& main, const QString& kind, const ReprintRequest& request,
                          const ReprintContext& context)
{
    const ReprintLog row{kind, request.stayNumber, request.reason, context.operatorTag, context.systemClock.now()};
    if (const std::optional<StepFailure> failure = row.write(main)) {
        qWarning() << "reprint log:" << failure->text();
        context.messages.info(withFailureCause(ReprintText::logFailed, failure->driverText));
        return OperationOutcome::Failed;
    }
    return OperationOutcome::Committed;
}

// Shows the one failure text; always false.
bool printFailed(const ReprintContext& context, const char* step, const QString& error)
{
    qWarning() << "reprint:" << step << error;
    context.messages.info(kSlipPrintFailureText);
    return false;
}

// Takes the desk clock's captions, not the system clock that dates the log row.
CheckInSlipContext slipContext(const ReprintContext& context)
{
    return {context.hotel, context.copies, context.deskDate, context.deskTime};
}

// The stay as the slip prints it: the header from the located record, the rooms from every
// record of the number with their room types.
Result<SlipStay> recordStay(const QSqlDatabase& main, qint64 stayNumber, const LocatedRecord& located)
{
    // The rows arrive in print order, which also decides the room from which an undefined unit is
    // carried on. The last member, the room type, starts empty and is filled in the next step.
    auto rooms = readRows(runSql(main, kRecordRooms, {stayNumber}), [](RowReader& row) {
        return SlipStayRoom{row.text("所开房间号"),
                            row.text("房间类型"),
                            row.number("开房价"),
                            row.text("计费方式"),
                            row.number("预住时间"),
                            printedDateTime(row.text("开房时间")),
                            row.text("开房操作员"),
                            std::nullopt};
    });
    if (!rooms.ok())
        return Result<SlipStay>::failure(rooms.error);
    // Must run before the rooms are moved into the stay below, as it completes them in place.
    if (const QString error = readSlipRoomTypes(main, rooms.value); !error.isEmpty())
        return Result<SlipStay>::failure(error);
    SlipStay stay{stayNumber,          located.guestName,   located.paymentKind, located.deposit,
                  located.memberCard, located.signingUnit, std::move(rooms.value)};
    return {std::move(stay), QString()};
}

// Every copy of the slip, the unit memory carried from copy to copy; false after a failure.
bool printSlipCopies(const SlipStay& stay, const LocatedRecord& located, const ReprintContext& context)
{
    const CheckInSlipContext slip = slipContext(context);
    // Lives outside the loop so that each copy continues with the units the one before it ended
    // on.
    QString units;
    // The first copy is filled ahead of the loop because the number of copies is known only from
    // the filled printout.
    CheckInSlipPrintout copy = fillCheckInSlip(stay, slip, located.checkInOperator, &units);
    std::vector<CheckInSlip> slips;
    std::vector<SignedForm> forms;
    for (int c = 1; c <= copy.copies; ++c) {
        // With two copies, the first pass uses the printout made above and the second fills a new
        // one; filling again in the first pass would advance the units once too often.
        if (c > 1)
            copy = fillCheckInSlip(stay, slip, located.checkInOperator, &units);
        if (copy.slip)
            slips.push_back(*copy.slip);
        // The form gets the stored check-in time and operator, so it shows the original check-in
        // and not the time of the reprint.
        if (copy.signedForm) {
            copy.signedForm->checkInTime = printedDateTime(located.checkInTime);
            copy.signedForm->checkInOperator = located.checkInOperator;
            forms.push_back(*copy.signedForm);
        }
    }
    // One kind of paper is sent per run: a single slip is enough for the slips to be printed and
    // the forms left out.
    const Result<int> printed = slips.empty() ? context.report.print(forms) : context.report.print(slips);
    return printed.ok() || printFailed(context, "check-in slip", printed.error);
}

// Starts from the bill the settlement layout produces and then replaces the operator, times,
// prepaid amount and balance with the document's. The units argument is both read and updated, so
// calls must follow the order of the copies.
CheckOutBill reprintedBill(const SettledStay& stay, const LocatedDocument& document, const ReprintContext& context,
                           BillUnits& units)
{
    CheckOutBill bill = settledCheckOutBill(stay, context.hotel, reprintBillUnits, &units);
    bill.operatorName = document.settlementOperator;
    bill.settlementTime = printedDateTime(document.settlementTime);
    // Without rooms there is no check-out line to name the guest, so the document's name stands
    // in.
    if (stay.rooms.empty())
        bill.guestName = document.guestName;
    bill.printTime = context.deskDate + QStringLiteral("  ") + context.deskTime;
    bill.prepaid = yuanText(document.prepaid);
    // The word depends on the sign of prepaid minus due: 300 prepaid against 380 due gives -80 and
    // so 补款：, with the amount below taken from 380 - 300 = 80.
    bill.balanceWord = belowZero(document.prepaid - document.amountDue) ? QStringLiteral("补款：")
                                                                          : QStringLiteral("退款：");
    // When part of the sum was left on account or as bad debt, the balance is printed as zero,
    // whatever the difference between due and prepaid.
    if (aboveAmount(document.unpaid, 0) || aboveAmount(document.unrefunded, 0))
        bill.balanceAmount = QStringLiteral("0 ");
    else
        bill.balanceAmount = yuanText(document.amountDue - document.prepaid);
    return bill;
}

// Chooses the paper by payment kind: cash types get whole bills, a signed bill gets overprints on
// preloaded forms. The result tells the caller whether to go on to the lists.
bool printBillCopies(const SettledStay& stay, const LocatedDocument& document, const QString& kind,
                     const ReprintRequest& request, const ReprintContext& context)
{
    // Declared outside both loops: if the first room of copy two has no units of its own, it takes
    // those of the last room of copy one.
    BillUnits units;
    if (PaymentKind::isCashType(kind)) {
        std::vector<CheckOutBill> bills;
        for (int c = 1; c <= context.copies.cashBill; ++c)
            bills.push_back(reprintedBill(stay, document, context, units));
        const Result<int> printed = context.report.print(bills);
        return printed.ok() || printFailed(context, "bill", printed.error);
    }
    // Other kinds have no bill to print, and true lets the goods, service and phone lists still
    // follow.
    if (kind != PaymentKind::signedBill)
        return true;
    // The operator loads the forms whatever the copy count.
    context.messages.info(ReprintText::loadSignedForm(request.stayNumber));
    std::vector<SignedFormSettlement> overprints;
    for (int c = 1; c <= context.copies.signedBillSlips; ++c) {
        // The overprint brings the stay's figures; header, settlement time and operator are added
        // here because they come from the context and the document.
        SignedFormSettlement overprint = settledOverprint(stay, reprintBillUnits, &units);
        overprint.form.hotel = context.hotel;
        overprint.settlementTime = printedDateTime(document.settlementTime);
        overprint.settlementOperator = document.settlementOperator;
        overprints.push_back(std::move(overprint));
    }
    const Result<int> printed = context.report.print(overprints);
    return printed.ok() || printFailed(context, "signed bill", printed.error);
}

// The print context is filled by position, so it must follow the member order of
// CheckoutPrintContext. The billing reader passes through unchanged and may be empty.
bool printLists(const QSqlDatabase& main, const SettledStay& stay, const ReprintContext& context)
{
    CheckoutPrintContext lists{context.deskDate, context.deskTime, context.systemClock, context.operatorTag,
                               context.hotel,    context.copies,   context.messages,    context.report,
                               context.billedCalls};
    // Gives the lists the same failure text as the slip and the bill.
    lists.failureText = kSlipPrintFailureText;
    return CheckoutPrinting(main, lists).printLists(stay);
}

}  // namespace

QString ReprintText::slipQuestion(qint64 stayNumber, const QString& guestName)
{
    return QStringLiteral("是否确定补打印客人入住单?    业务单编号: ") + QString::number(stayNumber) +
           QStringLiteral("  客人姓名: ") + guestName + QStringLiteral("\n\r\n\r");
}

QString ReprintText::billQuestion(qint64 stayNumber, const QString& guestName)
{
    return QStringLiteral("是否确定补打印客人结账单？    业务单编号： ") + QString::number(stayNumber) +
           QStringLiteral("  客人姓名: ") + guestName + QStringLiteral("\n\r\n\r");
}

QString ReprintText::loadSignedForm(qint64 stayNumber)
{
    return QStringLiteral("      此业务单为签单客户，请装入旅客入住时所打印的三联单后按OK按钮！") + QString(25, QLatin1Char(' ')) +
           QStringLiteral("提示：该业务单编号为：") + QString::number(stayNumber) + QStringLiteral("\n\r\n\r");
}

// Begins, inserts and commits, and returns the first step that failed together with the driver's
// error; nullopt means that the row is committed. An early return leaves the guard without a
// commit, so nothing of the row remains.
std::optional<StepFailure> ReprintLog::write(const QSqlDatabase& main) const
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return StepFailure{QStringLiteral("begin"), tx.error()};
    const SqlResult inserted = insertRow(main, DbFile::Main, QStringLiteral("bdyjlk"),
                                         {{QStringLiteral("补打印时间"), DateTimeText::format(time)},
                                          {QStringLiteral("补打印类别"), kind},
                                          {QStringLiteral("补打印操作员"), operatorTag},
                                          {QStringLiteral("补打印业务单号"), QString::number(stayNumber)},
                                          {QStringLiteral("补打印原因"), reason}});
    if (!inserted.ok())
        return StepFailure{QStringLiteral("bdyjlk"), inserted.error};
    if (!tx.commit())
        return StepFailure{QStringLiteral("commit"), tx.error()};
    return std::nullopt;
}

// Looks up the record, asks, prints and logs, in that order. A read failure or an unknown number
// ends the run before the question and leaves no log row. After the question the row is attempted
// in every case, also when the rooms could not be read or the printer failed.
OperationOutcome reprintCheckInSlip(const QSqlDatabase& main, const ReprintRequest& request,
                                    const ReprintContext& context)
{
    const auto located = readFirstRow(runSql(main, kLocatedRecord, {request.stayNumber}), [](RowReader& row) {
        return LocatedRecord{row.text("客人姓名"), row.number("合计预收款"), row.text("开房操作员"),
                             row.text("付款方式"), row.text("会员卡号"),     row.text("签单单位"),
                             row.text("开房时间")};
    });
    // Tells a failed query from an empty result, which is reported below as a refusal.
    if (!located.ok()) {
        reportDatabaseFailure(context.messages, QStringLiteral("reprint record"), located.error);
        return OperationOutcome::Failed;
    }
    if (!located.value) {
        context.messages.info(ReprintText::slipNotFound);
        return OperationOutcome::Refused;
    }
    const LocatedRecord& record = *located.value;
    const bool confirmed = askedYes(context.messages, ReprintText::slipQuestion(request.stayNumber, record.guestName));
    // The results of the printing are dropped on purpose of the flow: the helper has already shown
    // the failure, and the outcome depends on the log.
    if (confirmed) {
        const Result<SlipStay> stay = recordStay(main, request.stayNumber, record);
        if (stay.ok())
            printSlipCopies(stay.value, record, context);
        else
            printFailed(context, "reprint rooms", stay.error);
    }
    // Logged after No as well.
    const OperationOutcome logged = writeLog(main, ReprintKind::checkInSlip, request, context);
    // No with a written row gives Declined, and No with a failed row gives Failed. Yes with a
    // written row gives Committed, even after a failed print.
    return logged == OperationOutcome::Committed && !confirmed ? OperationOutcome::Declined : logged;
}

// Needs the settled document first and then the first check-out line, which may be missing. Unlike
// the slip, No returns at once and writes nothing.
OperationOutcome reprintBill(const QSqlDatabase& main, const ReprintRequest& request, const ReprintContext& context)
{
    const auto located = readFirstRow(runSql(main, kLocatedDocument, {request.stayNumber}), [](RowReader& row) {
        return LocatedDocument{row.text("客人姓名"),   row.text("结算操作员"), row.text("结算时间"),
                               row.number("应收金额"), row.number("合计预收款"), row.text("付款方式"),
                               row.number("挂账金额"), row.number("呆账金额")};
    });
    if (!located.ok()) {
        reportDatabaseFailure(context.messages, QStringLiteral("reprint document"), located.error);
        return OperationOutcome::Failed;
    }
    if (!located.value) {
        context.messages.info(ReprintText::billNotFound);
        return OperationOutcome::Refused;
    }
    const LocatedDocument& document = *located.value;
    const auto firstLine = readFirstRow(runSql(main, kFirstCheckOutLine, {request.stayNumber}), [](RowReader& row) {
        return BillSubject{row.text("客人姓名"), row.text("付款方式")};
    });
    // Only a failed query stops here; a missing line is covered by the fallback below.
    if (!firstLine.ok()) {
        reportDatabaseFailure(context.messages, QStringLiteral("reprint lines"), firstLine.error);
        return OperationOutcome::Failed;
    }
    // A document without check-out lines names its own guest and follows its own kind.
    const BillSubject subject = firstLine.value.value_or(BillSubject{document.guestName, document.paymentKind});
    if (!askedYes(context.messages, ReprintText::billQuestion(request.stayNumber, subject.guestName)))
        return OperationOutcome::Declined;

    // Read only after Yes, so a declined run does not load the stay. A failure here or in the bill
    // skips the lists, yet the log row is still written.
    const Result<SettledStay> stay = readSettledStay(main, request.stayNumber);
    if (!stay.ok())
        printFailed(context, "settled stay", stay.error);
    else if (printBillCopies(stay.value, document, subject.paymentKind, request, context))
        printLists(main, stay.value, context);
    return writeLog(main, ReprintKind::bill, request, context);
}

// Works out one room's units from its billing mode, with the previous ones as fallback. If a stay
// has a day-billed room followed by an hourly one under rule 3, the second keeps the first one's
// price unit and 天.
BillUnits reprintBillUnits(const SettledRoom& room, const BillUnits& previous)
{
    // The type is tested before its rule is read, since a room may come without one. Day billing
    // needs no type and is let through below.
    const bool byKnownHourRule = room.billingMode == BillingMode::byHour && room.type &&
                                 (room.type->rule == 1 || room.type->rule == 2);
    if (room.billingMode != BillingMode::byDay && !byKnownHourRule)
        return previous;
    // Only the members filled here carry the room's data; the remaining ones keep their defaults.
    SlipStayRoom slipRoom;
    slipRoom.billingMode = room.billingMode;
    // A line without its check-in record matches none of the hours: 计时1.
    slipRoom.plannedStay = room.plannedStay.value_or(std::numeric_limits<double>::quiet_NaN());
    // Stays empty for a day-billed room without a type.
    if (room.type)
        slipRoom.type = SlipRoomType{room.type->rule, room.type->hours1, room.type->hours3, room.type->hours5};
    const bool byDay = room.billingMode == BillingMode::byDay;
    return {slipUnitText(slipRoom, previous.price), byDay ? QStringLiteral("天") : QStringLiteral("小时")};
}

// Cuts the nine characters of the midnight suffix, so 2020-03-05 00:00:00 becomes 2020-03-05,
// while a time one second later is kept whole. Text that is not well formed, an empty one
// included, comes back unchanged.
QString printedDateTime(const QString& stored)
{
    static const QString midnight = QStringLiteral(" 00:00:00");
    if (DateTimeText::isWellFormed(stored) && stored.endsWith(midnight))
        return stored.left(stored.size() - midnight.size());
    return stored;
}
