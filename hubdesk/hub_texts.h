/*
 * Holds the fixed messages as constants and builds two more around a program name or a path;
 * trailing spaces and line breaks belong to the texts.
 */
#pragma once
// hubdesk's own texts, exactly as shown.

#include <QString>

namespace HubText {

// Also used as the application name and as the title of the message boxes.
inline const QString title = QStringLiteral("璟岫酒店宾馆管理系统");
inline const QString alreadyRunning = QStringLiteral("璟岫酒店宾馆管理系统 已经在运行,不能同时启动两次!");
inline const QString settingsUnreadable = QStringLiteral(
    "因操作系统原因导入数据库无法自动完成，请登录  【数据库设置工具】  后点选  【初始化数据库】  "
    "按钮进行数据库初始化工作,完成后即可正常启动管理系统！            \n\r\n\r");
inline const QString exitQuestion =
    QStringLiteral("警告: 在服务端退出系统，系统将不能按时自动进行营业审核、数据库备份等工作，你确定退出系统?") +
    QString(44, QLatin1Char(' ')) + QStringLiteral("\n\r\n\r");

inline QString notInstalled(const QString& program)
{
    return QStringLiteral("系统中未安装 ") + program + QStringLiteral(" 程序，无法启动！\n\r\n\r");
}

inline QString billingFileMissing(const QString& path)
{
    return QStringLiteral("未找到计费系统数据文件：") + path + QStringLiteral("\n\r\n\r");
}

}  // namespace HubText
