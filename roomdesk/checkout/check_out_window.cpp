/*
 * Lets an operator settle a stay's rooms at check-out, with all figures and rules kept in the
 * CheckOutDesk member. An input changes the desk, and most actions then call showDesk, which
 * copies the desk's whole state into the widgets and on to the customer display. The widgets are
 * thus a view of the desk, apart from the stay number box, which holds a number until a load reads
 * it. Programmatic updates must not look like typing, so signal blockers, the m_showing flag and
 * user-only signals keep them from flowing back. showLogic starts the desk afresh; settling reads
 * it through a request.
 */
#include "roomdesk/checkout/check_out_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/text_format.h"
#include "roomdesk/checkout/desk_settlement.h"
#include "roomdesk/checkout/settlement_finish.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/core/document_history_context.h"
#include "roomdesk/core/room_order_context.h"
#include "roomdesk/core/stay_views.h"
#include "roomdesk/core/window_ids.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/customer_display_place.h"
#include "roomdesk/desk/customer_display_window.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The right openDocumentHistory asks for before it opens the history window.
constexpr int kDocumentQueryRight = 33;
const QSize kTileSize(96, 64);
// Given to both the in-house view and its delegate, so that the grid cells and the painted tiles
// keep one size.
const QSize kStayTileSize(84, 94);

// Focus moved by the operator inside the window, not by a box opening or closing over it.
bool movedInside(const QFocusEvent& event)
{
    // A message box taking focus and giving it back reports one of these two reasons. Without the
    // test, closing the hand-change warning would put focus back in the field and raise the
    // warning again.
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

// Refills the tiles only when they changed: a reset between the two clicks of a double-click
// would lose it.
void showTiles(QStandardItemModel& model, const QStringList& tiles)
{
    // Differing counts make this false before the loop, so item(row) is read only for rows that
    // exist. With equal counts the loop stops at the first differing text.
    bool same = model.rowCount() == tiles.size();
    for (int row = 0; same && row < tiles.size(); ++row)
        same = model.item(row)->text() == tiles[row];
    if (same)
        return;
    // Clearing also drops the view's current index, so showRooms and showList set it again after
    // calling this.
    model.clear();
    for (const QString& tile : tiles)
        model.appendRow(new QStandardItem(tile));
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    label->setMinimumWidth(80);
    return label;
}

}  // namespace

// The desk gets two clocks: the system clock for the rows it writes and the session's desk clock
// for the fees. Widgets are built first and connected last, because connectInputs uses the
// finished fields and the selection models that setModel creates.
CheckOutWindow::CheckOutWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_desk(services.db.main(), services.db.settings(), services.clock, services.session.deskClock(),
             services.messages)
{
    setWindowTitle(CheckOutText::windowTitle);

    auto* left = new QVBoxLayout;
    left->addWidget(buildStayRow());
    auto* roomsGroup = new QGroupBox(QStringLiteral("在住房间"), this);
    m_roomItems = new QStandardItemModel(this);
    m_roomTiles = tileView(roomsGroup, "roomTiles", kTileSize);
    // setModel gives the view a new selection model. It has to come before connectInputs, which
    // connects to that selection model; a later setModel would leave the cursor handler on the old
    // one.
    m_roomTiles->setModel(m_roomItems);
    (new QVBoxLayout(roomsGroup))->addWidget(m_roomTiles);
    left->addWidget(roomsGroup, 1);
    left->addWidget(buildListArea(), 1);

    auto* right = new QVBoxLayout;
    right->addWidget(buildRoomPanel());
    right->addWidget(buildInfoPanels());
    right->addLayout(buildButtons());

    auto* upper = new QHBoxLayout;
    upper->addLayout(left, 1);
    upper->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);
    layout->addWidget(buildInHousePanel());
    setFixedSize(1000, 700);
    connectInputs();
}

CheckOutWindow::~CheckOutWindow() = default;

// ---- Layout ----

