/*
 * Shows the rows of a fixed query in a sortable grid and sends them to the print preview. Reading
 * and sorting both go through the model, report a failure without stopping, and then hide the key
 * column again, so it is out of sight after either one.
 */
#include "mgrdesk/sales_grid_widget.h"

#include "platform/database_failure.h"
#include "platform/grid_printer.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "roomdesk/access/module_services.h"
#include "schema/database.h"

#include <QTableView>

SalesGrid::SalesGrid(QWidget* parent, const char* name, const char* query, ModuleServices& services)
    : m_services(services),
      m_model(services.db.main(), {query, {}, QStringLiteral("rid"), {}}),
      m_view(queryGrid(parent, name, m_model))
{
    // The handler captures this, so the SalesGrid must stay at its address while the view can
    // still be clicked.
    installTitleClickSort(*m_view, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_model.sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_services.messages, QStringLiteral("sales grid sort"), error);
        hideGridField(*m_view, QStringLiteral("rid"));
    });
}

void SalesGrid::read()
{
    if (const QString error = m_model.reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("sales grid read"), error);
    hideGridField(*m_view, QStringLiteral("rid"));
}

void SalesGrid::print(const QString& title)
{
    GridPrintSettings settings;
    settings.title = title;
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    std::vector<GridPrintColumn> columns;
    // Starts at 1 because column 0 is the rid; a query that selects it elsewhere would print it
    // and lose its first field.
    for (int column = 1; column < m_model.columnCount(); ++column)
        columns.push_back({column, false});
    if (const QString error = m_services.gridPrinter.preview(m_model, columns, settings); !error.isEmpty())
        m_services.messages.info(error);
}
