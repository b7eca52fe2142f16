#pragma once
// "预订管理": the valid reservations as tiles of names, the current one's entries and its
// rooms. New and edit are modes of the entries; every write is one operation of
// reservations.h, after which the list, the rooms and the board are read again. The window
// does not close while the current reservation has no room.

#include "platform/desk_window.h"
#include "roomdesk/checkin/reservations.h"

#include <optional>
#include <vector>

class BoardView;
class DeskSession;
class HotelDb;
class MessageService;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTimeEdit;
class SystemClock;
struct DeskServices;

class ReservationWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit ReservationWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void startNew();
    void startEdit();
    void save();
    void deleteReservation();
    void addRoom();
    void removeRoom();
    void openSearch();

protected:
    void showLogic() override;
    void closeLogic() override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Mode { None, New, Edit };

    QWidget* buildReservationList();
    QWidget* buildEntries();
    QWidget* buildRooms();
    void fillChoices();
    void readList(std::optional<qint64> keep);
    void listClicked();
    void showCurrent();
    void setEditable(bool editable);
    void endMode();
    void priceFromRoom();
    void updateCaptions();
    std::optional<qint64> currentNumber() const;
    const ReservationRow* current() const;
    // The result's text when there is one; a vanished reservation reads the list again.
    void report(const ReservationResult& result);
    void changed();

    DeskServices& m_services;
    HotelDb& m_db;
    DeskSession& m_session;
    MessageService& m_messages;
    const SystemClock& m_clock;
    Mode m_mode = Mode::None;
    std::vector<ReservationRow> m_reservations;
    std::vector<RoomPrice> m_roomPrices;

    QGroupBox* m_listPanel = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_registeredBy = nullptr;
    QLabel* m_registeredAt = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_remark = nullptr;
    QComboBox* m_company = nullptr;
    bool m_keptUnit = false;  // the company box's last item is the shown reservation's unlisted unit
    QPushButton* m_confirm = nullptr;
    QGroupBox* m_roomPanel = nullptr;
    BoardView* m_rooms = nullptr;
    QTableView* m_roomGrid = nullptr;
    QComboBox* m_room = nullptr;
    QDoubleSpinBox* m_stay = nullptr;
    QComboBox* m_unit = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
};
