/*
 * Shows two phone billing settings and writes them through the settings connection of the hotel
 * database. showLogic fills both controls. After that each has its own path to the store: a click
 * on the box goes through useClicked at once, the text only through confirm, which then closes the
 * window. A write that fails shows its text and leaves the window open.
 */
#include "roomdesk/settings/phone_billing_settings_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/settings/interface_settings.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PhoneBillingSettingsWindow::PhoneBillingSettingsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_db(services.db), m_messages(services.messages)
{
    setWindowTitle(QStringLiteral("话费计费设置"));
    m_use = checkBox(this, "useBillingCheck",
                     QStringLiteral("本机退房时自动调用话费计费数据库路径分拣话单，计算话费。         "));
    m_path = lineEdit(this, "billingPathEdit");
    auto* note = new QLabel(QStringLiteral("退房时，按房间号及入住、退房时间从话费计费系统的数据库中分拣该房间的话单。"
                                           "路径须指向该数据库所在的文件夹，并以“\\”结尾。"),
                            this);
    note->setWordWrap(true);

    auto* path = new QHBoxLayout;
    path->addWidget(new QLabel(QStringLiteral("话费数据库路径："), this));
    path->addWidget(m_path, 1);
    QHBoxLayout* buttons = buttonRow(this, {{"confirmButton", QStringLiteral("   确  定  &C"), [this] { confirm(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_use);
    layout->addLayout(path);
    layout->addWidget(note);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(560, 220);

    // clicked is emitted for the user's own click, not for setChecked. With toggled, the load in
    // showLogic and the step back in useClicked would each write the setting again.
    connect(m_use, &QCheckBox::clicked, this, &PhoneBillingSettingsWindow::useClicked);
}

void PhoneBillingSettingsWindow::showLogic()
{
    const Result<PhoneBillingSettings> load = loadPhoneBillingSettings(m_db.settings());
    if (!load.ok()) {
        reportDatabaseFailure(m_messages, QStringLiteral("phone billing settings: load"), load.error, load.error);
        return;
    }
    m_use->setChecked(load.value.useBillingSystem);
    m_path->setText(load.value.billingPath);
}

void PhoneBillingSettingsWindow::useClicked(bool checked)
{
    const auto result = setUsesBillingSystem(m_db.settings(), checked);
    if (!result.done()) {
        m_messages.info(result.text);
        // Puts the box back as it was before the click, so it does not show a choice whose write
        // failed.
        m_use->setChecked(!checked);
    }
}

void PhoneBillingSettingsWindow::confirm()
{
    const auto result = saveBillingSystemPath(m_db.settings(), m_path->text());
    if (!result.done()) {
        m_messages.info(result.text);
        // The window stays open with the typed path, which can be corrected or confirmed again.
        return;
    }
    host().close(*this);
}