QWidget* CheckOutWindow::buildStayRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The upper limit of nine digits fits the int that a spin box holds. Other code fills this box
    // with a stay number, but nothing is loaded until loadTypedStay reads it.
    m_stayNumber = wholeNumberBox(row, "stayNumberBox", 0, 999999999);
    QPushButton* load = rowButton(row, {"loadButton", QStringLiteral("    确    定   &E"), [this] { loadTypedStay(); }});
    m_choose = rowButton(row, {"chooseButton", QStringLiteral("选择..."), [this] { chooseStay(); }});
    layout->addWidget(new QLabel(QStringLiteral("业务单编号："), row));
    layout->addWidget(m_stayNumber);
    layout->addWidget(load);
    layout->addWidget(m_choose);
    layout->addStretch();
    return row;
}

// Units, fee, phone and remark are input fields; the other values are labels. The goods, services
// and damages labels change when the desk does, for example after an order window returns its
// total.
QWidget* CheckOutWindow::buildRoomPanel()
{
    m_roomPanel = new QGroupBox(QStringLiteral("房间信息"), this);
    auto* form = new QFormLayout(m_roomPanel);
    m_roomNumber = valueLabel(m_roomPanel, "roomNumberLabel");
    m_price = valueLabel(m_roomPanel, "priceLabel");
    m_unitWord = named(new QLabel(m_roomPanel), "unitLabel");
    m_units = moneyBox(m_roomPanel, "unitsBox", 0);
    m_fee = moneyBox(m_roomPanel, "feeBox");
    m_phone = moneyBox(m_roomPanel, "phoneBox");
    m_goods = valueLabel(m_roomPanel, "goodsLabel");
    m_serviceTotal = valueLabel(m_roomPanel, "servicesLabel");
    m_damages = valueLabel(m_roomPanel, "damagesLabel");
    m_remark = lineEdit(m_roomPanel, "remarkEdit");
    auto* units = new QHBoxLayout;
    units->addWidget(m_units);
    units->addWidget(m_unitWord);
    form->addRow(QStringLiteral("房间号："), m_roomNumber);
    form->addRow(QStringLiteral("开房价："), m_price);
    form->addRow(QStringLiteral("在住时间："), units);
    form->addRow(QStringLiteral("房费："), m_fee);
    form->addRow(QStringLiteral("商品消费："), m_goods);
    form->addRow(QStringLiteral("服务消费："), m_serviceTotal);
    form->addRow(QStringLiteral("设施赔偿："), m_damages);
    form->addRow(QStringLiteral("电话费："), m_phone);
    form->addRow(QStringLiteral("备注："), m_remark);
    m_roomPanel->setFixedWidth(360);
    return m_roomPanel;
}

QWidget* CheckOutWindow::buildListArea()
{
    auto* group = new QGroupBox(QStringLiteral("将退房间列表"), this);
    m_listItems = new QStandardItemModel(this);
    m_listTiles = tileView(group, "listTiles", QSize(150, 64));
    m_listTiles->setModel(m_listItems);
    (new QVBoxLayout(group))->addWidget(m_listTiles);
    return group;
}

