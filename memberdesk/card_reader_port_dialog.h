#pragma once
// "读卡器端口设置": the member card reader's port, stored 0-based in the workstation's
// settings and shown 1-based. Not a hosted window: its opener leaves the main window enabled.

#include <QWidget>
#include <functional>

class QSpinBox;
struct ModuleServices;

class CardReaderPortDialog : public QWidget {
    Q_OBJECT
public:
    explicit CardReaderPortDialog(ModuleServices& services, QWidget* parent = nullptr);

    // Shows the port read when the main window showed (0-based), plus one.
    void open(int storedPort);
    // Runs at every close, "确定" or not.
    std::function<void()> closed;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void store();

    ModuleServices& m_services;
    QSpinBox* m_port;
};
