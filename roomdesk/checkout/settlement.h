#pragma once
// The settlement behind the check-out desk's "  确定退房    &Y": the rooms on the check-out list
// (tflsk, the stay's rows in table order) leave in one transaction, and their rows go. Each
// gets its check-out line (tfzk) with the system's own fee, its check-in record closed, its
// pending lines moved (MovePendingLines) and the room sent to "清扫中". When the list holds every room of the stay
// still in house, a cash-type stay gets its settled-document row (ywdzk) with 合计预收款, its
// points and its balance (cash book, stored-value card, bad debt or on-account), a 签单 stay
// its row for the signing unit, and the stay row goes. Every stay that is not 签单 carries
// D − S forward as its deposit.
//
// settleStay shows its own refusals and the question through the message service; the desk
// then acts on the outcome through finishSettlement (settlement_finish.h):
//   Refused   - the list is empty, the desk's figures are stale, or a stored-value stay's card
//               is gone; its text was shown; nothing was written; the desk stays open;
//   Declined  - the operator did not answer Yes; the desk stays open;
//   Committed - written; the messages, the printing and the board re-read are still to come;
//   Failed    - rolled back (or never begun); the failure text is still to be shown.
// No box is shown while the transaction is open.

#include "roomdesk/core/operation_outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

class DeskClock;
class MessageService;
class SystemClock;

namespace SettlementText {
inline const QString emptyList = QStringLiteral("将退房列表中没有加入房间，不能退房！\n\r\n\r");
inline const QString question = QStringLiteral("确 定 退 房 ？    \n\r\n\r");
inline const QString stale =
    QStringLiteral("该业务单的预付款或在住房间已经改变，请重新调入业务单后再退房！\n\r\n\r");
inline const QString cardNotFound = QStringLiteral("找不到此储值卡，请检查会员卡号！\n\r\n\r");
inline const QString failed =
    QStringLiteral("数据有错，退房失败，请检查所进行的操作是否有误并重新选择退房！         \n\r\n\r");
inline const QString partialDone = QStringLiteral("退 房 成 功！\n\r\n\r");
inline const QString cardBelowZero = QStringLiteral("此储值卡储值金额已低于零，请马上进行充值！\n\r\n\r");
}  // namespace SettlementText

// One of the desk's two check boxes ("客人未补款，挂账   ", "客人未退款，呆账   ").
struct SettlementBox {
    bool visible = false;
    bool checked = false;
};

// An information panel (the cash-type kinds' or 签单's) with its two counts: m, the rooms of
// the stay in house at the load, and n, the rooms on the list. The desk sets both panels'
// counts whatever the kind.
struct SettlementPanel {
    bool visible = false;
    int stayRooms = 0;    // m
    int listedRooms = 0;  // n
};

// The pending figures the desk showed for a listed room when it added it.
struct ShownRoomCharges {
    QString room;
    double goods = 0;
    double services = 0;
    double damages = 0;
};

// The desk's state as plain values.
struct SettlementRequest {
    qint64 stayNumber = 0;    // N, the loaded stay
    QString depositText;      // D, as its label shows it (15-digit text)
    QString receivableText;   // S, the sum of the list's 应收款, likewise
    SettlementPanel cashPanel;
    SettlementPanel signedPanel;
    SettlementBox onAccount;  // 挂账: shown when every room leaves and S > D
    SettlementBox badDebt;    // 呆账: shown when every room leaves and S ≤ D
    QString signingUnit;      // the signed panel's unit
    QString inspector;        // the inspector box's text, empty when none
    QString currentRoom;      // the stay room the desk's room panel stands on
    QStringList stayRooms;    // the stay's rooms in house at the load (krrzk)
    std::vector<qint64> listRows;               // rids of the tflsk rows the desk added
    std::vector<ShownRoomCharges> shownCharges; // one per listed room
};

// What the desk and the printing step need after the settlement.
struct SettlementResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;         // the refusal (shown) or the failure text (to be shown)
    QString driverError;  // for the log when a statement failed
    // Committed only:
    bool whole = false;          // the list held every room of the stay in house
    QString paymentKind;         // the stay's first room row's 付款方式: it chose the branch
    QString listedKind;          // 付款方式 of the check-out lines written (the first list row's)
    double totalDeposit = 0;     // K: 合计预收款 of the stay's first check-in record
    bool cardBelowZero = false;  // the stored-value card was debited below 0
    // The desk's figures as it had them, for the bill and the lists.
    qint64 stayNumber = 0;  // N
    double deposit = 0;     // D
    double receivable = 0;  // S
    SettlementPanel cashPanel;
    SettlementPanel signedPanel;
    SettlementBox onAccount;
    SettlementBox badDebt;
};

struct SettlementContext {
    const DeskClock& deskClock;      // frozen at the desk's opening: the hourly fees
    const SystemClock& systemClock;  // read once at the settlement: day fees and every stored time
    QString operatorTag;
    MessageService& messages;
};

// Before the transaction: the empty-list refusal, then the question. Inside it, before any
// write, the desk's figures are checked against the database (a stale desk is refused):
//   - the stay's rooms in house are still stayRooms, and both panels' m count them;
//   - the list holds exactly listRows, both panels' n count them, every row is N's and names
//     one of the stay's rooms, no room twice, and their 应收款 sum to S;
//   - every listed room's pending goods, services and damages still sum to its shownCharges;
//   - 预收款 is still D on every room row of the stay and on its stay row.
// D and S that are no number fail the settlement. Amounts compare within half a fen.
SettlementResult settleStay(const QSqlDatabase& main, const SettlementRequest& request,
                            const SettlementContext& context);
