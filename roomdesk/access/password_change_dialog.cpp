/*
 * Collects a user name, the old password and the new one twice, and passes them to
 * changePassword(), which decides the outcome. The dialog acts on the result: it may empty the new
 * entries, shows the text, and closes only on Changed. The cancel button, a successful change and
 * the window frame all end in closeEvent(), the one place that emits closed(). Openers should
 * therefore wait for that signal rather than for a result.
 */
#include "roomdesk/access/password_change_dialog.h"

#include "platform/message_service.h"
#include "roomdesk/core/password_change.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Qt::Dialog makes this a separate window even with a parent. It is a plain QWidget, so there is
// no exec() and no accept or reject code.
PasswordChangeDialog::PasswordChangeDialog(QSqlDatabase main, MessageService& messages, QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      m_main(std::move(main)),
      m_messages(messages),
      m_userName(new QLineEdit(this)),
      m_oldPassword(new QLineEdit(this)),
      m_newPassword(new QLineEdit(this)),
      m_confirmation(new QLineEdit(this)),
      m_change(new QPushButton(QStringLiteral("  修  改"), this)),
      m_cancel(new QPushButton(QStringLiteral("  取  消  "), this))
{
    setWindowTitle(QStringLiteral("个人密码修改"));
    setMinimumWidth(320);
    for (QLineEdit* secret : {m_oldPassword, m_newPassword, m_confirmation})
        secret->setEchoMode(QLineEdit::Password);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户名：    "), this), 0, 0);
    fields->addWidget(m_userName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("原密码：    "), this), 1, 0);
    fields->addWidget(m_oldPassword, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("新密码：   "), this), 2, 0);
    fields->addWidget(m_newPassword, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("确认新密码：    "), this), 3, 0);
    fields->addWidget(m_confirmation, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_change);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_change, &QPushButton::clicked, this, &PasswordChangeDialog::change);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

void PasswordChangeDialog::showEvent(QShowEvent* event)
{
    // Cleared on showing because the widget can be reused: hiding it would otherwise keep the last
    // passwords in the fields.
    for (QLineEdit* field : {m_userName, m_oldPassword, m_newPassword, m_confirmation})
        field->clear();
    QWidget::showEvent(event);
}

void PasswordChangeDialog::change()
{
    // The four strings are matched by position: user name, old password, new password,
    // confirmation. They share one type, so the compiler would not notice a swap.
    const PasswordChangeResult result = changePassword(
        m_main, {m_userName->text(), m_oldPassword->text(), m_newPassword->text(), m_confirmation->text()});
    // The user name and old password stay, so only the new pair has to be typed again.
    if (result.clearNewPasswords) {
        m_newPassword->clear();
        m_confirmation->clear();
    }
    m_messages.info(result.text);
    if (result.outcome == PasswordChangeOutcome::Changed)
        close();
}

void PasswordChangeDialog::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Qt hides the window after this handler returns, so receivers connected directly still see it
    // as visible.
    emit closed();
}
