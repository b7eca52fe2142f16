#pragma once
// "日营业统计", "月营业统计" and "年营业统计图": the business of a day, a month or a year
// (business_stats.h) on a panel, the ledger or scratch rows in a grid, their grid print and the
// one-page report.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"
#include "roomdesk/reports/business_stats.h"

#include <optional>

class QChartView;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class KeyedLedgerModel;
class KeyedQueryModel;
class QAbstractItemModel;
class QTableView;
struct DeskServices;

class BusinessStatsWindow : public DeskWindow {
    Q_OBJECT
public:
    using Period = BusinessStats::Period;

    BusinessStatsWindow(DeskServices& services, Period period, QWidget* parent = nullptr);

    QTableView& grid() { return *m_grid; }
    // The day's ledger rows, or the month's or year's scratch rows.
    QAbstractItemModel& rows() { return *m_rows; }
    const BusinessStats::ReportFields& report() const { return m_report; }
    // The period typed or picked, as a text.
    QString periodText() const;

public slots:
    void runStatistics();
    void printGrid();
    void previewReport();
    void showChart();
    void printChart();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The day grid: the ledger of one audited day, or the whole ledger when day is empty.
    void showLedger(const QString& day, const std::optional<SortChoice>& order);
    void showRows(const QString& error);
    // The bars of 营业额 by day or month, in ascending order.
    void drawChart(const std::vector<BusinessStats::ScratchRow>& scratch);

    DeskServices& m_services;
    Period m_period;
    BusinessStats::ReportFields m_report;
    QString m_chartPeriod;  // the period of the last successful run
    QAbstractItemModel* m_rows = nullptr;
    KeyedLedgerModel* m_ledger = nullptr;    // day
    KeyedQueryModel* m_scratch = nullptr;    // month, year
    QString m_ledgerDay;    // the day the ledger grid shows, empty for all of it
    std::optional<SortChoice> m_ledgerOrder;  // the ledger grid's order
    QTableView* m_grid = nullptr;
    QDateEdit* m_day = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_firstLine = nullptr;
    QLineEdit* m_secondLine = nullptr;
    QLabel* m_waiting = nullptr;
    QGroupBox* m_chart = nullptr;
    QChartView* m_chartView = nullptr;
    QPushButton* m_printGrid = nullptr;
    QPushButton* m_printReport = nullptr;
    QPushButton* m_showChart = nullptr;
};

class DailyBusinessStatsWindow : public BusinessStatsWindow {
    Q_OBJECT
public:
    explicit DailyBusinessStatsWindow(DeskServices& services, QWidget* parent = nullptr)
        : BusinessStatsWindow(services, Period::Day, parent)
    {
    }
};

class MonthlyBusinessStatsWindow : public BusinessStatsWindow {
    Q_OBJECT
public:
    explicit MonthlyBusinessStatsWindow(DeskServices& services, QWidget* parent = nullptr)
        : BusinessStatsWindow(services, Period::Month, parent)
    {
    }
};

class YearlyBusinessStatsWindow : public BusinessStatsWindow {
    Q_OBJECT
public:
    explicit YearlyBusinessStatsWindow(DeskServices& services, QWidget* parent = nullptr)
        : BusinessStatsWindow(services, Period::Year, parent)
    {
    }
};
