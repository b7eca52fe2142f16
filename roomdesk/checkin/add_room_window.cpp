/*
 * Lets the operator choose a stay from tiles, pick rooms and confirm the addition. The BoardView
 * of stays holds the current row; the tile list and that view keep each other in step through two
 * signal connections, and currentStay reads the choice from the view. showLogic prepares a fresh
 * start at each opening, confirm passes the chosen stay to confirmAddRooms and acts on the
 * outcome, and closeLogic gives the picks back before the room states and the board are refreshed.
 */
#include "roomdesk/checkin/add_room_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/checkin/add_room.h"
#include "roomdesk/checkin/check_in_form.h"
#include "roomdesk/checkin/room_picker.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/stay_views.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kWindowLeft = 112;
const QSize kStayTile(92, 52);

// A stay as a tile: the guest's name over the stay number.
class StayTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The same size is used for the grid and for the panel's fixed size, so a change to kStayTile
    // moves all three together.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return kStayTile; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The texts are fetched by column name, which only BoardView offers; with another model
        // the tile stays blank.
        const auto* stays = qobject_cast<const BoardView*>(index.model());
        if (!stays)
            return;
        // The view uses one painter for all tiles, so pen and brush must be restored before the
        // next tile is drawn.
        painter->save();
        const QRect cell = option.rect.adjusted(2, 2, -2, -2);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(selected ? QColor(0, 0, 255) : QColor(160, 160, 160));
        painter->setBrush(selected ? QColor(252, 223, 165) : QColor(250, 250, 250));
        painter->drawRoundedRect(cell, 4, 4);
        painter->setPen(selected ? QColor(0, 0, 255) : option.palette.color(QPalette::Text));
        // The upper and lower halves hold one text each. A 92 by 52 tile leaves a cell of 88 by
        // 48, so both boxes are 48 / 2 - 4 = 20 high, the top one starting 4 below the cell's edge
        // and the bottom one at its centre.
        const QRect top(cell.left(), cell.top() + 4, cell.width(), cell.height() / 2 - 4);
        const QRect bottom(cell.left(), cell.center().y(), cell.width(), cell.height() / 2 - 4);
        painter->drawText(top, Qt::AlignCenter, stays->value(index.row(), QStringLiteral("客人姓名")).toString());
        painter->drawText(bottom, Qt::AlignCenter, stays->value(index.row(), QStringLiteral("业务单编号")).toString());
        painter->restore();
    }
};

}  // namespace

// m_stays must exist before buildLayout runs, because the tile list takes it as its model there.
AddRoomWindow::AddRoomWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_db(services.db),
      m_clock(services.clock),
      m_messages(services.messages),
      m_services(services),
      m_stays(std::make_unique<BoardView>(services.db.main(), stayTilesByNumberView()))
{
    setWindowTitle(AddRoomText::windowTitle);
    buildLayout();
    setFixedSize(791, 606);
}

// Defined here because the header only declares BoardView, and unique_ptr needs the full type to
// delete it.
AddRoomWindow::~AddRoomWindow() = default;

// Builds the tile list and ties its current tile to the current row of m_stays. The model has to
// be set before the connections are made, since setModel gives the list a new selection model.
QWidget* AddRoomWindow::buildStayPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("stayPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* caption = new QLabel(AddRoomText::stayPanelTitle, panel);
    caption->setObjectName(QStringLiteral("stayPanelCaption"));

    m_stayTiles = new QListView(panel);
    m_stayTiles->setObjectName(QStringLiteral("stayTiles"));
    m_stayTiles->setViewMode(QListView::IconMode);
    m_stayTiles->setMovement(QListView::Static);
    m_stayTiles->setFlow(QListView::LeftToRight);
    m_stayTiles->setWrapping(true);
    m_stayTiles->setUniformItemSizes(true);
    m_stayTiles->setSpacing(0);
    m_stayTiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_stayTiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stayTiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stayTiles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_stayTiles->setModel(m_stays.get());
    m_stayTiles->setGridSize(kStayTile);
    m_stayTiles->setItemDelegate(new StayTileDelegate(m_stayTiles));
    // Eight stays across, two rows.
    const int frame = 2 * m_stayTiles->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int scrollBar = m_stayTiles->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Eight tiles of 92 make 736 and two rows of 52 make 104; the frame, the scroll bar and 2
    // spare pixels come on top, so that the eighth tile does not wrap.
    m_stayTiles->setFixedSize(8 * kStayTile.width() + frame + scrollBar + 2, 2 * kStayTile.height() + frame + 2);

    connect(m_stayTiles->selectionModel(), &QItemSelectionModel::currentChanged, m_stays.get(),
            [this](const QModelIndex& current) {
                // Clearing the selection reports an invalid index; ignoring it keeps the view's
                // row from being changed by the list's own reset.
                if (current.isValid())
                    m_stays->setCurrentRow(current.row());
            });
    connect(m_stays.get(), &BoardView::currentRowChanged, m_stayTiles, [this](int row) {
        // A negative row means no current stay, so no tile may stay highlighted.
        if (row < 0) {
            m_stayTiles->selectionModel()->clear();
            return;
        }
        const QModelIndex wanted = m_stays->index(row, 0);
        // The check stops the two connections from answering each other when the change began with
        // a click on a tile.
        if (m_stayTiles->currentIndex() != wanted)
            m_stayTiles->selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
        m_stayTiles->scrollTo(wanted);
    });

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(caption);
    layout->addWidget(m_stayTiles, 0, Qt::AlignLeft);
    return panel;
}

