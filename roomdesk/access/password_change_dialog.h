#pragma once
// "个人密码修改": user name, old password, new password twice. All four fields start empty
// at every showing; a refusal is shown and the dialog stays, a change is shown and the
// dialog closes.

#include <QSqlDatabase>
#include <QWidget>

class MessageService;
class QLineEdit;
class QPushButton;

class PasswordChangeDialog : public QWidget {
    Q_OBJECT
public:
    PasswordChangeDialog(QSqlDatabase main, MessageService& messages, QWidget* parent = nullptr);

    QLineEdit* userNameEdit() const { return m_userName; }
    QLineEdit* oldPasswordEdit() const { return m_oldPassword; }
    QLineEdit* newPasswordEdit() const { return m_newPassword; }
    QLineEdit* confirmationEdit() const { return m_confirmation; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // Closed, changed or not: whoever opened it is usable again.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void change();

    QSqlDatabase m_main;
    MessageService& m_messages;
    QLineEdit* m_userName;
    QLineEdit* m_oldPassword;
    QLineEdit* m_newPassword;
    QLineEdit* m_confirmation;
    QPushButton* m_change;
    QPushButton* m_cancel;
};
