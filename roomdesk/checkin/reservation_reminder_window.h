#pragma once
// "预订提醒": the valid reservations arriving today, tomorrow or expired, with the details
// and rooms of the chosen one. Every showing starts at today's arrivals; each choice marks
// the reservations anew (reservation_reminders.h) and lists what that marking found. It
// stays on top of the other windows.

#include "platform/desk_window.h"
#include "roomdesk/checkin/reservation_reminders.h"

#include <vector>

class BoardView;
class DeskSession;
class HotelDb;
class MessageService;
class QLabel;
class QListWidget;
class QRadioButton;
class QTableView;
class SystemClock;
struct DeskServices;

class ReservationReminderWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit ReservationReminderWindow(DeskServices& services, QWidget* parent = nullptr);

    void showList(ReservationRules::ReminderList list);

protected:
    void showLogic() override;

private:
    QWidget* buildList();
    QWidget* buildDetails();
    void showCurrent();

    HotelDb& m_db;
    DeskSession& m_session;
    MessageService& m_messages;
    const SystemClock& m_clock;
    std::vector<ReservationRow> m_reservations;

    QRadioButton* m_today = nullptr;
    QRadioButton* m_tomorrow = nullptr;
    QRadioButton* m_expired = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_registeredBy = nullptr;
    QLabel* m_registeredAt = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_phone = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_remark = nullptr;
    QLabel* m_roomCount = nullptr;
    BoardView* m_rooms = nullptr;
    QTableView* m_roomGrid = nullptr;
};
