/*
 * Puts the goods entry fields beside a sorted list and hands the button actions to the goods
 * functions, together with the main database and the message service. Add, stock-in and delete
 * reload the list only when their outcome is Committed, so after a failure both the typed values
 * and the list stay as they were. Stock-in and delete act on currentKey(), while add works from
 * the fields alone. The model in m_goods feeds the grid, the row lookup after an add and the
 * printed list.
 */
#include "roomdesk/inhouse/goods_list_window.h"

#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/goods_list.h"
#include "schema/database.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

// Column titles where they differ from the field.
void setTitles(QSqlQueryModel& model)
{
    // Addressed by position, so a change to the column order of the goods query moves this title
    // to another field.
    model.setHeaderData(3, Qt::Horizontal, QStringLiteral("商品类别"));
}

}  // namespace

GoodsListWindow::GoodsListWindow(DeskServices& services, QWidget* parent)
    : ListEditWindow(services, QStringLiteral("商品管理"), {defaultGoodsSort(), QStringLiteral("ID"), "goods list"},
                     parent)
{
    buildLayout();
}

GridPrintSettings GoodsListWindow::printSettings()
{
    GridPrintSettings settings;
    settings.title = QStringLiteral("商品管理");
    settings.footerCenter = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerRight = QStringLiteral("打印日期: %Date %Time");
    return settings;
}

void GoodsListWindow::buildLayout()
{
    m_name = lineEdit(this, "nameEdit");
    m_code = lineEdit(this, "codeEdit");
    m_price = moneyBox(this, "priceBox");
    m_threshold = moneyBox(this, "thresholdBox");
    m_category = choiceBox(this, "categoryBox", GoodsText::categories);
    m_quantity = moneyBox(this, "quantityBox");
    m_cost = moneyBox(this, "costBox");
    // Only these three boxes hand Enter to eventFilter; the threshold box is left to its own key
    // handling.
    for (QWidget* field : {static_cast<QWidget*>(m_price), static_cast<QWidget*>(m_quantity),
                           static_cast<QWidget*>(m_cost)})
        field->installEventFilter(this);

    m_goods = new QSqlQueryModel(this);
    m_grid = listGrid("goodsGrid", *m_goods);
    // The grid takes no ownership of a delegate, so the grid is given as its parent to have it
    // deleted.
    m_grid->setItemDelegate(new RowColourDelegate(m_grid, evenRowColour));

    layOutBesideList({{"商品名称：", m_name},
                      {"代码：", m_code},
                      {"价格：", m_price},
                      {"预警值：", m_threshold},
                      {"商品类别：", m_category},
                      {"入库数量：", m_quantity},
                      {"成本：", m_cost}},
                     buttonRow(this,
                               {{"addButton", QStringLiteral("   添  加  &A"), [this] { addGoods(); }},
                                {"stockInButton", QStringLiteral("  入  库  &E"), [this] { stockIn(); }},
                                {"deleteButton", QStringLiteral("   删  除  &D"), [this] { deleteSelectedGoods(); }},
                                {"printButton", QStringLiteral("   打印库存表"), [this] { printStockList(); }},
                                {"returnButton", QStringLiteral("   返  回 &C"), [this] { close(); }}},
                               RowPlacement::Fill));
    setFixedSize(1000, 560);
}

void GoodsListWindow::showLogic()
{
    m_name->clear();
    m_code->clear();
    m_price->setValue(0);
    m_threshold->setValue(0);
    m_quantity->setValue(0);
    m_cost->setValue(0);
    m_category->setCurrentIndex(0);
    showList();
    m_name->setFocus();
}

// Returning true stops Enter before the box sees it and sends the focus to the code field, from
// whichever watched box it came.
bool GoodsListWindow::eventFilter(QObject* watched, QEvent* event)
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

SqlResult GoodsListWindow::readList(const SortChoice& sort)
{
    return goodsList(m_services.db.main(), sort);
}

void GoodsListWindow::reload()
{
    ListEditWindow::reload();
    // Must follow the base reload: the model refuses a title for a column it does not have yet,
    // and column 3 exists only once a query is loaded.
    setTitles(*m_goods);
}

void GoodsListWindow::addGoods()
{
    const GoodsEntry entry{m_name->text(), m_code->text(), m_price->value(), m_threshold->value(),
                           m_category->currentText()};
    // The leading :: is needed because the member of the same name hides the free function.
    const GoodsAddResult result = ::addGoods(m_services.db.main(), entry, m_services.messages);
    if (result.outcome != OperationOutcome::Committed) {
        if (result.text == GoodsText::emptyName)
            m_name->setFocus();
        return;
    }
    reload();
    // The sort order decides where the row lands, so it is looked up by its ID in the reloaded
    // model.
    selectGridRow(*m_grid, gridRowWith(*m_goods, QStringLiteral("ID"), result.goodsId));
    // After a replacement the fields stay as typed. After a new item only name and price are
    // emptied, so code, threshold and category carry over to the next entry.
    if (result.replaced)
        return;
    m_name->clear();
    m_price->setValue(0);
    m_name->setFocus();
}

void GoodsListWindow::stockIn()
{
    const GoodsStockIn stockIn{currentKey(), m_quantity->value(), m_cost->value()};
    const ListResult result = ::stockInGoods(m_services.db.main(), stockIn, m_services.session.operatorTag(),
                                             m_services.clock, m_services.messages);
    if (result.outcome != OperationOutcome::Committed)
        return;
    reload();
    // The unit cost stays for the next stock-in.
    m_quantity->setValue(0);
}

void GoodsListWindow::deleteSelectedGoods()
{
    const ListResult result = ::deleteGoods(m_services.db.main(), currentKey(), m_services.messages);
    if (result.outcome == OperationOutcome::Committed)
        reload();
}

void GoodsListWindow::printStockList()
{
    std::vector<GridPrintColumn> columns;
    // Starts at 1 to leave column 0 off the paper: a model of 8 columns prints columns 1 to 7.
    for (int column = 1; column < m_goods->columnCount(); ++column)
        columns.push_back({column, false});
    // An empty string from the preview means success; other text is shown to the user.
    if (const QString error = m_services.gridPrinter.preview(*m_goods, columns, printSettings()); !error.isEmpty())
        m_services.messages.info(error);
}
