#pragma once
// "会员储值卡密码验证": the small tool window the check-in window opens when its payment kind
// becomes 储值卡. The operator or the guest types the card number and the password; the
// window admits the card (checkStoredValueCard) or stays open with the entries as typed.
// Its close hands the outcome to the opener: the card number once a card was admitted, none
// after a cancel or a close by the frame.

#include "platform/desk_window.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

class MessageService;
class QLineEdit;

class StoredValueCardCheckDialog : public DeskWindow {
    Q_OBJECT
public:
    using Outcome = std::function<void(const std::optional<QString>& cardNumber)>;

    StoredValueCardCheckDialog(QSqlDatabase main, WindowHost& host, MessageService& messages,
                               QWidget* parent = nullptr);

    // The deposit the card must cover, read at each check.
    void setDepositSource(std::function<double()> deposit) { m_deposit = std::move(deposit); }
    // Run by every close, before the opener is enabled again.
    void setOutcome(Outcome outcome) { m_outcome = std::move(outcome); }

public slots:
    void confirm();
    void cancel();

protected:
    void showLogic() override;
    void closeLogic() override;

private:
    QSqlDatabase m_main;
    MessageService& m_messages;
    std::function<double()> m_deposit;
    Outcome m_outcome;
    bool m_accepted = false;

    QLineEdit* m_number = nullptr;
    QLineEdit* m_password = nullptr;
};
