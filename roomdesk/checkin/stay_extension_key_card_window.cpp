/*
 * Builds the window for extending a stay and re-issuing a card, and keeps its two views in step.
 * The current row of the room view is the one source for the current room: a tile selection moves
 * it, and its change signal refilters the stay view and refills the labels. Both actions hand that
 * room to the services, which show their own messages. After a successful extension the labels are
 * refilled first, then the desk's optional hooks run.
 */
#include "roomdesk/checkin/stay_extension_key_card_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "roomdesk/checkin/stay_extension.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "schema/vocabulary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QSize kTileSize(84, 94);
constexpr int kTileColumns = 7;
constexpr int kTileRows = 4;

// Each pair holds a caption and a field name. The field name serves as the label's object name,
// its key in the map and the column looked up in the stay view, so it must match the query's
// column exactly.
const std::pair<const char*, const char*> kFigures[] = {
    {"业务单编号：", "业务单编号"}, {"开房时间：", "开房时间"}, {"预住时间：", "预住时间"}, {"计费方式：", "计费方式"}};

}  // namespace

StayExtensionKeyCardWindow::StayExtensionKeyCardWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services)
{
    setWindowTitle(StayExtensionText::windowTitle);

    m_rooms = new BoardView(services.db.main(), stayExtensionRoomsView(), {RoomState::occupied}, this);
    // Starts on an empty room value; showRoom puts in the real room number before the figures are
    // read.
    m_stayRoom = new BoardView(services.db.main(), stayExtensionStayRoomView(), {QString()}, this);

    m_roomTiles = tileView(this, "roomTiles", kTileSize);
    m_roomTiles->setItemDelegate(new BoardItemDelegate(
        {kTileSize, boardPicture(BoardPicture::OccupiedRoom), QStringLiteral("客房号"), QString(), QString(),
         {QStringLiteral("客房图1"), QStringLiteral("客房图2"), QStringLiteral("客房图3")}},
        m_roomTiles));
    m_roomTiles->setModel(m_rooms);
    // Room for 7 by 4 tiles plus a margin: 7 × 84 + 24 = 612 wide and 4 × 94 + 6 = 382 high.
    m_roomTiles->setFixedSize(kTileColumns * kTileSize.width() + 24, kTileRows * kTileSize.height() + 6);
    // Must follow setModel, which gives the list a new selection model; a connection made earlier
    // would listen to the old one.
    connect(m_roomTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The row comparison ends the loop between the two sides: showRoom sets the tile,
                // which comes back here with the row already current. An invalid index, as when
                // the selection is lost, leaves the room unchanged.
                if (current.isValid() && current.row() != m_rooms->currentRow())
                    m_rooms->setCurrentRow(current.row());
            });
    connect(m_rooms, &BoardView::currentRowChanged, this, &StayExtensionKeyCardWindow::showRoom);
    // The press that begins a double click has already made that tile current, so the re-issue
    // acts on the room under the pointer.
    connect(m_roomTiles, &QListView::doubleClicked, this, &StayExtensionKeyCardWindow::reissue);

    auto* roomPanel = named(new QGroupBox(QStringLiteral("  在 住 房 间 "), this), "roomPanel");
    auto* roomLayout = new QVBoxLayout(roomPanel);
    roomLayout->addWidget(new QLabel(QStringLiteral("请点选需要补刷卡的有客房间："), roomPanel));
    roomLayout->addWidget(m_roomTiles);

    QVBoxLayout* buttons =
        buttonColumn(this, {{"extendButton", QStringLiteral(" 续 住 &Z"), [this] { extend(); }},
                            {"reissueButton", QStringLiteral(" 刷 卡 &S"), [this] { reissue(); }},
                            {"closeButton", QStringLiteral("关闭 &C "), [this] { host().close(*this); }}});
    buttons->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(buildEntries());
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(roomPanel);
    layout->addLayout(right);
    setFixedSize(960, 460);
}

