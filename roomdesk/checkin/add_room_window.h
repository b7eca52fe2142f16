#pragma once
// "加房登记": adding rooms to a stay in house. The in-house stays as tiles across the top
// (in place of the check-in window's guest panel), the check-in window's room picker with
// the add-room rules below, the confirm and cancel at the bottom. The confirm is
// confirmAddRooms (add_room.h).
//
// Each opening and each close releases every picked room of the house; the close also has
// the board read again and recounts the room states.

#include "platform/desk_window.h"

#include <memory>
#include <optional>

class BoardView;
class HotelDb;
class MessageService;
class QListView;
class QPushButton;
class RoomPicker;
class SystemClock;
struct DeskServices;

class AddRoomWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit AddRoomWindow(DeskServices& services, QWidget* parent = nullptr);
    ~AddRoomWindow() override;

    RoomPicker& roomPicker() { return *m_picker; }
    BoardView& stays() { return *m_stays; }
    // 业务单编号 of the chosen stay; none when the list is empty.
    std::optional<qint64> currentStay() const;

public slots:
    void confirm();
    // "  取消返回   &C  " and Esc.
    void cancel();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildStayPanel();
    void buildLayout();
    int currentStayRecords();
    void rereadStays();
    void showFailure(const QString& error);

    HotelDb& m_db;
    const SystemClock& m_clock;
    MessageService& m_messages;
    DeskServices& m_services;
    std::unique_ptr<BoardView> m_stays;

    QListView* m_stayTiles = nullptr;
    RoomPicker* m_picker = nullptr;
    QPushButton* m_confirm = nullptr;
};
