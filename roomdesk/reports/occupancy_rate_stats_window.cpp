/*
 * Reads the occupancy figures afresh at each showing, keeps them in m_occupancy, writes them to
 * four labels and prints from that same copy. showLogic() fills the copy, so the report carries
 * the figures on screen and not a new reading. Escape and the return button both leave through
 * host().close().
 */
#include "roomdesk/reports/occupancy_rate_stats_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/print_output.h"
#include "platform/system_clock.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/statistics_print.h"
#include "schema/database.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("散客、团队、钟点房入住率");

}  // namespace

OccupancyRateStatsWindow::OccupancyRateStatsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(kCaption);
    auto* panel = named(new QFrame(this), "resultPanel");
    panel->setFrameShape(QFrame::StyledPanel);
    m_individual = named(new QLabel(panel), "individualLabel");
    m_group = named(new QLabel(panel), "groupLabel");
    m_hourly = named(new QLabel(panel), "hourlyLabel");
    m_time = named(new QLabel(panel), "timeLabel");
    auto* lines = new QVBoxLayout(panel);
    for (QLabel* label : {m_individual, m_group, m_hourly, m_time})
        lines->addWidget(label);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttonRow(this, {{"printButton", QStringLiteral("  打  印"), [this] { printReport(); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}}));
    resize(560, 300);
}

void OccupancyRateStatsWindow::showLogic()
{
    const Result<Occupancy> read = occupancyRate(m_services.db.main(), m_services.clock.now());
    // A failed read is reported and the method goes on, so the labels are rewritten from
    // read.value and do not keep the figures of the previous showing.
    if (!read.ok())
        reportDatabaseFailure(m_services.messages, "occupancy", read.error);
    m_occupancy = read.value;
    // Must follow the assignment above, which replaces the whole struct and would overwrite the
    // time; it also dates the lines when the read failed.
    m_occupancy.at = m_services.clock.now();
    m_individual->setText(m_occupancy.individualText());
    m_group->setText(m_occupancy.groupText());
    m_hourly->setText(m_occupancy.hourlyText());
    m_time->setText(m_occupancy.timeText());
}

void OccupancyRateStatsWindow::printReport()
{
    // preview() answers with an error text; an empty one means there is nothing to tell the
    // operator.
    if (const QString error = m_services.printOutput.preview(occupancyReport(m_occupancy, kCaption)); !error.isEmpty())
        m_services.messages.info(error);
}

void OccupancyRateStatsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
