#pragma once
// "费用查询汇总统计": the audited ledger ywk by audit dates, guest name or document, totalled per
// room type into jjtj (rent_statistics.h), with the ledger rows used beside it; both grids
// printed. The print buttons are enabled by a successful run until the next showing; closing
// keeps the rows.

#include "platform/desk_window.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class KeyedQueryModel;
class QTableView;
struct DeskServices;
struct FeeQuery;

class FeeSummaryWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit FeeSummaryWindow(DeskServices& services, QWidget* parent = nullptr);

    KeyedQueryModel& summary() { return *m_summary; }
    KeyedQueryModel& ledger() { return *m_ledger; }

public slots:
    void runQuery();
    void printSummary();
    void printLedger();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FeeQuery query() const;
    void showSummary();

    DeskServices& m_services;
    KeyedQueryModel* m_summary = nullptr;
    // One view per criterion: replaced by each run that finds rows.
    KeyedQueryModel* m_ledger = nullptr;
    QTableView* m_summaryGrid = nullptr;
    QTableView* m_ledgerGrid = nullptr;
    QRadioButton* m_byDates = nullptr;
    QRadioButton* m_byName = nullptr;
    QRadioButton* m_byDocument = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_name = nullptr;
    QSpinBox* m_document = nullptr;
    QPushButton* m_printSummary = nullptr;
    QPushButton* m_printLedger = nullptr;
};
