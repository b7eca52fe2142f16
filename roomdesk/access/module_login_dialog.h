#pragma once
// The small programs' login window "登录窗口": the front desk's login window with their own
// texts and a background picture per program. The program tells the login button from
// Enter by loginAsked: only the button's login writes the login-log row.

#include "roomdesk/access/login_dialog.h"

class ModuleLoginDialog : public LoginDialog {
    Q_OBJECT
public:
    // programTitle: the program's application title, shown on its picture.
    explicit ModuleLoginDialog(const QString& programTitle, QWidget* parent = nullptr);
};
