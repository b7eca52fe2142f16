/*
 * Shows the documents, the lines of the current one and the suppliers' balances, and turns the
 * inputs into queries and payments. A change of the current document reloads its lines through
 * showLines; query builds the criteria and replaces the list; pay books against the current
 * document and then reads the documents and suppliers again. showLogic resets the inputs and fills
 * the lists at a showing, so the constructor only builds and connects the widgets.
 */
#include "mgrdesk/supplier_accounts_window.h"

#include "mgrdesk/stock_documents.h"
#include "mgrdesk/supplier_accounts.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/access/module_services.h"
#include "schema/database.h"
#include "schema/sql_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace {

// The grids of this window paint no row colours.
QTableView* plainGrid(QWidget* parent, const char* name, QSqlQueryModel& model)
{
    QTableView* grid = queryGrid(parent, name, model);
    // A plain delegate replaces the one the view had. The grid is made its parent because
    // setItemDelegate takes no ownership.
    grid->setItemDelegate(new QStyledItemDelegate(grid));
    return grid;
}

}  // namespace

// The initialisers rely on the order of the members in the class: m_lines and m_suppliers must be
// declared before the two grids, as plainGrid hands each grid its model.
SupplierAccountsWindow::SupplierAccountsWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_documents(this, "documentsGrid", services, kSupplierDocuments, std::nullopt, {std::nullopt, false}),
      m_linesGrid(plainGrid(this, "linesGrid", m_lines)),
      m_suppliersGrid(plainGrid(this, "suppliersGrid", m_suppliers)),
      m_amount(moneyBox(this, "amountBox")),
      m_kind(choiceBox(this, "kindBox", {SupplierAccountsText::purchase, SupplierAccountsText::ret})),
      m_number(wholeNumberBox(this, "numberBox", 0, std::numeric_limits<int>::max())),
      m_supplier(choiceBox(this, "supplierBox")),
      m_store(choiceBox(this, "storeBox")),
      m_handler(lineEdit(this, "handlerEdit")),
      m_period(this, "period")
{
    setWindowTitle(QStringLiteral("往来账务"));
    resize(1200, 680);
    // The connection belongs to this selection model. A view that is given another model gets a
    // new selection model, and the lines would then no longer follow the current row.
    connect(m_documents.view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showLines(); });
    connect(m_handler, &QLineEdit::returnPressed, this, [this] { lookUpHandler(); });

    auto* group = new QGroupBox(QStringLiteral("供货商往来账务综合查询"), this);
    auto* criteria = new QGridLayout;
    int row = 0;
    // Puts a check box and its input on the current grid row, then moves row on, so the order of
    // the calls below is the order on screen. A null input leaves the columns beside the box free
    // for the caller.
    auto criterion = [&](const char* name, const QString& caption, QWidget* input) {
        QCheckBox* box = checkBox(group, name, caption);
        criteria->addWidget(box, row, 0);
        if (input)
            criteria->addWidget(input, row, 1, 1, 5);
        ++row;
        return box;
    };
    m_byKind = criterion("kindCheck", QStringLiteral("单号类别"), m_kind);
    m_byKind->setChecked(true);
    // The kind always applies: the box stays ticked and locked, and query reads m_kind without
    // testing it.
    m_byKind->setEnabled(false);
    m_byNumber = criterion("numberCheck", QStringLiteral("单号"), m_number);
    m_bySupplier = criterion("supplierCheck", QStringLiteral("供货商名称"), m_supplier);
    m_byStore = criterion("storeCheck", QStringLiteral("部门仓库"), m_store);
    m_byHandler = criterion("handlerCheck", QStringLiteral("经手人"), m_handler);
    m_byPeriod = criterion("periodCheck", QStringLiteral("采购退货时间段"), nullptr);
    // criterion has already moved row on to 6, so row - 1 is 5, the row of the period's check box.
    m_period.addTo(*criteria, row - 1, 1);

    auto* payment = new QHBoxLayout;
    payment->addWidget(m_amount);
    payment->addWidget(new QLabel(QStringLiteral("元   "), group));
    QPushButton* payButton = rowButton(this, {"paymentButton", QStringLiteral("  收付款项 "), [this] { pay(); }});
    payment->addWidget(payButton);
    // From the amount straight to its button.
    setTabOrder(m_amount, payButton);
    payment->addStretch(1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("供货商账务列表：    "), group));
    groupLayout->addWidget(m_suppliersGrid, 1);
    groupLayout->addLayout(payment);
    groupLayout->addLayout(criteria);

    auto* lines = new QVBoxLayout;
    lines->addWidget(new QLabel(QStringLiteral("采购退货单商品明细：    "), this));
    lines->addWidget(m_linesGrid, 1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(lines, 1);
    lower->addWidget(group, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("采购退货单列表：    "), this));
    layout->addWidget(m_documents.view(), 3);
    layout->addLayout(lower, 4);
    layout->addLayout(buttonRow(this, {{"queryButton", QStringLiteral("综合查询  &S"), [this] { query(); }},
                                       {"printButton", QStringLiteral("   打  印  &P"),
                                        [this] { m_documents.print(windowTitle()); }},
                                       {"closeButton", QStringLiteral("取消返回  &C"), [this] { close(); }}}));
}

