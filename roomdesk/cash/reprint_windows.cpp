/*
 * Builds the two reprint dialogs on one shared window that takes a number and a reason and passes
 * them to the function in its Shape. The subclasses differ in the texts, the suggested reasons,
 * the initial focus and the reprint function they pass to the base constructor. Only the bill
 * window overrides billedCalls, which confirm calls while filling the ReprintContext, so the
 * billing settings are read anew at each confirmation.
 */
#include "roomdesk/cash/reprint_windows.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "roomdesk/checkout/desk_settlement.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace {

constexpr int kFirstNumber = 10000;
const QString kReasonCaption = QStringLiteral("补打印原由:      ");

}  // namespace

ReprintWindow::ReprintWindow(DeskServices& services, Shape shape, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_shape(std::move(shape))
{
    // From here on only m_shape holds the texts and reasons, because the parameter was moved into
    // it.
    setWindowTitle(m_shape.title);
    m_number = wholeNumberBox(this, "numberBox", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_reason = editableChoiceBox(this, "reasonBox", m_shape.reasons);
    auto* form = new QFormLayout;
    form->addRow(named(new QLabel(m_shape.numberCaption, this), "numberLabel"), m_number);
    form->addRow(named(new QLabel(kReasonCaption, this), "reasonLabel"), m_reason);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    // The button drops the outcome that confirm returns; the reprint functions show their own
    // messages.
    layout->addLayout(buttonRow(this, {{"confirmButton", QStringLiteral("    确  定  &Y"), [this] { confirm(); }},
                                       {"cancelButton", QStringLiteral("取消返回 &C "), [this] { host().close(*this); }}}));
    setFixedSize(460, 190);
}

void ReprintWindow::showLogic()
{
    m_number->setValue(kFirstNumber);
    m_reason->setCurrentIndex(0);
    // Overwrites a reason typed at an earlier showing, as the box is editable and its text need
    // not match the chosen entry.
    m_reason->setEditText(m_shape.reasons.value(0));
    if (m_shape.focusesNumber) {
        m_number->setFocus();
        m_number->selectAll();
    }
}

OperationOutcome ReprintWindow::confirm()
{
    DeskSession& session = m_services.session;
    // Date and time are captured once, before any question is asked, so all copies of a run carry
    // the same print time, while the clock is passed by reference and read later.
    const ReprintContext context{m_services.clock,
                                 session.deskClock().dateText(),
                                 session.deskClock().timeText(),
                                 session.operatorTag(),
                                 session.hotelHeader,
                                 session.printCopies,
                                 m_services.messages,
                                 m_services.slipPrinter,
                                 billedCalls()};
    return m_shape.reprint(m_services.db.main(), {m_number->value(), m_reason->currentText()}, context);
}

void ReprintWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}

// The number gets the focus with its text selected, so typing replaces the starting value at once.
CheckInSlipReprintWindow::CheckInSlipReprintWindow(DeskServices& services, QWidget* parent)
    : ReprintWindow(services,
                    {QStringLiteral("入住单补打印"),
                     QStringLiteral("请输入需补打印的入住单单号:      "),
                     {QStringLiteral("客人遗失补打印"), QStringLiteral("内部需要补打印")},
                     true,
                     reprintCheckInSlip},
                    parent)
{
}

// With focusesNumber false, showLogic leaves the focus where it is.
BillReprintWindow::BillReprintWindow(DeskServices& services, QWidget* parent)
    : ReprintWindow(services,
                    {QStringLiteral("结账单补打印"),
                     QStringLiteral("请输入需补打印的结账单单号:      "),
                     {QStringLiteral("客人需要补打印"), QStringLiteral("内部需要补打印")},
                     false,
                     reprintBill},
                    parent)
{
}

BilledCallsReader BillReprintWindow::billedCalls()
{
    // The settings database is separate from the main one the reprint reads. A failed read is
    // shown but does not stop the run, which goes on to the reprint.
    Result<BilledCallsReader> reader = billedCallsReaderOf(m_services.db.settings());
    if (!reader.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("billing settings"), reader.error);
    return std::move(reader.value);
}