// Builds two panels under the same title, one for signed stays and one for the other payment
// kinds. Each has its own labels for the shared figures; showPanel fills both and lets the desk's
// flags decide which is visible.
QWidget* CheckOutWindow::buildInfoPanels()
{
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    m_cashPanel = named(new QGroupBox(QStringLiteral("信息提示栏"), area), "cashPanel");
    auto* cash = new QGridLayout(m_cashPanel);
    m_kindLine = named(new QLabel(m_cashPanel), "kindLabel");
    m_roomCount = valueLabel(m_cashPanel, "roomCountLabel");
    m_listCount = valueLabel(m_cashPanel, "listCountLabel");
    m_deposit = valueLabel(m_cashPanel, "depositLabel");
    m_total = valueLabel(m_cashPanel, "totalLabel");
    cash->addWidget(m_kindLine, 0, 0);
    cash->addWidget(m_roomCount, 0, 1);
    cash->addWidget(new QLabel(QStringLiteral("将退房间数:"), m_cashPanel), 1, 0);
    cash->addWidget(m_listCount, 1, 1);
    cash->addWidget(new QLabel(QStringLiteral("预收款:"), m_cashPanel), 2, 0);
    cash->addWidget(m_deposit, 2, 1);
    cash->addWidget(new QLabel(QStringLiteral("应收款合计:"), m_cashPanel), 3, 0);
    cash->addWidget(m_total, 3, 1);

    m_signedPanel = named(new QGroupBox(QStringLiteral("信息提示栏"), area), "signedPanel");
    auto* signedLayout = new QGridLayout(m_signedPanel);
    m_signingUnit = valueLabel(m_signedPanel, "signingUnitLabel");
    m_signedRoomCount = valueLabel(m_signedPanel, "signedRoomCountLabel");
    m_signedListCount = valueLabel(m_signedPanel, "signedListCountLabel");
    m_signedDeposit = valueLabel(m_signedPanel, "signedDepositLabel");
    m_signedTotal = valueLabel(m_signedPanel, "signedTotalLabel");
    const std::pair<const char*, QLabel*> signedRows[] = {
        {"签单单位:", m_signingUnit}, {"在住房间数:", m_signedRoomCount}, {"将退房间数:", m_signedListCount},
        {"预收款:", m_signedDeposit}, {"应收款合计:", m_signedTotal}};
    int row = 0;
    for (const auto& [caption, label] : signedRows) {
        signedLayout->addWidget(new QLabel(QString::fromUtf8(caption), m_signedPanel), row, 0);
        // row advances here, after the caption has used it, so caption and value share a grid row.
        signedLayout->addWidget(label, row++, 1);
    }

    m_balance = named(new QLabel(area), "balanceLabel");
    m_balance->setWordWrap(true);
    m_onAccount = checkBox(area, "onAccountBox", QStringLiteral("客人未补款，挂账   "));
    m_badDebt = checkBox(area, "badDebtBox", QStringLiteral("客人未退款，呆账   "));
    m_inspectorLabel = new QLabel(QStringLiteral("查房人员：              "), area);
    m_inspector = editableChoiceBox(area, "inspectorBox");
    // The filter catches Enter in this box, which turns a staff number into a name.
    m_inspector->installEventFilter(this);
    auto* inspector = new QHBoxLayout;
    inspector->addWidget(m_inspectorLabel);
    inspector->addWidget(m_inspector, 1);

    layout->addWidget(m_cashPanel);
    layout->addWidget(m_signedPanel);
    layout->addWidget(m_balance);
    layout->addWidget(m_onAccount);
    layout->addWidget(m_badDebt);
    layout->addLayout(inspector);
    return area;
}

// The panel is a picker for the stay number. It starts hidden, chooseStay shows it, and both
// loading and a new show of the window hide it. Its confirm button shares loadTypedStay with the
// button beside the number box.
QWidget* CheckOutWindow::buildInHousePanel()
{
    m_inHousePanel = named(new QGroupBox(QStringLiteral("在住客人列表"), this), "inHousePanel");
    m_inHouse = new BoardView(m_services.db.main(), stayTilesByNumberView(), {}, this);
    m_inHouseTiles = tileView(m_inHousePanel, "inHouseTiles", kStayTileSize);
    m_inHouseTiles->setItemDelegate(new BoardItemDelegate(
        {kStayTileSize, boardPicture(BoardPicture::Guest), QStringLiteral("客人姓名"), QStringLiteral("业务单编号"),
         QString(), {QStringLiteral("客人图1"), QStringLiteral("客人图2")}},
        m_inHouseTiles));
    m_inHouseTiles->setModel(m_inHouse);
    QPushButton* confirm = rowButton(m_inHousePanel, {"inHouseLoadButton", QStringLiteral("    确    定   &W"),
                                                      [this] { loadTypedStay(); }});
    auto* layout = new QHBoxLayout(m_inHousePanel);
    layout->addWidget(m_inHouseTiles, 1);
    layout->addWidget(confirm);
    m_inHousePanel->setFixedHeight(150);
    m_inHousePanel->hide();
    return m_inHousePanel;
}

