/*
 * Registers a cleaning of an occupied room under the cleaner picked from a list. showLogic copies
 * the board's current room into m_room and refills the cleaners; confirm registers that copy, so
 * the record is for the room in the label even if the board's selection has moved since.
 */
#include "roomdesk/inhouse/occupied_room_cleaning_window.h"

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
#include <QVBoxLayout>

OccupiedRoomCleaningWindow::OccupiedRoomCleaningWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(QStringLiteral("在住房间清洁登记"));
    m_roomLabel = named(new QLabel(this), "roomLabel");
    m_cleaner = choiceBox(this, "cleanerBox");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("房间号："), m_roomLabel);
    form->addRow(QStringLiteral("保洁人员："), m_cleaner);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow(this, {{"confirmButton", QStringLiteral(" 确定登记 "), [this] { confirm(); }},
                                       {"returnButton", QStringLiteral(" 返  回 "), [this] { host().close(*this); }}}));
    setFixedSize(360, 180);
}

void OccupiedRoomCleaningWindow::showLogic()
{
    m_room = m_services.board.currentRoom(BoardPage::Occupied);
    m_roomLabel->setText(m_room);
    fillCleaners(m_cleaner, m_services.db.main(), m_services.messages);
    m_cleaner->setFocus();
}

void OccupiedRoomCleaningWindow::confirm()
{
    // The cleaner goes in as the box's text, which is empty when nothing is chosen; this window
    // makes no check of its own and leaves the outcome to the result.
    const HousekeepingResult result = recordOccupiedCleaning(m_services.db.main(), m_room, m_cleaner->currentText(),
                                                             m_services.session.operatorCaption(),
                                                             m_services.clock.now());
    // The board is reread before finishRegistration deals with the window and the result. The
    // callback may be unset, in which case the reread is skipped.
    if (result.outcome == HousekeepingOutcome::ChangedElsewhere && m_services.rereadBoard)
        m_services.rereadBoard();
    finishRegistration(*this, m_services.messages, "occupied room cleaning", result);
}

void OccupiedRoomCleaningWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves by the same route as the return button, and nothing is recorded.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
