#include "roomdesk/access/stored_value_card_check_dialog.h"

#include "platform/message_service.h"
#include "roomdesk/core/stored_value_card_check.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

StoredValueCardCheckDialog::StoredValueCardCheckDialog(QSqlDatabase main, WindowHost& host, MessageService& messages,
                                                       QWidget* parent)
    : DeskWindow(host, parent), m_main(std::move(main)), m_messages(messages)
{
    setWindowFlags(Qt::Tool);
    setWindowTitle(StoredValueCardText::windowTitle);

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("cardNumberEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("卡号：         "), this), 0, 0);
    fields->addWidget(m_number, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("请输入密码：         "), this), 1, 0);
    fields->addWidget(m_password, 1, 1);

    auto* confirmButton = new QPushButton(QStringLiteral("确  定 &Y"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    auto* cancelButton = new QPushButton(QStringLiteral("取  消 &C "), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirmButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(331, 201);

    connect(confirmButton, &QPushButton::clicked, this, &StoredValueCardCheckDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &StoredValueCardCheckDialog::cancel);
}

void StoredValueCardCheckDialog::showLogic()
{
    m_number->clear();
    m_password->clear();
    m_accepted = false;
    m_number->setFocus();
}

void StoredValueCardCheckDialog::closeLogic()
{
    // The number is handed over only for an admitted card; a cancel or the frame gets none.
    std::optional<QString> card;
    if (m_accepted)
        card = m_number->text();
    m_password->clear();
    if (m_outcome)
        m_outcome(card);
}

void StoredValueCardCheckDialog::confirm()
{
    const double deposit = m_deposit ? m_deposit() : 0.0;
    const StoredValueCardCheck check = checkStoredValueCard(m_main, m_number->text(), m_password->text(), deposit);
    if (!check.accepted) {
        m_messages.info(check.text);
        return;
    }
    m_accepted = true;
    host().close(*this);
}

void StoredValueCardCheckDialog::cancel()
{
    host().close(*this);
}
