#pragma once
// A window that is a plain widget rather than a DeskWindow, under the window host: the host
// shows, hides and blocks it, and the widget's own "closed" signal closes it through the host,
// so that its opener is given back.

#include "platform/window_host.h"

#include <QWidget>
#include <memory>

class HostedWidget : public HostedWindow {
public:
    explicit HostedWidget(std::unique_ptr<QWidget> widget) : m_widget(std::move(widget)) {}
    QWidget& widget() { return *m_widget; }

protected:
    void makeVisible() override
    {
        m_widget->show();
        m_widget->raise();
        m_widget->activateWindow();
    }
    void makeHidden() override { m_widget->hide(); }
    void setBlocked(bool blocked) override { m_widget->setEnabled(!blocked); }
    QWidget* shownWidget() override { return m_widget.get(); }

private:
    std::unique_ptr<QWidget> m_widget;
};

template <typename Widget, typename Signal>
std::unique_ptr<HostedWindow> hostWidget(WindowHost& host, std::unique_ptr<Widget> widget, Signal closed)
{
    Widget* shown = widget.get();
    auto hosted = std::make_unique<HostedWidget>(std::move(widget));
    QObject::connect(shown, closed, shown, [&host, window = hosted.get()] { host.close(*window); });
    return hosted;
}
