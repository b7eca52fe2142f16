/*
 * Two list windows built on the same record query shell, each adding its own criteria row and
 * query button. Showing a window resets its pickers to today before the shell's own showing logic
 * runs. A query turns the pickers into text bounds, has the rows marked in the main database, and
 * hands the filter that comes back, with the sort in force, to the shell's grid. The filter is
 * passed on only after a committed run, so a failure costs the operator a message and nothing
 * else. The write-off window also builds a print header from its two dates.
 */
#include "roomdesk/reports/flag_list_window.h"

#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/record_query_defs.h"
#include "schema/database.h"
#include "schema/failure_cause.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Default times of a settlement line, and the fixed ends of each write-off range. The stored
// bounds carry seconds, so the end has to be 23:59:59 for the last minute of the day to be
// included.
const QTime kDayStart(0, 0, 1);
const QTime kDayEnd(23, 59, 59);
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QLabel* caption(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// A failed run is told (its marks rolled back) and the list keeps the rows it shows.
bool committed(DeskServices& services, const FlagListRun& run)
{
    if (run.outcome == OperationOutcome::Committed)
        return true;
    services.messages.info(withFailureCause(run.text, run.error));
    return false;
}

}  // namespace

// ---- 入住结算报表 ----

SettlementListWindow::SettlementListWindow(DeskServices& services, QWidget* parent)
    : RecordQueryWindow(services, RecordQuery::settlementListQuery(), parent)
{
    struct LineText {
        const char* name;
        const char* lead;
    };
    // The order is relied on elsewhere: index 0 must stay the check-out line and index 1 the
    // check-in line, because showLogic checks the first radio button and runQuery derives the time
    // column from it. The name is the prefix of the object names, as in checkOutFromDate.
    const LineText texts[] = {{"checkOut", "按 退房 时间从"}, {"checkIn", "按 入 住 时间从"}};
    for (int i = 0; i < 2; ++i) {
        const QString name = QString::fromUtf8(texts[i].name);
        Line& line = m_lines[i];
        line.radio = named(new QRadioButton(QString::fromUtf8(texts[i].lead), this), name + QStringLiteral("Radio"));
        line.fromDate = dateEdit(this, name + QStringLiteral("FromDate"));
        line.fromTime = timeEdit(this, name + QStringLiteral("FromTime"));
        line.toDate = dateEdit(this, name + QStringLiteral("ToDate"));
        line.toTime = timeEdit(this, name + QStringLiteral("ToTime"));
        line.kind = editableChoiceBox(this, name + QStringLiteral("KindBox"), FlagListText::settlementKinds);
        auto* row = new QHBoxLayout;
        row->addWidget(line.radio);
        row->addWidget(line.fromDate);
        row->addWidget(line.fromTime);
        row->addWidget(caption(this, "至"));
        row->addWidget(line.toDate);
        row->addWidget(line.toTime);
        row->addWidget(caption(this, "的所有"));
        row->addWidget(line.kind);
        row->addWidget(caption(this, "客户结算记录。"));
        row->addStretch();
        extraArea().addLayout(row);
    }
    addRowButton({"queryButton", QStringLiteral("  查  询  &F"), [this] { runQuery(); }});
}

void SettlementListWindow::showLogic()
{
    const QDate today = services().clock.now().date();
    for (Line& line : m_lines) {
        line.fromDate->setDate(today);
        line.toDate->setDate(today);
        line.fromTime->setTime(kDayStart);
        line.toTime->setTime(kDayEnd);
        line.kind->setEditText(FlagListText::settlementKinds.front());
    }
    // Radio buttons under one parent exclude each other, so checking the first also clears a
    // check-in choice left from an earlier showing.
    m_lines[0].radio->setChecked(true);
    RecordQueryWindow::showLogic();  // every row, by 业务单编号
}

void SettlementListWindow::runQuery()
{
    // One radio button decides both the inputs read and the column compared, so the two cannot
    // disagree. The dates and kind of the other line are ignored.
    const bool byCheckOut = m_lines[0].radio->isChecked();
    const Line& line = m_lines[byCheckOut ? 0 : 1];
    const FlagRange range{RecordQuery::bound(line.fromDate->date(), line.fromTime->time()),
                          RecordQuery::bound(line.toDate->date(), line.toTime->time())};
    // The kind box takes typed text, and that text is compared exactly. A kind that no row carries
    // still commits, marks nothing and leaves the list empty.
    const FlagListRun run =
        markSettlementList(services().db.main(), byCheckOut ? SettlementLine::CheckOutTime : SettlementLine::CheckInTime,
                           range, line.kind->currentText());
    if (committed(services(), run))
        showRows(run.shown, sort());
}

// ---- 签单呆账挂账核销统计表 ----

WriteOffListWindow::WriteOffListWindow(DeskServices& services, QWidget* parent)
    : RecordQueryWindow(services, RecordQuery::writeOffListQuery(), parent)
{
    m_from = dateEdit(this, "fromDate");
    m_to = dateEdit(this, "toDate");
    auto* row = new QHBoxLayout;
    row->addWidget(caption(this, "从"));
    row->addWidget(m_from);
    row->addWidget(caption(this, "至"));
    row->addWidget(m_to);
    row->addWidget(caption(this, "的所有签单、呆账、挂账核销记录"));
    row->addStretch();
    extraArea().addLayout(row);
    addRowButton({"queryButton", QStringLiteral("    查  询"), [this] { runQuery(); }});
}

FlagRange WriteOffListWindow::range() const
{
    // Picking 2024-05-01 and 2024-05-03 gives 2024-05-01 00:00:01 to 2024-05-03 23:59:59. A start
    // day after the end day selects no row.
    return {RecordQuery::bound(m_from->date(), kDayStart), RecordQuery::bound(m_to->date(), kDayEnd)};
}

QString WriteOffListWindow::header() const
{
    return FlagListText::writeOffHeader(m_from->date().toString(kDateFormat), m_to->date().toString(kDateFormat));
}

void WriteOffListWindow::showLogic()
{
    const QDate today = services().clock.now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    RecordQueryWindow::showLogic();  // every row, the sort kept
}

void WriteOffListWindow::runQuery()
{
    const FlagListRun run = markWriteOffList(services().db.main(), range());
    if (committed(services(), run))
        showRows(run.shown, sort());
}

GridPrintSettings WriteOffListWindow::printSettings()
{
    // The shell's settings come first because their title names the page setup entry written
    // below; the header is then laid over them.
    GridPrintSettings settings = RecordQueryWindow::printSettings();
    settings.headerCenter = header();
    settings.headerCenterWins = true;
    // A failed write is only told. The settings returned already hold the header, so this print
    // goes ahead with it.
    if (!writePageSetupValue(services().db.folder(), settings.title, QStringLiteral("HeaderCenter"), settings.headerCenter))
        services().messages.info(FlagListText::pageSetupUnwritable);
    return settings;
}
