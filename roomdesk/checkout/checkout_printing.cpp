/*
 * Turns one committed settlement into paper: the stay is read back from the database, a bill or a
 * form overprint is built from it together with the desk's figures, and the goods, service and
 * phone lists follow. Each step returns true when it printed, was declined or had nothing to
 * offer, and false only after a failure has been logged and shown. Callers chain these results
 * with &&, so the first false ends the run and the operator sees one failure message. The free
 * functions only compute values; the questions and prints happen in the class.
 */
#include "roomdesk/checkout/checkout_printing.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/slip_print_report.h"
#include "schema/vocabulary.h"

#include <QDebug>

namespace {

bool askedYes(MessageService& messages, const QString& question)
{
    // Any answer other than Yes counts as declining.
    return messages.question(question) == MessageService::Yes;
}

}  // namespace

QString CheckoutPrintText::loadSignedForm(qint64 stayNumber)
{
    return QStringLiteral("      此业务单为签单客户，请装入旅客入住时所打印的三联单后按OK按钮！") + QString(25, QLatin1Char(' ')) +
           QStringLiteral("提示:该业务单编号为:") + QString::number(stayNumber) + QStringLiteral("\n\r\n\r");
}

std::optional<QString> balanceWord(const CheckoutPrintRequest& request)
{
    // Tested first, so with both boxes visible the refund word is used.
    if (request.unrefundedBox.visible)
        return QStringLiteral("退款：");
    if (request.unpaidBox.visible)
        return QStringLiteral("补款：");
    return std::nullopt;
}

QString balanceAmount(const CheckoutPrintRequest& request)
{
    // A ticked box means the difference was not settled in money, so no amount is due on paper.
    if (request.unpaidBox.checked || request.unrefundedBox.checked)
        return QStringLiteral("0 ");
    // With S = 380 and D = 500 this gives -120, a refund; with S = 500 and D = 380 it gives 120 to
    // collect.
    return yuanText(request.settledAmount - request.deposit);
}

CheckOutBill checkoutBill(const SettledStay& stay, const CheckoutPrintRequest& request,
                          const CheckoutPrintContext& context)
{
    // The shared builder fills the bill from the stored stay; the assignments below then put in
    // what only this desk session knows.
    CheckOutBill bill = settledCheckOutBill(stay, context.hotel, checkOutBillUnits);
    bill.operatorName = context.operatorTag;
    bill.printTime = context.deskDate + QStringLiteral("  ") + context.deskTime;
    bill.balanceWord = balanceWord(request);
    bill.balanceAmount = balanceAmount(request);
    // 应收金额 covers every line of the stay, earlier partial settlements included, so this is
    // the stay's whole prepaid amount.
    if (stay.document)
        bill.prepaid = yuanText(stay.document->amountDue + request.deposit - request.settledAmount);
    // Example for the prepaid sum: 900 due over the stay, D = 200 and S = 300 at this last
    // settlement give 800, that is 600 settled earlier plus the 200 deposit. Without a document
    // the builder's own value stays.
    return bill;
}

SignedFormSettlement checkoutOverprint(const SettledStay& stay, const CheckoutPrintContext& context)
{
    SignedFormSettlement overprint = settledOverprint(stay, checkOutBillUnits);
    overprint.form.hotel = context.hotel;
    overprint.settlementTime = context.deskDate + QStringLiteral("   ") + context.deskTime;
    overprint.settlementOperator = context.operatorTag;
    return overprint;
}

// The context is held by reference, so it must outlive this object.
CheckoutPrinting::CheckoutPrinting(QSqlDatabase main, const CheckoutPrintContext& context)
    : m_main(std::move(main)), m_context(context)
{
}

CheckoutPrintOutcome CheckoutPrinting::run(const CheckoutPrintRequest& request)
{
    const Result<SettledStay> stay = readSettledStay(m_main, request.stayNumber);
    // When the read fails, failed() makes this false and the guards below keep stay.value from
    // being used.
    bool printed = stay.ok() || failed("settled stay", stay.error);
    // With 3 rooms listed of 5 in house the bill is skipped, yet the lists are still offered.
    if (printed && PaymentKind::isCashType(request.paymentKind) && request.cashPanel.wholeStay())
        printed = printBill(stay.value, request);
    // Untouched counts of 0 and 0 also pass as a whole stay, so the panel's visibility and the
    // payment kind are tested too.
    if (printed && request.signedPanelVisible && request.signedPanel.wholeStay() &&
        request.paymentKind == PaymentKind::signedBill)
        printed = printOverprint(stay.value, request.stayNumber);
    printed = printed && printLists(stay.value);
    return printed ? CheckoutPrintOutcome::Done : CheckoutPrintOutcome::PrintFailed;
}

