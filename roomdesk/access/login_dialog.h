#pragma once
// The login window "登录窗口": frameless, on top, user name and password. It only gathers:
// the login itself runs where loginRequested is connected. Every showing starts afresh:
// the user name "admin", an empty password, the focus on the password. The front desk's
// texts by default; the small programs' window (ModuleLoginDialog) gives its own.

#include "roomdesk/core/module_login.h"

#include <QColor>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The texts and the background picture of a login window.
struct LoginLook {
    QString userLabel;
    QString passwordLabel;
    QString administratorHint;
    QString passwordHint;
    // The picture: its title band's text and colours, drawn here.
    QString pictureTitle;
    QColor bandFrom;
    QColor bandTo;
};

class LoginDialog : public QWidget {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);
    LoginDialog(const LoginLook& look, QWidget* parent);

    QLineEdit* userNameEdit() const { return m_userName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* exitButton() const { return m_exit; }

    // After a refused password: the text stays, selected, with the focus on it, so that the
    // password typed again replaces it.
    void selectPassword();

signals:
    // The login button, or Enter in either field.
    void loginRequested(const QString& userName, const QString& password);
    // The same request, saying which of the two it was (emitted first).
    void loginAsked(LoginPath path, const QString& userName, const QString& password);
    // The exit button, or the window closed by the operator.
    void exitRequested();
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void requestLogin(LoginPath path);

    QLineEdit* m_userName;
    QLineEdit* m_password;
    QPushButton* m_login;
    QPushButton* m_exit;
    QString m_pictureTitle;
    QColor m_bandFrom;
    QColor m_bandTo;
};
