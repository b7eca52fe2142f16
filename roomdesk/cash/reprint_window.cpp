/*
 * Runs a small dialog that collects a number and a reason and hands them to the reprint function
 * held in its Shape. The constructor builds the widgets once, showLogic puts the starting values
 * back at each showing, and confirm gathers the session's data into a ReprintContext and calls the
 * function. The buttons and Escape lead either to confirm or to closing through the host.
 */
#include "roomdesk/cash/reprint_window.h"

#include "platform/form_widgets.h"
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
    // The texts are read from m_shape, since the shape parameter has been moved from by now.
    setWindowTitle(m_shape.title);
    // The full int range keeps the box from clamping a typed number; one that matches no record is
    // refused by the reprint itself.
    m_number = wholeNumberBox(this, "numberBox", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_reason = editableChoiceBox(this, "reasonBox", m_shape.reasons);
    auto* form = new QFormLayout;
    form->addRow(named(new QLabel(m_shape.numberCaption, this), "numberLabel"), m_number);
    form->addRow(named(new QLabel(kReasonCaption, this), "reasonLabel"), m_reason);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow(this, {{"confirmButton", QStringLiteral("    确  定  &Y"), [this] { confirm(); }},
                                       {"cancelButton", QStringLiteral("取消返回 &C "), [this] { host().close(*this); }}}));
    setFixedSize(460, 130);
}

void ReprintWindow::showLogic()
{
    // Set at each showing, so a number left from an earlier run does not come back.
    m_number->setValue(kFirstNumber);
    m_reason->setCurrentIndex(0);
    // The edit text is set as well, which replaces a reason typed by hand; value(0) gives an empty
    // text when the shape has no reasons.
    m_reason->setEditText(m_shape.reasons.value(0));
    if (m_shape.focusesNumber) {
        m_number->setFocus();
        m_number->selectAll();
    }
}

OperationOutcome ReprintWindow::confirm()
{
    DeskSession& session = m_services.session;
    // The values follow the member order of ReprintContext, so a change there must be made here
    // too.
    const ReprintContext context{m_services.clock,
                                 session.deskClock().dateText(),
                                 session.deskClock().timeText(),
                                 session.operatorTag(),
                                 session.hotelHeader,
                                 session.printCopies,
                                 m_services.messages,
                                 m_services.slipPrinter,
                                 billedCalls()};
    // The pointer is called without a check, so each Shape must carry a reprint function.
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
