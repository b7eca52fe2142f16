#include "roomdesk/inhouse/desk_goods_list_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/desk_goods_list.h"
#include "roomdesk/settings/settings_grid.h"
#include "schema/database.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const SortChoice kTableOrder{QStringLiteral("rid"), true};

}  // namespace

DeskGoodsListWindow::DeskGoodsListWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_sort(kTableOrder)
{
    setWindowTitle(QStringLiteral("前台商品设置"));
    buildLayout();
}

void DeskGoodsListWindow::buildLayout()
{
    m_name = lineEdit(this, "nameEdit");
    m_price = moneyBox(this, "priceBox");
    m_quantity = wholeNumberBox(this, "quantityBox", -99999, 99999);
    m_department = choiceBox(this, "departmentBox", DeskGoodsText::departments);
    // Every desk goods row belongs to the desk.
    m_department->setCurrentText(DeskGoodsText::desk);
    m_department->setEnabled(false);

    m_goods = new QSqlQueryModel(this);
    m_grid = settingsGrid(this, "goodsGrid", *m_goods);
    installTitleClickSort(*m_grid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_sort = choice;
        reload();
    });

    auto* fields = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"商品名称：", m_name},
        {"价格：", m_price},
        {"入库数量：", m_quantity},
        {"商品所属部门：", m_department},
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
    setFixedSize(760, 460);
}

void DeskGoodsListWindow::showLogic()
{
    m_quantity->setValue(0);
    m_name->clear();
    m_price->setValue(0);
    m_sort = kTableOrder;
    reload();
    selectGridRow(*m_grid, 0);
    m_name->setFocus();
}

void DeskGoodsListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}

void DeskGoodsListWindow::reload()
{
    const QVariant current = gridValue(*m_goods, currentGridRow(*m_grid), QStringLiteral("rid"));
    if (const QString error = showGridQuery(*m_goods, deskGoodsList(m_services.db.main(), m_sort)); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "desk goods list", error);
    m_grid->setColumnHidden(0, true);
    if (current.isValid())
        selectGridRow(*m_grid, gridRowWith(*m_goods, QStringLiteral("rid"), current));
}

std::optional<qint64> DeskGoodsListWindow::currentGoods() const
{
    const QVariant rid = gridValue(*m_goods, currentGridRow(*m_grid), QStringLiteral("rid"));
    if (!rid.isValid())
        return std::nullopt;
    return rid.toLongLong();
}

void DeskGoodsListWindow::addGoods()
{
    const DeskGoodsEntry entry{m_name->text(), m_price->value(), m_department->currentText()};
    const ListResult result = addDeskGoods(m_services.db.main(), entry, m_services.messages);
    if (result.outcome != ListOutcome::Committed)
        return;
    m_name->clear();
    m_price->setValue(0);
    m_name->setFocus();
    reload();
    selectGridRow(*m_grid, m_goods->rowCount() - 1);
}

void DeskGoodsListWindow::stockIn()
{
    const ListResult result =
        stockInDeskGoods(m_services.db.main(), currentGoods(), m_quantity->value(), m_services.session.operatorTag(),
                         m_services.clock, m_services.messages);
    if (result.outcome != ListOutcome::Committed)
        return;
    reload();
    m_quantity->setValue(0);
}

void DeskGoodsListWindow::deleteSelectedGoods()
{
    const ListResult result = deleteDeskGoods(m_services.db.main(), currentGoods(), m_services.messages);
    if (result.outcome == ListOutcome::Committed)
        reload();
}
