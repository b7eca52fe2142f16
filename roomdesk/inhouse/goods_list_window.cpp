#include "roomdesk/inhouse/goods_list_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/message_service.h"
#include "platform/row_colour_delegate.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/goods_list.h"
#include "roomdesk/settings/settings_grid.h"
#include "schema/database.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column titles where they differ from the field.
void setTitles(QSqlQueryModel& model)
{
    model.setHeaderData(3, Qt::Horizontal, QStringLiteral("商品类别"));
}

}  // namespace

GoodsListWindow::GoodsListWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_sort(defaultGoodsSort())
{
    setWindowTitle(QStringLiteral("商品管理"));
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
    for (QWidget* field : {static_cast<QWidget*>(m_price), static_cast<QWidget*>(m_quantity),
                           static_cast<QWidget*>(m_cost)})
        field->installEventFilter(this);

    m_goods = new QSqlQueryModel(this);
    m_grid = settingsGrid(this, "goodsGrid", *m_goods);
    m_grid->setItemDelegate(new RowColourDelegate(m_grid, evenRowColour));
    installTitleClickSort(*m_grid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_sort = choice;
        reload();
    });

    auto* fields = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"商品名称：", m_name}, {"代码：", m_code},       {"价格：", m_price},   {"预警值：", m_threshold},
        {"商品类别：", m_category}, {"入库数量：", m_quantity}, {"成本：", m_cost},
    };
    for (const auto& [caption, field] : rows) {
        const int row = fields->rowCount();
        fields->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        fields->addWidget(field, row, 1);
    }
    QHBoxLayout* buttons =
        buttonRow(this,
                  {{"addButton", QStringLiteral("   添  加  &A"), [this] { addGoods(); }},
                   {"stockInButton", QStringLiteral("  入  库  &E"), [this] { stockIn(); }},
                   {"deleteButton", QStringLiteral("   删  除  &D"), [this] { deleteSelectedGoods(); }},
                   {"printButton", QStringLiteral("   打印库存表"), [this] { printStockList(); }},
                   {"returnButton", QStringLiteral("   返  回 &C"), [this] { close(); }}},
                  RowPlacement::Fill);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(m_grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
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
    m_sort = defaultGoodsSort();
    reload();
    selectGridRow(*m_grid, 0);
    m_name->setFocus();
}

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

void GoodsListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}

void GoodsListWindow::reload()
{
    const QVariant current = gridValue(*m_goods, currentGridRow(*m_grid), QStringLiteral("ID"));
    if (const QString error = showGridQuery(*m_goods, goodsList(m_services.db.main(), m_sort)); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "goods list", error);
    setTitles(*m_goods);
    m_grid->setColumnHidden(0, true);
    if (current.isValid())
        selectGridRow(*m_grid, gridRowWith(*m_goods, QStringLiteral("ID"), current));
}

std::optional<qint64> GoodsListWindow::currentGoods() const
{
    const QVariant id = gridValue(*m_goods, currentGridRow(*m_grid), QStringLiteral("ID"));
    if (!id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

void GoodsListWindow::addGoods()
{
    const GoodsEntry entry{m_name->text(), m_code->text(), m_price->value(), m_threshold->value(),
                           m_category->currentText()};
    const GoodsAddResult result = ::addGoods(m_services.db.main(), entry, m_services.messages);
    if (result.outcome != ListOutcome::Committed) {
        if (result.text == GoodsText::emptyName)
            m_name->setFocus();
        return;
    }
    reload();
    selectGridRow(*m_grid, gridRowWith(*m_goods, QStringLiteral("ID"), result.goodsId));
    if (result.replaced)
        return;
    m_name->clear();
    m_price->setValue(0);
    m_name->setFocus();
}

void GoodsListWindow::stockIn()
{
    const GoodsStockIn stockIn{currentGoods(), m_quantity->value(), m_cost->value()};
    const ListResult result = ::stockInGoods(m_services.db.main(), stockIn, m_services.session.operatorTag(),
                                             m_services.clock, m_services.messages);
    if (result.outcome != ListOutcome::Committed)
        return;
    reload();
    // The unit cost stays for the next stock-in.
    m_quantity->setValue(0);
}

void GoodsListWindow::deleteSelectedGoods()
{
    const ListResult result = ::deleteGoods(m_services.db.main(), currentGoods(), m_services.messages);
    if (result.outcome == ListOutcome::Committed)
        reload();
}

void GoodsListWindow::printStockList()
{
    std::vector<GridPrintColumn> columns;
    for (int column = 1; column < m_goods->columnCount(); ++column)
        columns.push_back({column, false});
    if (const QString error = m_services.gridPrinter.preview(*m_goods, columns, printSettings()); !error.isEmpty())
        m_services.messages.info(error);
}
