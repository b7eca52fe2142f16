/*
 * Edits the service items: a form for a new or replacing item, a row of query criteria, and the
 * list below them. The buttons pass the form's values to the functions of service_items and turn
 * their results into messages, a reread or a cleared form. The model m_items holds the filter and
 * the current row, and the grid's selection is kept in step with it both ways. Each showing resets
 * the form and lists every item.
 */
#include "mgrdesk/service_items_window.h"

#include "mgrdesk/service_items.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "platform/text_format.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The list's palette (blue-green-red): lilac even rows, the selected cell light orange, red text.
constexpr quint32 kEvenRow = 0xF3D3D7;
constexpr SelectedCellColours kSelectedCell{kSelectedCellColour, kSelectedTextColour};

// A minute count shown as a general number (no fixed decimals).
class MinutesBox : public QDoubleSpinBox {
public:
    // Up to four decimals are kept, but textFromValue() shows them without padding. The range
    // reaches below zero, so a negative figure can be entered and is left to the checks made on
    // saving.
    explicit MinutesBox(QWidget* parent) : QDoubleSpinBox(parent)
    {
        setRange(-kMoneyLimit, kMoneyLimit);
        setDecimals(4);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

protected:
    QString textFromValue(double value) const override { return numberText(value); }
};

QDoubleSpinBox* minutesBox(QWidget* parent, const char* name)
{
    auto* box = new MinutesBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QDoubleSpinBox* priceBox(QWidget* parent, const char* name)
{
    QDoubleSpinBox* box = moneyBox(parent, name);
    box->setSingleStep(1);
    return box;
}

QLabel* label(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

// m_grid is built on m_items, and m_numbers copies the seven box pointers, so those members must
// be declared before the ones that use them. The model starts with the empty filter because its
// statement needs the six bound values even when nothing is ticked.
ServiceItemsWindow::ServiceItemsWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_items(services.db.main(), serviceItemList(), serviceItemFilter()),
      m_grid(queryGrid(this, "itemGrid", m_items)),
      m_name(lineEdit(this, "nameEdit")),
      m_code(lineEdit(this, "codeEdit")),
      m_class(choiceBox(this, "classBox")),
      m_chargingKind(choiceBox(this, "chargingKindBox", {ServiceItemText::perUse, ServiceItemText::byTime})),
      m_kindPanels(new QStackedWidget(this)),
      m_price(priceBox(this, "priceBox")),
      m_minutes(minutesBox(this, "minutesBox")),
      m_timedPrice(priceBox(this, "timedPriceBox")),
      m_rounding(minutesBox(this, "roundingBox")),
      m_commission1(priceBox(this, "commission1Box")),
      m_commission2(priceBox(this, "commission2Box")),
      m_commission3(priceBox(this, "commission3Box")),
      m_byName(checkBox(this, "byNameCheck", QStringLiteral("服务名称"))),
      m_queryName(lineEdit(this, "queryNameEdit")),
      m_byCode(checkBox(this, "byCodeCheck", QStringLiteral("服务项目代码"))),
      m_queryCode(lineEdit(this, "queryCodeEdit")),
      m_byClass(checkBox(this, "byClassCheck", QStringLiteral("服务类别"))),
      m_queryClass(choiceBox(this, "queryClassBox")),
      m_numbers{m_price, m_minutes, m_timedPrice, m_rounding, m_commission1, m_commission2, m_commission3}
{
    setWindowTitle(QStringLiteral("服务项目设置"));
    resize(1000, 640);
    m_kindPanels->setObjectName(QStringLiteral("kindPanels"));
    m_grid->setItemDelegate(new RowColourDelegate(m_grid, kEvenRow, kSelectedCell));
    // After a sort the model says which row is current, and the grid is made to follow it.
    installTitleClickSort(*m_grid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_items.sortBy(choice); !error.isEmpty())
            fail(QStringLiteral("service items sort"), error);
        selectGridRow(*m_grid, m_items.currentRow());
    });
    // Carries the user's selection into the model, which remove() reads; no selection becomes -1.
    // Setting another model on the view would give it a new selection model and end this
    // connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_items.setCurrentRow(current.isValid() ? current.row() : -1); });
    // The filter gives Enter its meaning in the number boxes; see eventFilter().
    for (QDoubleSpinBox* box : m_numbers)
        box->installEventFilter(this);
    connect(m_chargingKind, &QComboBox::currentIndexChanged, this, [this] { chargingKindChanged(); });

    auto* perUsePanel = new QWidget(m_kindPanels);
    perUsePanel->setObjectName(QStringLiteral("perUsePanel"));
    auto* perUse = new QHBoxLayout(perUsePanel);
    perUse->addWidget(label(perUsePanel, "每次（或时段）服务收费价格：  "));
    perUse->addWidget(m_price);
    perUse->addWidget(label(perUsePanel, "元   "));
    perUse->addStretch();
    auto* timedPanel = new QWidget(m_kindPanels);
    timedPanel->setObjectName(QStringLiteral("timedPanel"));
    auto* timed = new QHBoxLayout(timedPanel);
    timed->addWidget(label(timedPanel, "每"));
    timed->addWidget(m_minutes);
    timed->addWidget(label(timedPanel, "分钟收费："));
    timed->addWidget(m_timedPrice);
    timed->addWidget(label(timedPanel, "元      剩余时间取舍值："));
    timed->addWidget(m_rounding);
    timed->addWidget(label(timedPanel, "分钟"));
    timed->addStretch();
    // The page order must follow the charging kinds: page 0 per use, page 1 timed.
    // chargingKindChanged() picks the page by that index and input() reads the kind back from it.
    m_kindPanels->addWidget(perUsePanel);
    m_kindPanels->addWidget(timedPanel);

    auto* form = new QGridLayout;
    form->addWidget(label(this, "服务名称：  "), 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(label(this, "服务项目代码：  "), 0, 2);
    form->addWidget(m_code, 0, 3);
    form->addWidget(label(this, "服务类别：  "), 0, 4);
    form->addWidget(m_class, 0, 5);
    const std::pair<const char*, QDoubleSpinBox*> commissions[] = {
        {"提成金额1：  ", m_commission1}, {"提成金额2：  ", m_commission2}, {"提成金额3：  ", m_commission3}};
    int column = 0;
    // Each pass takes two columns, label and amount, so the three commissions fill columns 0 to 5.
    for (const auto& [text, box] : commissions) {
        form->addWidget(label(this, text), 1, column);
        auto* amount = new QHBoxLayout;
        amount->addWidget(box, 1);
        amount->addWidget(label(this, "元   "));
        form->addLayout(amount, 1, column + 1);
        column += 2;
    }
    form->addWidget(label(this, "收费类别：  "), 2, 0);
    form->addWidget(m_chargingKind, 2, 1);
    // Spans columns 2 to 5, the rest of the six-column form.
    form->addWidget(m_kindPanels, 2, 2, 1, 4);

    auto* queryBar = new QHBoxLayout;
    queryBar->addWidget(m_byName);
    queryBar->addWidget(m_queryName);
    queryBar->addWidget(m_byCode);
    queryBar->addWidget(m_queryCode);
    queryBar->addWidget(m_byClass);
    queryBar->addWidget(m_queryClass);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(queryBar);
    layout->addWidget(m_grid, 1);
    // Each button's handler captures this window; 返回 only closes it, and the next showing starts
    // with a fresh form.
    layout->addLayout(buttonRow(this, {{"addButton", QStringLiteral("   添  加  &A"), [this] { save(); }},
                                       {"deleteButton", QStringLiteral("   删  除  &D"), [this] { remove(); }},
                                       {"queryButton", QStringLiteral("  查  询  &E"), [this] { query(); }},
                                       {"printButton", QStringLiteral("   打    印  &P"), [this] { print(); }},
                                       {"returnButton", QStringLiteral("   返  回 &C"), [this] { close(); }}}));
}

void ServiceItemsWindow::fail(const QString& step, const QString& error)
{
    reportDatabaseFailure(m_services.messages, step, error);
}

// The one way to fill the list: the filter given here stays in the model, where save() and
// remove() fetch it for their own rereads. After a failure the key column is still hidden and a
// row still selected.
void ServiceItemsWindow::readItems(const QVariantList& filter)
{
    if (const QString error = m_items.rereadOn(filter); !error.isEmpty())
        fail(QStringLiteral("service items"), error);
    hideGridField(*m_grid, QStringLiteral("rid"));
    selectGridRow(*m_grid, m_items.currentRow());
}

// Runs at each showing, so entries left from the last one are gone and classes changed meanwhile
// appear in both class lists.
void ServiceItemsWindow::showLogic()
{
    for (QLineEdit* edit : {m_name, m_code, m_queryName, m_queryCode})
        edit->clear();
    for (QDoubleSpinBox* box : m_numbers)
        box->setValue(0);
    readItems(serviceItemFilter());
    const Result<QStringList> classes = serviceClasses(m_services.db.main());
    if (!classes.ok())
        fail(QStringLiteral("service classes"), classes.error);
    // The form and the query bar offer the same classes; an empty list gets index -1, which leaves
    // the class text empty.
    for (QComboBox* box : {m_class, m_queryClass}) {
        box->clear();
        box->addItems(classes.value);
        box->setCurrentIndex(classes.value.isEmpty() ? -1 : 0);
    }
    m_chargingKind->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) sends no signal when the index is already 0, and
    // the panel has to match in that case too.
    chargingKindChanged();
    m_name->setFocus();
}

void ServiceItemsWindow::chargingKindChanged()
{
    m_kindPanels->setCurrentIndex(m_chargingKind->currentIndex() == 1 ? 1 : 0);
    // Clears the per-use price on every switch, so an amount typed before does not stay behind in
    // the hidden panel.
    m_price->setValue(0);
}

// Collects all seven figures, those of the hidden panel included. Whether the item is timed is
// read from the visible panel, so the figures on screen and the kind stored agree.
ServiceItemInput ServiceItemsWindow::input() const
{
    ServiceItemInput item;
    item.name = m_name->text();
    item.code = m_code->text();
    item.serviceClass = m_class->currentText();
    item.timed = m_kindPanels->currentIndex() == 1;
    item.price = m_price->value();
    item.minutes = m_minutes->value();
    item.timedPrice = m_timedPrice->value();
    item.rounding = m_rounding->value();
    item.commission1 = m_commission1->value();
    item.commission2 = m_commission2->value();
    item.commission3 = m_commission3->value();
    return item;
}

void ServiceItemsWindow::save()
{
    const ServiceItemResult result = saveServiceItem(m_services.db.main(), input(), m_services.messages);
    // A failure ends here with the form untouched, so the entry can be saved again without
    // retyping.
    if (result.outcome == OperationOutcome::Failed) {
        fail(result.step, result.text);
        return;
    }
    // Rereads on the filter already in force, so a query's result stays filtered after a save.
    if (result.outcome == OperationOutcome::Committed)
        readItems(m_items.filterValues());
    // Comes after the reread, so that the row count includes an appended item. It also applies to
    // a new item refused for its price of 0, hence its place before the refusal message.
    if (result.moveToLast && m_items.rowCount() > 0) {
        m_items.setCurrentRow(m_items.rowCount() - 1);
        selectGridRow(*m_grid, m_items.currentRow());
    }
    if (result.outcome == OperationOutcome::Refused) {
        m_services.messages.info(result.text);
        return;
    }
    // What is left here besides success is a declined replacement, which keeps the form as it was.
    if (result.outcome != OperationOutcome::Committed)
        return;
    // Code, class, commissions and charging kind stay for the next item.
    m_name->clear();
    for (QDoubleSpinBox* box : {m_price, m_minutes, m_timedPrice, m_rounding})
        box->setValue(0);
    m_name->setFocus();
}

void ServiceItemsWindow::remove()
{
    if (m_items.currentRow() < 0)
        return;  // an empty table: nothing to ask
    // Key and name both come from the model's current row, so the item named in the question is
    // the one deleted.
    const ServiceItemResult result = deleteServiceItem(m_services.db.main(), m_items.currentKey(),
                                                       m_items.currentValue(QStringLiteral("服务名称")).toString(),
                                                       m_services.messages);
    if (result.outcome == OperationOutcome::Failed)
        fail(result.step, result.text);
    // The same filter again, so only the deleted row leaves the list; after a No nothing is
    // reread.
    if (result.outcome == OperationOutcome::Committed)
        readItems(m_items.filterValues());
}

// Each ticked box sets its criterion, and the criteria are joined with AND. A box left unticked
// leaves its optional empty, so a text standing beside it has no effect; with no box ticked the
// whole list returns.
void ServiceItemsWindow::query()
{
    ServiceItemFilter filter;
    if (m_byName->isChecked())
        filter.name = m_queryName->text();
    if (m_byCode->isChecked())
        filter.code = m_queryCode->text();
    if (m_byClass->isChecked())
        filter.serviceClass = m_queryClass->currentText();
    readItems(serviceItemFilter(filter));
    m_services.messages.info(ServiceItemText::countText(m_items.rowCount()));
}

void ServiceItemsWindow::print()
{
    GridPrintSettings settings;
    settings.title = QStringLiteral("商品管理");
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    std::vector<GridPrintColumn> columns;
    // Column 0 is the rid of the list's SELECT, so the print holds the eleven fields after it, in
    // the statement's order whatever the sort.
    for (int column = 1; column < m_items.columnCount(); ++column)
        columns.push_back({column, false});
    if (const QString error = m_services.gridPrinter.preview(m_items, columns, settings); !error.isEmpty())
        m_services.messages.info(error);
}

// Sends Enter from a number box to the code field. Return and the keypad's Enter are separate keys
// in Qt, so both are tested; true stops the event, and other keys go on to the box as usual.
bool ServiceItemsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_code->setFocus();
            return true;
        }
    }
    return DeskWindow::eventFilter(watched, event);
}

// Escape closes the window as the 返回 button does, and the event is not handed on to DeskWindow.
void ServiceItemsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
