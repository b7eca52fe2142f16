/*
 * Shows a keyed list in a grid and lets the user add a name or delete the current row. The window
 * handles the display only: the derived class's addName() and removeName() do the writing and
 * return an outcome that decides what is shown and whether the list is read again. The model's
 * current row follows the grid's selection, and a delete takes its key from there. The list is
 * first filled in showLogic(), not in the constructor.
 */
#include "roomdesk/access/name_list_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "schema/database.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

NameListWindow::NameListWindow(ModuleServices& services, const KeyedQuery& list, const NameListLook& look,
                               QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_logLabel(look.logLabel),
      m_types(services.db.main(), list),
      m_grid(queryGrid(this, "typeGrid", m_types)),
      m_type(lineEdit(this, "typeEdit"))
{
    setWindowTitle(look.title);
    if (look.toolWindow)
        setWindowFlag(Qt::Tool);
    resize(look.size);
    m_grid->setItemDelegate(new RowColourDelegate(m_grid, look.evenRow, look.selectedCell));
    // Connected after queryGrid() has given the grid its model, since the selection model belongs
    // to that pairing. An invalid index becomes -1, the value remove() tests for.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_types.setCurrentRow(current.isValid() ? current.row() : -1); });

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(look.fieldLabel, this));
    field->addWidget(m_type, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(field);
    layout->addLayout(buttonRow(this, {{"addButton", QStringLiteral(" 增加 &A"), [this] { add(); }},
                                       {"deleteButton", QStringLiteral("  删除 &D"), [this] { remove(); }},
                                       {"closeButton", QStringLiteral(" 关闭 &C"), [this] { close(); }}}));
}

void NameListWindow::readTypes()
{
    // A failed read is reported, and the grid is still brought in line with what the model holds.
    if (const QString error = m_types.reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, m_logLabel, error);
    hideGridField(*m_grid, QStringLiteral("rid"));
    // Puts the grid back on the model's own current row after the read.
    selectGridRow(*m_grid, m_types.currentRow());
}

void NameListWindow::showLogic()
{
    readTypes();
    m_type->clear();
    m_type->setFocus();
}

void NameListWindow::add()
{
    // The text goes to addName() exactly as typed, even when empty; judging it is the derived
    // class's task.
    const NameListChange result = addName(m_type->text());
    if (result.outcome == OperationOutcome::Failed) {
        reportDatabaseFailure(m_services.messages, result.step, result.text);
    } else {
        // Only a committed add re-reads the list and empties the field. After a refusal or a
        // failure the typed name stays for correction.
        if (result.outcome == OperationOutcome::Committed) {
            readTypes();
            m_type->clear();
        }
        m_services.messages.info(result.text);
    }
    m_type->setFocus();
}

void NameListWindow::remove()
{
    if (m_types.currentRow() < 0)
        return;  // an empty list: nothing to delete
    const NameListChange result = removeName(m_types.currentKey());
    if (result.outcome == OperationOutcome::Failed)
        reportDatabaseFailure(m_services.messages, result.step, result.text);
    // Read again whatever the outcome, so the grid shows the stored rows even after a failed
    // delete.
    readTypes();
}

void NameListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
