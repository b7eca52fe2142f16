/*
 * Fills the sale form from the database and turns its fields into one DeskSale request. showLogic
 * resets the fields and loads the groups; from there groupChanged lists the group's items and
 * nameChanged looks up the named one into m_item, from which price, commission lists and total
 * follow. Typing in the name field enters the same chain at nameChanged. Signals are blocked while
 * lists are refilled, so the chain is started once, by a direct call. sell reads the fields
 * themselves, not m_item.
 */
#include "roomdesk/inhouse/desk_sale_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/text_format.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/voucher.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/desk_sale.h"
#include "roomdesk/inhouse/room_order_reads.h"
#include "roomdesk/inhouse/staff_entry_widget.h"
#include "schema/database.h"
#include "schema/rounding.h"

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
#include <QVBoxLayout>

DeskSaleWindow::DeskSaleWindow(DeskServices& services, OrderKind kind, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_kind(kind)
{
    buildLayout();
}

void DeskSaleWindow::buildLayout()
{
    QHBoxLayout* buttons = buttonRow(this, {{"saleButton", QStringLiteral(" 确定登记"), [this] { sell(); }},
                                            {"returnButton", QStringLiteral("  返回主界面"), [this] { close(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildEntry());
    layout->addLayout(buildPersons());
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(560, 440);

    // These come after buildEntry because the field pointers are null until it has run. m_name has
    // a lineEdit() to connect to because the box is editable.
    connect(m_group, &QComboBox::currentIndexChanged, this, &DeskSaleWindow::groupChanged);
    connect(m_name, &QComboBox::editTextChanged, this, &DeskSaleWindow::nameChanged);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &DeskSaleWindow::lookUpCode);
    connect(m_price, &QDoubleSpinBox::valueChanged, this, &DeskSaleWindow::refreshTotal);
    connect(m_quantity, &QSpinBox::valueChanged, this, &DeskSaleWindow::refreshTotal);
}

QLayout* DeskSaleWindow::buildEntry()
{
    const bool goods = m_kind == OrderKind::Goods;
    m_group = choiceBox(this, "groupBox");
    m_name = editableChoiceBox(this, "nameBox");
    m_price = moneyBox(this, "priceBox");
    // Below 1 is let through to the rule that names it.
    m_quantity = wholeNumberBox(this, "quantityBox", -9999, 9999);
    m_total = named(new QLabel(QStringLiteral("0"), this), "totalLabel");
    m_voucher = lineEdit(this, "voucherEdit");
    m_voucher->setMaxLength(VoucherNumber::length);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(goods ? QStringLiteral("所属部门：") : QStringLiteral("服务类别："), this), 0, 0);
    grid->addWidget(m_group, 0, 1, 1, 3);
    grid->addWidget(new QLabel(goods ? QStringLiteral("商品名称：") : QStringLiteral("服务名称："), this), 1, 0);
    grid->addWidget(m_name, 1, 1, 1, 3);
    grid->addWidget(new QLabel(goods ? QStringLiteral("销售单价：") : QStringLiteral("单价："), this), 2, 0);
    grid->addWidget(m_price, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("数量："), this), 3, 0);
    grid->addWidget(m_quantity, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("合计："), this), 3, 2, Qt::AlignRight);
    grid->addWidget(m_total, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("单据编号："), this), 4, 0);
    grid->addWidget(m_voucher, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("（9位，前两位为单据类型简称，后七位为单号，若不输入请保持空）"), this),
                    5, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    return grid;
}

QLayout* DeskSaleWindow::buildPersons()
{
    const QString title = m_kind == OrderKind::Goods ? QStringLiteral("登记销售提成人员 %1 及提成金额")
                                                     : QStringLiteral("登记服务提成人员 %1 及提成金额");
    auto* grid = new QGridLayout;
    // Person i takes grid rows 2i and 2i + 1: the second person (i = 1) has the tick box on row 2
    // and the fields on row 3. Object names and titles count from 1.
    for (int i = 0; i < 3; ++i) {
        Person& person = m_persons[size_t(i)];
        const QByteArray n = QByteArray::number(i + 1);
        person.ticked = checkBox(this, "personBox" + n, title.arg(i + 1));
        person.staffNumber = lineEdit(this, "staffNumberEdit" + n);
        person.name = lineEdit(this, "staffNameEdit" + n);
        // Shows the item's amounts; the person's is chosen by position, never by hand.
        person.amounts = choiceBox(this, "commissionBox" + n);
        person.amounts->setEnabled(false);
        grid->addWidget(person.ticked, i * 2, 0, 1, 6);
        grid->addWidget(new QLabel(QStringLiteral("工号："), this), i * 2 + 1, 0);
        grid->addWidget(person.staffNumber, i * 2 + 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("姓名："), this), i * 2 + 1, 2);
        grid->addWidget(person.name, i * 2 + 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("提成金额："), this), i * 2 + 1, 4);
        grid->addWidget(person.amounts, i * 2 + 1, 5);
        // i is captured by value, since the slots run long after the loop has ended.
        connect(person.ticked, &QCheckBox::toggled, this, [this, i] { personTicked(i); });
        connect(person.staffNumber, &QLineEdit::returnPressed, this, [this, i] { lookUpStaff(i); });
    }
    return grid;
}

