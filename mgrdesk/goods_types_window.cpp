#include "mgrdesk/goods_types_window.h"

#include "mgrdesk/goods_types.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "schema/database.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The list's palette, colour values (blue-green-red) as the tool stores them.
constexpr quint32 kEvenRow = 16773345;
constexpr SelectedCellColours kSelectedCell{13759228, kSelectedTextColour};

}  // namespace

GoodsTypesWindow::GoodsTypesWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_types(services.db.main(), goodsTypeList()),
      m_grid(queryGrid(this, "typeGrid", m_types)),
      m_type(lineEdit(this, "typeEdit"))
{
    setWindowTitle(QStringLiteral("商品类型设置"));
    setWindowFlag(Qt::Tool);
    resize(380, 420);
    m_grid->setItemDelegate(new RowColourDelegate(m_grid, kEvenRow, kSelectedCell));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_types.setCurrentRow(current.isValid() ? current.row() : -1); });

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("商品类别：     "), this));
    field->addWidget(m_type, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(field);
    layout->addLayout(buttonRow(this, {{"addButton", QStringLiteral(" 增加 &A"), [this] { add(); }},
                                       {"deleteButton", QStringLiteral("  删除 &D"), [this] { remove(); }},
                                       {"closeButton", QStringLiteral(" 关闭 &C"), [this] { close(); }}}));
}

void GoodsTypesWindow::readTypes()
{
    if (const QString error = m_types.reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("goods types"), error);
    hideGridField(*m_grid, QStringLiteral("rid"));
    selectGridRow(*m_grid, m_types.currentRow());
}

void GoodsTypesWindow::showLogic()
{
    readTypes();
    m_type->clear();
    m_type->setFocus();
}

void GoodsTypesWindow::add()
{
    const GoodsTypeResult result = addGoodsType(m_services.db.main(), m_type->text());
    if (result.outcome == OperationOutcome::Failed) {
        reportDatabaseFailure(m_services.messages, result.step, result.text);
    } else {
        if (result.outcome == OperationOutcome::Committed) {
            readTypes();
            m_type->clear();
        }
        m_services.messages.info(result.text);
    }
    m_type->setFocus();
}

void GoodsTypesWindow::remove()
{
    if (m_types.currentRow() < 0)
        return;  // an empty list: nothing to delete
    const GoodsTypeResult result = deleteGoodsType(m_services.db.main(), m_types.currentKey());
    if (result.outcome == OperationOutcome::Failed)
        reportDatabaseFailure(m_services.messages, result.step, result.text);
    readTypes();
}

void GoodsTypesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
