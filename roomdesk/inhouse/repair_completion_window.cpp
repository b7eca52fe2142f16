/*
 * Collects the closing entries of a room repair and passes them to endRepair. showLogic copies the
 * board's current repair room and the key of its open record into m_room and m_repairRid. confirm
 * works from these copies and does not ask the board again, so the entries go to the record they
 * were shown for. The enabled state of the confirm button tells whether such a record was found,
 * and confirm relies on it.
 */
#include "roomdesk/inhouse/repair_completion_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/system_clock.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/housekeeping.h"
#include "roomdesk/inhouse/staff_entry_widget.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

RepairCompletionWindow::RepairCompletionWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(QStringLiteral("维修登记"));
    m_roomLabel = named(new QLabel(this), "roomLabel");
    m_reportedLabel = named(new QLabel(this), "reportedLabel");
    m_fault = lineEdit(this, "faultEdit");
    m_note = lineEdit(this, "noteEdit");
    m_repairer = lineEdit(this, "repairerEdit");
    replaceStaffNumberOnEnter(m_repairer, services.db.main(), services.messages);
    m_cost = moneyBox(this, "costBox", 0);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("房间号："), m_roomLabel);
    form->addRow(QStringLiteral("报修时间："), m_reportedLabel);
    form->addRow(QStringLiteral("故障现象："), m_fault);
    form->addRow(QStringLiteral("维修备注："), m_note);
    form->addRow(QStringLiteral("维修人员："), m_repairer);
    form->addRow(QStringLiteral("维修费用："), m_cost);
    form->addRow(QStringLiteral("登记后转为："), buildTargetGroup());
    QHBoxLayout* buttons = buttonRow(this, {{"confirmButton", QStringLiteral(" 确定登记 "), [this] { confirm(); }},
                                            {"returnButton", QStringLiteral(" 返  回 "), [this] { host().close(*this); }}});
    // Fetched by the object name given in the row above; the two names must stay equal, or
    // m_confirm is null.
    m_confirm = findChild<QPushButton*>(QStringLiteral("confirmButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(440, 320);
}

QWidget* RepairCompletionWindow::buildTargetGroup()
{
    auto* group = named(new QGroupBox(this), "targetGroup");
    // Both radios share the group as parent, so Qt unchecks one when the other is checked.
    m_toClean = named(new QRadioButton(QStringLiteral("清洁房"), group), "toCleanRadio");
    m_toCleaning = named(new QRadioButton(QStringLiteral("清扫房"), group), "toCleaningRadio");
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_toClean);
    layout->addWidget(m_toCleaning);
    layout->addStretch();
    return group;
}

void RepairCompletionWindow::showLogic()
{
    m_room = m_services.board.currentRoom(BoardPage::Repair);
    m_roomLabel->setText(m_room);
    // Target and cost are reset before the read, so nothing chosen for the last repair carries
    // over, whichever way this method ends.
    m_toClean->setChecked(true);
    m_cost->setValue(0);
    const Result<std::optional<OpenRepair>> open = readOpenRepair(m_services.db.main(), m_room);
    // Set ahead of both early returns. After a failed read m_repairRid keeps its earlier value,
    // and the disabled button is what keeps confirm from using it.
    m_confirm->setEnabled(open.ok() && open.value.has_value());
    if (!open.ok()) {
        reportDatabaseFailure(m_services.messages, "open repair", open.error);
        return;
    }
    if (!open.value) {
        // Without a record the old key and texts are dropped, so the panel does not show another
        // room's repair.
        m_repairRid = 0;
        for (QLineEdit* field : {m_fault, m_note, m_repairer})
            field->clear();
        m_reportedLabel->clear();
        m_services.messages.info(HousekeepingText::noOpenRepair);
        return;
    }
    m_repairRid = open.value->rid;
    m_reportedLabel->setText(open.value->reportedAt);
    m_fault->setText(open.value->fault);
    m_note->setText(open.value->note);
    m_repairer->setText(open.value->repairer);
    m_fault->setFocus();
}

void RepairCompletionWindow::confirm()
{
    // The slot is public and can be called while the button is disabled; without a record there is
    // no key to end.
    if (!m_confirm->isEnabled())
        return;
    const RepairEndRequest request{m_room, m_repairRid, m_fault->text(), m_note->text(), m_repairer->text(),
                                   m_cost->value(), m_toCleaning->isChecked() ? RepairEnd::ToCleaning : RepairEnd::ToClean};
    // The end time is taken here, at the confirm, not when the window was shown.
    finishRegistration(*this, m_services.messages, "repair end",
                       endRepair(m_services.db.main(), request, m_services.clock.now()));
}

void RepairCompletionWindow::closeLogic()
{
    // Runs on closing without asking whether anything was registered.
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void RepairCompletionWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
