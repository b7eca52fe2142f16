#pragma once
// A small program's list of names (card types, goods types): a read-only grid, one field, add
// by the typed name, delete the current row at once, close. The program's rule says what an
// add and a delete write; the window shows their texts and re-reads the list.

#include "platform/desk_window.h"
#include "platform/keyed_query_model.h"
#include "platform/row_colour_delegate.h"
#include "roomdesk/access/module_services.h"
#include "roomdesk/core/operation_outcome.h"

#include <QSize>

class QLineEdit;
class QTableView;

// What an add or a delete gives back.
struct NameListChange {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // Refused: the refusal; Committed: the success text (may be empty); Failed: the driver's text
    QString step;  // Failed: the step, for the log
};

struct NameListLook {
    QString title;
    QString fieldLabel;
    QString logLabel;  // names the list in the log of a failed read
    quint32 evenRow = 0;
    SelectedCellColours selectedCell;
    QSize size;
    bool toolWindow = false;
};

class NameListWindow : public DeskWindow {
public:
    NameListWindow(ModuleServices& services, const KeyedQuery& list, const NameListLook& look,
                   QWidget* parent = nullptr);

    KeyedQueryModel& types() { return m_types; }

protected:
    virtual NameListChange addName(const QString& name) = 0;
    virtual NameListChange removeName(const QVariant& key) = 0;

    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

    ModuleServices& m_services;

private:
    void readTypes();
    void add();
    void remove();

    QString m_logLabel;
    KeyedQueryModel m_types;
    QTableView* m_grid;
    QLineEdit* m_type;
};