QLayout* CheckOutWindow::buildButtons()
{
    auto* grid = new QGridLayout;
    const RowButton buttons[] = {
        {"addButton", QStringLiteral("  加    入  &A"), [this] { addRoom(); }},
        {"removeButton", QStringLiteral("  删  除  &D"), [this] { removeRow(); }},
        {"confirmButton", QStringLiteral("  确定退房    &Y"), [this] { confirmCheckOut(); }},
        {"cancelButton", QStringLiteral("  取消返回     &C"), [this] { host().close(*this); }},
        {"goodsButton", QStringLiteral("    房间消费商品登记查看  &X"), [this] { openGoods(); }},
        {"servicesButton", QStringLiteral("    房间服务消费登记查看  &F"), [this] { openServices(); }},
        {"damagesButton", QStringLiteral("    设施损坏赔偿登记查看  &P"), [this] { openDamages(); }},
        {"documentButton", QStringLiteral("业务单查询   &S"), [this] { openDocumentHistory(); }},
    };
    int index = 0;
    for (const RowButton& button : buttons) {
        QPushButton* made = rowButton(this, button);
        // Fills two columns from left to right, so table order is screen order: index 5, the
        // services button, lands in row 2, column 1. Inserting an entry shifts those after it.
        grid->addWidget(made, index / 2, index % 2);
        // Compares the text of the names, not their addresses. The pointer is kept because
        // showLogic enables or disables this button at each show; renaming the button in the table
        // alone would leave it unset.
        if (QLatin1String(button.name) == QLatin1String("documentButton"))
            m_documentButton = made;
        ++index;
    }
    return grid;
}

void CheckOutWindow::connectInputs()
{
    // Typing only: the desk's own updates run with the fields' signals blocked.
    connect(m_units, &QDoubleSpinBox::valueChanged, this, [this](double value) { m_desk.typeUnits(value); });
    connect(m_fee, &QDoubleSpinBox::valueChanged, this, [this](double value) { m_desk.typeFee(value); });
    connect(m_phone, &QDoubleSpinBox::valueChanged, this, [this](double value) { m_desk.typePhone(value); });
    // textEdited fires for the operator's edits and not for setText, so showFigures can write the
    // remark without a signal blocker.
    connect(m_remark, &QLineEdit::textEdited, this, [this](const QString& text) { m_desk.setRemark(text); });
    connect(m_inspector, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // currentTextChanged also fires when showPanel refills the box. Without this test, its
        // clear() would store an empty inspector in the desk just before the name is read back.
        if (!m_showing)
            m_desk.setInspector(text);
    });
    // clicked, unlike toggled, stays silent when showPanel calls setChecked, so these two boxes
    // need no blocking.
    connect(m_onAccount, &QCheckBox::clicked, this, [this](bool checked) { m_desk.setOnAccountChecked(checked); });
    connect(m_badDebt, &QCheckBox::clicked, this, [this](bool checked) { m_desk.setBadDebtChecked(checked); });
    for (QDoubleSpinBox* field : {m_units, m_fee})
        field->installEventFilter(this);

    // The rooms grid: a click shows the room's figures, a double-click adds it.
    connect(m_roomTiles, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Runs for a click on the current tile as well, where the cursor handler below has nothing
        // to report. It also puts the in-house list's current stay back in the number box.
        m_desk.moveToRoom(index.row());
        pickInHouseStay();
        showDesk();
    });
    // Keys move the cursor too; the desk's own placing of it is already its current room.
    connect(m_roomTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // showRooms sets the view's cursor from inside showDesk. With the desk at row 2
                // the view reports 2, the rows match and nothing runs; without the comparison the
                // handler would call showDesk again from within itself.
                if (current.isValid() && current.row() != m_desk.currentIndex()) {
                    m_desk.moveToRoom(current.row());
                    showDesk();
                }
            });
    // The first click of the pair has already made the tile the desk's current room, so addRoom
    // needs no index.
    connect(m_roomTiles, &QListView::doubleClicked, this, &CheckOutWindow::addRoom);
    // This handler leaves out showDesk on purpose: showList puts the cursor back on the first
    // tile, and the row just clicked for removal would be lost.
    connect(m_listTiles, &QListView::clicked, this, &CheckOutWindow::pickInHouseStay);
    connect(m_listTiles, &QListView::doubleClicked, this, &CheckOutWindow::removeRow);
    connect(m_inHouseTiles, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The row must be set first, because pickInHouseStay reads the stay number from the board
        // view's current row.
        m_inHouse->setCurrentRow(index.row());
        pickInHouseStay();
    });
    connect(m_inHouseTiles, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        m_inHouse->setCurrentRow(index.row());
        pickInHouseStay();
        loadTypedStay();
    });
}

