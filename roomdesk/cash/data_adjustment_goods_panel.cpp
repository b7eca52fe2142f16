// The goods group of the fee page of "营业性数据调整" and its goods list: lines of the current
// settled room staged in memory (GoodsLineStaging) until the group's button commits them.

#include "roomdesk/cash/data_adjustment_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/text_format.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/amounts.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The column order is fixed by position: showGoods builds its six texts in this same sequence, so
// a title moved here must be moved there too.
const QStringList kLineTitles{QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("所属部门"),
                              QStringLiteral("消费价格"), QStringLiteral("消费金额"), QStringLiteral("消费日期")};

}  // namespace

// Builds the left half of the goods row on the fee page: the stored goods fee, the total after
// adjustment and the grid of lines. The grid's model is a plain in-memory one that showGoods fills
// from m_goods; nothing here reads the database.
QWidget* DataAdjustmentWindow::goodsGroup(QWidget* page)
{
    auto* group = new QGroupBox(QStringLiteral("房间消费商品调整"), page);
    m_goodsOld = lineEdit(group, "goodsOldEdit");
    m_goodsOld->setReadOnly(true);
    m_goodsTotal = named(new QLabel(group), QStringLiteral("goodsTotalLabel"));
    m_goodsLines = new QStandardItemModel(this);
    m_goodsLines->setHorizontalHeaderLabels(kLineTitles);
    m_goodsLineGrid = queryGrid(group, "goodsLineGrid", *m_goodsLines);
    m_goodsLineGrid->setWordWrap(false);
    // With six titles this is column 5, the consumption date, which needs more room than the other
    // columns.
    m_goodsLineGrid->setColumnWidth(int(kLineTitles.size()) - 1, 140);
    auto* figures = new QHBoxLayout;
    figures->addWidget(new QLabel(QStringLiteral("原房间商品费："), group));
    figures->addWidget(m_goodsOld);
    figures->addWidget(new QLabel(QStringLiteral("调整后费用："), group));
    figures->addWidget(m_goodsTotal, 1);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(figures);
    layout->addWidget(m_goodsLineGrid, 1);
    layout->addLayout(buttonRow(this, {{"goodsAddButton", QStringLiteral("  增 加"), [this] { openGoodsList(); }},
                                       {"goodsRemoveButton", QStringLiteral("  删 除"), [this] { removeGoodsLine(); }},
                                       {"goodsAdjustButton", QStringLiteral("    调    整   "),
                                        [this] { commitGoods(); }}}));
    return group;
}

// Builds the list goods are picked from. It starts hidden and openGoodsList shows it, so the goods
// group has the row to itself until then.
QWidget* DataAdjustmentWindow::goodsPanel()
{
    m_goodsPanel = named(new QGroupBox(QStringLiteral("房间商品列表"), this), QStringLiteral("goodsPanel"));
    m_goodsList = new QSqlQueryModel(this);
    m_goodsListGrid = queryGrid(m_goodsPanel, "goodsListGrid", *m_goodsList);
    connect(m_goodsList, &QAbstractItemModel::modelReset, m_goodsListGrid,
            [this] { hideGridField(*m_goodsListGrid, QStringLiteral("ID")); });
    // The price follows the goods item picked, by click or by keys, so the line staged never
    // carries another item's price; a typed price stands until another pick.
    auto takePrice = [this](const QModelIndex& index) {
        if (index.isValid())
            m_goodsPrice->setValue(gridValue(*m_goodsList, index.row(), QStringLiteral("价格")).toDouble());
    };
    connect(m_goodsListGrid, &QTableView::clicked, this, takePrice);
    connect(m_goodsListGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, takePrice);
    m_goodsQuantity = wholeNumberBox(m_goodsPanel, "goodsQuantityBox", 0, kQuantityLimit);
    m_goodsPrice = moneyBox(m_goodsPanel, "goodsPriceBox", 0);
    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("数  量:"), m_goodsPanel), 0, 0);
    entry->addWidget(m_goodsQuantity, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("商品单价:"), m_goodsPanel), 1, 0);
    entry->addWidget(m_goodsPrice, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("元"), m_goodsPanel), 1, 2);
    auto* layout = new QVBoxLayout(m_goodsPanel);
    layout->addWidget(m_goodsListGrid, 1);
    layout->addLayout(entry);
    layout->addLayout(buttonRow(this, {{"goodsStageButton", QStringLiteral("加入列表"), [this] { stageGoods(); }},
                                       {"goodsCloseButton", QStringLiteral("关 闭"), [this] { closeGoodsList(); }}}));
    m_goodsPanel->hide();
    return m_goodsPanel;
}

