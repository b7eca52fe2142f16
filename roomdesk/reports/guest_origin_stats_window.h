#pragma once
// "入住籍贯统计": the guests of lskr per place of origin into jgtj (guest_statistics.h), a grid
// sorted by a title click and its grid print. jgtj is emptied at every showing.

#include "platform/desk_window.h"

class KeyedQueryModel;
class QTableView;
struct DeskServices;

class GuestOriginStatsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit GuestOriginStatsWindow(DeskServices& services, QWidget* parent = nullptr);

    KeyedQueryModel& rows() { return *m_rows; }

public slots:
    void runStatistics();
    void printGrid();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // After a read: its failure reported, the key column hidden.
    void showRows(const QString& error);

    DeskServices& m_services;
    KeyedQueryModel* m_rows = nullptr;
    QTableView* m_grid = nullptr;
};
