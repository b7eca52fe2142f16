/*
 * Collects the amount, the receiver's user name and password and the remark, and passes them to
 * CashHandIn with the session's operator tag, the clock and the message service. The outcome has
 * been shown by the time that call returns, so the window adds no text and acts only on Committed.
 * Escape and the cancel button both leave through the host without writing.
 */
#include "roomdesk/cash/cash_hand_in_window.h"

#include "platform/form_widgets.h"
#include "roomdesk/cash/cash_hand_in.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

CashHandInWindow::CashHandInWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(CashHandInText::windowTitle);
    m_amount = moneyBox(this, "amountBox");
    m_amount->setSingleStep(0.1);
    m_userName = lineEdit(this, "userNameEdit");
    m_password = lineEdit(this, "passwordEdit");
    m_password->setEchoMode(QLineEdit::Password);
    // Shown as "*", whatever the style's own mask.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_remark = lineEdit(this, "remarkEdit");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("缴款金额(元)："), m_amount);
    form->addRow(QStringLiteral("收款员用户名："), m_userName);
    form->addRow(QStringLiteral("密   码："), m_password);
    form->addRow(QStringLiteral("缴款备注："), m_remark);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow(this, {{"handInButton", QStringLiteral("  缴  款"), [this] { handIn(); }},
                                       {"cancelButton", QStringLiteral("  取  消  "), [this] { host().close(*this); }}}));
    setFixedSize(380, 220);
}

void CashHandInWindow::showLogic()
{
    m_amount->setValue(0);
    // A password typed for an earlier hand-in must not remain when the same window is shown again.
    for (QLineEdit* field : {m_userName, m_password, m_remark})
        field->clear();
    m_amount->setFocus();
    // Selected, so that the first digit typed replaces the 0.
    m_amount->selectAll();
}

void CashHandInWindow::handIn()
{
    const CashHandInRequest request{m_amount->value(), m_userName->text(), m_password->text(), m_remark->text()};
    const CashHandInResult result = CashHandIn(m_services.db.main(), request,
                                               {m_services.session.operatorTag(), m_services.clock, m_services.messages});
    // After a refusal or a failure the entries stay, so one of them can be corrected and the
    // button pressed again.
    if (result.outcome == OperationOutcome::Committed)
        host().close(*this);
}

void CashHandInWindow::keyPressEvent(QKeyEvent* event)
{
    // Ends here, so the base class does not handle Escape a second time.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