// Rebuilds the grid from m_goods, which is the source; the model is a copy for display. Grid row n
// therefore stands for shown line n, and removeGoodsLine relies on that when it passes the grid's
// row to the staging.
void DataAdjustmentWindow::showGoods()
{
    // Removing the rows keeps the column titles, which clear() on the model would drop as well.
    m_goodsLines->removeRows(0, m_goodsLines->rowCount());
    for (const ShownGoodsLine& line : m_goods.shownLines()) {
        QList<QStandardItem*> items;
        for (const QString& text : {line.goodsName, numberText(line.quantity), line.store, numberText(line.price),
                                    numberText(line.amount), line.consumedAt})
            items << new QStandardItem(text);
        m_goodsLines->appendRow(items);
    }
    selectGridRow(*m_goodsLineGrid, 0);
    m_goodsTotal->setText(m_goods.totalText());
}

// Reads the goods anew at each opening, then shows the panel only if the signed bill check lets
// the room through and there is something to pick. Without a current room the check is skipped and
// the panel still opens, but stageGoods then does nothing.
void DataAdjustmentWindow::openGoodsList()
{
    if (const QString error = showGridQuery(*m_goodsList, readStagingGoods(m_services.db.main())); !error.isEmpty()) {
        reportDatabaseFailure(m_services.messages, "goods list", error);
        return;
    }
    if (m_goods.lineKey() && refuseWrittenOffSigned(m_services.db.main(), m_goods.stayNumber(), m_services.messages))
        return;
    if (m_goodsList->rowCount() == 0) {
        m_services.messages.info(GoodsLineText::noGoods);
        return;
    }
    // With no row picked the current row is negative, so the first row is taken; it exists because
    // the empty list has returned above.
    const int row = std::max(currentGridRow(*m_goodsListGrid), 0);
    selectGridRow(*m_goodsListGrid, row);
    // Set by hand, because selecting a row that is already current emits no change and takePrice
    // would not run.
    m_goodsPrice->setValue(gridValue(*m_goodsList, row, QStringLiteral("价格")).toDouble());
    m_goodsQuantity->setValue(1);
    m_goodsPanel->show();
}

// Adds the picked goods to the lines in memory, at the price and quantity in the boxes. A refusal
// comes back as text and is shown; the panel stays open for the next item.
void DataAdjustmentWindow::stageGoods()
{
    if (!m_goods.lineKey())
        return;
    const int row = std::max(currentGridRow(*m_goodsListGrid), 0);
    if (const QString refusal = m_goods.add(gridValue(*m_goodsList, row, QStringLiteral("商品名称")).toString(),
                                            gridValue(*m_goodsList, row, QStringLiteral("所属部门")).toString(),
                                            m_goodsPrice->value(), m_goodsQuantity->value());
        !refusal.isEmpty())
        m_services.messages.info(refusal);
    showGoods();
}

void DataAdjustmentWindow::closeGoodsList()
{
    m_goodsPanel->hide();
}

// Takes the current grid line out of the staging after the same signed bill check as
// openGoodsList; the database is untouched until commitGoods.
void DataAdjustmentWindow::removeGoodsLine()
{
    if (m_goods.lineKey() && refuseWrittenOffSigned(m_services.db.main(), m_goods.stayNumber(), m_services.messages))
        return;
    m_goods.remove(currentGridRow(*m_goodsLineGrid));
    showGoods();
}

// Hands the staged lines to one transaction, with the remark of the fee page. A failure closes the
// window, a refusal keeps the staged lines so the user can correct the input and press again, and
// a commit starts over from the stored data.
void DataAdjustmentWindow::commitGoods()
{
    if (!m_goods.lineKey())
        return;
    m_goodsPanel->hide();
    const AdjustmentResult result = CommitGoodsLines(m_services.db.main(), m_goods, m_feeRemark->text(), context());
    if (result.outcome == OperationOutcome::Failed) {
        host().close(*this);
        return;
    }
    if (result.outcome != OperationOutcome::Committed)
        return;
    // Emptied before the reread: roomChanged keeps staged lines of the same room, so with these
    // still in place the grid would go on showing them instead of what was just stored.
    m_goods = GoodsLineStaging();
    rereadRooms();
}
