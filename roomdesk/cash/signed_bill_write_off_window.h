#pragma once
// "签单客户核销": the write-off family's window for signed bills. Its fourth condition is the
// signing unit (a typed three-character code becomes the unit's name); a unit with a parent
// organisation offers the parent as a condition instead of the unit.

#include "roomdesk/cash/write_off_window.h"

class SignedBillWriteOffWindow : public WriteOffWindow {
    Q_OBJECT
public:
    explicit SignedBillWriteOffWindow(DeskServices& services, QWidget* parent = nullptr);

protected:
    QWidget* makeFourthField() override;
    QString fourthValue() const override;
    void addMoreConditions(QGridLayout& conditions) override;
    void resetMoreConditions() override;
    void addMoreTo(WriteOffConditions& conditions) const override;

private:
    void unitChanged(const QString& text);

    QComboBox* m_unit = nullptr;
    QCheckBox* m_parentCheck = nullptr;
    QLineEdit* m_parent = nullptr;
    bool m_changingUnit = false;
};
