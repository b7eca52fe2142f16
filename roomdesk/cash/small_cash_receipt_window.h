#pragma once
// "零散收现", a tool window: a small cash receipt (SmallCashReceipt). Each showing sets the
// amount to "0", empties the reason and takes the desk clock's texts the receipt will carry.
// Its texts go to the platform's plain box, through the function it is given.

#include "platform/desk_window.h"

#include <functional>
#include <memory>

class MessageService;
class QLineEdit;
struct DeskServices;

class SmallCashReceiptWindow : public DeskWindow {
    Q_OBJECT
public:
    using PlainBox = std::function<void(const QString&)>;

    // showPlain: none for the platform's plain box.
    explicit SmallCashReceiptWindow(DeskServices& services, PlainBox showPlain = {}, QWidget* parent = nullptr);
    ~SmallCashReceiptWindow() override;

public slots:
    void confirm();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DeskServices& m_services;
    std::unique_ptr<MessageService> m_plainMessages;
    QString m_deskDate;
    QString m_deskTime;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_reason = nullptr;
};