// ---- Showing and closing ----

void CheckOutWindow::showLogic()
{
    if (customerDisplayInUse())
        m_services.customerDisplay->showCheckOutPanel();
    // An error here is reported and the opening goes on; the in-house list is a way to pick a
    // number, and one can still be typed.
    if (const QString error = m_inHouse->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "in-house stays", error);
    m_inHousePanel->hide();
    // Without a stay on the board's current occupied room there is no number for chooseStay to
    // offer, so the button is disabled.
    m_choose->setEnabled(m_services.board.currentOccupiedRoomStay().has_value());
    m_documentButton->setEnabled(host().isRegistered(WindowId::documentHistory));
    const BoardSelection& board = m_services.board;
    // The values follow the field order of CheckOutStart: list flag, list stay, board stay, board
    // room. The two stays have the same type, so swapping them would compile and load the wrong
    // one.
    m_desk.show({m_services.session.checkoutFromList, board.currentStay(), board.currentOccupiedRoomStay(),
                 board.currentRoom(BoardPage::Occupied)});
    m_stayNumber->setValue(int(m_desk.loadedNumber()));
    showDesk();
    m_stayNumber->setFocus();
}

void CheckOutWindow::closeLogic()
{
    if (customerDisplayInUse())
        m_services.customerDisplay->hideCheckOutPanel();
    // The list stays in its table until the next load; the board shows the stays again.
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

// Reads the setting anew on each call, so a change takes effect at the next opening or closing.
// With no display window the answer is false without a query, and a failed read is reported and
// also counts as false.
bool CheckOutWindow::customerDisplayInUse()
{
    if (!m_services.customerDisplay)
        return false;
    const Result<bool> inUse = readCustomerDisplaySetting(m_services.db.settings());
    if (!inUse.ok()) {
        reportDatabaseFailure(m_services.messages, "customer display setting", inUse.error);
        return false;
    }
    return inUse.value;
}

void CheckOutWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same way out as the cancel button and is not passed on to the base class.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}

// Handles focus on the time and fee fields and Enter in the inspector box. Focus events are still
// passed on, so the fields do their own focus work. Tabbing from time to fee first recomputes the
// fee for the typed units, then shows the warning for the fee field.
bool CheckOutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_units || watched == m_fee)
        && movedInside(*static_cast<QFocusEvent*>(event))) {
        m_desk.warnHandChange();
    } else if (event->type() == QEvent::FocusOut && watched == m_units
               && movedInside(*static_cast<QFocusEvent*>(event))) {
        m_desk.leaveUnits();
        // Leaving the time field can change the fee but no list row or balance, so the figures are
        // redrawn without a full showDesk, which would also move the list cursor.
        showFigures();
        showOnDisplay();
    } else if (event->type() == QEvent::KeyPress && watched == m_inspector) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The lookup works on the desk's inspector text, so the box's text is stored first.
            m_desk.setInspector(m_inspector->currentText());
            m_desk.lookUpInspector();
            // This runs outside showDesk, where m_showing is false, so a blocker keeps setEditText
            // from sending the name back to the desk.
            const QSignalBlocker blocker(m_inspector);
            m_inspector->setEditText(m_desk.inspector());
            // The key counts as handled, so the combo box does not act on Enter itself.
            return true;
        }
    }
    return DeskWindow::eventFilter(watched, event);
}

