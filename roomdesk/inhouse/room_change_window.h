#pragma once
// "换房登记": the occupied rooms and the clean rooms as tiles, starting on the board's current
// rooms; the old room's figures computed at the system time of each selection; the target's
// price; "  换  房  " runs ChangeRoom once and shows its outcome. A committed change keeps the
// window open with its lists read again; a failed one closes it. Closing re-reads the board.

#include "platform/desk_window.h"
#include "roomdesk/inhouse/room_change.h"

#include <optional>

class BoardView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListView;
class QRadioButton;
struct DeskServices;

class RoomChangeWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit RoomChangeWindow(DeskServices& services, QWidget* parent = nullptr);

    QListView& occupiedTiles() { return *m_occupiedTiles; }
    QListView& cleanTiles() { return *m_cleanTiles; }
    // The figures shown; none when no room is occupied.
    const std::optional<RoomChangeFigures>& figures() const { return m_figures; }
    QString targetRoom() const;

public slots:
    void changeRoom();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildLists();
    QWidget* buildFigures();
    QWidget* buildTarget();
    QWidget* buildNotes();
    void readLists();
    void oldRoomPicked(int row);
    void targetPicked(int row);
    void typePicked();
    void showFigures();
    void showTargetPrice();
    void showTotal();
    RoomChangeRequest request() const;

    DeskServices& m_services;
    BoardView* m_occupied = nullptr;
    BoardView* m_clean = nullptr;
    QListView* m_occupiedTiles = nullptr;
    QListView* m_cleanTiles = nullptr;
    QComboBox* m_typeFilter = nullptr;
    QLabel* m_oldRoom = nullptr;
    QLabel* m_checkInTime = nullptr;
    QLabel* m_openingPrice = nullptr;
    QDoubleSpinBox* m_stayDays = nullptr;
    QLabel* m_stayUnit = nullptr;
    QDoubleSpinBox* m_fee = nullptr;
    QLabel* m_goods = nullptr;
    QLabel* m_serviceCharges = nullptr;
    QLabel* m_damages = nullptr;
    QDoubleSpinBox* m_phone = nullptr;
    QLabel* m_total = nullptr;
    QRadioButton* m_toClean = nullptr;
    QRadioButton* m_toCleaning = nullptr;
    QDoubleSpinBox* m_targetPrice = nullptr;
    QLabel* m_targetUnit = nullptr;
    QWidget* m_earlyMorning = nullptr;
    QDoubleSpinBox* m_earlyMorningPrice = nullptr;
    QWidget* m_inspectorRow = nullptr;
    QComboBox* m_inspector = nullptr;
    std::optional<RoomChangeFigures> m_figures;
    bool m_targetClicked = false;  // a target picked by the operator since the opening
    bool m_reading = false;        // the lists move by themselves, not by the operator
};