void DeskSaleWindow::showLogic()
{
    // personTicked is called by hand because toggled does not fire for a box that is already
    // clear, yet the fields must be emptied and disabled on the first showing too. Blocking the
    // signal keeps it from running twice.
    for (int i = 0; i < 3; ++i) {
        {
            const QSignalBlocker quiet(m_persons[size_t(i)].ticked);
            m_persons[size_t(i)].ticked->setChecked(false);
        }
        personTicked(i);
    }
    // The cash-service window keeps the voucher of its last use.
    if (m_kind == OrderKind::Goods)
        m_voucher->clear();
    // Zeroed before the items load: groupChanged goes on to set the first item's price, and 0
    // stays when there is no item.
    m_quantity->setValue(0);
    m_price->setValue(0);
    const Result<QStringList> groups = itemFilterEntries(m_services.db.main(), m_kind);
    if (!groups.ok())
        reportDatabaseFailure(m_services.messages, "stores or classes", groups.error);
    {
        // Unblocked, the refill would fire groupChanged while the list is still being built.
        const QSignalBlocker quiet(m_group);
        m_group->clear();
        m_group->addItems(groups.value);
        m_group->setCurrentIndex(m_group->count() > 0 ? 0 : -1);
    }
    groupChanged();
    m_name->setFocus();
}

void DeskSaleWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}

// The names of the store or class, its first one picked.
void DeskSaleWindow::groupChanged()
{
    const Result<std::vector<SaleItem>> items = saleItems(m_services.db.main(), m_kind, m_group->currentText());
    if (!items.ok())
        reportDatabaseFailure(m_services.messages, "items", items.error);
    {
        // Each change of the edit text would start a database lookup. Blocked, the refill costs
        // one, in the nameChanged call that follows.
        const QSignalBlocker quiet(m_name);
        m_name->clear();
        for (const SaleItem& item : items.value)
            m_name->addItem(item.name);
        m_name->setCurrentIndex(m_name->count() > 0 ? 0 : -1);
    }
    nameChanged();
}

// The amounts follow the named item, so the sale writes the commissions the window showed.
void DeskSaleWindow::nameChanged()
{
    // Runs on each change of the text and matches it exactly, so a partly typed name that is no
    // item's name empties m_item.
    const Result<std::optional<SaleItem>> item =
        saleItemNamed(m_services.db.main(), m_kind, m_group->currentText(), m_name->currentText());
    if (!item.ok())
        reportDatabaseFailure(m_services.messages, "item", item.error);
    m_item = item.value;
    // A matched name replaces the price, even one typed by hand; an unmatched name leaves it
    // standing.
    if (m_item)
        m_price->setValue(m_item->price);
    for (int i = 0; i < 3; ++i)
        if (m_persons[size_t(i)].ticked->isChecked())
            fillAmounts(i);
    // Still needed after setValue, which emits no valueChanged when the new price equals the old
    // one.
    refreshTotal();
}

// Enter treats the typed text as a code. A hit puts the item's name in the field, which fires
// editTextChanged and so loads the item through nameChanged; an unknown code leaves the text
// alone.
void DeskSaleWindow::lookUpCode()
{
    const Result<std::optional<SaleItem>> item =
        saleItemCoded(m_services.db.main(), m_kind, m_group->currentText(), m_name->currentText());
    if (!item.ok()) {
        reportDatabaseFailure(m_services.messages, "item code", item.error);
        return;
    }
    if (item.value)
        m_name->setEditText(item.value->name);
}

// Ticking and unticking both empty the fields, so a person ticked again starts blank and an
// unticked one hands no old number or name to sell. index must be 0 to 2.
void DeskSaleWindow::personTicked(int index)
{
    Person& person = m_persons[size_t(index)];
    const bool on = person.ticked->isChecked();
    person.staffNumber->clear();
    person.name->clear();
    person.staffNumber->setEnabled(on);
    person.name->setEnabled(on);
    person.amounts->clear();
    if (on)
        fillAmounts(index);
}

// Person N earns the item's 提成金额N: the list shows all three with entry N chosen.
void DeskSaleWindow::fillAmounts(int index)
{
    QComboBox* amounts = m_persons[size_t(index)].amounts;
    amounts->clear();
    if (!m_item)
        return;
    for (double amount : m_item->commissions)
        amounts->addItem(numberText(amount));
    // With commissions 5, 3 and 1, index 1 (the second person) shows 3.
    amounts->setCurrentIndex(index);
}

// Enter in the number field fills in the name; when no name comes back, the name field keeps its
// text.
void DeskSaleWindow::lookUpStaff(int index)
{
    Person& person = m_persons[size_t(index)];
    if (const auto name = staffNameOf(m_services.db.main(), person.staffNumber->text(), m_services.messages, "staff"))
        person.name->setText(*name);
}

// Quantity 3 at 12.5 shows 37.5, and a negative quantity shows a negative total. The figure is for
// display: sell hands over price and quantity instead.
void DeskSaleWindow::refreshTotal()
{
    m_total->setText(numberText(roundMoney(m_quantity->value() * m_price->value())));
}

void DeskSaleWindow::sell()
{
    SaleRequest request;
    request.group = m_group->currentText();
    request.name = m_name->currentText();
    request.price = m_price->value();
    request.quantity = m_quantity->value();
    request.voucher = m_voucher->text();
    // All three persons go along in box order with their tick state, because the position decides
    // which commission a person earns.
    for (size_t i = 0; i < 3; ++i)
        request.persons[i] = {m_persons[i].ticked->isChecked(), m_persons[i].staffNumber->text(),
                              m_persons[i].name->text()};
    const OrderServices services{m_services.clock, m_services.session.operatorTag(), m_services.messages};
    const SaleResult result = DeskSale(m_services.db.main(), m_kind, request, services);
    // The sale's boxes may close onto the main window (a box opened while no window was active
    // stands over it), which leaves the keyboard with the greyed main window: Esc and the keys
    // would do nothing here until a click.
    raise();
    activateWindow();
    // Comes after activateWindow, so that the next typing lands in the emptied voucher field.
    if (result.clearVoucher) {
        m_voucher->clear();
        m_voucher->setFocus();
    }
}
