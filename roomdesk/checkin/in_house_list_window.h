#pragma once
// "在住客人列表": every stay in house with its deposit, running fee, balance and shortage
// mark, printable as a list. Each showing first asks the fee monitor for a pass (the opener is
// still enabled then, so the pass is a full one) and reads the stays after it. A display
// only: nothing else reads its rows.

#include "platform/desk_window.h"

class BoardView;
class DeskSession;
class GridPrinter;
class MessageService;
class QTableView;
struct DeskServices;

class InHouseListWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit InHouseListWindow(DeskServices& services, QWidget* parent = nullptr);

    QTableView& grid() { return *m_grid; }

public slots:
    void printList();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reread();

    DeskServices& m_services;
    MessageService& m_messages;
    GridPrinter& m_printer;
    BoardView* m_stays = nullptr;
    QTableView* m_grid = nullptr;
};
