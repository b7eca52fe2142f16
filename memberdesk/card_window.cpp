#include "memberdesk/card_window.h"

#include "memberdesk/card_value_changes.h"
#include "memberdesk/member_cards.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/text_format.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace {

constexpr int kWholeLimit = std::numeric_limits<int>::max();

QSpinBox* changeBox(QWidget* parent, const char* name)
{
    return wholeNumberBox(parent, name, -kWholeLimit, kWholeLimit);
}

// Escape closes the window; true when it did.
bool closedOnEscape(QWidget& window, const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    window.close();
    return true;
}

CardChangeContext changeContext(const ModuleServices& services)
{
    return {services.session.loginName, services.clock.now()};
}

}  // namespace

bool openCardWindow(WindowHost& host, const QString& windowId, const CardTarget& target)
{
    auto* receiver = dynamic_cast<CardTargetReceiver*>(host.window(windowId));
    if (!receiver)
        return false;
    receiver->setCardTarget(target);
    return host.open(windowId);
}

CardChangeDialog::CardChangeDialog(ModuleServices& services, QWidget* parent, const QString& title,
                                   const QString& valueCaption)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_number(named(new QLabel(this), "numberLabel")),
      m_value(named(new QLabel(this), "valueLabel")),
      m_form(new QFormLayout)
{
    setWindowTitle(title);
    m_form->addRow(QStringLiteral("卡号：    "), m_number);
    m_form->addRow(valueCaption, m_value);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
}

void CardChangeDialog::addField(const QString& caption, QWidget* field)
{
    m_form->addRow(caption, field);
}

void CardChangeDialog::addButtons(const QString& applyCaption)
{
    static_cast<QVBoxLayout*>(layout())->addLayout(
        buttonRow(this, {{"applyButton", applyCaption, [this] { applyChange(); }},
                         {"cancelButton", QStringLiteral("  取  消  "), [this] { close(); }}}));
}

void CardChangeDialog::showLogic()
{
    resetFields();
    const auto card = readCardValues(m_services.db.main(), m_target.rid);
    if (!card.ok()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("card read"), card.error);
        close();
        return;
    }
    if (!card.value) {
        m_services.messages.info(MemberText::cardGone);
        close();
        return;
    }
    m_number->setText(card.value->number);
    m_value->setText(valueText(*card.value));
}

void CardChangeDialog::applyChange()
{
    const CardChangeResult result = apply();
    switch (result.outcome) {
    case OperationOutcome::Committed: {
        const auto card = readCardValues(m_services.db.main(), m_target.rid);
        if (card.ok() && card.value)
            m_value->setText(valueText(*card.value));
        m_services.messages.info(result.text);
        resetFields();
        return;
    }
    case OperationOutcome::Refused:
        m_services.messages.info(result.text);
        return;
    case OperationOutcome::Declined:
    case OperationOutcome::Failed:
        reportDatabaseFailure(m_services.messages, result.step, result.text);
        return;
    }
}

void CardChangeDialog::closeLogic()
{
    if (m_target.closed)
        m_target.closed();
}

void CardChangeDialog::keyPressEvent(QKeyEvent* event)
{
    if (!closedOnEscape(*this, event))
        DeskWindow::keyPressEvent(event);
}

CardTopUpDialog::CardTopUpDialog(ModuleServices& services, QWidget* parent)
    : CardChangeDialog(services, parent, QStringLiteral("会员卡充值"), QStringLiteral("储值余额：    ")),
      m_amount(moneyBox(this, "amountBox"))
{
    m_amount->setSingleStep(0.5);
    addField(QStringLiteral("充值金额：    "), m_amount);
    addButtons(QStringLiteral("  充  值"));
}

QString CardTopUpDialog::valueText(const CardValues& card) const
{
    return numberText(card.balance);
}

CardChangeResult CardTopUpDialog::apply()
{
    return topUpCard(m_services.db.main(), m_target.rid, m_amount->value(), changeContext(m_services));
}