QWidget* StayExtensionKeyCardWindow::buildEntries()
{
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    for (const auto& [caption, field] : kFigures) {
        auto* label = named(new QLabel(panel), QString::fromUtf8(field));
        m_figures[QString::fromUtf8(field)] = label;
        form->addRow(QString::fromUtf8(caption), label);
    }
    // Any whole number reaches the rule, which refuses one below 1 in words.
    m_extension = wholeNumberBox(panel, "extensionBox", -9999, 9999);
    m_unit = named(new QLabel(panel), "unitLabel");
    auto* extensionRow = new QHBoxLayout;
    extensionRow->addWidget(m_extension);
    extensionRow->addWidget(m_unit);
    form->addRow(QStringLiteral("现续住时间："), extensionRow);
    m_reason = editableChoiceBox(panel, "reasonBox", StayExtensionText::reasons);
    form->addRow(QStringLiteral("补刷卡原由:"), m_reason);
    panel->setFixedWidth(300);
    return panel;
}

// An empty result is the services' signal to skip, so the buttons need no check of their own when
// no room is occupied.
QString StayExtensionKeyCardWindow::currentRoom() const
{
    return m_rooms->currentRow() >= 0 ? m_rooms->currentValue(QStringLiteral("客房号")).toString() : QString();
}

// Runs in a fixed order: defaults, then the room list, then the cursor, then the figures. The
// cursor can only be placed once the rows are read, and it is -1 when there are none.
void StayExtensionKeyCardWindow::showLogic()
{
    m_extension->setValue(1);
    {
        // Signals stay quiet while the defaults go in. The text is set as well as the index, so a
        // reason typed earlier does not carry over.
        const QSignalBlocker quiet(m_reason);
        m_reason->setCurrentIndex(0);
        m_reason->setEditText(StayExtensionText::reasons[0]);
    }
    reread();
    m_rooms->setCurrentRow(m_rooms->rowCount() > 0 ? 0 : -1);
    // Called directly as well as through the signal, so the figures are filled even if the row
    // number is the same as before.
    showRoom();
    m_roomTiles->setFocus();
}

void StayExtensionKeyCardWindow::reread()
{
    if (const QString error = m_rooms->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "occupied rooms", error);
}

void StayExtensionKeyCardWindow::showRoom()
{
    // Moves the tile only when it differs from the view's row, the counterpart of the check in the
    // selection handler.
    if (m_rooms->currentRow() >= 0 && m_roomTiles->currentIndex().row() != m_rooms->currentRow())
        m_roomTiles->setCurrentIndex(m_rooms->index(m_rooms->currentRow(), 0));
    if (const QString error = m_stayRoom->refilter({currentRoom()}); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "room row", error);
    const bool found = m_stayRoom->currentRow() >= 0;
    // Without a stay row the labels are blanked; otherwise the previous room's figures would stand
    // beside the new tile.
    for (const auto& [field, label] : m_figures)
        label->setText(found ? m_stayRoom->data(m_stayRoom->index(0, m_stayRoom->fieldIndex(field))).toString()
                             : QString());
    // Taken from the label just filled, so the unit beside the extension box follows the billing
    // mode. The map lookup relies on 计费方式 being in kFigures: without it the pointer would be null.
    m_unit->setText(m_figures[QStringLiteral("计费方式")]->text());
}

void StayExtensionKeyCardWindow::extend()
{
    const RoomServiceResult result =
        extendStay(m_services.db, currentRoom(), m_extension->value(), m_services.messages);
    // Skipped, refused and failed extensions end here, leaving the typed number and the figures as
    // they are.
    if (result.outcome != RoomServiceOutcome::Done)
        return;
    // Reads the stay row again, so the label shows the new planned stay.
    showRoom();
    // Only a tick: the desk is disabled while this window is open.
    if (m_services.feeMonitorPass)
        m_services.feeMonitorPass();
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void StayExtensionKeyCardWindow::reissue()
{
    // The result is not needed: the service shows its own texts, and the log row it writes appears
    // nowhere in this window.
    reissueKeyCard(m_services.db, {currentRoom(), m_reason->currentText(), m_services.session.operatorTag()},
                   m_services.clock, m_services.messages);
}

void StayExtensionKeyCardWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Returns straight after closing, so the key does not also reach the base handler.
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
