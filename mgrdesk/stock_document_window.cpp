/*
 * Lets a clerk pick goods, type a price and quantity, collect lines and register them as one stock
 * document. A StockKind supplies the captions, and its flags decide which fields appear, so one
 * layout serves the different kinds. showLogic() opens the document and must come before the line
 * actions, because it fetches the number that showLines() filters by. The buttons pass typed
 * values to m_document, which answers with a refusal, an error or the new amount, and the grids
 * are then queried again. The amount shown comes from the document, not from adding up the grid.
 */
#include "mgrdesk/stock_document_window.h"

#include "mgrdesk/query_panel_widget.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "schema/database.h"
#include "schema/sql_run.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The stock windows' grids: even rows 15979479, the selected cell 10870780 with red text.
constexpr quint32 kEvenRow = 15979479;
// The text colour 255 is the red named above, so red sits in the lowest byte of these colour
// numbers.
constexpr SelectedCellColours kSelected{10870780, 255};

void colourGrid(QTableView& grid)
{
    // setItemDelegate() does not take ownership; the grid as parent is what deletes the delegate.
    grid.setItemDelegate(new RowColourDelegate(&grid, kEvenRow, kSelected));
}

}  // namespace

StockDocumentWindow::StockDocumentWindow(ModuleServices& services, StockKindId kind, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_document(services.db.main(), stockKind(kind)),
      m_goodsGrid(queryGrid(this, "goodsGrid", m_goods)),
      m_linesGrid(queryGrid(this, "linesGrid", m_lines)),
      m_price(moneyBox(this, "priceBox")),
      m_quantity(moneyBox(this, "quantityBox")),
      m_number(moneyBox(this, "numberBox")),
      m_handler(lineEdit(this, "handlerEdit")),
      m_secondBox(choiceBox(this, "secondBox")),
      m_store(choiceBox(this, "storeBox")),
      m_amount(moneyBox(this, "amountBox")),
      m_paid(moneyBox(this, "paidBox")),
      m_remark(lineEdit(this, "remarkEdit"))
{
    // The kind is read from the document, so captions and rules come from the same StockKind.
    const StockKind& k = m_document.kind();
    setWindowTitle(k.title);
    // Document numbers are whole and come from the counter, so the box shows no decimals and takes
    // no typing.
    m_number->setDecimals(0);
    m_number->setReadOnly(true);
    m_amount->setReadOnly(true);
    m_number->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_amount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Quantities may be fractional to three places, such as 0.125.
    m_quantity->setDecimals(3);
    colourGrid(*m_goodsGrid);
    colourGrid(*m_linesGrid);
    // A title click changes only the ORDER BY text and queries again, so the database does the
    // sorting. The order is kept in a member, so later refreshes after an add or delete keep it.
    installTitleClickSort(*m_goodsGrid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_goodsOrder = choice.orderBy();
        showGoods();
    });
    installTitleClickSort(*m_linesGrid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_linesOrder = choice.orderBy();
        showLines();
    });
    connect(m_handler, &QLineEdit::returnPressed, this, [this] { lookUpHandler(); });

    auto* goodsGroup = new QGroupBox(k.goodsGroup, this);
    auto* goodsLayout = new QGridLayout(goodsGroup);
    goodsLayout->addWidget(m_goodsGrid, 0, 0, 1, 4);
    goodsLayout->addWidget(new QLabel(k.priceLabel, goodsGroup), 1, 0);
    goodsLayout->addWidget(m_price, 1, 1);
    goodsLayout->addWidget(new QLabel(QStringLiteral("数 量：    "), goodsGroup), 1, 2);
    goodsLayout->addWidget(m_quantity, 1, 3);

    auto* documentGroup = new QGroupBox(k.documentGroup, this);
    auto* form = new QGridLayout(documentGroup);
    int row = 0;
    // Returns the caption so that a kind without this field can hide it together with its input.
    // The shared row counter also places the lines label and grid further down.
    auto addRow = [&](const QString& label, QWidget* field) {
        auto* caption = new QLabel(label, documentGroup);
        form->addWidget(caption, row, 0);
        form->addWidget(field, row, 1);
        ++row;
        return caption;
    };
    addRow(k.numberLabel, m_number);
    addRow(QStringLiteral("经手人：    "), m_handler);
    QLabel* secondCaption = addRow(k.secondBoxLabel, m_secondBox);
    // Transfer and issue have no second box. The hidden widget still exists, so showLogic() can
    // clear it without asking for the kind.
    if (k.secondBoxLabel.isEmpty()) {
        secondCaption->hide();
        m_secondBox->hide();
    }
    addRow(k.storeLabel, m_store);
    form->addWidget(new QLabel(k.linesLabel, documentGroup), row++, 0, 1, 2);
    form->addWidget(m_linesGrid, row++, 0, 1, 2);
    addRow(k.amountLabel, m_amount);
    QLabel* paidCaption = addRow(k.secondAmountLabel, m_paid);
    // Only purchase and return have a second amount; for the other kinds the hidden box is set to
    // 0 in showLogic() and is not read when registering.
    if (k.secondAmountLabel.isEmpty()) {
        paidCaption->hide();
        m_paid->hide();
    }
    addRow(k.remarkLabel, m_remark);

    auto* groups = new QHBoxLayout;
    groups->addWidget(goodsGroup, 1);
    groups->addWidget(documentGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttonRow(this, {{"addButton", k.addButton, [this] { addLine(); }},
                                       {"deleteButton", k.deleteButton, [this] { deleteLine(); }},
                                       {"registerButton", QStringLiteral("    确定登记  &Y"),
                                        [this] { registerDocument(); }},
                                       {"cancelButton", QStringLiteral("  取消返回  &C"), [this] { cancel(); }}}));
}