bool CheckoutPrinting::printLists(const SettledStay& stay)
{
    return printGoods(stay.stayNumber) && printServices(stay.stayNumber) && printPhoneCalls(stay);
}

bool CheckoutPrinting::printBill(const SettledStay& stay, const CheckoutPrintRequest& request)
{
    // Declining is a success: the lists must still be offered.
    if (!askedYes(m_context.messages, CheckoutPrintText::offerBill))
        return true;
    // Once: the cash-bill copy count is the reprint's.
    const Result<int> printed = m_context.report.print(checkoutBill(stay, request, m_context), 1);
    return printed.ok() || failed("bill", printed.error);
}

bool CheckoutPrinting::printOverprint(const SettledStay& stay, qint64 stayNumber)
{
    if (!askedYes(m_context.messages, CheckoutPrintText::offerBill))
        return true;
    // The operator loads the forms whatever the copy count.
    m_context.messages.info(CheckoutPrintText::loadSignedForm(stayNumber));
    // The print has to come after the message above, which holds the operator until the forms are
    // in the printer.
    const Result<int> printed =
        m_context.report.print(checkoutOverprint(stay, m_context), m_context.copies.signedBillSlips);
    return printed.ok() || failed("overprint", printed.error);
}

bool CheckoutPrinting::printGoods(qint64 stayNumber)
{
    const Result<bool> offered = hasGoodsLines(m_main, stayNumber);
    // The error is tested before the value, so a failed query isn't mistaken for a stay without
    // goods.
    if (!offered.ok())
        return failed("goods lines", offered.error);
    if (!offered.value || !askedYes(m_context.messages, CheckoutPrintText::offerGoods))
        return true;
    // The full list is read only after a Yes; the check above just decides whether to ask.
    Result<GoodsList> list = readGoodsList(m_main, stayNumber, m_context.hotel);
    return list.ok() ? printList(std::move(list.value)) : failed("goods list", list.error);
}

bool CheckoutPrinting::printServices(qint64 stayNumber)
{
    const Result<bool> offered = hasServiceLines(m_main, stayNumber);
    if (!offered.ok())
        return failed("service lines", offered.error);
    if (!offered.value || !askedYes(m_context.messages, CheckoutPrintText::offerServices))
        return true;
    Result<ServiceList> list = readServiceList(m_main, stayNumber, m_context.hotel);
    return list.ok() ? printList(std::move(list.value)) : failed("service list", list.error);
}

bool CheckoutPrinting::printPhoneCalls(const SettledStay& stay)
{
    // Here the calls are fetched before the question, because the list itself shows whether there
    // is anything to offer.
    if (m_context.billedCalls) {
        // An unreadable table offers nothing: the desk has already said it cannot read it.
        std::optional<PhoneList> list = billedPhoneList(stay, m_context.hotel, m_context.billedCalls);
        if (!list || list->rows.empty() || !askedYes(m_context.messages, CheckoutPrintText::offerPhone))
            return true;
        return printList(std::move(*list));
    }
    const Result<bool> offered = hasPhoneLines(m_main, stay.stayNumber);
    if (!offered.ok())
        return failed("phone lines", offered.error);
    if (!offered.value || !askedYes(m_context.messages, CheckoutPrintText::offerPhone))
        return true;
    Result<PhoneList> list = readPhoneList(m_main, stay.stayNumber, m_context.hotel);
    return list.ok() ? printList(std::move(list.value)) : failed("phone list", list.error);
}

template <class List>
bool CheckoutPrinting::printList(List list)
{
    // The summary must be set before printing. The list is taken by value so it can be changed
    // here, and callers move theirs in.
    list.setSummary(m_context.systemClock.now());
    const Result<int> printed = m_context.report.print(list, 1);
    return printed.ok() || failed("list", printed.error);
}

// Returning false lets callers write "ok || failed(...)". The step name and error text go to the
// log only, not to the operator.
bool CheckoutPrinting::failed(const char* step, const QString& error)
{
    qWarning() << "check-out printing:" << step << error;
    // After the commit: the settlement stands, so never the settlement's failure text.
    m_context.messages.info(m_context.failureText);
    return false;
}
