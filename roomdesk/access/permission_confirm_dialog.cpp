/*
 * Checks a user name and password on behalf of another window, the opener. openFor() stores the
 * opener and shows the dialog; confirm() asks confirmPermission() and, on success, calls
 * permissionConfirmed() before closing. closeEvent() then calls permissionWindowClosed(), which is
 * also the only call the opener gets when the user backs out. The opener is held as a bare pointer
 * and must stay alive until that last call.
 */
#include "roomdesk/access/permission_confirm_dialog.h"

#include "platform/message_service.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PermissionConfirmDialog::PermissionConfirmDialog(QSqlDatabase main, MessageService& messages,
                                                 QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      m_main(std::move(main)),
      m_messages(messages),
      m_userName(new QLineEdit(this)),
      m_password(new QLineEdit(this)),
      m_confirm(new QPushButton(QStringLiteral("确  认 &Y"), this)),
      m_back(new QPushButton(QStringLiteral("返  回 &C "), this))
{
    setWindowTitle(QStringLiteral("权限确认"));
    setMinimumWidth(320);
    m_password->setEchoMode(QLineEdit::Password);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户名：      "), this), 0, 0);
    fields->addWidget(m_userName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("密    码：    "), this), 1, 0);
    fields->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Enter in either field and the button share one path and differ only in the trigger, which
    // reaches both the permission check and the opener.
    connect(m_userName, &QLineEdit::returnPressed, this, [this] { confirm(ConfirmTrigger::Enter); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { confirm(ConfirmTrigger::Enter); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(ConfirmTrigger::Button); });
    connect(m_back, &QPushButton::clicked, this, &QWidget::close);
}

void PermissionConfirmDialog::openFor(PermissionOpener& opener)
{
    m_opener = &opener;
    // show() does nothing for a dialog that is already visible, so raising and activating are
    // separate steps.
    show();
    raise();
    activateWindow();
}

void PermissionConfirmDialog::showEvent(QShowEvent* event)
{
    // Wipes what an earlier showing left behind, so one person's entries are not there for the
    // next.
    m_userName->clear();
    m_password->clear();
    m_userName->setFocus();
    QWidget::showEvent(event);
}

void PermissionConfirmDialog::confirm(ConfirmTrigger trigger)
{
    const PermissionResult result =
        confirmPermission(m_main, m_userName->text(), m_password->text(), trigger);
    if (!result.confirmed) {
        // The fields keep their text after a refusal, and the opener is not told.
        m_messages.info(result.text);
        return;
    }
    // Null if the dialog was shown without openFor(); it then just closes. The call must come
    // before close(), which clears the pointer.
    if (m_opener)
        m_opener->permissionConfirmed(trigger);
    close();
}

void PermissionConfirmDialog::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The pointer is emptied before the call, so a further close without a new openFor() reports
    // nothing and no stale opener is kept.
    if (PermissionOpener* opener = std::exchange(m_opener, nullptr))
        opener->permissionWindowClosed();
}
