#include "memberdesk/card_types_window.h"

#include "memberdesk/member_cards.h"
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

// staffdesk's palette: light blue even rows, the selected cell pale yellow with red text.
constexpr quint32 kEvenRow = 0xFFF0E1;
constexpr SelectedCellColours kSelectedCell{0xD1F2FC, 0x0000FF};

}  // namespace

CardTypesWindow::CardTypesWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_types(services.db.main(), cardTypeList()),
      m_grid(queryGrid(this, "typeGrid", m_types)),
      m_type(lineEdit(this, "typeEdit"))
{
    setWindowTitle(QStringLiteral("会员类型设置"));
    resize(420, 460);
    m_grid->setItemDelegate(new RowColourDelegate(m_grid, kEvenRow, kSelectedCell));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_types.setCurrentRow(current.isValid() ? current.row() : -1); });

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("会员卡类型：     "), this));
    field->addWidget(m_type, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(field);
    layout->addLayout(buttonRow(this, {{"addButton", QStringLiteral(" 增加 &A"), [this] { add(); }},
                                       {"deleteButton", QStringLiteral("  删除 &D"), [this] { remove(); }},
                                       {"closeButton", QStringLiteral(" 关闭 &C"), [this] { close(); }}}));
}

void CardTypesWindow::readTypes()
{
    if (const QString error = m_types.reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("card types"), error);
    hideGridField(*m_grid, QStringLiteral("rid"));
    selectGridRow(*m_grid, m_types.currentRow());
}

void CardTypesWindow::showLogic()
{
    readTypes();
    m_type->clear();
    m_type->setFocus();
}

void CardTypesWindow::add()
{
    const CardResult result = addCardType(m_services.db.main(), m_type->text());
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

void CardTypesWindow::remove()
{
    if (m_types.currentRow() < 0)
        return;  // an empty list: nothing to delete
    const CardResult result = deleteCardType(m_services.db.main(), m_types.currentKey().toLongLong());
    if (result.outcome == OperationOutcome::Failed)
        reportDatabaseFailure(m_services.messages, result.step, result.text);
    readTypes();
}

void CardTypesWindow::closeLogic()
{
    if (closed)
        closed();
}

void CardTypesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
