#pragma once
// The process-wide values of the front desk that every window reads: the logged-in
// operator, the copy counts and header of the slips, the fine rights text, the shared sort
// direction, the hand-over flags between windows, the main window's state and DeskClock.

#include "platform/desk_clock.h"
#include "platform/main_window_state.h"
#include "roomdesk/core/hotel_header.h"

#include <QObject>
#include <QString>

struct PrintCopies {
    int cashCheckInSlip = 1;  // 现金入住单份数
    int cashBill = 1;         // 现金结账单份数
    int signedBillSlips = 1;  // 签单票据打印份数
};

// The door-lock interface values of the base data (ywdbh), held from the first showing. The
// key-card prompts ask the workstation row (sjk.是否有刷卡机) at each use; no card device is
// driven, so these are held for the card writer's interface only.
struct DoorLockValues {
    QString vendorCode;     // 厂商授权编码
    int lockInterface = 0;  // 接口, the card writer's port
    int cardKind = 0;       // 卡型
};

class DeskSession : public QObject {
    Q_OBJECT
public:
    explicit DeskSession(QObject* parent = nullptr);

    // Sets the caption (name + four blanks), the level and the login's 用户名, as a login does.
    void setOperator(const QString& name, const QString& level, const QString& userName = QString());
    const QString& operatorCaption() const { return m_operatorCaption; }
    // The first 8 characters of the caption.
    QString operatorTag() const;
    const QString& operatorLevel() const { return m_operatorLevel; }
    // The logged-in row of the operator table: names are not unique, user names are.
    const QString& userName() const { return m_userName; }

    MainWindowState& mainWindow() { return m_mainWindow; }
    const MainWindowState& mainWindow() const { return m_mainWindow; }
    DeskClock& deskClock() { return m_deskClock; }
    const DeskClock& deskClock() const { return m_deskClock; }

    // Plain values, set at the first showing or by the window that hands them over.
    QString roomFineRights;
    PrintCopies printCopies;
    HotelHeader hotelHeader;
    DoorLockValues doorLock;
    bool sortAscending = true;    // the next title click sorts ascending
    int checkoutFromList = 0;     // the check-out starts from the in-house list's stay
    int reservationToCheckIn = 0; // the check-in starts from the current reservation

signals:
    void operatorChanged();

private:
    QString m_operatorCaption;
    QString m_operatorLevel;
    QString m_userName;
    MainWindowState m_mainWindow;
    DeskClock m_deskClock;
};
