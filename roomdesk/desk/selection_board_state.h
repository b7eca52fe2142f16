/*
 * Answers the commands' questions about the board by asking a BoardSelection afresh on each call;
 * no answer is kept, so a changed selection shows in the next one. The yes/no answers rest on a
 * page's row count, the others on its current row.
 */
#pragma once
// The commands' view of the board (BoardState) read from the board's own selection.

#include "roomdesk/desk/board_selection.h"
#include "roomdesk/desk/board_state.h"

class SelectionBoardState : public BoardState {
public:
    explicit SelectionBoardState(const BoardSelection& selection) : m_selection(selection) {}

    bool hasCleanRooms() const override { return m_selection.rowCount(BoardPage::Clean) > 0; }
    bool hasOccupiedRooms() const override { return m_selection.rowCount(BoardPage::Occupied) > 0; }
    bool hasStays() const override { return m_selection.rowCount(BoardPage::Stays) > 0; }
    bool hasValidReservations() const override { return m_selection.rowCount(BoardPage::Reservations) > 0; }

    QString currentCleanRoom() const override { return m_selection.currentRoom(BoardPage::Clean); }
    QString currentOccupiedRoom() const override { return m_selection.currentRoom(BoardPage::Occupied); }
    QString currentStay() const override { return keyText(m_selection.currentStay()); }
    QString currentReservation() const override { return keyText(m_selection.currentReservation()); }

private:
    // No key gives an empty text, while a key of 0 gives "0", so the two stay distinct.
    static QString keyText(std::optional<qint64> key) { return key ? QString::number(*key) : QString(); }

    // Held by reference, so the selection must outlive this object.
    const BoardSelection& m_selection;
};
