/*
 * Ties a table view to a keyed model for both the card list and the movement lists. Title clicks
 * go to the model and are remembered, so read() can sort again after fetching; a row selected in
 * the view becomes the model's current row, and after a read the model's row is selected in the
 * view.
 */
#include "memberdesk/member_grid_widget.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/keyed_ledger_model.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "roomdesk/access/module_services.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QTableView>
#include <type_traits>

// The callbacks capture this, so the object must stay where it was built; a copy would leave them
// pointing at the first one.
template <typename Model>
MemberGrid<Model>::MemberGrid(QWidget* parent, const char* name, Model& model, ModuleServices& services)
    : m_model(model), m_services(services), m_view(queryGrid(parent, name, model))
{
    m_view->setItemDelegate(new RowColourDelegate(m_view));
    installTitleClickSort(*m_view, services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_sort = choice;
        m_model.sortBy(choice);
        selectGridRow(*m_view, m_model.currentRow());
    });
    // An invalid index means no selection and becomes -1. Qt replaces the selection model when a
    // view gets another model, which would cut this connection.
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, m_view,
                     [this](const QModelIndex& current) { m_model.setCurrentRow(current.isValid() ? current.row() : -1); });
    // The ledger model fetches rows as they are shown, so it can fail outside read(), where no
    // return value could carry the error.
    if constexpr (std::is_same_v<Model, KeyedLedgerModel>)
        QObject::connect(&m_model, &KeyedLedgerModel::readFailed, m_view, [this](const QString& error) {
            reportDatabaseFailure(m_services.messages, QStringLiteral("movement list"), error);
        });
}

template <typename Model>
QString MemberGrid<Model>::read(const std::optional<QVariantList>& filterValues)
{
    // Values replace the filter; without them the last one is used again.
    QString error = filterValues ? m_model.refilter(*filterValues) : m_model.reread();
    // Skipped until a title has been clicked, and after a failed read, whose error must not be
    // overwritten.
    if (error.isEmpty() && m_sort)
        error = m_model.sortBy(*m_sort);
    hideGridField(*m_view, QStringLiteral("rid"));
    selectGridRow(*m_view, m_model.currentRow());
    return error;
}

template <typename Model>
void MemberGrid<Model>::print(const QString& title)
{
    GridPrintSettings settings;
    settings.title = title;
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerLeft = QStringLiteral("打印日期: %Date %Time");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    std::vector<GridPrintColumn> columns;
    // Starts at 1 to leave out the key in column 0: four columns print as 1, 2 and 3.
    for (int column = 1; column < m_model.columnCount(); ++column)
        columns.push_back({column, false});
    if (const QString error = m_services.gridPrinter.preview(m_model, columns, settings); !error.isEmpty())
        m_services.messages.info(error);
}

// The members are defined in this source file, so a further model type needs its own line here or
// it will not link.
template class MemberGrid<KeyedQueryModel>;
template class MemberGrid<KeyedLedgerModel>;

QDateEdit* queryDateEdit(QWidget* parent, const char* name)
{
    auto* edit = named(new QDateEdit(parent), name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}
