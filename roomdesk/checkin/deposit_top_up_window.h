#pragma once
// "客人续费": the stays that can be topped up as tiles, the current stay's figures beside them,
// the amount and the remark. The confirm is topUpDeposit (deposit_top_up.h); a committed top-up
// closes the window, anything else leaves it open. Closing asks the fee monitor for a tick (the
// desk is still disabled, so only the tick counter moves) and has the board read again; the
// monitor's next pass works out the shortage marks from the new deposit.

#include "platform/desk_window.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class BoardView;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
struct DeskServices;

class DepositTopUpWindow : public DeskWindow {
    Q_OBJECT
public:
    // The stay the opening command handed over (its 业务单编号 as text, empty for none).
    using HandedStay = std::function<QString()>;

    explicit DepositTopUpWindow(DeskServices& services, HandedStay handedStay = {}, QWidget* parent = nullptr);

    std::optional<qint64> currentStay() const;
    QListView& stayTiles() { return *m_stayTiles; }

public slots:
    void confirm();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildFigures();
    void showStay();

    DeskServices& m_services;
    HandedStay m_handedStay;
    BoardView* m_stays = nullptr;
    QListView* m_stayTiles = nullptr;
    std::map<QString, QLabel*> m_figures;  // by field
    QDoubleSpinBox* m_amount = nullptr;
    QLineEdit* m_remark = nullptr;
    QPushButton* m_confirm = nullptr;
};
