/*
 * Supplies the guest name as the fourth search condition of the write-off window for bad debts.
 */
#include "roomdesk/cash/bad_debt_write_off_window.h"

#include "platform/form_widgets.h"

#include <QLineEdit>

BadDebtWriteOffWindow::BadDebtWriteOffWindow(DeskServices& services, QWidget* parent)
    : WriteOffWindow(services, WriteOffKind::BadDebt, 0, parent)
{
    // Called here because virtual calls made in the base constructor would not reach this class's
    // makeFourthField().
    buildLayout();
}

QWidget* BadDebtWriteOffWindow::makeFourthField()
{
    m_guest = lineEdit(this, "guestEdit");
    return m_guest;
}

QString BadDebtWriteOffWindow::fourthValue() const
{
    return m_guest->text();
}

void BadDebtWriteOffWindow::resetMoreConditions()
{
    m_guest->clear();
}
