#pragma once
// The two flag lists on the record-query shell: each run marks the rows of its table and the
// grid shows the rows that run marked; neither tells the operator how many.
//   SettlementListWindow "入住结算报表": the check-outs of a payment kind by check-out or
//   check-in time, the radio button picking the line.
//   WriteOffListWindow "签单呆账挂账核销统计表": the write-offs and changes of signed bills, bad
//   debts and on-account amounts of whole days; its print keeps its header in the page setup.

#include "roomdesk/reports/flag_lists.h"
#include "roomdesk/reports/record_query_window.h"

class QComboBox;
class QDateEdit;
class QRadioButton;
class QTimeEdit;

class SettlementListWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit SettlementListWindow(DeskServices& services, QWidget* parent = nullptr);

    // The inputs of one line: 1 by check-out time, 2 by check-in time.
    struct Line {
        QRadioButton* radio = nullptr;
        QDateEdit* fromDate = nullptr;
        QTimeEdit* fromTime = nullptr;
        QDateEdit* toDate = nullptr;
        QTimeEdit* toTime = nullptr;
        QComboBox* kind = nullptr;
    };

public slots:
    void runQuery();

protected:
    void showLogic() override;

private:
    Line m_lines[2];
};

class WriteOffListWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit WriteOffListWindow(DeskServices& services, QWidget* parent = nullptr);

    // The pickers' days, from 00:00:01 to 23:59:59.
    FlagRange range() const;
    QString header() const;

public slots:
    void runQuery();

protected:
    void showLogic() override;
    // The header, with the dates picked, written into the page setup and used for this print
    // whether or not the file could be written.
    GridPrintSettings printSettings() override;

private:
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
};
