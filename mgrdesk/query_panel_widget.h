#pragma once
// What mgrdesk's query windows share: the grid over a table filtered by the checked criteria
// (counted with COUNT(*), read a page at a time as it scrolls with no statement left open,
// sorted by a title click, printed with the page texts of the stock prints), and the inputs
// of a time criterion.

#include "mgrdesk/criteria_filter.h"
#include "platform/grid_sort.h"
#include "platform/keyed_ledger_model.h"
#include "schema/result.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ModuleServices;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QGridLayout;
class QTableView;
class QTimeEdit;
class QWidget;

struct FilteredGridLook {
    // Even rows' colour (a Delphi colour value); none: no row colours at all.
    std::optional<quint32> evenRow;
    bool titleSort = true;
};

class FilteredGrid {
public:
    // select: a named constant SELECT "rid" (or "ID" AS "rid"), … FROM …, without WHERE;
    // order: the order of a new filter (none: table order).
    FilteredGrid(QWidget* parent, const char* name, ModuleServices& services, const char* select,
                 std::optional<SortChoice> order, FilteredGridLook look);

    // Shows the filter's rows from the first, in the grid's order (the last title click's,
    // else its own); a failure is reported and the rows stay. False on failure.
    bool show(const CriteriaFilter& filter);
    // The same in the grid's own order, as at a window's opening.
    bool showAfresh(const CriteriaFilter& filter);
    // The same filter read again, the current row kept by its key.
    bool reshow();
    // The rows of the last show.
    qint64 rows() const { return m_model.rowCount(); }
    QTableView* view() const { return m_view; }
    KeyedLedgerModel& model() { return m_model; }
    // The current row's field; invalid when the grid is empty.
    QVariant current(const QString& field) const;
    // Makes the last row current.
    void selectLast();
    // The print preview of the rows shown, the key column left out.
    void print(const QString& title);

private:
    bool showOrdered(const std::optional<SortChoice>& order);

    ModuleServices& m_services;
    const char* m_select;
    std::optional<SortChoice> m_ownOrder;
    std::optional<SortChoice> m_order;
    CriteriaFilter m_filter;
    KeyedLedgerModel m_model;
    QTableView* m_view;
};

// A time criterion's inputs: start date and time, "至", end date and time.
class PeriodInputs {
public:
    PeriodInputs(QWidget* parent, const char* namePrefix);
    // Both dates today, the times 00:00:01 and 23:59:59.
    void reset(const QDate& today);
    CriteriaPeriod period() const;
    // The four inputs and "至" from the column on, in the layout's row.
    void addTo(QGridLayout& layout, int row, int column);

private:
    QDateEdit* m_fromDate;
    QTimeEdit* m_fromTime;
    QDateEdit* m_toDate;
    QTimeEdit* m_toTime;
};

// The criterion's value while its box is checked.
bool isChecked(const QCheckBox& box);
template <typename T>
std::optional<T> whenChecked(const QCheckBox& box, T value)
{
    return isChecked(box) ? std::optional<T>(std::move(value)) : std::nullopt;
}

// Fills a list in the items' order, the first selected; a failed read is reported.
void fillChoices(QComboBox& box, const Result<QStringList>& items, ModuleServices& services, const char* step);

// Enter in a handler field: a staff number typed there becomes that employee's name.
void replaceStaffNumber(QLineEdit& field, ModuleServices& services);
