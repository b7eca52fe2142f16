#pragma once
// What the goods and dish sales grids share: a read-only grid in the program's row colours,
// the title-click sort on the session's one flag, and the print with the sales page texts.

#include "platform/keyed_query_model.h"

class QTableView;
class QWidget;
struct ModuleServices;

class SalesGrid {
public:
    // query: SELECT "rid", … FROM …; the rid stays hidden and unprinted.
    SalesGrid(QWidget* parent, const char* name, const char* query, ModuleServices& services);

    KeyedQueryModel& model() { return m_model; }
    QTableView* view() const { return m_view; }
    // Reads the rows again in table order; a failure is reported.
    void read();
    // The print preview titled title.
    void print(const QString& title);

private:
    ModuleServices& m_services;
    KeyedQueryModel m_model;
    QTableView* m_view;
};
