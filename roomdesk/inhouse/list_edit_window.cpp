/*
 * Keeps one sorted list in a grid for derived windows, which supply the rows through readList.
 * listGrid has to run before the other list methods, since they use the model or grid it stores. A
 * title click changes m_sort and calls reload, while showList first restores the list's own order;
 * reload is virtual, so both go through a derived window's version.
 */
#include "roomdesk/inhouse/list_edit_window.h"

#include "platform/database_failure.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

// m_sort copies from m_shape because the parameter has been moved from by then; this relies on the
// class declaring m_shape before m_sort.
ListEditWindow::ListEditWindow(DeskServices& services, const QString& title, ListShape shape, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_shape(std::move(shape)), m_sort(m_shape.ownOrder)
{
    setWindowTitle(title);
}

QTableView* ListEditWindow::listGrid(const char* name, QSqlQueryModel& model)
{
    m_model = &model;
    m_grid = queryGrid(this, name, model);
    installTitleClickSort(*m_grid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_sort = choice;
        reload();
    });
    return m_grid;
}

void ListEditWindow::layOutBesideList(std::initializer_list<std::pair<const char*, QWidget*>> fields,
                                      QHBoxLayout* buttons)
{
    auto* grid = new QGridLayout;
    for (const auto& [caption, field] : fields) {
        // Read once per field: adding the caption can grow the grid, and a second read would then
        // put the field a row lower.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(field, row, 1);
    }
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(m_grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void ListEditWindow::reload()
{
    // Taken before the query replaces the rows; a row number would point at another record after a
    // new sort.
    const QVariant current = gridValue(*m_model, currentGridRow(*m_grid), m_shape.keyField);
    if (const QString error = showGridQuery(*m_model, readList(m_sort)); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, m_shape.step, error);
    hideGridField(*m_grid, m_shape.keyField);
    if (current.isValid())
        selectGridRow(*m_grid, gridRowWith(*m_model, m_shape.keyField, current));
}

void ListEditWindow::showList()
{
    m_sort = m_shape.ownOrder;
    reload();
    // Overrides the row that reload has just kept by its key.
    selectGridRow(*m_grid, 0);
}

std::optional<qint64> ListEditWindow::currentKey() const
{
    const QVariant key = gridValue(*m_model, currentGridRow(*m_grid), m_shape.keyField);
    if (!key.isValid())
        return std::nullopt;
    return key.toLongLong();
}

void ListEditWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
