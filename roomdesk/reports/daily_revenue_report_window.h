#pragma once
// "营业收入日报表": the room income of the picked day (DailyRevenue, daily_revenue.h), the
// seventeen typed incomes of that day's row, and the one-page report in the preview. Typed
// values are saved on a change of the date, at the print and at the close.

#include "platform/desk_window.h"
#include "roomdesk/reports/daily_revenue.h"

#include <array>

class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
struct DeskServices;

class DailyRevenueReportWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit DailyRevenueReportWindow(DeskServices& services, QWidget* parent = nullptr);

    QDateEdit& reportDate() { return *m_date; }
    QDoubleSpinBox& amount(int typedIndex) { return *m_amounts[typedIndex]; }
    QLineEdit& dayText() { return *m_dayText; }

public slots:
    void printReport();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showDay(const QDate& day);
    void saveShownDay();

    DeskServices& m_services;
    QDateEdit* m_date = nullptr;
    std::array<QDoubleSpinBox*, DailyRevenue::kTypedCount> m_amounts{};
    QLineEdit* m_dayText = nullptr;
    DailyRevenue::ShownDay m_shown;
    bool m_rowShown = false;
    int m_auditedRows = 0;  // C of the last room-income computation; the print reads it
};
