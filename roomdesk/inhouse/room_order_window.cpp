/*
 * Runs the order window for goods or services, the kind being fixed at construction. showLogic
 * loads the filter, staff names, items and lines for the room in m_context. Choosing an item by
 * click, filter or code leads to itemBecameCurrent, which sets the price and the commission lists
 * of the ticked persons. takeOrder and deleteSelectedLine collect the inputs, call the order rules
 * and, when lines have changed, reload both grids through afterChange. The room total lives as the
 * label's text, renewed by reloadLines and handed back by closeLogic.
 */
#include "roomdesk/inhouse/room_order_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/core/pending_totals.h"
#include "roomdesk/core/staff_lookup.h"
#include "roomdesk/core/voucher.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/room_order_reads.h"
#include "roomdesk/inhouse/staff_entry_widget.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const SortChoice kTableOrder{QStringLiteral("rid"), true};

}  // namespace

RoomOrderWindow::RoomOrderWindow(DeskServices& services, OrderKind kind, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_kind(kind),
      m_itemSort(defaultItemSort()),
      m_lineSort(kTableOrder)
{
    buildLayout();
    // Only the goods window follows the monitor: its stock figures move with every order.
    if (kind == OrderKind::Goods && services.feeMonitor)
        connect(services.feeMonitor, &FeeMonitor::passFinished, this, [this] {
            // A hidden window can skip the pass, because showLogic reads the lines again when it
            // is next shown.
            if (isVisible())
                rereadLines();
        });
}

void RoomOrderWindow::buildLayout()
{
    const bool goods = m_kind == OrderKind::Goods;
    m_roomLabel = named(new QLabel(this), "roomLabel");
    m_filter = choiceBox(this, "filterBox");
    m_items = new QSqlQueryModel(this);
    m_itemGrid = queryGrid(this, "itemGrid", *m_items);
    // Lets eventFilter take Enter in the grid and move on to the code field.
    m_itemGrid->installEventFilter(this);
    m_code = lineEdit(this, "codeEdit");
    m_price = moneyBox(this, "priceBox");
    // Below 1 is let through to the rule that names it.
    m_quantity = wholeNumberBox(this, "quantityBox", -9999, 9999);
    m_quantity->setValue(1);
    m_voucher = lineEdit(this, "voucherEdit");
    m_voucher->setMaxLength(VoucherNumber::length);
    m_lines = new QSqlQueryModel(this);
    m_lineGrid = queryGrid(this, "lineGrid", *m_lines);
    m_total = named(new QLabel(QStringLiteral("0"), this), "totalLabel");

    // A title click stores the choice before reloading, so later reloads after a filter change or
    // an order keep the same sort until showLogic resets it.
    installTitleClickSort(*m_itemGrid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_itemSort = choice;
        reloadItems();
    });
    // Only goods lines sort by title; in the services window m_lineSort stays at kTableOrder.
    if (goods)
        installTitleClickSort(*m_lineGrid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
            m_lineSort = choice;
            reloadLines();
        });

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(goods ? QStringLiteral("部门仓库：") : QStringLiteral("服务类别："), this), 0, 0);
    entry->addWidget(m_filter, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("代码："), this), 1, 0);
    entry->addWidget(m_code, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("单价："), this), 2, 0);
    entry->addWidget(m_price, 2, 1);
    entry->addWidget(new QLabel(QStringLiteral("数量："), this), 3, 0);
    entry->addWidget(m_quantity, 3, 1);
    entry->addWidget(new QLabel(QStringLiteral("单据编号："), this), 4, 0);
    entry->addWidget(m_voucher, 4, 1);

    auto* left = new QVBoxLayout;
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("房间号："), this));
    caption->addWidget(m_roomLabel);
    caption->addStretch(1);
    left->addLayout(caption);
    left->addLayout(entry);
    left->addLayout(buildPersons());
    left->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(m_itemGrid, 1);

    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(new QLabel(QStringLiteral("合计："), this));
    totalRow->addWidget(m_total);

    QHBoxLayout* buttons = buttonRow(
        this,
        {{"addButton", goods ? QStringLiteral("加入消费商品列表 &A") : QStringLiteral("加入服务消费列表 &A"),
          [this] { takeOrder(); }},
         {"deleteButton", QStringLiteral("   删  除 &D"), [this] { deleteSelectedLine(); }},
         {"returnButton", QStringLiteral("  返    回"), [this] { close(); }}});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(m_lineGrid, 2);
    layout->addLayout(totalRow);
    layout->addLayout(buttons);
    setFixedSize(1000, 660);

    connect(m_filter, &QComboBox::currentIndexChanged, this, &RoomOrderWindow::filterChanged);
    // clicked comes from the mouse only, not from selectGridRow. That is why filterChanged and
    // codeChanged call itemBecameCurrent themselves after selecting a row, and showLogic sets the
    // price itself.
    connect(m_itemGrid, &QTableView::clicked, this, &RoomOrderWindow::itemBecameCurrent);
    connect(m_code, &QLineEdit::textChanged, this, &RoomOrderWindow::codeChanged);
    // Enter in the code field places the order at once; after a commit afterChange empties and
    // focuses the field, ready for the next code.
    connect(m_code, &QLineEdit::returnPressed, this, &RoomOrderWindow::takeOrder);
}

