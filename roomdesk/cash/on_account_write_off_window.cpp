/*
 * Supplies the write-off window's fourth condition as one guest edit, which makeFourthField
 * creates and which must therefore exist before the value is read or reset.
 */
#include "roomdesk/cash/on_account_write_off_window.h"

#include "platform/form_widgets.h"

#include <QLineEdit>

OnAccountWriteOffWindow::OnAccountWriteOffWindow(DeskServices& services, QWidget* parent)
    : WriteOffWindow(services, WriteOffKind::OnAccount, 1, parent)
{
    // Called in this constructor because virtual calls made from the base constructor would not
    // reach the overrides here.
    buildLayout();
}

QWidget* OnAccountWriteOffWindow::makeFourthField()
{
    m_guest = lineEdit(this, "guestEdit");
    return m_guest;
}

QString OnAccountWriteOffWindow::fourthValue() const
{
    return m_guest->text();
}

void OnAccountWriteOffWindow::resetMoreConditions()
{
    m_guest->clear();
}
