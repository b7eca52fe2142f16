#pragma once
// "续住＆补刷客人卡": the occupied rooms as tiles (7 × 4, by room number), the current room's stay
// row beside them, the extension and the re-issue reason. " 续 住 &Z" runs extendStay, then asks
// the fee monitor for a tick (only the counter moves, the desk being disabled) and re-reads the
// views; " 刷 卡 &S" or a double click on a room runs reissueKeyCard (stay_extension.h).

#include "platform/desk_window.h"

#include <QString>
#include <map>

class BoardView;
class QComboBox;
class QLabel;
class QListView;
class QSpinBox;
struct DeskServices;

class StayExtensionKeyCardWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit StayExtensionKeyCardWindow(DeskServices& services, QWidget* parent = nullptr);

    // 客房号 of the current tile; empty when there is none.
    QString currentRoom() const;
    QListView& roomTiles() { return *m_roomTiles; }

public slots:
    void extend();
    void reissue();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildEntries();
    void reread();
    void showRoom();

    DeskServices& m_services;
    BoardView* m_rooms = nullptr;
    BoardView* m_stayRoom = nullptr;
    QListView* m_roomTiles = nullptr;
    std::map<QString, QLabel*> m_figures;  // by field
    QLabel* m_unit = nullptr;
    QSpinBox* m_extension = nullptr;
    QComboBox* m_reason = nullptr;
};
