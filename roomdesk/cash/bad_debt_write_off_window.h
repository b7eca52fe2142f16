#pragma once
// "呆账查询核销": the write-off family's window for bad debts, its fourth condition the guest's name. It has
// no amount: the whole 呆账金额 is paid back, and a row click sets nothing.

#include "roomdesk/cash/write_off_window.h"

class BadDebtWriteOffWindow : public WriteOffWindow {
    Q_OBJECT
public:
    explicit BadDebtWriteOffWindow(DeskServices& services, QWidget* parent = nullptr);

protected:
    QWidget* makeFourthField() override;
    QString fourthValue() const override;
    void resetMoreConditions() override;

private:
    QLineEdit* m_guest = nullptr;
};
