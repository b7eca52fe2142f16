#pragma once
// The windows that act on one card, by its key (rid), which the main window hands over before
// it opens them by id: the top-up, the points and use-count changes, and the card password.
// Each stays out of the main window's way: closing it calls the target's closed().

#include "platform/desk_window.h"
#include "roomdesk/access/module_services.h"

#include <functional>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
struct CardChangeResult;
struct CardValues;

struct CardTarget {
    qint64 rid = 0;
    // The window closed: the main window reads its cards again, keeping the current one.
    std::function<void()> closed;
};

class CardTargetReceiver {
public:
    virtual ~CardTargetReceiver() = default;
    virtual void setCardTarget(const CardTarget& target) = 0;
};

// Hands the card to the window and opens it. False when the window is not registered.
bool openCardWindow(WindowHost& host, const QString& windowId, const CardTarget& target);

// The three change windows: the card number, its current value, the change; "确定" commits
// and the window stays open for a further change with its fields back at 0.
class CardChangeDialog : public DeskWindow, public CardTargetReceiver {
    Q_OBJECT
public:
    void setCardTarget(const CardTarget& target) override { m_target = target; }

protected:
    CardChangeDialog(ModuleServices& services, QWidget* parent, const QString& title, const QString& valueCaption);

    // The form's change fields, below the card's number and value.
    void addField(const QString& caption, QWidget* field);
    void addButtons(const QString& applyCaption);
    virtual QString valueText(const CardValues& card) const = 0;
    virtual CardChangeResult apply() = 0;
    virtual void resetFields() = 0;

    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

    ModuleServices& m_services;
    CardTarget m_target;
    QLabel* m_number;
    QLabel* m_value;

private:
    void applyChange();
    class QFormLayout* m_form;
};

class CardTopUpDialog : public CardChangeDialog {
    Q_OBJECT
public:
    explicit CardTopUpDialog(ModuleServices& services, QWidget* parent = nullptr);

protected:
    QString valueText(const CardValues& card) const override;
    CardChangeResult apply() override;
    void resetFields() override;

private:
    QDoubleSpinBox* m_amount;
};

class CardPointsDialog : public CardChangeDialog {
    Q_OBJECT
public:
    explicit CardPointsDialog(ModuleServices& services, QWidget* parent = nullptr);

protected:
    QString valueText(const CardValues& card) const override;
    CardChangeResult apply() override;
    void resetFields() override;

private:
    QSpinBox* m_change;
};

class CardUseCountDialog : public CardChangeDialog {
    Q_OBJECT
public:
    explicit CardUseCountDialog(ModuleServices& services, QWidget* parent = nullptr);

protected:
    QString valueText(const CardValues& card) const override;
    CardChangeResult apply() override;
    void resetFields() override;

private:
    QSpinBox* m_change;
    QDoubleSpinBox* m_money;
};

// "会员卡密码修改": the old password, the new one twice; success closes the window.
class CardPasswordDialog : public DeskWindow, public CardTargetReceiver {
    Q_OBJECT
public:
    explicit CardPasswordDialog(ModuleServices& services, QWidget* parent = nullptr);
    void setCardTarget(const CardTarget& target) override { m_target = target; }

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void change();

    ModuleServices& m_services;
    CardTarget m_target;
    QLabel* m_number;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirmation;
};
