#pragma once
// "权限确认": an administrator's user name and password unlock a protected entry of the
// window that opened it. Both fields start empty at every showing. A refusal is shown and
// the dialog stays; a confirmation is reported to the opener, then the dialog closes.
// Closing it always hands the opener back.

#include "roomdesk/core/permission_confirm.h"

#include <QSqlDatabase>
#include <QWidget>

class MessageService;
class QLineEdit;
class QPushButton;

class PermissionConfirmDialog : public QWidget {
    Q_OBJECT
public:
    PermissionConfirmDialog(QSqlDatabase main, MessageService& messages, QWidget* parent = nullptr);

    // Shows the dialog on behalf of opener, which hears of the confirmation and the close.
    void openFor(PermissionOpener& opener);

    QLineEdit* userNameEdit() const { return m_userName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* backButton() const { return m_back; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void confirm(ConfirmTrigger trigger);

    QSqlDatabase m_main;
    MessageService& m_messages;
    PermissionOpener* m_opener = nullptr;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QPushButton* m_confirm;
    QPushButton* m_back;
};
