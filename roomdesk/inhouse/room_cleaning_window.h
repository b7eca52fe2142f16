#pragma once
// "房间清扫登记": the cleaning of the board's current room being cleaned (mode "1") or of every
// room its cleaning view showed (mode "2"), booked to one cleaner with one note (CleanRooms).
// After a committed cleaning the board recounts; a room changed elsewhere closes the window
// and the board reads again.

#include "platform/desk_window.h"
#include "roomdesk/desk/board_commands.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct DeskServices;

class RoomCleaningWindow : public DeskWindow, public CleaningModeReceiver {
    Q_OBJECT
public:
    explicit RoomCleaningWindow(DeskServices& services, QWidget* parent = nullptr);

    void setCleaningMode(CleaningMode mode) override { m_mode = mode; }
    CleaningMode cleaningMode() const { return m_mode; }

public slots:
    void confirm();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList rooms() const;

    DeskServices& m_services;
    CleaningMode m_mode = CleaningMode::CurrentRoom;
    QLabel* m_roomsLabel = nullptr;
    QComboBox* m_cleaner = nullptr;
    QLineEdit* m_note = nullptr;
};
