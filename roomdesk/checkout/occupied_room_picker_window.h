#pragma once
// The pickers of a room to charge (damages, goods and service orders): the occupied rooms, the
// picked room's details, the picker's own openers and "确定". An opener reaches its window
// by id for the picked room's stay room, refused while inspection holds the room.

#include "platform/desk_window.h"
#include "platform/form_widgets.h"

#include <initializer_list>

class QLabel;
class QSqlQueryModel;
class QTableView;
class QVBoxLayout;
struct DeskServices;
struct PickedOrderRoom;

class OccupiedRoomPickerWindow : public DeskWindow {
    Q_OBJECT
protected:
    OccupiedRoomPickerWindow(DeskServices& services, const QString& title, QWidget* parent);

    // The picker's buttons, under the details, confirmButton() last; called once by the constructor.
    void addButtons(std::initializer_list<RowButton> buttons);
    RowButton confirmButton();
    // Opens the window with this id for the picked room's stay room.
    void openForPickedRoom(const QString& windowId);
    // The picked room's details are about to show: on each pick, and once the show has set its row.
    virtual void roomPicked(const PickedOrderRoom& room);

    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

    QTableView* roomGrid() const { return m_roomGrid; }

    DeskServices& m_services;

private:
    void showPickedRoom();

    QSqlQueryModel* m_rooms = nullptr;
    QTableView* m_roomGrid = nullptr;
    QLabel* m_details = nullptr;
    QVBoxLayout* m_detailsColumn = nullptr;
    bool m_showing = false;  // the first row is set by the board, not picked
};