// ---- Actions ----

void CheckOutWindow::loadTypedStay()
{
    m_inHousePanel->hide();
    m_desk.loadByNumber(m_stayNumber->value());
    showDesk();
}

void CheckOutWindow::addRoom()
{
    // The desk works on its current room and reports refusals itself. The redraw follows whatever
    // the outcome.
    m_desk.add();
    showDesk();
}

void CheckOutWindow::removeRow()
{
    const QModelIndex current = m_listTiles->currentIndex();
    // Tiles are built in the order of the desk's list, so the tile's row is the list position.
    // With no current tile, row 0 is passed.
    m_desk.remove(current.isValid() ? current.row() : 0);
    showDesk();
}

// Offers the stay of the board's current room but does not load it; the operator confirms or picks
// another.
void CheckOutWindow::chooseStay()
{
    m_inHousePanel->show();
    if (const auto stay = m_services.board.currentOccupiedRoomStay())
        m_stayNumber->setValue(int(*stay));
}

void CheckOutWindow::pickInHouseStay()
{
    const QVariant stay = m_inHouse->currentValue(QStringLiteral("业务单编号"));
    // An invalid value leaves the number in the box as it was. The loaded stay is untouched either
    // way, since this fills the box and nothing more.
    if (stay.isValid())
        m_stayNumber->setValue(stay.toInt());
}

// The desk's state is turned into a request first, so the settlement works from what the desk
// holds at this moment. finishSettlement receives the result with the printing and board refresh
// as callbacks, and its answer decides whether the window closes.
void CheckOutWindow::confirmCheckOut()
{
    const SettlementResult result =
        settleStay(m_services.db.main(), settlementRequestOf(m_desk),
                   {m_services.session.deskClock(), m_services.clock, m_services.session.operatorTag(),
                    m_services.messages});
    const bool closes = finishSettlement(
        result, m_services.messages, [this](const SettlementResult& settled) { return printSettlement(settled); },
        m_services.rereadBoard);
    if (closes)
        host().close(*this);
}

bool CheckOutWindow::printSettlement(const SettlementResult& settled)
{
    // Not const, because the reader is moved into the print context below. A failed read is
    // reported, but printing still goes ahead.
    Result<BilledCallsReader> billedCalls = billedCallsReaderOf(m_services.db.settings());
    if (!billedCalls.ok())
        reportDatabaseFailure(m_services.messages, "billing settings", billedCalls.error);
    const DeskSession& session = m_services.session;
    // Date and time texts come from the desk clock, frozen while the desk is open, so the slip
    // agrees with the time the fees were computed for. The system clock is passed beside them.
    const CheckoutPrintContext context{session.deskClock().dateText(),
                                       session.deskClock().timeText(),
                                       m_services.clock,
                                       session.operatorTag(),
                                       session.hotelHeader,
                                       session.printCopies,
                                       m_services.messages,
                                       m_services.slipPrinter,
                                       std::move(billedCalls.value)};
    // Any outcome other than Done is returned to finishSettlement as false.
    return CheckoutPrinting(m_services.db.main(), context).run(checkoutPrintRequest(settled))
           == CheckoutPrintOutcome::Done;
}

void CheckOutWindow::openGoods()
{
    openOrder(OrderView::Goods);
}

void CheckOutWindow::openServices()
{
    openOrder(OrderView::Services);
}

void CheckOutWindow::openDamages()
{
    openOrder(OrderView::Damages);
}

