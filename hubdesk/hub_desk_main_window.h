#pragma once
// hubdesk's one window "璟岫酒店宾馆管理系统": frameless over a background picture of its own,
// the six buttons that start the sibling programs, the support page, the close button and
// the tray button. Any close request asks the exit question; Yes ends hubdesk, No keeps it.
// The tray button hides it to the tray (" 还 原 " brings it back, " 关 闭 " asks to exit);
// without a tray it minimises. The picture drags the window with the left button.

#include <QUrl>
#include <QWidget>
#include <functional>

class MessageService;
class ProgramLauncher;
class QMenu;
class QSystemTrayIcon;

namespace HubWindowText {
inline const QString serverMark = QStringLiteral("【  服 务 端  】");
inline const QString support = QStringLiteral("    服务支持       ");
inline const QString restore = QStringLiteral(" 还 原 ");
inline const QString close = QStringLiteral(" 关 闭 ");
// Shown after the server mark.
inline const QString build = QStringLiteral("版本 1.0");
}  // namespace HubWindowText

// The six buttons: caption, program started.
struct HubProgramButton {
    const char* objectName;
    QString caption;
    QString program;
};
const std::vector<HubProgramButton>& hubProgramButtons();

class HubDeskMainWindow : public QWidget {
    Q_OBJECT
public:
    HubDeskMainWindow(MessageService& messages, ProgramLauncher& launcher, QWidget* parent = nullptr);
    ~HubDeskMainWindow() override;

    // Opens an address with the desktop's browser; false when it could not.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    // Ends hubdesk after Yes: QCoreApplication::exit(0) unless replaced.
    void setQuit(std::function<void()> quit) { m_quit = std::move(quit); }
    // Starts the window manager's move; replaced in tests.
    void setWindowMover(std::function<void()> mover) { m_moveWindow = std::move(mover); }
    // Whether a system tray exists; replaced in tests.
    void setTrayAvailable(bool available) { m_trayAvailable = available; }

    QMenu* trayMenu() const { return m_trayMenu; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }

    // The tray button.
    void hideToTray();
    // " 还 原 ", and a later start asking for the window.
    void restoreFromTray();
    void openSupportPage();
    // A report that must not hold up the caller (the nightly jobs' texts).
    void showReport(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MessageService& m_messages;
    ProgramLauncher& m_launcher;
    std::function<bool(const QUrl&)> m_openUrl;
    std::function<void()> m_quit;
    std::function<void()> m_moveWindow;
    bool m_trayAvailable;
    QWidget* m_picture = nullptr;
    QWidget* m_header = nullptr;
    QMenu* m_trayMenu = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_exitConfirmed = false;
};
