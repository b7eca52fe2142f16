/*
 * Books the cleaning of one or several rooms to a cleaner, with the room list taken from the
 * board's cleaning page. showLogic refills the form at each showing, confirm gathers the form into
 * one request for cleanRooms, and the outcome decides how the board is refreshed. The mode has to
 * be set before the window is shown, because the room label is filled from it at that moment.
 */
#include "roomdesk/inhouse/room_cleaning_window.h"

#include "platform/form_widgets.h"
#include "platform/named_widget.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/housekeeping.h"
#include "roomdesk/inhouse/staff_entry_widget.h"
#include "schema/database.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

RoomCleaningWindow::RoomCleaningWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(QStringLiteral("房间清扫登记"));
    m_roomsLabel = named(new QLabel(this), "roomsLabel");
    m_roomsLabel->setWordWrap(true);
    m_cleaner = editableChoiceBox(this, "cleanerBox");
    replaceStaffNumberOnEnter(m_cleaner->lineEdit(), services.db.main(), services.messages);
    m_note = lineEdit(this, "noteEdit");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("房间号："), m_roomsLabel);
    form->addRow(QStringLiteral("保洁人员："), m_cleaner);
    form->addRow(QStringLiteral("备注："), m_note);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow(this, {{"confirmButton", QStringLiteral(" 确定登记 "), [this] { confirm(); }},
                                       {"returnButton", QStringLiteral(" 返  回 "), [this] { host().close(*this); }}}));
    setFixedSize(420, 220);
}

QStringList RoomCleaningWindow::rooms() const
{
    if (m_mode == CleaningMode::AllRooms)
        return m_services.board.pageRooms(BoardPage::Cleaning);
    // No current room gives an empty list, not a list holding one empty room number.
    const QString room = m_services.board.currentRoom(BoardPage::Cleaning);
    return room.isEmpty() ? QStringList() : QStringList{room};
}

void RoomCleaningWindow::showLogic()
{
    // The choices are filled before the edit text is emptied, so the window opens with no cleaner
    // preselected.
    fillCleaners(m_cleaner, m_services.db.main(), m_services.messages);
    m_cleaner->setEditText(QString());
    m_note->setText(QStringLiteral(" "));
    m_roomsLabel->setText(rooms().join(QStringLiteral("  ")));
    m_cleaner->setFocus();
}

void RoomCleaningWindow::confirm()
{
    // The rooms are asked from the board again here; the label only displays them.
    const CleaningRequest request{m_mode, rooms(), m_cleaner->currentText(), m_note->text(),
                                  m_services.session.operatorCaption()};
    // The outcome picks one refresh at most: a recount after a commit, a fresh read after a change
    // elsewhere, none otherwise. Both callbacks are optional and are tested before the call.
    const HousekeepingResult result = cleanRooms(m_services.db.main(), request, m_services.clock.now());
    // After the commit: a failing recount leaves the cleaning in place.
    if (result.committed && m_services.recountRoomStates)
        m_services.recountRoomStates();
    else if (result.outcome == HousekeepingOutcome::ChangedElsewhere && m_services.rereadBoard)
        m_services.rereadBoard();
    finishRegistration(*this, m_services.messages, "room cleaning", result);
}

void RoomCleaningWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
