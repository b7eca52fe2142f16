#pragma once
// "查房登记": the occupied rooms with their inspection marks, starting on the board's current
// occupied room (picking one moves the board), the picked room's pending goods, service and
// damage lines, and the inspection mark set or undone (Inspect / UndoInspection). A room
// changed elsewhere closes the window; each close has the board read again.

#include "platform/desk_window.h"

class BoardView;
class QListView;
class QTableView;
struct DeskServices;
struct HousekeepingResult;

class RoomInspectionWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit RoomInspectionWindow(DeskServices& services, QWidget* parent = nullptr);

    BoardView& rooms() { return *m_rooms; }

public slots:
    void inspectRoom();
    void undoInspectionOfRoom();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListView* buildRoomList();
    void roomPicked(int row);
    void readRooms();
    void readPendingLines();
    void finish(const HousekeepingResult& result);
    QString currentRoom() const;

    DeskServices& m_services;
    BoardView* m_rooms = nullptr;
    BoardView* m_goods = nullptr;
    BoardView* m_serviceLines = nullptr;
    BoardView* m_damages = nullptr;
    QListView* m_roomList = nullptr;
};
