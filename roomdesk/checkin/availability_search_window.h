#pragma once
// "可预定房间查询": the rooms that can be reserved for one arrival moment, opened from the
// reservation window (which stays disabled until this one closes). Showing lists every room;
// the search marks and lists the free ones and says how many.

#include "platform/desk_window.h"

class HotelDb;
class MessageService;
class QComboBox;
class QDateEdit;
class QListWidget;
class QTimeEdit;
class SystemClock;
struct AvailableRoom;
struct DeskServices;

class AvailabilitySearchWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit AvailabilitySearchWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void search();

protected:
    void showLogic() override;

private:
    void showRooms(const std::vector<AvailableRoom>& rooms);

    HotelDb& m_db;
    MessageService& m_messages;
    const SystemClock& m_clock;

    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QComboBox* m_type = nullptr;
    QListWidget* m_rooms = nullptr;
};
