/*
 * Lets the operator add desk goods, take in stock for the selected row and delete it. The input
 * fields are read when a button is pressed and passed to the desk goods functions together with
 * the main database and the message service. Only a Committed outcome resets fields or reads the
 * list again, so a refused entry can be corrected and sent once more.
 */
#include "roomdesk/inhouse/desk_goods_list_window.h"

#include "platform/form_widgets.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/desk_goods_list.h"
#include "schema/database.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>

DeskGoodsListWindow::DeskGoodsListWindow(DeskServices& services, QWidget* parent)
    : ListEditWindow(services, QStringLiteral("前台商品设置"),
                     {{QStringLiteral("rid"), true}, QStringLiteral("rid"), "desk goods list"}, parent)
{
    buildLayout();
}

void DeskGoodsListWindow::buildLayout()
{
    m_name = lineEdit(this, "nameEdit");
    m_price = moneyBox(this, "priceBox");
    // The range goes below zero, so a stock-in entered too high can be taken back with a negative
    // quantity.
    m_quantity = wholeNumberBox(this, "quantityBox", -99999, 99999);
    m_department = choiceBox(this, "departmentBox", DeskGoodsText::departments);
    // Every desk goods row belongs to the desk.
    m_department->setCurrentText(DeskGoodsText::desk);
    // The box is preset and locked, so addGoods() passes on the desk as department.
    m_department->setEnabled(false);

    // The model is made before the grid, because listGrid() takes it by reference.
    m_goods = new QSqlQueryModel(this);
    m_grid = listGrid("goodsGrid", *m_goods);

    layOutBesideList({{"商品名称：", m_name},
                      {"价格：", m_price},
                      {"入库数量：", m_quantity},
                      {"商品所属部门：", m_department}},
                     buttonRow(this,
                               {{"addButton", QStringLiteral("   添  加  &A"), [this] { addGoods(); }},
                                {"stockInButton", QStringLiteral("  入  库  &E"), [this] { stockIn(); }},
                                {"deleteButton", QStringLiteral("   删  除  &D"), [this] { deleteSelectedGoods(); }},
                                {"returnButton", QStringLiteral("   返  回 &C"), [this] { close(); }}},
                               RowPlacement::Fill));
    setFixedSize(760, 460);
}

void DeskGoodsListWindow::showLogic()
{
    // Left-over input is cleared when the window is shown, and the focus is set last so that
    // typing starts in the name field.
    m_quantity->setValue(0);
    m_name->clear();
    m_price->setValue(0);
    showList();
    m_name->setFocus();
}

SqlResult DeskGoodsListWindow::readList(const SortChoice& sort)
{
    return deskGoodsList(m_services.db.main(), sort);
}

void DeskGoodsListWindow::addGoods()
{
    const DeskGoodsEntry entry{m_name->text(), m_price->value(), m_department->currentText()};
    const ListResult result = addDeskGoods(m_services.db.main(), entry, m_services.messages);
    if (result.outcome != OperationOutcome::Committed)
        return;
    // Name and price are emptied for the next goods; the quantity belongs to stockIn() and is left
    // alone.
    m_name->clear();
    m_price->setValue(0);
    m_name->setFocus();
    reload();
    // The last row is rowCount() - 1, so row 7 in a list of eight.
    selectGridRow(*m_grid, m_goods->rowCount() - 1);
}

void DeskGoodsListWindow::stockIn()
{
    const ListResult result =
        stockInDeskGoods(m_services.db.main(), currentKey(), m_quantity->value(), m_services.session.operatorTag(),
                         m_services.clock, m_services.messages);
    // After a refusal or failure the quantity stays in the box for another try.
    if (result.outcome != OperationOutcome::Committed)
        return;
    // The new stock is summed in the database, so the grid shows it only after this read.
    reload();
    m_quantity->setValue(0);
}

void DeskGoodsListWindow::deleteSelectedGoods()
{
    const ListResult result = deleteDeskGoods(m_services.db.main(), currentKey(), m_services.messages);
    if (result.outcome == OperationOutcome::Committed)
        reload();
}
