#pragma once
// "缴款": the hand-in of desk cash to finance (CashHandIn). Each showing starts from an amount
// of 0 and empty edits; a hand-in that goes through closes the window, a refusal leaves it open.

#include "platform/desk_window.h"

class QDoubleSpinBox;
class QLineEdit;
struct DeskServices;

class CashHandInWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit CashHandInWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void handIn();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DeskServices& m_services;
    QDoubleSpinBox* m_amount = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_remark = nullptr;
};
