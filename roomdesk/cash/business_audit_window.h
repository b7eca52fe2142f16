#pragma once
// "营业审核": audits a range of days (BusinessAudit, roomdesk/core/business_audit.h) and shows
// the daily ledger rows of the first date, or of the audited range after a run. Closing it has
// the board's month view read again, as the opener hands it over.

#include "platform/desk_window.h"

#include <QDate>
#include <functional>

class KeyedQueryModel;
class MessageService;
class QDateEdit;
class QProgressBar;
class QTableView;
struct DeskServices;

class BusinessAuditWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit BusinessAuditWindow(DeskServices& services, std::function<void()> closed = {},
                                 QWidget* parent = nullptr);

    QTableView& grid() { return *m_grid; }
    QDateEdit& firstDate() { return *m_first; }
    QDateEdit& lastDate() { return *m_last; }

public slots:
    void runAudit();
    void printGrid();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showDays(const QDate& from, const QDate& to);

    DeskServices& m_services;
    MessageService& m_messages;
    std::function<void()> m_closed;
    KeyedQueryModel* m_rows = nullptr;
    QTableView* m_grid = nullptr;
    QDateEdit* m_first = nullptr;
    QDateEdit* m_last = nullptr;
    QProgressBar* m_days = nullptr;
    QProgressBar* m_dayRows = nullptr;
};
