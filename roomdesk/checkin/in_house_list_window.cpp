/*
 * Shows the stays in house in a sortable grid and prints that grid. The window, the sort and the
 * printout share one BoardView, so a printout is made from the same model the operator sees. Each
 * showing runs the fee monitor first, then rereads the view and selects the first row. The rid
 * column stays in the model but is kept out of both the grid and the print.
 */
#include "roomdesk/checkin/in_house_list_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/grid_sort.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/stay_views.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("在住客人列表");


GridPrintSettings printSettings()
{
    GridPrintSettings settings;
    settings.title = QStringLiteral("在住客人查询");
    // The percent names are placeholders in the text handed to the printer; nothing here replaces
    // them with numbers.
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    settings.orientation = GridPrintSettings::Orientation::Landscape;
    return settings;
}

}  // namespace

InHouseListWindow::InHouseListWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_messages(services.messages),
      m_printer(services.gridPrinter)
{
    setWindowTitle(kCaption);
    m_stays = new BoardView(services.db.main(), inHouseListView(), {}, this);
    m_grid = queryGrid(this, "stayGrid", *m_stays);
    // The title click reorders the model itself rather than just the grid. The rid column is
    // hidden again afterwards, as it is after each reread, and this happens even when the sort
    // failed and was reported.
    installTitleClickSort(*m_grid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_stays->sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_messages, "in-house list sort", error);
        hideGridField(*m_grid, QStringLiteral("rid"));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow(this, {{"printButton", QStringLiteral("    打印列表"), [this] { printList(); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}}));
    setFixedSize(1000, 600);
}

void InHouseListWindow::showLogic()
{
    // Before the read, so the list shows the fees and marks as of now.
    if (m_services.feeMonitorPass)
        m_services.feeMonitorPass();
    reread();
    selectGridRow(*m_grid, 0);
    m_grid->setFocus();
}

void InHouseListWindow::reread()
{
    if (const QString error = m_stays->reread(); !error.isEmpty())
        reportDatabaseFailure(m_messages, "in-house list", error);
    // Done after a failed read too, so the row id does not show up in whatever the grid still
    // displays.
    hideGridField(*m_grid, QStringLiteral("rid"));
}

void InHouseListWindow::printList()
{
    std::vector<GridPrintColumn> columns;
    // The column numbers are the model's own, so leaving out rid makes a gap in the list rather
    // than renumbering the columns: with rid at 0, the printed ones start at 1.
    for (int column = 0; column < m_stays->columnCount(); ++column)
        if (column != m_stays->fieldIndex(QStringLiteral("rid")))
            columns.push_back({column, false});
    // The error text is shown to the operator as it comes, not through reportDatabaseFailure as
    // for the reads above.
    if (const QString error = m_printer.preview(*m_stays, columns, printSettings()); !error.isEmpty())
        m_messages.info(error);
}

void InHouseListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
