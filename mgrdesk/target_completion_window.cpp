/*
 * Shows the four targets without letting them be edited and, on request, how far the takings have
 * reached them. showLogic reads the targets into m_targets and hides the panels; count measures
 * against that copy, so it depends on a showing having come first. The sums and percentages come
 * from completionStats, and each Panel only puts one Completion on screen.
 */
#include "mgrdesk/target_completion_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/system_clock.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

// makePanel runs while the members are still being initialised. It may use the window as a parent,
// since the base class is complete, but not the members declared after the panel being made.
TargetCompletionWindow::TargetCompletionWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_inputs(TargetInputs::make(this)),
      m_roomMonth(makePanel("roomMonth")),
      m_roomYear(makePanel("roomYear")),
      m_cateringMonth(makePanel("cateringMonth")),
      m_cateringYear(makePanel("cateringYear"))
{
    setWindowTitle(QStringLiteral("客房餐饮营业指标完成情况"));
    // The inputs are the same ones the settings window edits. An edit here would not reach
    // m_targets, so they are disabled.
    for (QDoubleSpinBox* box : {m_inputs.roomMonth, m_inputs.roomYear, m_inputs.cateringMonth, m_inputs.cateringYear})
        box->setEnabled(false);

    auto* panels = new QGridLayout;
    panels->addWidget(m_roomMonth.box, 0, 0);
    panels->addWidget(m_roomYear.box, 1, 0);
    panels->addWidget(m_cateringMonth.box, 0, 1);
    panels->addWidget(m_cateringYear.box, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_inputs.layout(this));
    layout->addLayout(panels);
    layout->addStretch();
    layout->addLayout(buttonRow(this, {{"countButton", QStringLiteral(" 统        计        &T"), [this] { count(); }},
                                       {"returnButton", QStringLiteral("   返   回   &C"), [this] { close(); }}}));
}

TargetCompletionWindow::Panel TargetCompletionWindow::makePanel(const char* name)
{
    // The prefix names the four widgets: roomMonth gives roomMonthPanel, roomMonthTakings,
    // roomMonthPercent and roomMonthBar.
    const QString prefix = QString::fromLatin1(name);
    Panel panel{named(new QFrame(this), prefix + QStringLiteral("Panel")),
                named(new QLabel(this), prefix + QStringLiteral("Takings")),
                named(new QLabel(this), prefix + QStringLiteral("Percent")),
                named(new QProgressBar(this), prefix + QStringLiteral("Bar"))};
    static_cast<QFrame*>(panel.box)->setFrameShape(QFrame::StyledPanel);
    // The range matches Completion::bar. The bar's own text is off because the label gives the
    // percentage, which can pass 100.
    panel.bar->setRange(0, 100);
    panel.bar->setTextVisible(false);
    // The layout moves the labels and the bar from the window into the frame, so hiding or showing
    // box does the same for all of them.
    auto* layout = new QVBoxLayout(panel.box);
    layout->addWidget(panel.takings);
    layout->addWidget(panel.percent);
    layout->addWidget(panel.bar);
    panel.box->hide();
    return panel;
}

// year only picks the caption. A result of 150.25 % is written in full in the label while the bar
// stands at 100.
void TargetCompletionWindow::Panel::show(const Completion& result, bool year) const
{
    takings->setText(result.takingsText(year));
    percent->setText(result.percentText());
    bar->setValue(result.bar);
    box->show();
}

void TargetCompletionWindow::showLogic()
{
    for (const Panel* panel : {&m_roomMonth, &m_roomYear, &m_cateringMonth, &m_cateringYear})
        panel->box->hide();
    const Result<Targets> targets = TargetStore(m_services.db.connection(DbFile::Targets)).read();
    if (!targets.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("targets read"), targets.error);
    // The copy is replaced even after a failed read, so count does not measure against the targets
    // of an earlier showing.
    m_targets = targets.value;
    m_inputs.show(m_targets);
}

void TargetCompletionWindow::count()
{
    const Result<CompletionStats> stats =
        completionStats(m_services.db.main(), m_services.clock.now().date(), m_targets);
    // The return comes before any panel is touched: after a failure the results of the last count
    // stay as they were.
    if (!stats.ok()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("target completion"), stats.error);
        return;
    }
    m_roomMonth.show(stats.value.roomMonth, false);
    m_roomYear.show(stats.value.roomYear, true);
    m_cateringMonth.show(stats.value.cateringMonth, false);
    m_cateringYear.show(stats.value.cateringYear, true);
}
