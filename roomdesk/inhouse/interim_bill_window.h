#pragma once
// "客人实时账单预结打印": the open stays as tiles, starting on the board's current stay, and what
// the selected stay has cost so far. "预结账单" computes (computeInterimBill); "打印预结单"
// prints the lines of the last computation when it was of the selected stay, and otherwise
// computes first, so the page never shows another stay's or another desk's lines.

#include "platform/desk_window.h"
#include "roomdesk/inhouse/interim_bill.h"

#include <optional>

class BoardView;
class QLabel;
class QListView;
class QPushButton;
struct DeskServices;

class InterimBillWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit InterimBillWindow(DeskServices& services, QWidget* parent = nullptr);

    std::optional<qint64> currentStay() const;
    QListView& stayTiles() { return *m_stayTiles; }
    // The total as shown; empty before a computation in this opening, or after a failed one.
    QString totalText() const;

public slots:
    // False when the computation failed (its text has been shown) or there is no stay.
    bool compute();
    void print();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildSentence();

    DeskServices& m_services;
    BoardView* m_stays = nullptr;
    QListView* m_stayTiles = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_computeButton = nullptr;
    std::optional<InterimBillComputation> m_last;  // this opening's last computation
};
