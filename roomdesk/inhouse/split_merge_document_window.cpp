/*
 * Lets the clerk pick a room of an open stay and either merge its stay number into a chosen target
 * or split it off under the next free number. Showing the window loads the room grid, the target
 * box and the number box. Both buttons then take their input from these widgets and hand it to
 * mergeRoom or splitRoom, which do the asking and writing. Only a committed or failed move leads
 * to a refresh, because the other outcomes wrote nothing.
 */
#include "roomdesk/inhouse/split_merge_document_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "roomdesk/core/counters.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/split_merge.h"
#include "schema/database.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

SplitMergeDocumentWindow::SplitMergeDocumentWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(SplitMergeText::windowTitle);
    m_rooms = new BoardView(services.db.main(), openRoomsView(), {}, this);
    m_roomGrid = queryGrid(this, "roomGrid", *m_rooms);
    // The rid column must stay in the model, since currentRoom and rereadRooms read it; it is
    // hidden in the view only, again after each sort.
    installTitleClickSort(*m_roomGrid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_rooms->sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_services.messages, "open rooms sort", error);
        hideGridField(*m_roomGrid, QStringLiteral("rid"));
    });
    m_targets = choiceBox(this, "targetBox");
    m_nextNumber = lineEdit(this, "nextNumberEdit");
    m_nextNumber->setReadOnly(true);

    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("将所选在住房间并单至                            "), this), 0, 0);
    choices->addWidget(m_targets, 0, 1);
    choices->addWidget(new QLabel(QStringLiteral("将所选在住房间拆分至新单                            "), this), 1, 0);
    choices->addWidget(m_nextNumber, 1, 1);
    choices->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_roomGrid, 1);
    layout->addLayout(choices);
    layout->addLayout(buttonRow(this, {{"mergeButton", QStringLiteral("确定并单"), [this] { merge(); }},
                                       {"splitButton", QStringLiteral("确定拆单"), [this] { split(); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}}));
    setFixedSize(760, 520);
}

// The rooms are read before row 0 is selected, which overrides the selection rereadRooms would
// keep from an earlier showing.
void SplitMergeDocumentWindow::showLogic()
{
    rereadRooms();
    selectGridRow(*m_roomGrid, 0);
    fillTargets();
    showNextNumber();
    m_roomGrid->setFocus();
}

// Rereads the grid and keeps the clerk's room selected by rid, because row positions can shift.
// The key has to be taken before the reread. For example, with rid 41 at row 3 that comes back at
// row 2, row 2 is selected; if rid 41 is gone, row 3 is tried again.
void SplitMergeDocumentWindow::rereadRooms()
{
    const int row = currentGridRow(*m_roomGrid);
    const QVariant key = row >= 0 ? m_rooms->value(row, QStringLiteral("rid")) : QVariant();
    if (const QString error = m_rooms->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "open rooms", error);
    hideGridField(*m_roomGrid, QStringLiteral("rid"));
    const int again = key.isValid() ? m_rooms->locate(QStringLiteral("rid"), key) : -1;
    selectGridRow(*m_roomGrid, again >= 0 ? again : row);
}

void SplitMergeDocumentWindow::fillTargets()
{
    m_targets->clear();
    const auto stays = openStays(m_services.db.main());
    if (!stays.ok())
        reportDatabaseFailure(m_services.messages, "open stays", stays.error);
    // The stay number travels as item data, so merge never has to parse it out of the display
    // text.
    for (const OpenStay& stay : stays.value)
        m_targets->addItem(SplitMergeText::targetItem(stay.stayNumber, stay.guestName), stay.stayNumber);
    m_targets->setCurrentIndex(m_targets->count() > 0 ? 0 : -1);
}

// On a failed read the box is emptied, so that split finds no number in it and passes none on.
void SplitMergeDocumentWindow::showNextNumber()
{
    const Result<qint64> next = peekStayNumber(m_services.db.main());
    if (!next.ok()) {
        reportDatabaseFailure(m_services.messages, "next stay number", next.error);
        m_nextNumber->clear();
        return;
    }
    m_nextNumber->setText(QString::number(next.value));
}

std::optional<RoomToMove> SplitMergeDocumentWindow::currentRoom() const
{
    const int row = currentGridRow(*m_roomGrid);
    if (row < 0)
        return std::nullopt;
    return RoomToMove{m_rooms->value(row, QStringLiteral("rid")).toLongLong(),
                      m_rooms->value(row, QStringLiteral("业务单编号")).toLongLong(),
                      m_rooms->value(row, QStringLiteral("所开房间号")).toString()};
}

void SplitMergeDocumentWindow::merge()
{
    // With no current item the data is an invalid QVariant, which becomes "no target" instead of
    // stay 0.
    const QVariant target = m_targets->currentData();
    const MoveResult result =
        mergeRoom(m_services.db.main(), currentRoom(), target.isValid() ? std::optional(target.toLongLong()) : std::nullopt,
                  m_targets->currentText(), m_services.messages);
    if (result.outcome != MoveOutcome::Committed && result.outcome != MoveOutcome::Failed)
        return;
    // A failed move is reread too: it rolled back, but the data may differ from what the grid
    // showed.
    rereadRooms();
    // The open stays change only when the source stay lost its last room. Otherwise the box is
    // left alone, because fillTargets would jump back to the first item: moving three rooms of one
    // stay to the same target keeps that target chosen until the third move.
    if (result.sourceDeleted)
        fillTargets();
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void SplitMergeDocumentWindow::split()
{
    bool shown = false;
    // The number is read back from the box so that splitRoom gets exactly the one the clerk saw;
    // an empty box leaves shown false.
    const qint64 number = m_nextNumber->text().toLongLong(&shown);
    const MoveResult result =
        splitRoom(m_services.db.main(), currentRoom(), shown ? std::optional(number) : std::nullopt, m_services.messages);
    if (result.outcome != MoveOutcome::Committed && result.outcome != MoveOutcome::Failed)
        return;
    // A failure may come from a number taken elsewhere: the box shows the next free one again.
    showNextNumber();
    rereadRooms();
    // A committed split adds a stay to the target list; a failed one leaves the chosen target as
    // it is.
    if (result.outcome == MoveOutcome::Committed)
        fillTargets();
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void SplitMergeDocumentWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
