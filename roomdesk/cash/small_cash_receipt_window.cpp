/*
 * Shows the small cash receipt form and hands its input to SmallCashReceipt. showLogic resets the
 * fields and keeps the desk clock's texts, which confirm sends along later, so a showing has to
 * come before a confirm. Messages of the receipt pass through PlainBoxMessages, which sends info
 * and plain alike to one function. The window closes through its host on cancel, on Escape or
 * after a committed receipt.
 */
#include "roomdesk/cash/small_cash_receipt_window.h"

#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/plain_dialog.h"
#include "roomdesk/cash/small_cash_receipt.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/desk/desk_start.h"
#include "schema/database.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Every text of the receipt, failures included, in the plain box.
class PlainBoxMessages : public MessageService {
public:
    explicit PlainBoxMessages(SmallCashReceiptWindow::PlainBox show) : m_show(std::move(show)) {}
    void info(const QString& text) override { plain(text); }
    void plain(const QString& text) override
    {
        // A count and not a flag, so that isShowing() holds until the outermost box returns: two
        // nested boxes give 2, then 1, then 0.
        ++m_open;
        m_show(text);
        --m_open;
    }
    // The receipt asks nothing.
    Answer question(const QString&) override { return No; }
    bool isShowing() const override { return m_open > 0; }

private:
    SmallCashReceiptWindow::PlainBox m_show;
    int m_open = 0;
};

}  // namespace

SmallCashReceiptWindow::SmallCashReceiptWindow(DeskServices& services, PlainBox showPlain, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    // Calling an empty std::function throws, so the default has to be in place before the function
    // is moved into the message service.
    if (!showPlain)
        showPlain = [](const QString& text) { showPlainDialog(DeskStartText::applicationTitle, text); };
    m_plainMessages = std::make_unique<PlainBoxMessages>(std::move(showPlain));
    setWindowFlags(Qt::Tool);
    setWindowTitle(SmallCashReceiptText::windowTitle);
    m_amount = lineEdit(this, "amountEdit");
    m_reason = lineEdit(this, "reasonEdit");

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("收取现金:"), this), 0, 0);
    fields->addWidget(m_amount, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("元"), this), 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("收现事由:"), this), 1, 0);
    fields->addWidget(m_reason, 1, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    int line = 0;
    for (const QString& hint : SmallCashReceiptText::hints)
        layout->addWidget(named(new QLabel(hint, this), QStringLiteral("hintLabel%1").arg(++line)));
    layout->addStretch();
    layout->addLayout(buttonRow(this, {{"confirmButton", QStringLiteral("  确  定"), [this] { confirm(); }},
                                       {"cancelButton", QStringLiteral("  取  消  "), [this] { host().close(*this); }}}));
    setFixedSize(520, 230);
}

// Defined here because the header only declares MessageService, and the unique_ptr needs the
// complete type to delete it.
SmallCashReceiptWindow::~SmallCashReceiptWindow() = default;

void SmallCashReceiptWindow::showLogic()
{
    // The receipt carries the desk clock as it stood when the window opened.
    m_deskDate = m_services.session.deskClock().dateText();
    m_deskTime = m_services.session.deskClock().timeText();
    m_amount->setText(QStringLiteral("0"));
    m_reason->clear();
    // With the "0" selected, the first key typed replaces it.
    m_amount->setFocus();
    m_amount->selectAll();
}

// An outcome other than Committed leaves the fields and the kept desk texts alone, so a second
// confirm sends the same date and time as the first.
void SmallCashReceiptWindow::confirm()
{
    const SmallCashReceiptRequest request{m_amount->text(), m_reason->text(), m_deskDate, m_deskTime};
    const SmallCashReceiptResult result = SmallCashReceipt(
        m_services.db.main(), request, {m_services.session.operatorTag(), m_services.clock, *m_plainMessages});
    if (result.outcome == OperationOutcome::Committed)
        host().close(*this);
}

// Escape takes the same way out as the cancel button and is not passed on to the base class; other
// keys are.
void SmallCashReceiptWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
