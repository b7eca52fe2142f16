/*
 * Lets the operator change the billing terms of an occupied room. Picking a tile makes its row
 * current in the board, readRoom loads that room into m_room, and the current terms and the change
 * boxes are both filled from it. A choice of mode or package is sent through a billing rule
 * together with m_room, and the rule's answer goes back through showBoxes, which sets all the
 * boxes at once. confirm passes the boxes on to be written and then reads the list and the room
 * again. The current row must therefore be set before readRoom, and m_room read before a rule is
 * asked.
 */
#include "roomdesk/inhouse/billing_standard_change_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/text_format.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/inspection_views.h"
#include "schema/database.h"
#include "schema/vocabulary.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

const QSize kTileSize(75, 94);
constexpr int kTileColumns = 7;
constexpr int kTileRows = 4;

// The caption on screen, then the field, which serves both as the label's object name and as its
// key in m_terms. readRoom looks the labels up by these same texts; a field missing here would
// give it a null label, since operator[] on the map inserts one.
const std::pair<const char*, const char*> kTerms[] = {
    {"业务单编号：", "业务单编号"}, {"开房时间：", "开房时间"}, {"预住时间：", "预住时间"},
    {"计费方式：", "计费方式"},     {"开 房 价：", "开房价"},
};

}  // namespace

BillingStandardChangeWindow::BillingStandardChangeWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(BillingStandardText::windowTitle);
    m_rooms = new BoardView(services.db.main(), occupiedRoomsView(), {RoomState::occupied}, this);
    m_roomTiles = tileView(this, "roomTiles", kTileSize);
    m_roomTiles->setItemDelegate(new BoardItemDelegate(
        {kTileSize, boardPicture(BoardPicture::OccupiedRoom), QStringLiteral("客房号"), QString(), QString(),
         {QStringLiteral("客房图1"), QStringLiteral("客房图2"), QStringLiteral("客房图3")}},
        m_roomTiles));
    m_roomTiles->setModel(m_rooms);
    // Holds 7 by 4 tiles: 7 * 75 + 24 = 549 wide and 4 * 94 + 12 = 388 high. More rooms than 28
    // have to be scrolled.
    m_roomTiles->setFixedSize(kTileColumns * kTileSize.width() + 24, kTileRows * kTileSize.height() + 12);
    // Connected after setModel, because the view gets its selection model only then.
    connect(m_roomTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // showLogic and confirm point the tiles at the board's own current row, so the
                // rows agree here and the room is not read a second time. Only a move to another
                // tile passes.
                if (current.isValid() && current.row() != m_rooms->currentRow()) {
                    m_rooms->setCurrentRow(current.row());
                    roomPicked(current.row());
                }
            });

    auto* listPanel = named(new QGroupBox(QStringLiteral("在住房间"), this), "roomListPanel");
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->addWidget(m_roomTiles);

    auto* side = new QVBoxLayout;
    side->addWidget(buildCurrentTerms());
    side->addWidget(buildChange());
    side->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(listPanel);
    body->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttonRow(this, {{"confirmButton", QStringLiteral("确定变更   &Y"), [this] { confirm(); }},
                                       {"returnButton", QStringLiteral("  返回主界面  &C"), [this] { host().close(*this); }}}));
    setFixedSize(1000, 500);
}

QWidget* BillingStandardChangeWindow::buildCurrentTerms()
{
    auto* panel = named(new QGroupBox(QStringLiteral("当前计费标准"), this), "currentTerms");
    auto* form = new QFormLayout(panel);
    for (const auto& [caption, field] : kTerms) {
        auto* label = named(new QLabel(panel), QString::fromUtf8(field));
        m_terms[QString::fromUtf8(field)] = label;
        form->addRow(QString::fromUtf8(caption), label);
    }
    return panel;
}

QWidget* BillingStandardChangeWindow::buildChange()
{
    auto* group = named(new QGroupBox(QStringLiteral("变更为："), this), "changePanel");
    m_mode = choiceBox(group, "modeBox", {BillingMode::byDay, BillingMode::byHour});
    m_price = moneyBox(group, "priceBox", 0);
    m_packageLabel = named(new QLabel(BillingStandardText::packageLabel, group), "packageLabel");
    m_package = choiceBox(group, "packageBox");
    // Qt sends activated only when the user picks an entry, not when showBoxes sets one; m_filling
    // guards the handlers as well.
    connect(m_mode, &QComboBox::activated, this, [this] { modeChosen(); });
    connect(m_package, &QComboBox::activated, this, [this](int index) { packageChosen(index); });
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("计费方式："), m_mode);
    form->addRow(QStringLiteral("开 房 价："), m_price);
    form->addRow(m_packageLabel, m_package);
    return group;
}

QString BillingStandardChangeWindow::currentRoom() const
{
    return m_rooms->currentValue(QStringLiteral("客房号")).toString();
}

