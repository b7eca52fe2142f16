/*
 * Asks for a stored-value card's number and password and reports through a callback whether the
 * card was admitted. confirm() runs the check and only sets m_accepted before asking the host to
 * close; closeLogic() turns that flag into a card number or an empty optional. Cancelling takes
 * the same route with the flag still false, so the outcome callback has a single place of call.
 */
#include "roomdesk/access/stored_value_card_check_dialog.h"

#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "roomdesk/core/stored_value_card_check.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

StoredValueCardCheckDialog::StoredValueCardCheckDialog(QSqlDatabase main, WindowHost& host, MessageService& messages,
                                                       QWidget* parent)
    : DeskWindow(host, parent), m_main(std::move(main)), m_messages(messages)
{
    // Replaces the whole set of window flags, so a flag added earlier would be lost.
    setWindowFlags(Qt::Tool);
    setWindowTitle(StoredValueCardText::windowTitle);

    m_number = lineEdit(this, "cardNumberEdit");
    m_password = lineEdit(this, "passwordEdit");
    m_password->setEchoMode(QLineEdit::Password);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("卡号：         "), this), 0, 0);
    fields->addWidget(m_number, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("请输入密码：         "), this), 1, 0);
    fields->addWidget(m_password, 1, 1);

    QHBoxLayout* buttons = buttonRow(this, {{"confirmButton", QStringLiteral("确  定 &Y"), [this] { confirm(); }},
                                            {"cancelButton", QStringLiteral("取  消 &C "), [this] { cancel(); }}});

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(331, 201);
}

void StoredValueCardCheckDialog::showLogic()
{
    m_number->clear();
    m_password->clear();
    // Without this reset, a cancel after an earlier admitted card would hand over a number.
    m_accepted = false;
    m_number->setFocus();
}

void StoredValueCardCheckDialog::closeLogic()
{
    // The number is handed over only for an admitted card; a cancel or the frame gets none.
    std::optional<QString> card;
    if (m_accepted)
        card = m_number->text();
    // The password is wiped at close, while the number stays in its field until the next showing.
    m_password->clear();
    if (m_outcome)
        m_outcome(card);
}

void StoredValueCardCheckDialog::confirm()
{
    // Read at each attempt, so an amount changed between two tries counts. If the source gives 300
    // the card is checked against 300; with no source set, against 0.
    const double deposit = m_deposit ? m_deposit() : 0.0;
    const StoredValueCardCheck check = checkStoredValueCard(m_main, m_number->text(), m_password->text(), deposit);
    if (!check.accepted) {
        m_messages.info(check.text);
        return;
    }
    // Must be set before the close, since closeLogic() reads it.
    m_accepted = true;
    host().close(*this);
}

void StoredValueCardCheckDialog::cancel()
{
    host().close(*this);
}
