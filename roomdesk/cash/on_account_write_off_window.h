#pragma once
// "挂账查询核销": the write-off family's window for on-account amounts, its fourth condition the guest's name.

#include "roomdesk/cash/write_off_window.h"

class OnAccountWriteOffWindow : public WriteOffWindow {
    Q_OBJECT
public:
    explicit OnAccountWriteOffWindow(DeskServices& services, QWidget* parent = nullptr);

protected:
    QWidget* makeFourthField() override;
    QString fourthValue() const override;
    void resetMoreConditions() override;

private:
    QLineEdit* m_guest = nullptr;
};
