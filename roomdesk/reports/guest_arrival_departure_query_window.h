#pragma once
// "入店离店客人记录": guests by arrival and departure time, document, name and group; under
// them the check-in rows of the selected guest's stay.

#include "platform/grid_sort.h"
#include "roomdesk/reports/record_query_window.h"

#include <optional>

class QSqlQueryModel;

class GuestArrivalDepartureQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit GuestArrivalDepartureQueryWindow(DeskServices& services, QWidget* parent = nullptr);

    QSqlQueryModel& stayRows() { return *m_stay; }
    QTableView& stayGrid() { return *m_stayGrid; }

protected:
    void rowsShown() override;

private:
    void showStay();

    QSqlQueryModel* m_stay = nullptr;
    QTableView* m_stayGrid = nullptr;
    SortChoice m_staySort{QStringLiteral("业务单编号"), true};
};