// The shared path of the three view buttons: ask the desk for a refusal, then open the window for
// the current room with a callback for its total.
void CheckOutWindow::openOrder(OrderView view)
{
    if (const QString refusal = m_desk.orderViewRefusal(view); !refusal.isEmpty()) {
        m_services.messages.info(refusal);
        return;
    }
    // Dereferenced without a null test, so orderViewRefusal has to return a text whenever there is
    // no current room.
    const CheckOutRoom& room = *m_desk.currentRoom();
    // The window hands its room total back on close; only that figure changes.
    auto receive = [this, view](const QString& total) {
        // view is captured by value because the callback may run after openOrder has returned.
        switch (view) {
        case OrderView::Goods: m_desk.setGoodsText(total); break;
        case OrderView::Services: m_desk.setServicesText(total); break;
        case OrderView::Damages: m_desk.setDamagesText(total); break;
        }
        // A returned total alters one panel figure and no list row, so redrawing the figures is
        // enough.
        showFigures();
    };
    const QString id = view == OrderView::Goods      ? RoomOrderWindowId::goods
                       : view == OrderView::Services ? RoomOrderWindowId::services
                                                     : RoomOrderWindowId::damages;
    openRoomOrderWindow(host(), id, RoomOrderContext{room.stayNumber, room.room, receive}, this);
}

void CheckOutWindow::openDocumentHistory()
{
    // The right is checked before the stay is looked up; without it the operator gets the message
    // and no window opens.
    if (!RoomFineRights(m_services.session.roomFineRights).right(kDocumentQueryRight)) {
        m_services.messages.info(CheckOutText::noQueryRight);
        return;
    }
    // The desk's own stay, never the board's: an empty room list queries nothing.
    std::optional<qint64> number;
    if (const CheckOutRoom* room = m_desk.currentRoom())
        number = room->stayNumber;
    openDocumentHistoryWindow(host(), number, this);
}

// ---- Showing the desk ----

void CheckOutWindow::showDesk()
{
    m_showing = true;
    showRooms();
    showFigures();
    showPanel();
    showList();
    m_showing = false;
    // Comes after the flag is cleared because it reads the desk and writes to another window,
    // touching none of the fields here.
    showOnDisplay();
}

void CheckOutWindow::showRooms()
{
    QStringList tiles;
    for (const CheckOutRoom& room : m_desk.rooms())
        tiles << room.room + QLatin1Char('\n') + room.guestName;
    showTiles(*m_roomItems, tiles);
    // Set on each redraw, since a refill drops the cursor. The desk's index is -1 when there is no
    // current room, and then the view is left alone.
    if (m_desk.currentIndex() >= 0)
        m_roomTiles->setCurrentIndex(m_roomItems->index(m_desk.currentIndex(), 0));
}

void CheckOutWindow::showFigures()
{
    const CheckOutFigures& f = m_desk.figures();
    // The unit word and the remark are not in this list, so they stay visible when no room is
    // shown.
    for (QWidget* field : std::initializer_list<QWidget*>{m_roomNumber, m_price, m_goods, m_serviceTotal, m_damages, m_units,
                                                          m_fee, m_phone})
        field->setVisible(f.shown);
    m_roomNumber->setText(f.room);
    m_price->setText(f.priceText);
    m_unitWord->setText(f.unitWord);
    m_goods->setText(f.goods);
    m_serviceTotal->setText(f.services);
    m_damages->setText(f.damages);
    // The blockers last to the end of the function and protect the desk's precision as well. A fee
    // of 33.333 shows as 33.33 in a box with two decimals; an unblocked valueChanged would hand
    // 33.33 back through typeFee and overwrite the computed value. Units would likewise count as
    // typed.
    const QSignalBlocker units(m_units);
    const QSignalBlocker fee(m_fee);
    const QSignalBlocker phone(m_phone);
    m_units->setValue(f.units);
    m_fee->setValue(f.fee);
    m_phone->setValue(f.phone);
    // setText moves the text cursor to the end, so an unchanged remark is left alone.
    if (m_remark->text() != f.remark)
        m_remark->setText(f.remark);
}

