#pragma once
// "散客、团队、钟点房入住率": the rooms now occupied by individual guests, groups and by the hour
// as shares of all rooms (guest_statistics.h), computed once at each showing into four labels,
// and a report of the four lines.

#include "platform/desk_window.h"
#include "roomdesk/reports/guest_statistics.h"

class QLabel;
struct DeskServices;

class OccupancyRateStatsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit OccupancyRateStatsWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void printReport();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DeskServices& m_services;
    Occupancy m_occupancy;
    QLabel* m_individual = nullptr;
    QLabel* m_group = nullptr;
    QLabel* m_hourly = nullptr;
    QLabel* m_time = nullptr;
};
