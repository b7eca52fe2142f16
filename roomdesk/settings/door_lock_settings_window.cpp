/*
 * Fills the form from the shared lock codes and this workstation's encoder switch, and writes the
 * two back by different routes. A click on the encoder box goes straight to the settings database
 * through encoderClicked, while the code, port and card type wait for confirm, which writes them
 * to the main database and then closes the window. Closing without confirming therefore drops
 * edits to the three codes but keeps a switch already clicked.
 */
#include "roomdesk/settings/door_lock_settings_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/settings/interface_settings.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

DoorLockSettingsWindow::DoorLockSettingsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_db(services.db), m_messages(services.messages)
{
    setWindowTitle(QStringLiteral("电子门锁设置"));
    m_vendorCode = lineEdit(this, "vendorCodeEdit");
    m_encoderPort = new QSpinBox(this);
    m_encoderPort->setObjectName(QStringLiteral("encoderPortBox"));
    // QSpinBox clamps what setValue gives it, so a stored 12000 would show as 9999, and confirming
    // would write 9999.
    m_encoderPort->setRange(0, 9999);
    m_cardKind = new QSpinBox(this);
    m_cardKind->setObjectName(QStringLiteral("cardKindBox"));
    m_cardKind->setRange(0, 9999);
    m_encoder = checkBox(this, "encoderCheck", QStringLiteral("本机使用刷卡机  （此设置仅对本机有效）           "));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("notesBox"));
    m_notes->setReadOnly(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("酒店代码（或授权码、接口注册码）：          "), this), 0, 0);
    fields->addWidget(m_vendorCode, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("制卡机连接端口：          "), this), 1, 0);
    fields->addWidget(m_encoderPort, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("卡  型：          "), this), 2, 0);
    fields->addWidget(m_cardKind, 2, 1);
    fields->addWidget(m_encoder, 3, 0, 1, 2);
    QHBoxLayout* buttons = buttonRow(this, {{"confirmButton", QStringLiteral("   确  定  &C"), [this] { confirm(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_notes, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    // clicked fires for the user's action but not for setChecked, so loading the form or putting
    // the tick back after a failed write does not start another write.
    connect(m_encoder, &QCheckBox::clicked, this, &DoorLockSettingsWindow::encoderClicked);
}

void DoorLockSettingsWindow::showLogic()
{
    const Result<DoorLockSettings> load = loadDoorLockSettings(m_db.main(), m_db.settings());
    if (load.ok()) {
        m_vendorCode->setText(load.value.vendorCode);
        m_encoderPort->setValue(load.value.encoderPort);
        m_cardKind->setValue(load.value.cardKind);
        m_encoder->setChecked(load.value.encoderAttached);
    } else {
        // load.error already holds display text. The fields keep what they held, and the notes
        // below are still read.
        reportDatabaseFailure(m_messages, QStringLiteral("door lock settings: load"), load.error, load.error);
    }
    // No notes file: an empty box.
    m_notes->setPlainText(readDoorLockNotes(m_db.folder()));
}

void DoorLockSettingsWindow::encoderClicked(bool checked)
{
    const auto result = setCardEncoderAttached(m_db.settings(), checked);
    if (!result.done()) {
        m_messages.info(result.text);
        // The box has already changed by the time the slot runs; undoing it keeps the screen equal
        // to the stored value.
        m_encoder->setChecked(!checked);
    }
}

void DoorLockSettingsWindow::confirm()
{
    // The encoder state fills the fourth member, but saveDoorLockCodes leaves it out of its
    // update. A failed save keeps the window open with the typed values.
    const auto result = saveDoorLockCodes(
        m_db.main(), {m_vendorCode->text(), m_encoderPort->value(), m_cardKind->value(), m_encoder->isChecked()});
    if (!result.done()) {
        m_messages.info(result.text);
        return;
    }
    host().close(*this);
}