void CheckOutWindow::showPanel()
{
    const CheckOutPanel& p = m_desk.panel();
    m_cashPanel->setVisible(p.cashPanelShown);
    m_signedPanel->setVisible(p.signedPanelShown);
    m_kindLine->setText(p.kindLine);
    // Both panels get the same counts and sums, so switching the visible one never uncovers
    // figures of an earlier stay.
    for (QLabel* label : {m_roomCount, m_signedRoomCount})
        label->setText(p.roomCount);
    for (QLabel* label : {m_listCount, m_signedListCount})
        label->setText(p.listCount);
    for (QLabel* label : {m_deposit, m_signedDeposit})
        label->setText(p.deposit);
    for (QLabel* label : {m_total, m_signedTotal})
        label->setText(p.total);
    m_signingUnit->setText(p.signingUnit);
    m_balance->setText(p.balance);
    m_onAccount->setVisible(p.onAccountShown);
    m_onAccount->setChecked(p.onAccountChecked);
    m_badDebt->setVisible(p.badDebtShown);
    m_badDebt->setChecked(p.badDebtChecked);
    m_inspectorLabel->setVisible(m_desk.inspectorShown());
    m_inspector->setVisible(m_desk.inspectorShown());
    // Refills when the counts differ, so an ordinary redraw keeps the items. clear() empties the
    // edit text too, which is why setEditText comes after this block.
    if (m_inspector->count() != m_desk.inspectorItems().size()) {
        m_inspector->clear();
        m_inspector->addItems(m_desk.inspectorItems());
    }
    m_inspector->setEditText(m_desk.inspector());
}

void CheckOutWindow::showList()
{
    QStringList tiles;
    for (const CheckOutListRow& row : m_desk.list())
        tiles << row.room + QLatin1Char(' ') + row.guestName + QLatin1Char('\n') + QStringLiteral("应收款 ")
                     + numberText(row.due);
    showTiles(*m_listItems, tiles);
    m_listTiles->setEnabled(m_desk.stayLoaded());
    // Each redraw puts the cursor on the first row. After removing the third of four rooms,
    // pressing the remove button again without a click takes the first.
    if (m_listItems->rowCount() > 0)
        m_listTiles->setCurrentIndex(m_listItems->index(0, 0));
}

// Sends the desk's rooms, list and balance to the customer display. It tests that the window
// exists but not the setting, which governs showing and hiding the panel. Cells are matched to
// headings by position, so a new column needs both changed in the same place.
void CheckOutWindow::showOnDisplay()
{
    CustomerDisplayWindow* display = m_services.customerDisplay;
    if (!display)
        return;
    DisplayTable stayRooms{{QStringLiteral("房间号"), QStringLiteral("客人姓名"), QStringLiteral("开房价"),
                            QStringLiteral("计费方式"), QStringLiteral("开房时间")},
                           {}};
    for (const CheckOutRoom& room : m_desk.rooms())
        stayRooms.rows << QStringList{room.room, room.guestName, numberText(room.openingPrice), room.billingMode,
                                      room.checkInTime};
    display->setStayRooms(stayRooms);
    DisplayTable leaving{{QStringLiteral("房间号"), QStringLiteral("在住时间"), QStringLiteral("房费"),
                          QStringLiteral("商品"), QStringLiteral("服务"), QStringLiteral("电话费"),
                          QStringLiteral("赔偿"), QStringLiteral("应收款")},
                         {}};
    for (const CheckOutListRow& row : m_desk.list())
        leaving.rows << QStringList{row.room,          numberText(row.units),    numberText(row.fee),
                                    numberText(row.goods), numberText(row.services), numberText(row.phone),
                                    numberText(row.damages), numberText(row.due)};
    display->setLeavingRooms(leaving);
    const CheckOutPanel& p = m_desk.panel();
    QStringList lines;
    // A signed stay puts unit and room count on separate lines, giving six lines in all; other
    // stays join the payment line and the count, giving five.
    if (p.signedPanelShown)
        lines << QStringLiteral("签单单位: ") + p.signingUnit << QStringLiteral("在住房间数: ") + p.roomCount;
    else
        lines << p.kindLine + p.roomCount;
    // The last line is displayBalance, kept apart from the balance text on the operator's own
    // label.
    lines << QStringLiteral("将退房间数: ") + p.listCount << QStringLiteral("预收款: ") + p.deposit
          << QStringLiteral("应收款合计: ") + p.total << p.displayBalance;
    display->setCheckOutInfo(p.signedPanelShown, lines);
}