void AddRoomWindow::buildLayout()
{
    QWidget* stays = buildStayPanel();
    // The picker gets a callback instead of a number, because the operator may choose another stay
    // between two moves.
    m_picker = new RoomPicker(m_db, m_clock, m_messages, addRoomPickRules([this] { return currentStayRecords(); }),
                              this);
    m_picker->setObjectName(QStringLiteral("roomPicker"));

    m_confirm = rowButton(this, {"confirmButton", AddRoomText::confirmButton, [this] { confirm(); }});
    QPushButton* cancelButton =
        rowButton(this, {"cancelButton", QStringLiteral("  取消返回   &C  "), [this] { cancel(); }});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(stays);
    layout->addWidget(m_picker, 1);
    layout->addLayout(buttons);
}

std::optional<qint64> AddRoomWindow::currentStay() const
{
    // Without this test an empty list would yield the number 0 and not the absence of a stay.
    if (m_stays->currentRow() < 0)
        return std::nullopt;
    return m_stays->currentValue(QStringLiteral("业务单编号")).toLongLong();
}

int AddRoomWindow::currentStayRecords()
{
    const std::optional<qint64> stay = currentStay();
    // With no stay chosen, only the picks count towards the limit.
    if (!stay)
        return 0;
    const Result<int> records = stayRecordCount(m_db.main(), *stay);
    if (!records.ok())
        showFailure(records.error);
    return records.value;
}

void AddRoomWindow::rereadStays()
{
    if (const QString error = m_stays->reread(); !error.isEmpty())
        showFailure(error);
}

void AddRoomWindow::showFailure(const QString& error)
{
    reportDatabaseFailure(m_messages, "add-room window", error);
}

// ---- Opening and closing ----

void AddRoomWindow::showLogic()
{
    // Only the left edge is fixed; the vertical position is kept.
    move(kWindowLeft, y());
    const Result<CheckInDefaults> defaults = readCheckInDefaults(m_db.main());
    if (!defaults.ok())
        showFailure(defaults.error);
    m_picker->resetEntries(defaults.value.earlyPriceOffered);
    m_confirm->setEnabled(true);

    // Picks are released before the rooms are listed, so that rooms freed by the release can
    // appear in the list.
    m_picker->releasePicks(true);
    m_picker->showAllRooms(QString());
    rereadStays();
    // On the board's current stay, else the first.
    int row = -1;
    if (const std::optional<qint64> stay = m_services.board.currentStay())
        row = m_stays->locate(QStringLiteral("业务单编号"), *stay);
    // A located row wins, then row 0, then -1 for an empty list. If the board's stay is not among
    // the tiles and there are 5 of them, the first is chosen. This must follow rereadStays, as row
    // numbers from before it may no longer fit.
    m_stays->setCurrentRow(row >= 0 ? row : (m_stays->rowCount() > 0 ? 0 : -1));
    m_picker->rebuildTypeFilter();
    m_picker->updateCount();
}

void AddRoomWindow::closeLogic()
{
    m_picker->setHourly(false);
    // The release comes before the recount and the board, which would otherwise still show the
    // rooms as picked.
    m_picker->releasePicks(false);
    if (m_services.recountRoomStates)
        m_services.recountRoomStates();
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

// ---- Confirm and cancel ----

void AddRoomWindow::confirm()
{
    DeskSession& session = m_services.session;
    // The slip's date and time are fixed here, before the question is asked, so a slow answer does
    // not move them.
    const CheckInSlipContext slip{session.hotelHeader, session.printCopies, session.deskClock().dateText(),
                                  session.deskClock().timeText()};
    // The lambda holds the printer by reference; that suffices because the context is only used
    // during the confirmAddRooms call below.
    const AddRoomsContext context{m_clock, session.operatorTag(), m_messages, m_services.rereadBoard, slip,
                                  [&slips = m_services.slipPrinter](const CheckInSlipPrintout& printout) {
                                      return printCheckInSlip(slips, printout);
                                  }};
    // No second confirm while the operator answers.
    m_confirm->setEnabled(false);
    const AddRoomsResult result = confirmAddRooms(m_db, currentStay(), context);
    switch (result.outcome) {
    case OperationOutcome::Refused:
    case OperationOutcome::Declined:
        // Another desk may have changed a pick or the stays: show them as they are.
        m_picker->reread();
        rereadStays();
        // Only the outcomes that keep the window open enable the button again; after a close,
        // showLogic does it at the next opening.
        m_confirm->setEnabled(true);
        break;
    case OperationOutcome::Committed:
    // A failed write closes the window just like a committed one; its text has been shown by then.
    case OperationOutcome::Failed:
        host().close(*this);
        break;
    }
}

void AddRoomWindow::cancel()
{
    host().close(*this);
}

void AddRoomWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is handled here and not passed on, so the base class does not act on it as well.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