void CardTopUpDialog::resetFields()
{
    m_amount->setValue(0);
    m_amount->setFocus();
}

CardPointsDialog::CardPointsDialog(ModuleServices& services, QWidget* parent)
    : CardChangeDialog(services, parent, QStringLiteral("会员卡积分修改"), QStringLiteral("现有积分：    ")),
      m_change(changeBox(this, "changeBox"))
{
    addField(QStringLiteral("增减积分：    "), m_change);
    addButtons(QStringLiteral("  确  定  "));
}

QString CardPointsDialog::valueText(const CardValues& card) const
{
    return QString::number(card.points);
}

CardChangeResult CardPointsDialog::apply()
{
    return changePoints(m_services.db.main(), m_target.rid, m_change->value(), changeContext(m_services));
}

void CardPointsDialog::resetFields()
{
    m_change->setValue(0);
    m_change->setFocus();
}

CardUseCountDialog::CardUseCountDialog(ModuleServices& services, QWidget* parent)
    : CardChangeDialog(services, parent, QStringLiteral("会员卡次数修改"), QStringLiteral("现有次数：    ")),
      m_change(changeBox(this, "changeBox")),
      m_money(moneyBox(this, "moneyBox"))
{
    addField(QStringLiteral("增减次数：    "), m_change);
    addField(QStringLiteral("金额：    "), m_money);
    addButtons(QStringLiteral("  修  改"));
}

QString CardUseCountDialog::valueText(const CardValues& card) const
{
    return QString::number(card.count);
}

CardChangeResult CardUseCountDialog::apply()
{
    return changeUseCount(m_services.db.main(), m_target.rid, m_change->value(), m_money->value(),
                          changeContext(m_services));
}

void CardUseCountDialog::resetFields()
{
    m_change->setValue(0);
    m_money->setValue(0);
    m_change->setFocus();
}

CardPasswordDialog::CardPasswordDialog(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_number(named(new QLabel(this), "numberLabel")),
      m_old(lineEdit(this, "oldPasswordEdit")),
      m_new(lineEdit(this, "newPasswordEdit")),
      m_confirmation(lineEdit(this, "confirmationEdit"))
{
    setWindowTitle(QStringLiteral("会员卡密码修改"));
    for (QLineEdit* field : {m_old, m_new, m_confirmation})
        field->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号：    "), m_number);
    form->addRow(QStringLiteral("原密码：    "), m_old);
    form->addRow(QStringLiteral("新密码：   "), m_new);
    form->addRow(QStringLiteral("确认新密码：    "), m_confirmation);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(this, {{"changeButton", QStringLiteral("  修  改"), [this] { change(); }},
                                       {"cancelButton", QStringLiteral("  取  消  "), [this] { close(); }}}));
}

void CardPasswordDialog::showLogic()
{
    for (QLineEdit* field : {m_old, m_new, m_confirmation})
        field->clear();
    const auto card = readCardValues(m_services.db.main(), m_target.rid);
    m_number->setText(card.ok() && card.value ? card.value->number : QString());
    m_old->setFocus();
}

void CardPasswordDialog::change()
{
    const CardResult result =
        changeCardPassword(m_services.db.main(), m_target.rid, m_old->text(), m_new->text(), m_confirmation->text());
    switch (result.outcome) {
    case OperationOutcome::Committed:
        m_services.messages.info(result.text);
        close();
        return;
    case OperationOutcome::Refused:
        m_services.messages.info(result.text);
        return;
    case OperationOutcome::Declined:
    case OperationOutcome::Failed:
        reportDatabaseFailure(m_services.messages, result.step, result.text);
        return;
    }
}

void CardPasswordDialog::closeLogic()
{
    if (m_target.closed)
        m_target.closed();
}

void CardPasswordDialog::keyPressEvent(QKeyEvent* event)
{
    if (!closedOnEscape(*this, event))
        DeskWindow::keyPressEvent(event);
}
