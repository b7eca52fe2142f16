/*
 * Joins a fixed SELECT with a criteria filter, shows the rows in a grid and reports failed reads
 * through the message service. FilteredGrid remembers the last filter and sort; show, showAfresh,
 * reshow and a title click all end in showOrdered, which does the one read, and the callers then
 * decide which row becomes current. The key field is hidden in the view but stays in the model, so
 * a row can be found again after a reread. PeriodInputs and the free functions serve the inputs
 * from which criteria are made.
 */
#include "mgrdesk/query_panel_widget.h"

#include "platform/database_failure.h"
#include "platform/grid_printer.h"
#include "platform/grid_sort.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "roomdesk/access/module_services.h"
#include "roomdesk/core/staff_lookup.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>

namespace {

// The stock grids' selected cell: 10870780 with red text.
constexpr SelectedCellColours kSelectedCell{10870780, 255};
const QString kKeyField = QStringLiteral("rid");

}  // namespace

// Members are initialised in the header's declaration order: m_order copies m_ownOrder once the
// argument has been moved there, and the view is built on a finished model. The sort handler
// captures this, so a FilteredGrid must stay at its address while its view lives.
FilteredGrid::FilteredGrid(QWidget* parent, const char* name, ModuleServices& services, const char* select,
                           std::optional<SortChoice> order, FilteredGridLook look)
    : m_services(services),
      m_select(select),
      m_ownOrder(std::move(order)),
      m_order(m_ownOrder),
      m_model(services.db.main(), {select, m_ownOrder, kKeyField, {}}),
      m_view(queryGrid(parent, name, m_model))
{
    if (look.evenRow)
        m_view->setItemDelegate(new RowColourDelegate(m_view, *look.evenRow, kSelectedCell));
    else
        m_view->setItemDelegate(new QStyledItemDelegate(m_view));
    if (look.titleSort)
        installTitleClickSort(*m_view, services.session.sortAscending,
                              [this](int, const SortChoice& choice) {
                                  m_order = choice;
                                  showOrdered(m_order);
                              });
}

bool FilteredGrid::show(const CriteriaFilter& filter)
{
    m_filter = filter;
    const bool shown = showOrdered(m_order);
    selectGridRow(*m_view, 0);
    return shown;
}

bool FilteredGrid::showAfresh(const CriteriaFilter& filter)
{
    // Forgets the sort of a title click first, because show() reads in whatever order m_order
    // holds.
    m_order = m_ownOrder;
    return show(filter);
}

bool FilteredGrid::reshow()
{
    // Taken before the read, since afterwards another row may stand at the current position.
    const QVariant key = current(kKeyField);
    const bool shown = showOrdered(m_order);
    const Result<int> found = key.isValid() ? m_model.locate(kKeyField, key) : Result<int>{-1, QString()};
    if (!found.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("query grid read"), found.error);
    // With no key to look for the row is -1, and a negative row falls back to the first; a key
    // found at row 7 makes row 7 current.
    selectGridRow(*m_view, found.value < 0 ? 0 : found.value);
    return shown;
}

bool FilteredGrid::showOrdered(const std::optional<SortChoice>& order)
{
    // The statement and the bound values come from the same m_filter, so the values fit the
    // criteria added to the text.
    const QString error = m_model.relist(m_filter.applyTo(m_select), order, m_filter.values());
    hideGridField(*m_view, kKeyField);
    if (!error.isEmpty()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("query grid read"), error);
        return false;
    }
    // Times and names read whole.
    fitGridColumns(*m_view);
    return true;
}

QVariant FilteredGrid::current(const QString& field) const
{
    return m_model.value(currentGridRow(*m_view), field);
}

void FilteredGrid::selectLast()
{
    selectGridRow(*m_view, m_model.rowCount() - 1);
}

void FilteredGrid::print(const QString& title)
{
    GridPrintSettings settings;
    settings.title = title;
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerLeft = QStringLiteral("打印日期: %Date %Time");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    std::vector<GridPrintColumn> columns;
    // Goes by what is hidden, not by a fixed index, so it relies on showOrdered having hidden the
    // key field.
    for (int column = 0; column < m_model.columnCount(); ++column)
        if (!m_view->isColumnHidden(column))
            columns.push_back({column, false});
    if (const QString error = m_services.gridPrinter.preview(m_model, columns, settings); !error.isEmpty())
        m_services.messages.info(error);
}

PeriodInputs::PeriodInputs(QWidget* parent, const char* namePrefix)
{
    // Object names are the prefix plus the part: "sale" gives "saleFromDate", "saleFromTime" and
    // so on.
    const QString prefix = QString::fromUtf8(namePrefix);
    auto date = [&](const char* part) {
        auto* edit = named(new QDateEdit(parent), prefix + QString::fromUtf8(part));
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        return edit;
    };
    auto time = [&](const char* part) {
        auto* edit = named(new QTimeEdit(parent), prefix + QString::fromUtf8(part));
        edit->setDisplayFormat(QStringLiteral("H:mm:ss"));
        return edit;
    };
    m_fromDate = date("FromDate");
    m_fromTime = time("FromTime");
    m_toDate = date("ToDate");
    m_toTime = time("ToTime");
}

void PeriodInputs::reset(const QDate& today)
{
    m_fromDate->setDate(today);
    m_toDate->setDate(today);
    m_fromTime->setTime(kCriteriaStartTime);
    m_toTime->setTime(kCriteriaEndTime);
}

CriteriaPeriod PeriodInputs::period() const
{
    return {criteriaMoment(m_fromDate->date(), m_fromTime->time()), criteriaMoment(m_toDate->date(), m_toTime->time())};
}

// Takes five columns: from column 1 on, the inputs stand in 1, 2, 4 and 5 and the label in 3.
void PeriodInputs::addTo(QGridLayout& layout, int row, int column)
{
    layout.addWidget(m_fromDate, row, column);
    layout.addWidget(m_fromTime, row, column + 1);
    layout.addWidget(new QLabel(QStringLiteral("至"), m_fromDate->parentWidget()), row, column + 2);
    layout.addWidget(m_toDate, row, column + 3);
    layout.addWidget(m_toTime, row, column + 4);
}

// Defined here so that whenChecked() in the header needs QCheckBox only as a forward declaration.
bool isChecked(const QCheckBox& box) { return box.isChecked(); }

void fillChoices(QComboBox& box, const Result<QStringList>& items, ModuleServices& services, const char* step)
{
    // A failure does not return early: the list is still cleared and refilled from items.value,
    // and index -1 leaves nothing selected if that is empty.
    if (!items.ok())
        reportDatabaseFailure(services.messages, QString::fromUtf8(step), items.error);
    box.clear();
    box.addItems(items.value);
    box.setCurrentIndex(items.value.isEmpty() ? -1 : 0);
}

void replaceStaffNumber(QLineEdit& field, ModuleServices& services)
{
    const Result<std::optional<QString>> name = staffNameByNumber(services.db.main(), field.text());
    if (!name.ok()) {
        reportDatabaseFailure(services.messages, QStringLiteral("handler lookup"), name.error);
        return;
    }
    // A text that matches no staff number stays as typed, so a name can be entered directly.
    if (name.value)
        field.setText(*name.value);
}