// Object names and titles count from 1 while m_persons counts from 0, so index 1 owns personBox2.
// Each person takes two grid rows: the tick box on row 2i, the inputs on row 2i + 1; for index 1
// these are rows 2 and 3.
QLayout* RoomOrderWindow::buildPersons()
{
    auto* grid = new QGridLayout;
    const QString title =
        m_kind == OrderKind::Goods ? QStringLiteral("销售提成人员%1") : QStringLiteral("服务提成人员%1");
    for (int i = 0; i < 3; ++i) {
        Person& person = m_persons[size_t(i)];
        const QByteArray n = QByteArray::number(i + 1);
        person.ticked = checkBox(this, "personBox" + n, title.arg(i + 1));
        person.staffNumber = lineEdit(this, "staffNumberEdit" + n);
        person.name = editableChoiceBox(this, "staffNameBox" + n);
        person.amounts = choiceBox(this, "commissionBox" + n);
        // For display only: takeOrder sends the tick, number and name, not the amount shown here.
        person.amounts->setEnabled(false);
        person.staffNumber->installEventFilter(this);
        person.staffNumber->setFixedWidth(80);
        person.name->setMinimumWidth(110);
        grid->addWidget(person.ticked, i * 2, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("工号"), this), i * 2 + 1, 0);
        grid->addWidget(person.staffNumber, i * 2 + 1, 1);
        grid->addWidget(person.name, i * 2 + 1, 2);
        grid->addWidget(person.amounts, i * 2 + 1, 3);
        // i is captured by value, since the loop variable no longer exists when the box is
        // toggled.
        connect(person.ticked, &QCheckBox::toggled, this, [this, i] { personTicked(i); });
    }
    return grid;
}

// Resets the form for the room just handed over; a failed read is reported and the showing goes
// on. The order matters: reloadItems reads the filter's current text, so the filter is filled
// first, and the first row's price can be taken only once the items are loaded.
void RoomOrderWindow::showLogic()
{
    const QSqlDatabase main = m_services.db.main();
    const Result<QStringList> entries = itemFilterEntries(main, m_kind);
    if (!entries.ok())
        reportDatabaseFailure(m_services.messages, "item filter", entries.error);
    const Result<QStringList> attendants = attendantNames(main);
    if (!attendants.ok())
        reportDatabaseFailure(m_services.messages, "attendants", attendants.error);
    {
        // Without the blocker, emptying and refilling the box would run filterChanged in the
        // middle of the reset, reloading items and moving the focus.
        const QSignalBlocker quiet(m_filter);
        m_filter->clear();
        m_filter->addItem(m_kind == OrderKind::Goods ? RoomOrderText::allStores : RoomOrderText::allClasses);
        m_filter->addItems(entries.value);
        m_filter->setCurrentIndex(0);
    }
    for (int i = 0; i < 3; ++i) {
        Person& person = m_persons[size_t(i)];
        person.name->clear();
        person.name->addItems(attendants.value);
        {
            // Blocked so that a box left ticked from the last showing does not run personTicked
            // twice.
            const QSignalBlocker quiet(person.ticked);
            person.ticked->setChecked(false);
        }
        // Called directly because toggled is not emitted for a box that was already unticked, and
        // its fields must still be emptied and disabled.
        personTicked(i);
    }
    m_voucher->clear();
    m_itemSort = defaultItemSort();
    m_lineSort = kTableOrder;
    reloadItems();
    selectGridRow(*m_itemGrid, 0);
    // All persons are unticked by now, so the price is the only thing left to set for the first
    // item; an empty list gives 0.
    m_price->setValue(m_items->rowCount() > 0 ? gridValue(*m_items, 0, QStringLiteral("价格")).toDouble() : 0.0);
    // The quantity stays as the last order left it.
    if (!m_shownBefore)
        m_quantity->setValue(1);
    m_shownBefore = true;

    // The context has to be set before the window is shown: the label, lines and total follow this
    // copy, while orders go out with m_context itself.
    m_room = m_context.room;
    m_roomLabel->setText(m_room);
    reloadLines();
    {
        // Clearing must not reach codeChanged, which would search for an empty code and could move
        // the selection off the first row.
        const QSignalBlocker quiet(m_code);
        m_code->clear();
    }
    m_code->setFocus();
}

