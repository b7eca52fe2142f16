#pragma once
// "房间物品损坏赔偿登记": the occupied rooms, the picked room's details, and the opener of the
// damage entry for its stay room. Picking a room moves the board's current occupied room.

#include "platform/desk_window.h"

class QLabel;
class QSqlQueryModel;
class QTableView;
struct DeskServices;

class DamageRoomPickerWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit DamageRoomPickerWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void openDamages();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void roomPicked();

    DeskServices& m_services;
    QSqlQueryModel* m_rooms = nullptr;
    QTableView* m_roomGrid = nullptr;
    QLabel* m_details = nullptr;
    bool m_showing = false;  // the first row is set by the board, not picked
};
