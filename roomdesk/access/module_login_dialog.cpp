#include "roomdesk/access/module_login_dialog.h"

#include <QHash>

namespace {

// Each program's picture in a hue of its own, so that the three logins are told apart.
LoginLook moduleLook(const QString& programTitle)
{
    const int hue = static_cast<int>(qHash(programTitle) % 360);
    return {QStringLiteral("用户名:    "),
            QStringLiteral("密    码:     "),
            QStringLiteral("系统管理员:   admin      "),
            QStringLiteral("初始密码:   794      "),
            programTitle,
            QColor::fromHsv(hue, 150, 110),
            QColor::fromHsv(hue, 110, 165)};
}

}  // namespace

ModuleLoginDialog::ModuleLoginDialog(const QString& programTitle, QWidget* parent)
    : LoginDialog(moduleLook(programTitle), parent)
{
}