// std::exchange empties the stored callback before it is called, so a second close, even one
// started from inside the callback, finds nothing to call.
void RoomOrderWindow::closeLogic()
{
    // Handed back once, to the opener that handed the room over.
    if (auto receive = std::exchange(m_context.receiveTotal, {}))
        receive(roomTotalText());
}

QString RoomOrderWindow::roomTotalText() const
{
    // This is the figure of the last reloadLines, not a fresh read.
    return m_total->text();
}

// Takes Enter, on the main keys or the keypad, before the watched widget handles it. Returning
// true ends the event here; all other events go on to the base class.
bool RoomOrderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == m_itemGrid) {
            m_code->setFocus();
            return true;
        }
        for (int i = 0; i < 3; ++i)
            if (enter && watched == m_persons[size_t(i)].staffNumber) {
                lookUpStaff(i);
                return true;
            }
    }
    return DeskWindow::eventFilter(watched, event);
}

void RoomOrderWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}

void RoomOrderWindow::reloadItems()
{
    // Read before the query replaces the rows, and by ID, since a new sort or filter can move the
    // item to another row. The price box is not touched, so a price typed by hand survives a
    // reload.
    const QVariant current = gridValue(*m_items, currentGridRow(*m_itemGrid), QStringLiteral("ID"));
    const QString error =
        showGridQuery(*m_items, itemList(m_services.db.main(), m_kind, m_filter->currentText(), m_itemSort));
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, "item list", error);
    hideGridField(*m_itemGrid, QStringLiteral("ID"));
    if (current.isValid())
        selectGridRow(*m_itemGrid, gridRowWith(*m_items, QStringLiteral("ID"), current));
}

void RoomOrderWindow::reloadLines()
{
    const QSqlDatabase main = m_services.db.main();
    const QString error = showGridQuery(*m_lines, pendingLineList(main, m_kind, m_room, m_lineSort));
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, "pending lines", error);
    hideGridField(*m_lineGrid, QStringLiteral("rid"));
    // The total comes from its own query, not from adding up the grid. One read gives both the
    // goods and the service figure, and the window shows the one of its kind.
    const Result<PendingTotals> totals = pendingTotalsOfRoom(main, m_room);
    if (!totals.ok())
        reportDatabaseFailure(m_services.messages, "room total", totals.error);
    m_total->setText(pendingTotalText(m_kind == OrderKind::Goods ? totals.value.goods : totals.value.services));
}

void RoomOrderWindow::rereadLines()
{
    // The rid has to be taken before reloadLines; it finds the line again even when lines above it
    // have gone.
    const QVariant current = gridValue(*m_lines, currentGridRow(*m_lineGrid), QStringLiteral("rid"));
    reloadLines();
    if (current.isValid())
        selectGridRow(*m_lineGrid, gridRowWith(*m_lines, QStringLiteral("rid"), current));
}

void RoomOrderWindow::filterChanged()
{
    // Dropping the current row first leaves reloadItems no ID to restore, so the new list starts
    // at its first row.
    m_itemGrid->clearSelection();
    m_itemGrid->setCurrentIndex({});
    reloadItems();
    // An empty list leaves price, code and focus as they were.
    if (m_items->rowCount() == 0)
        return;
    selectGridRow(*m_itemGrid, 0);
    itemBecameCurrent();
    // The full goods list keeps the code and the focus. A single store, or any entry in the
    // services window, empties the code and moves to the grid for picking there.
    const bool allStores = m_kind == OrderKind::Goods && m_filter->currentIndex() == 0;
    if (allStores)
        return;
    m_code->clear();
    m_itemGrid->setFocus();
}

// Overwrites a price typed by hand with the item's own. Only ticked persons are refilled, so the
// lists of the others stay empty.
void RoomOrderWindow::itemBecameCurrent()
{
    m_price->setValue(gridValue(*m_items, currentGridRow(*m_itemGrid), QStringLiteral("价格")).toDouble());
    for (int i = 0; i < 3; ++i)
        if (m_persons[size_t(i)].ticked->isChecked())
            fillAmounts(i);
}

// Runs at each change of the text, and a code found in no row leaves the current item alone: with
// 12 in the list but not 120, typing 120 keeps 12 current. takeOrder goes by the current item, not
// by this text.
void RoomOrderWindow::codeChanged(const QString& code)
{
    const int row = gridRowWith(*m_items, QStringLiteral("代码"), code);
    if (row < 0)
        return;
    selectGridRow(*m_itemGrid, row);
    itemBecameCurrent();
}