// Lists of suppliers and stores are filled here and not in the constructor, so names added since
// the last showing appear.
void SupplierAccountsWindow::showLogic()
{
    m_number->setValue(1000);
    m_kind->setCurrentIndex(0);
    fillChoices(*m_supplier, supplierNames(m_services.db.main()), m_services, "suppliers read");
    fillChoices(*m_store, storeNames(m_services.db.main()), m_services, "stores read");
    m_handler->clear();
    m_amount->setValue(0);
    m_period.reset(m_services.clock.now().date());
    m_documents.showAfresh(supplierDocumentsOpening());
    // Called directly because a list that comes back empty may bring no change of the current row,
    // and the lines of an earlier document would stay.
    showLines();
    showSuppliers();
}

void SupplierAccountsWindow::query()
{
    SupplierDocumentCriteria criteria;
    // The index follows the order given to choiceBox in the constructor: 0 is the purchase, 1 the
    // return. Reordering the choices would swap the two queries.
    criteria.returns = m_kind->currentIndex() == 1;
    // A box that is not ticked leaves its optional empty, and supplierDocumentFilter then adds no
    // condition for it. The spin box holds an int, so qint64 is named to match the criterion.
    criteria.number = whenChecked<qint64>(*m_byNumber, m_number->value());
    criteria.supplier = whenChecked(*m_bySupplier, m_supplier->currentText());
    criteria.store = whenChecked(*m_byStore, m_store->currentText());
    criteria.handler = whenChecked(*m_byHandler, m_handler->text());
    criteria.period = whenChecked(*m_byPeriod, m_period.period());
    // The lines are brought up to date whether or not the query worked, but the count is told only
    // for a list that was really shown.
    const bool shown = m_documents.show(supplierDocumentFilter(criteria));
    showLines();
    if (shown)
        m_services.messages.info(queryCountText(m_documents.rows()));
}

void SupplierAccountsWindow::pay()
{
    // The payment goes to the current row of the documents' grid; without one nothing is booked
    // and nothing is said.
    const QVariant document = m_documents.current(QStringLiteral("rid"));
    if (!document.isValid())
        return;
    supplierPayment(m_services.db.main(), document.toLongLong(), m_amount->value(), m_services.messages);
    // The outcome needs no test: supplierPayment has already told of a refusal or failure, and
    // both lists are read again in each case. A payment changes no document line, so showLines is
    // not called here.
    m_documents.reshow();
    showSuppliers();
}

void SupplierAccountsWindow::showLines()
{
    // Both numbers are needed as the key, since the lines are matched on the purchase and the
    // return number together.
    const QVariant purchase = m_documents.current(QStringLiteral("采购单号"));
    const QVariant ret = m_documents.current(QStringLiteral("退货单号"));
    // No document: no lines (no line has both numbers -1).
    const QVariantList keys{purchase.isValid() ? purchase : QVariant(-1), ret.isValid() ? ret : QVariant(-1)};
    const QString error = showGridQuery(
        m_lines, runSql(m_services.db.main(), QString::fromUtf8(kSupplierDocumentLines) + QStringLiteral(" ORDER BY \"rid\""), keys));
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("document lines read"), error);
    // The rid is hidden after each query, as a new result can bring its columns back into view.
    hideGridField(*m_linesGrid, QStringLiteral("rid"));
    m_linesGrid->resizeColumnsToContents();
    selectGridRow(*m_linesGrid, 0);
}

// Runs at a showing and after each payment, which may have moved the balances. The row selected
// here plays no part in a payment: pay takes the supplier from the current document.
void SupplierAccountsWindow::showSuppliers()
{
    const QString error =
        showGridQuery(m_suppliers, runSql(m_services.db.main(), QString::fromUtf8(kSuppliers) + QStringLiteral(" ORDER BY \"rid\"")));
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("suppliers read"), error);
    hideGridField(*m_suppliersGrid, QStringLiteral("rid"));
    m_suppliersGrid->resizeColumnsToContents();
    selectGridRow(*m_suppliersGrid, 0);
}

// Runs on Enter in the field. query takes the text as it stands then and compares it for equality
// with 操作员.
void SupplierAccountsWindow::lookUpHandler() { replaceStaffNumber(*m_handler, m_services); }
