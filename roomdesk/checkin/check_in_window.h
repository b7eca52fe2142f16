#pragma once
// "入住登记": the check-in window. The guest panel across the top (the guest's data, the
// payment kind with its details, the deposit, the guest-history panel), the room picker
// below it, the confirm and cancel at the bottom. The confirm is confirmCheckIn; the rules of
// the panel are check_in_form.h, those of the picker room_picking.h.
//
// Each opening reserves a StayNumber (an opening that cannot shows the failure and closes at
// once: no confirm without a number), releases every picked room of the house with an
// emptied pick list, stands on the board's current clean room and, when the command handed
// a reservation over, fills the window from it. Each close hides the customer display's
// check-in panel, gives the number back, releases the picks, has the board read again and
// recounts the room states.

#include "platform/desk_window.h"
#include "roomdesk/checkin/check_in.h"
#include "roomdesk/checkin/check_in_form.h"

#include <memory>
#include <optional>
#include <vector>

class DeskSession;
class HotelDb;
class MessageService;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class RoomPicker;
class StoredValueCardCheckDialog;
class SystemClock;
struct DeskServices;
struct PaymentPanel;

class CheckInWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit CheckInWindow(DeskServices& services, QWidget* parent = nullptr);
    ~CheckInWindow() override;

    RoomPicker& roomPicker() { return *m_picker; }
    StoredValueCardCheckDialog& cardCheck() { return *m_cardCheck; }
    qint64 stayNumber() const { return m_stayNumber; }
    double runningDeposit() const { return m_running.value(); }

public slots:
    void confirm();
    // "  取消返回   &C  " and Esc: the close question.
    void cancel();

protected:
    void showLogic() override;
    void closeLogic() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    QWidget* buildGuestPanel();
    void connectHandlers();
    void resetGuestPanel(const CheckInDefaults& defaults);
    void fillFromReservation();
    void applyPanel(const PaymentPanel& panel);
    void setDeposit(double value);
    void showFailure(const QString& error);
    CheckInRequest readRequest() const;
    void focusAfterPayment();

    void nameChanged(const QString& name);
    void takeHistoryRow(int row, SexMatch match);
    void documentNumberChanged(const QString& number);
    void sharedEntryChanged(const QString& text);
    void paymentKindChanged(const QString& kind);
    void cardCheckClosed(const std::optional<QString>& cardNumber);
    void guestKindChanged(const QString& kind);
    void signingUnitChanged(const QString& text);
    void depositChanged(double value);
    void movedIn(double estimate);
    void movedOut(double estimate);
    void showPicksOnDisplay();
    void showCurrentRoomOnDisplay();

    HotelDb& m_db;
    DeskSession& m_session;
    const SystemClock& m_clock;
    MessageService& m_messages;
    // The board's current clean room and reservation, its re-read and recount, the display.
    DeskServices& m_services;
    CheckInSlipPrinter m_printSlip;
    RunningDeposit m_running;
    qint64 m_stayNumber = 0;
    bool m_stayNumberReserved = false;
    std::vector<GuestHistoryRow> m_history;
    std::unique_ptr<StoredValueCardCheckDialog> m_cardCheck;

    QLineEdit* m_name = nullptr;
    QComboBox* m_documentKind = nullptr;
    QLineEdit* m_documentNumber = nullptr;
    QRadioButton* m_male = nullptr;
    QRadioButton* m_female = nullptr;
    QComboBox* m_nativePlace = nullptr;
    QComboBox* m_guestKind = nullptr;
    QComboBox* m_paymentKind = nullptr;
    QComboBox* m_signingUnit = nullptr;
    QLabel* m_depositLabel = nullptr;
    QDoubleSpinBox* m_deposit = nullptr;
    QLabel* m_depositUnit = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_remark = nullptr;
    QLabel* m_sharedLabel = nullptr;
    QLineEdit* m_sharedEntry = nullptr;
    QLabel* m_bankLabel = nullptr;
    QComboBox* m_bank = nullptr;
    QFrame* m_historyPanel = nullptr;
    QTableWidget* m_historyGrid = nullptr;
    RoomPicker* m_picker = nullptr;
    QLabel* m_stayNumberLabel = nullptr;
    QPushButton* m_confirm = nullptr;
};