// Ticking and unticking both start the person over, so nothing entered earlier is sent along after
// the tick is taken away.
void RoomOrderWindow::personTicked(int index)
{
    Person& person = m_persons[size_t(index)];
    const bool on = person.ticked->isChecked();
    person.staffNumber->clear();
    person.name->setEditText(QString());
    person.name->setCurrentIndex(-1);
    person.staffNumber->setEnabled(on);
    person.name->setEnabled(on);
    person.amounts->clear();
    if (on)
        fillAmounts(index);
}

// Person N earns the item's 提成金额N: the list shows all three with entry N chosen.
void RoomOrderWindow::fillAmounts(int index)
{
    QComboBox* amounts = m_persons[size_t(index)].amounts;
    // Emptied before the checks, so amounts of an earlier item do not remain when there is no
    // current item or the read fails.
    amounts->clear();
    const std::optional<qint64> item = currentItem();
    if (!item)
        return;
    const Result<std::array<double, 3>> read = itemCommissions(m_services.db.main(), m_kind, *item);
    if (!read.ok()) {
        reportDatabaseFailure(m_services.messages, "commissions", read.error);
        return;
    }
    // Fifteen significant digits hide binary rounding: a stored 0.30000000000000004 shows as 0.3,
    // and 12.50 shows as 12.5.
    for (double amount : read.value)
        amounts->addItem(QString::number(amount, 'g', 15));
    amounts->setCurrentIndex(index);
}

void RoomOrderWindow::lookUpStaff(int index)
{
    Person& person = m_persons[size_t(index)];
    // When no name comes back, the name field keeps what it holds.
    if (const auto name = staffNameOf(m_services.db.main(), person.staffNumber->text(), m_services.messages, "staff"))
        person.name->setEditText(*name);
}

std::optional<qint64> RoomOrderWindow::currentItem() const
{
    const QVariant id = gridValue(*m_items, currentGridRow(*m_itemGrid), QStringLiteral("ID"));
    // toLongLong would turn a missing value into 0, so validity is checked first and "no item"
    // stays distinct from an ID of 0.
    if (!id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

std::optional<qint64> RoomOrderWindow::currentLine() const
{
    const QVariant rid = gridValue(*m_lines, currentGridRow(*m_lineGrid), QStringLiteral("rid"));
    if (!rid.isValid())
        return std::nullopt;
    return rid.toLongLong();
}

void RoomOrderWindow::takeOrder()
{
    OrderRequest request;
    // The list's current item; an empty list has none.
    request.itemId = m_items->rowCount() > 0 ? currentItem() : std::nullopt;
    // Rows without a current one fall back to the first row's item, so itemId stays empty only for
    // an empty list.
    if (m_items->rowCount() > 0 && !request.itemId)
        request.itemId = gridValue(*m_items, 0, QStringLiteral("ID")).toLongLong();
    request.price = m_price->value();
    request.quantity = m_quantity->value();
    request.voucher = m_voucher->text();
    for (size_t i = 0; i < 3; ++i)
        request.persons[i] = {m_persons[i].ticked->isChecked(), m_persons[i].staffNumber->text(),
                              m_persons[i].name->currentText()};
    const OrderServices services{m_services.clock, m_services.session.operatorTag(), m_services.messages};
    const OrderResult result = m_kind == OrderKind::Goods
                                   ? orderGoods(m_services.db.main(), m_context, request, services)
                                   : orderService(m_services.db.main(), m_context, request, services);
    // Handled apart from the outcome. After a commit, afterChange then moves the focus on to the
    // code field.
    if (result.clearVoucher) {
        m_voucher->clear();
        m_voucher->setFocus();
    }
    // After any other outcome the remaining inputs stay, so the operator can correct them and
    // order again.
    if (result.outcome == OperationOutcome::Committed)
        afterChange();
}

void RoomOrderWindow::deleteSelectedLine()
{
    const DeleteRequest request{m_lines->rowCount() > 0 ? currentLine() : std::nullopt,
                                m_services.session.userName(), m_services.session.operatorTag()};
    const OrderResult result = deleteLine(m_services.db.main(), m_kind, request, m_services.messages);
    // linesChanged matters when nothing was committed but the line had already gone at another
    // desk: the grid still shows it and must be read again.
    if (result.outcome == OperationOutcome::Committed || result.linesChanged)
        afterChange();
}

// The items are reloaded along with the lines because a goods order or deletion changes the 数量
// shown in the item list. Persons, voucher and quantity are left as they are, ready for a further
// order.
void RoomOrderWindow::afterChange()
{
    reloadItems();
    reloadLines();
    m_code->clear();
    m_code->setFocus();
}
