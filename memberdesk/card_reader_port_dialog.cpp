/*
 * Lets the user change the card reader's port. The opener passes the stored number to open(), the
 * button runs store(), and a successful write closes the dialog. Every close passes through
 * closeEvent, which tells the opener through closed.
 */
#include "memberdesk/card_reader_port_dialog.h"

#include "memberdesk/member_cards.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "roomdesk/access/module_services.h"
#include "schema/database.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

// The box takes the whole int range, so no port number is turned away here.
CardReaderPortDialog::CardReaderPortDialog(ModuleServices& services, QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      m_services(services),
      m_port(wholeNumberBox(this, "portBox", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
{
    setWindowTitle(QStringLiteral("读卡器端口设置"));
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("会员卡连接端口："), this), 0, 0);
    fields->addWidget(m_port, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("明华IC卡读写器           "), this), 1, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttonRow(this, {{"okButton", QStringLiteral("   确  定  &C"), [this] { store(); }}}));
}

void CardReaderPortDialog::open(int storedPort)
{
    // A stored 0 shows as 1. The value is set at each opening, which discards a figure left
    // unsaved last time.
    m_port->setValue(storedPort + 1);
    show();
    raise();
    activateWindow();
    m_port->setFocus();
}

void CardReaderPortDialog::store()
{
    // The figure is handed over as shown, without subtracting one here.
    const CardResult result = writeReaderPort(m_services.db.settings(), m_port->value());
    if (result.outcome == OperationOutcome::Failed) {
        reportDatabaseFailure(m_services.messages, result.step, result.text);
        // The dialog stays open with the typed figure, so the user can try again.
        return;
    }
    close();
}

void CardReaderPortDialog::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (closed)
        closed();
}

void CardReaderPortDialog::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