// Resets the window to an empty document. Each failure is reported and the remaining fields are
// still filled, so one unreadable list does not stop the rest.
void StockDocumentWindow::showLogic()
{
    const StockKind& k = m_document.kind();
    // Opening comes first: it removes leftover editing lines and reads the number that the number
    // box and showLines() use below.
    const QString opened = m_document.open();
    if (!opened.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("stock document open"), opened);
    m_secondBox->clear();
    if (k.chooseSupplier) {
        const Result<QStringList> suppliers = supplierNames(m_services.db.main());
        if (!suppliers.ok())
            reportDatabaseFailure(m_services.messages, QStringLiteral("suppliers read"), suppliers.error);
        m_secondBox->addItems(suppliers.value);
    } else if (k.chooseType) {
        // The chosen text goes back as lossType, and stockSign() compares it with kLoss, so the
        // box must offer these same constants.
        m_secondBox->addItems({QString::fromUtf8(StockDocumentText::kLoss), QString::fromUtf8(StockDocumentText::kOverflow)});
    }
    const Result<QStringList> stores = storeNames(m_services.db.main());
    if (!stores.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("stores read"), stores.error);
    m_store->clear();
    m_store->addItems(stores.value);
    showAmount(0);
    // showAmount() touches the paid box only for kinds where it follows the amount, so it is
    // cleared here for the others.
    m_paid->setValue(0);
    m_price->setValue(0);
    m_quantity->setValue(0);
    // A remark the clerk leaves untouched is stored as this single space.
    m_remark->setText(QStringLiteral(" "));
    // The number is provisional: registerDocument() takes the final one, which differs if another
    // document took this one meanwhile.
    m_number->setValue(static_cast<double>(m_document.number()));
    showGoods();
    showLines();
}

// Drops the lines that were never registered. Registered lines carry mark 0 by then, so the delete
// passes them by.
void StockDocumentWindow::closeLogic()
{
    const QString closed = m_document.close();
    if (!closed.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("stock document close"), closed);
}

void StockDocumentWindow::showGoods()
{
    // The row is remembered by position because the query replaces the rows. After a new sort
    // order the same position may hold other goods.
    const int current = currentGridRow(*m_goodsGrid);
    const QString error = showGridQuery(m_goods, runSql(m_services.db.main(), goodsListSelect(m_goodsOrder)));
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("goods read"), error);
    // addLine() reads ID from the model, so the column stays in the query and is only hidden.
    hideGridField(*m_goodsGrid, QStringLiteral("ID"));
    selectGridRow(*m_goodsGrid, current < 0 ? 0 : current);
}

