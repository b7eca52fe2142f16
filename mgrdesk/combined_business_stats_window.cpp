/*
 * Builds a text report of business figures for a range of dates. The window only collects the two
 * dates and shows the lines; combinedStats does the reading and reckoning, and runs when the count
 * button is pressed, not when the window opens.
 */
#include "mgrdesk/combined_business_stats_window.h"

#include "mgrdesk/combined_stats.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/system_clock.h"
#include "schema/database.h"
#include "schema/date_time_text.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

}  // namespace

CombinedBusinessStatsWindow::CombinedBusinessStatsWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_from(dateEdit(this, "fromDate")),
      m_to(dateEdit(this, "toDate")),
      m_report(named(new QPlainTextEdit(this), "reportMemo"))
{
    setWindowTitle(QStringLiteral("综合营业统计"));
    resize(1000, 560);
    m_report->setReadOnly(true);
    // A long report line scrolls sideways instead of being broken in two.
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* dates = new QHBoxLayout;
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(m_to);
    dates->addStretch();
    dates->addLayout(buttonRow(this, {{"countButton", QStringLiteral("    统   计  &A"), [this] { count(); }},
                                      {"returnButton", QStringLiteral("   返   回   &C"), [this] { close(); }}}));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(m_report, 1);
}

// Resets the dates but not the report, so text from an earlier count stays until the next one.
void CombinedBusinessStatsWindow::showLogic()
{
    const QDate today = m_services.clock.now().date();
    m_from->setDate(today);
    m_to->setDate(today);
}

void CombinedBusinessStatsWindow::count()
{
    // Cleared before the read, so a failed count leaves an empty report and not old figures under
    // new dates.
    m_report->clear();
    const Result<CombinedStats> stats = combinedStats(m_services.db.main(), m_from->date(), m_to->date());
    if (!stats.ok()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("combined statistics"), stats.error);
        return;
    }
    m_report->setPlainText(stats.value.reportLines().join(QLatin1Char('\n')));
}
