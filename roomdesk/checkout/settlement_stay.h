#pragma once
// What the settlement reads of the stay inside its transaction, and the check that the desk's
// figures still hold, before anything is written.

#include "roomdesk/checkout/settlement.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

// A row of the check-out list (tflsk).
struct SettlementListRow {
    qint64 rid = 0;
    qint64 stayNumber = 0;
    QString room;
    QString guestName;
    QString openedBy;     // 开房操作员
    QString roomType;
    QString paymentKind;
    QString billingMode;
    QString remark;
    double openingPrice = 0;
    double stayedTime = 0;  // 在住时间
    double fee = 0;         // 房费, the desk's
    double goods = 0;
    double services = 0;
    double phone = 0;
    double damages = 0;
    double receivable = 0;  // 应收款
    double deposit = 0;     // 预收款
    double plannedStay = 0;
    QString checkInTime;
    QString checkOutTime;
};

// A room row of the stay in house (krrzk).
struct SettlementStayRoom {
    qint64 rid = 0;
    QString room;
    double deposit = 0;
    QString paymentKind;
    QString guestName;
    QString documentKind;
    QString documentNumber;
    QString sex;
    QString nativePlace;  // 国籍
    QString address;
    QString creditCard;
    QString chequeAccount;
    QString bank;
    QString memberCard;
};

struct SettlementStay {
    std::vector<SettlementListRow> list;        // the stay's rows, in table order
    std::vector<SettlementStayRoom> rooms;      // by rid
    SettlementStayRoom current;                 // the desk's current room, else the first room
    std::vector<double> stayRowDeposits; // 预收款 of the stay's zzkrk rows
};

// A refusal (rolled back, the desk stays open) or the driver's text; neither means done.
// The rows of the stay on the check-out list.
Result<int> countListedRooms(const QSqlDatabase& main, qint64 stayNumber);

Result<SettlementStay> readSettlementStay(const QSqlDatabase& main, qint64 stayNumber, const QString& currentRoom);

// The whole stay leaves: the distinct rooms of the list are the rooms in house.
bool listHoldsEveryRoom(const SettlementStay& stay);

// SettlementText::stale when the desk's figures no longer hold (see settleStay), a list that
// names a room twice included.
Written checkDeskFigures(const QSqlDatabase& main, const SettlementRequest& request,
                         const SettlementStay& stay, double deposit, double receivable);
