#pragma once
// What memberdesk's four grids share: the program colours, a title-click sort on the
// session's one flag (kept across re-reads by the window that owns the model), and the print
// with the page texts of the card list. The card list is read whole (KeyedQueryModel), the
// movement lists, years of rows, as the grid shows them (KeyedLedgerModel).

#include "platform/grid_sort.h"

#include <QString>
#include <QVariantList>
#include <optional>

class QDateEdit;
class QTableView;
class QWidget;
struct ModuleServices;

template <typename Model>
class MemberGrid {
public:
    MemberGrid(QWidget* parent, const char* name, Model& model, ModuleServices& services);

    QTableView* view() const { return m_view; }
    // Reads the rows again (new filter values when given), with the last title-click sort.
    // Returns the driver's text on failure.
    QString read(const std::optional<QVariantList>& filterValues = std::nullopt);
    // The print preview of every column but the key, titled title.
    void print(const QString& title);

private:
    Model& m_model;
    ModuleServices& m_services;
    QTableView* m_view;
    std::optional<SortChoice> m_sort;
};

// A date field of a query bar.
QDateEdit* queryDateEdit(QWidget* parent, const char* name);