void StockDocumentWindow::showLines()
{
    const QString error =
        showGridQuery(m_lines, runSql(m_services.db.main(), editingLinesSelect(m_document.kind(), m_linesOrder),
                                      {m_document.number()}));
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("lines read"), error);
    // deleteLine() needs rid to name the line; the clerk does not see it.
    hideGridField(*m_linesGrid, QStringLiteral("rid"));
    selectGridRow(*m_linesGrid, 0);
}

void StockDocumentWindow::showAmount(double amount)
{
    // For a purchase the paid box follows the amount, replacing a payment typed earlier: a line of
    // 30 added to 100 sets both boxes to 130.
    m_amount->setValue(amount);
    if (m_document.kind().paidFollows)
        m_paid->setValue(amount);
}

void StockDocumentWindow::addLine()
{
    const int row = currentGridRow(*m_goodsGrid);
    // An empty goods list leaves this unset, and the document answers with the kind's no-goods
    // text. With rows but no current one, the first row is taken.
    std::optional<qint64> goods;
    if (m_goods.rowCount() > 0)
        goods = gridValue(m_goods, row < 0 ? 0 : row, QStringLiteral("ID")).toLongLong();
    const StockAddResult added = m_document.addLine(goods, m_price->value(), m_quantity->value());
    // On a refusal or an error the typed price and quantity stay in place, so the clerk can
    // correct them and try again.
    if (!added.refusal.isEmpty()) {
        m_services.messages.info(added.refusal);
        return;
    }
    if (!added.error.isEmpty()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("line add"), added.error);
        return;
    }
    showAmount(added.amount);
    m_price->setValue(0);
    m_quantity->setValue(0);
    showLines();
    showGoods();
}

void StockDocumentWindow::deleteLine()
{
    const int row = currentGridRow(*m_linesGrid);
    if (m_lines.rowCount() == 0 || row < 0)
        return;
    const Result<double> amount = m_document.deleteLine(gridValue(m_lines, row, QStringLiteral("rid")).toLongLong());
    if (!amount.ok()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("line delete"), amount.error);
        return;
    }
    // The document returns its amount even if the line had already gone, so the box and the grid
    // are refreshed either way.
    showAmount(amount.value);
    showLines();
}

void StockDocumentWindow::registerDocument()
{
    const StockKind& k = m_document.kind();
    StockRegistration input;
    input.store = m_store->currentText();
    // The second box means a supplier or a loss type depending on the kind; the field that does
    // not apply stays empty.
    if (k.chooseSupplier)
        input.supplier = m_secondBox->currentText();
    if (k.chooseType)
        input.lossType = m_secondBox->currentText();
    input.handler = m_handler->text();
    input.remark = m_remark->text();
    // A payment counts only for kinds that move a supplier's account; the others register 0.
    input.paid = k.supplierSign != 0 ? m_paid->value() : 0;
    input.operatorName = m_services.session.loginName;
    // Counted beforehand because a refused registration may shorten the document's list.
    const std::size_t lines = m_document.lineKeys().size();
    const OperationOutcome outcome = m_document.registerDocument(input, m_services.messages, m_services.clock);
    // Both a success and a database failure end the window. A refusal or a declined question keeps
    // it open with what was typed.
    if (outcome == OperationOutcome::Committed || outcome == OperationOutcome::Failed) {
        close();
        return;
    }
    // Lines deleted elsewhere have left the document: show what stands.
    if (m_document.lineKeys().size() != lines) {
        showAmount(m_document.amount());
        showLines();
    }
}

void StockDocumentWindow::cancel()
{
    // Closing leads to the removal of the unregistered lines, so any answer but Yes leaves the
    // document untouched.
    if (m_services.messages.question(m_document.kind().cancelText) == MessageService::Yes)
        close();
}

void StockDocumentWindow::lookUpHandler() { replaceStaffNumber(*m_handler, m_services); }
