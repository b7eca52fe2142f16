#pragma once
// "在住房间清洁登记": a cleaning record of the board's current occupied room, the cleaner picked
// from the list (RecordOccupiedCleaning). The room's state is not touched; a room no longer
// occupied closes the window and the board reads again.

#include "platform/desk_window.h"

class QComboBox;
class QLabel;
struct DeskServices;

class OccupiedRoomCleaningWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit OccupiedRoomCleaningWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void confirm();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DeskServices& m_services;
    QString m_room;
    QLabel* m_roomLabel = nullptr;
    QComboBox* m_cleaner = nullptr;
};
