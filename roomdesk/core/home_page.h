#pragma once
// The support page every program opens ("访问主页", hubdesk's header and "服务支持"): the README
// beside the executables.

#include <QString>
#include <QUrl>

namespace HomePageText {
inline const QString homePageFailed = QStringLiteral("无法打开主页，请检查本机浏览器设置！\n\r\n\r");
}

namespace HomePage {
QUrl url();
}
