#pragma once
// CheckoutPrinting: what the check-out desk prints after its settlement has committed and
// before it closes. The whole stay of a cash-type kind is offered its bill; the whole of a
// 签单 stay its overprint onto the three-part form; then, after every settlement, the goods,
// service and phone lists, each behind its own question and only when the stay has lines.
//
// It writes nothing: the settlement has already written 合计预收款. A print that fails shows
// CheckoutPrintText::failed once and asks nothing more (the bill reprint prints them again);
// the settlement stands and the desk finishes as after a success. A read that fails after the
// commit is reported the same way. Every text goes through the message service it is given.

#include "roomdesk/checkout/settled_lists.h"
#include "roomdesk/core/desk_session.h"

#include <QSqlDatabase>
#include <QString>

class MessageService;
class SlipPrintReport;
class SystemClock;

namespace CheckoutPrintText {
inline const QString offerBill = QStringLiteral("此业务单所有房间都已退完，是否打印退房结账单？\n\r\n\r");
// "      此业务单为签单客户，请装入旅客入住时所打印的三联单后按OK按钮！" + 25 blanks + "提示:该业务单编号为:" + N.
QString loadSignedForm(qint64 stayNumber);
inline const QString offerGoods =
    QStringLiteral("该业务单有房间商品消费记录，是否打印房间商品消费清单？        \n\r\n\r");
inline const QString offerServices =
    QStringLiteral("该业务单有房间服务消费记录，是否打印房间服务消费清单？        \n\r\n\r");
inline const QString offerPhone = QStringLiteral("该业务单有话费记录，是否打印话费清单？        \n\r\n\r");
inline const QString failed = QStringLiteral("退房已完成，但票据打印失败，请检查打印机！\n\r\n\r");
}  // namespace CheckoutPrintText

// The listed and the in-house room counts of one of the desk's two panels.
struct PanelCounts {
    int listed = 0;   // n
    int inHouse = 0;  // m
    bool wholeStay() const { return listed == inHouse; }
};

// A balance box of the desk: 挂账 (the guest did not pay the extra) or 呆账 (the guest did not
// take the refund).
struct BalanceBox {
    bool visible = false;
    bool checked = false;
};

// What the settlement that just committed leaves for the printing.
struct CheckoutPrintRequest {
    qint64 stayNumber = 0;  // N
    // 付款方式 of the check-out lines this settlement wrote: an earlier line of the stay may
    // carry an older kind after a mid-stay change.
    QString paymentKind;
    double deposit = 0;        // D, as the desk showed it
    double settledAmount = 0;  // S, as the desk showed it
    PanelCounts cashPanel;     // the cash-type panel's n and m
    PanelCounts signedPanel;   // the signing panel's n and m
    bool signedPanelVisible = false;
    BalanceBox unpaidBox;      // 挂账
    BalanceBox unrefundedBox;  // 呆账
};

struct CheckoutPrintContext {
    // DeskClock's captions, frozen at the desk's opening: the bill's and the overprint's time.
    QString deskDate;
    QString deskTime;
    const SystemClock& systemClock;  // read as each list prints: its print time
    QString operatorTag;
    HotelHeader hotel;
    PrintCopies copies;
    MessageService& messages;
    SlipPrintReport& report;
    // Set on a workstation that reads the billing system: the phone list then shows its calls
    // in place of the hfzk lines. Empty otherwise.
    BilledCallsReader billedCalls;
    // Shown once when a print or a read fails.
    QString failureText = CheckoutPrintText::failed;
};

enum class CheckoutPrintOutcome { Done, PrintFailed };

class CheckoutPrinting {
public:
    CheckoutPrinting(QSqlDatabase main, const CheckoutPrintContext& context);

    // Reads the settled stay and runs the questions and prints in their order.
    CheckoutPrintOutcome run(const CheckoutPrintRequest& request);

    // The goods, service and phone lists of the stay, each behind its question; false after a
    // failure (shown once, nothing asked after it). The bill reprint offers them as well.
    bool printLists(const SettledStay& stay);

private:
    bool printBill(const SettledStay& stay, const CheckoutPrintRequest& request);
    bool printOverprint(const SettledStay& stay, qint64 stayNumber);
    bool printGoods(qint64 stayNumber);
    bool printServices(qint64 stayNumber);
    bool printPhoneCalls(const SettledStay& stay);
    // One copy with the lists' summary; false after a failure.
    template <class List>
    bool printList(List list);
    // Logs the step's failure and shows the one failure text; always false.
    bool failed(const char* step, const QString& error);

    QSqlDatabase m_main;
    const CheckoutPrintContext& m_context;
};

// The pieces the step prints, for the bill reprint and the tests.

// The balance word: "补款：" when the 挂账 box was shown, "退款：" when the 呆账 box was (that
// one wins); else the layout's design text.
std::optional<QString> balanceWord(const CheckoutPrintRequest& request);
// "0 " when either box was ticked, else "￥" + (S − D): a refund prints negative.
QString balanceAmount(const CheckoutPrintRequest& request);

// The bill of a whole cash-type stay as the desk prints it.
CheckOutBill checkoutBill(const SettledStay& stay, const CheckoutPrintRequest& request,
                          const CheckoutPrintContext& context);
// The overprint of a whole 签单 stay as the desk prints it.
SignedFormSettlement checkoutOverprint(const SettledStay& stay, const CheckoutPrintContext& context);
