#pragma once
// "拆并业务单": every room of every open stay, the open stays as merge targets (the number kept
// as item data) and the number the next split takes (read ahead, never reserved by the
// window). The buttons run MergeRoom and SplitRoom (split_merge.h); after a move the board
// reads its stays and rooms again.

#include "platform/desk_window.h"

#include <optional>

class BoardView;
class QComboBox;
class QLineEdit;
class QTableView;
struct DeskServices;
struct RoomToMove;

class SplitMergeDocumentWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit SplitMergeDocumentWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void merge();
    void split();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<RoomToMove> currentRoom() const;
    void fillTargets();
    void showNextNumber();
    void rereadRooms();

    DeskServices& m_services;
    BoardView* m_rooms = nullptr;
    QTableView* m_roomGrid = nullptr;
    QComboBox* m_targets = nullptr;
    QLineEdit* m_nextNumber = nullptr;
};
