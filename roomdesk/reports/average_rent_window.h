#pragma once
// "每日出租均价统计", "每月出租均价统计" and "年出租均价统计": the average check-in prices of a
// day, a month or a year per room type into jjtj (rent_statistics.h), a grid over it sorted by
// a title click and its grid print. Closing deletes every jjtj row.

#include "platform/desk_window.h"

class QDateEdit;
class QLineEdit;
class KeyedQueryModel;
class QTableView;
struct DeskServices;

class AverageRentWindow : public DeskWindow {
    Q_OBJECT
public:
    enum class Period { Day, Month, Year };

    AverageRentWindow(DeskServices& services, Period period, QWidget* parent = nullptr);

    QTableView& grid() { return *m_grid; }
    KeyedQueryModel& rows() { return *m_rows; }

public slots:
    void runStatistics();
    void printGrid();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // After a read: its failure reported, the key column hidden.
    void showRows(const QString& error);

    DeskServices& m_services;
    Period m_period;
    KeyedQueryModel* m_rows = nullptr;
    QTableView* m_grid = nullptr;
    QDateEdit* m_day = nullptr;
    QLineEdit* m_text = nullptr;
};

class DailyAverageRentWindow : public AverageRentWindow {
    Q_OBJECT
public:
    explicit DailyAverageRentWindow(DeskServices& services, QWidget* parent = nullptr)
        : AverageRentWindow(services, Period::Day, parent)
    {
    }
};

class MonthlyAverageRentWindow : public AverageRentWindow {
    Q_OBJECT
public:
    explicit MonthlyAverageRentWindow(DeskServices& services, QWidget* parent = nullptr)
        : AverageRentWindow(services, Period::Month, parent)
    {
    }
};

class YearlyAverageRentWindow : public AverageRentWindow {
    Q_OBJECT
public:
    explicit YearlyAverageRentWindow(DeskServices& services, QWidget* parent = nullptr)
        : AverageRentWindow(services, Period::Year, parent)
    {
    }
};