void BillingStandardChangeWindow::showLogic()
{
    // A failed read is reported but does not stop the window from being shown.
    if (const QString error = m_rooms->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "occupied rooms", error);
    // Opens on the room that is current on the board's occupied page; if it is not in this list,
    // the first tile is taken.
    const int row = m_rooms->locate(QStringLiteral("客房号"), m_services.board.currentRoom(BoardPage::Occupied));
    m_rooms->setCurrentRow(row >= 0 ? row : 0);
    if (m_rooms->currentRow() >= 0)
        m_roomTiles->setCurrentIndex(m_rooms->index(m_rooms->currentRow(), 0));
    // Comes after the current row is set, since readRoom takes the room number from it. True
    // selects the rule for a window just shown instead of the one for a pick.
    readRoom(true);
    m_roomTiles->setFocus();
}

// The row is not needed: the selection handler has already made it current in the board, where
// readRoom finds it.
void BillingStandardChangeWindow::roomPicked(int)
{
    readRoom(false);
}

void BillingStandardChangeWindow::readRoom(bool showing)
{
    const Result<BillingRoom> room = readBillingRoom(m_services.db.main(), currentRoom());
    if (!room.ok())
        reportDatabaseFailure(m_services.messages, "billing room", room.error);
    // Replaced even after a failed read, so that the terms and the boxes below come from one and
    // the same result.
    m_room = room.value;
    // Without a stay the three numeric terms are blanked instead of shown as numbers; the time and
    // the mode are texts and appear as read.
    const bool inStay = m_room.inStay;
    m_terms[QStringLiteral("业务单编号")]->setText(inStay ? QString::number(m_room.stayNumber) : QString());
    m_terms[QStringLiteral("开房时间")]->setText(m_room.checkInTime);
    m_terms[QStringLiteral("预住时间")]->setText(inStay ? numberText(m_room.plannedStay) : QString());
    m_terms[QStringLiteral("计费方式")]->setText(m_room.billingMode);
    m_terms[QStringLiteral("开房价")]->setText(inStay ? numberText(m_room.openingPrice) : QString());
    showBoxes(showing ? billingBoxesOnShow(m_room) : billingBoxesOnPick(m_room));
}

void BillingStandardChangeWindow::showBoxes(const BillingBoxes& boxes)
{
    m_filling = true;
    m_mode->setCurrentText(boxes.mode);
    m_price->setValue(boxes.price);
    // The packages are built from m_room, so the list is made anew each time. The index is set
    // after the items are in, because adding to an empty combo box selects its first entry by
    // itself.
    m_package->clear();
    if (boxes.packagesShown) {
        for (const BillingPackage& package : billingPackages(m_room))
            m_package->addItem(package.text);
        m_package->setCurrentIndex(boxes.package);
    }
    m_packageLabel->setVisible(boxes.packagesShown);
    m_package->setVisible(boxes.packagesShown);
    m_filling = false;
}

BillingBoxes BillingStandardChangeWindow::boxes() const
{
    // isHidden tells whether the box itself was hidden; isVisible would also be false while the
    // whole window is not on screen. A box that is shown but has no entries counts as no packages,
    // with index -1.
    const bool shown = !m_package->isHidden() && m_package->count() > 0;
    return {m_mode->currentText(), m_price->value(), shown, shown ? m_package->currentIndex() : -1};
}

void BillingStandardChangeWindow::modeChosen()
{
    // Only the room and the new mode enter this rule, so a price typed before is replaced by the
    // one the rule returns.
    if (!m_filling)
        showBoxes(billingBoxesOnMode(m_room, m_mode->currentText()));
}

void BillingStandardChangeWindow::packageChosen(int package)
{
    // Unlike the mode rule, this one also gets the boxes as they stand.
    if (!m_filling)
        showBoxes(billingBoxesOnPackage(m_room, boxes(), package));
}

void BillingStandardChangeWindow::confirm()
{
    if (m_rooms->rowCount() == 0)
        return;
    const ChangeResult result =
        changeBillingStandard(m_services.db.main(), currentRoom(), boxes(), m_services.session.deskClock().text(),
                              {m_services.clock, m_services.session.operatorTag(), m_services.messages});
    // The window closes without a refresh, and nothing after the close touches it.
    if (result.outcome == OperationOutcome::Failed) {
        host().close(*this);
        return;
    }
    if (result.outcome == OperationOutcome::Committed) {
        // The change stands: what follows reports its own failures.
        if (m_services.recountRoomStates)
            m_services.recountRoomStates();
    } else if (result.text != RoomStateText::changed) {
        // Refusals are told apart by their text. Any but RoomStateText::changed end here and leave
        // the boxes as the operator set them, ready for another try.
        return;
    }
    // After a change, or a room checked out at another desk meanwhile: the list as it is now.
    if (const QString error = m_rooms->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "occupied rooms", error);
    if (m_rooms->currentRow() >= 0)
        m_roomTiles->setCurrentIndex(m_rooms->index(m_rooms->currentRow(), 0));
    // Shows the terms as now stored, with the pick rule for the boxes, since the window was
    // already open.
    readRoom(false);
}

void BillingStandardChangeWindow::keyPressEvent(QKeyEvent* event)
{
    // Handled here and not passed on, so the base class does not act on the same key.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
