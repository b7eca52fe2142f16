#pragma once
// The shape every record query shares: criteria, buttons and the grid made from its
// definition; the rows of the last query kept while the window is hidden; opening by the
// member's rules; title-click sorting with the desk's one direction toggle; the grid printed.
// A member is a definition, plus code only where the data cannot say it.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"
#include "roomdesk/reports/record_query.h"

#include <map>
#include <optional>

class KeyedLedgerModel;
class QAbstractButton;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimeEdit;
class QVBoxLayout;
struct DeskServices;
struct RowButton;

class RecordQueryWindow : public DeskWindow {
    Q_OBJECT
public:
    // The inputs of one criterion; those it has not are null.
    struct Controls {
        QAbstractButton* gate = nullptr;
        QDateEdit* fromDate = nullptr;
        QTimeEdit* fromTime = nullptr;
        QDateEdit* toDate = nullptr;
        QTimeEdit* toTime = nullptr;
        QSpinBox* number = nullptr;
        QLineEdit* edit = nullptr;
        QComboBox* list = nullptr;
    };

    RecordQueryWindow(DeskServices& services, RecordQuery::QueryDef def, QWidget* parent = nullptr);
    ~RecordQueryWindow() override;

    const RecordQuery::QueryDef& definition() const { return m_def; }
    KeyedLedgerModel& rows() { return *m_rows; }
    QTableView& grid() { return *m_grid; }
    // By the criterion's caption.
    Controls& controls(const QString& caption);
    RecordQuery::Entries entries() const;
    const RecordQuery::Filter& filter() const { return m_filter; }
    std::optional<SortChoice> sort() const { return m_sort; }

public slots:
    // The button of that object name.
    void runAction(const QString& name);
    void printList();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;
    // After the rows were read: what a member shows beside them.
    virtual void rowsShown() {}
    // Room under the grid for a member's own widgets.
    QVBoxLayout& extraArea() { return *m_extra; }
    // A member's own button, first in the row of the print and return buttons.
    QPushButton* addRowButton(const RowButton& button);
    DeskServices& services() { return m_services; }
    // Shows the rows of the filter in the order given; false (reported) when the read failed.
    bool showRows(const RecordQuery::Filter& filter, const std::optional<SortChoice>& sort);
    // The settings of a print; a member may change them for one print.
    virtual GridPrintSettings printSettings() { return m_def.print; }

private:
    QWidget* buildCriteria();
    void fillLists();
    void resetInputs();
    void lookUpSigningUnit();

    DeskServices& m_services;
    RecordQuery::QueryDef m_def;
    KeyedLedgerModel* m_rows = nullptr;
    QTableView* m_grid = nullptr;
    QVBoxLayout* m_extra = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    std::map<QString, Controls> m_controls;
    RecordQuery::Filter m_filter;
    std::optional<SortChoice> m_sort;
    bool m_lookingUp = false;
};
