/*
 * Lets the user pick a day, type the incomes of its outlets and preview the daily report. showDay
 * fills the boxes from the stored row and saveShownDay writes them back; there is no save button,
 * so saving happens on a change of date, before printing and on closing. m_shown holds the row
 * behind the boxes, and m_rowShown says whether it may be written. m_auditedRows carries the
 * ledger count from loading a day to printing it.
 */
#include "roomdesk/reports/daily_revenue_report_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/print_output.h"
#include "platform/system_clock.h"
#include "roomdesk/core/business_audit.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/daily_revenue_page.h"
#include "schema/date_time_text.h"

#include <QDateEdit>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("营业收入日报表");
// Nine rows in two columns make eighteen places: seventeen for the amounts and the last for the
// date text.
constexpr int kFieldRows = 9;  // the seventeen fields in two columns

}  // namespace

DailyRevenueReportWindow::DailyRevenueReportWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(kCaption);
    m_date = named(new QDateEdit(this), "reportDateEdit");
    m_date->setDisplayFormat(QString::fromLatin1(DateTimeText::kDateFormat));
    m_date->setCalendarPopup(true);
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        // Must come before showDay, which overwrites the boxes. m_shown still names the day being
        // left, so the amounts go to that day and not to the one just picked.
        saveShownDay();
        showDay(day);
    });
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("请选择打印报表日期：                      "), this));
    dateRow->addWidget(m_date);
    dateRow->addStretch(1);

    auto* fields = new QGridLayout;
    for (int i = 0; i < DailyRevenue::kTypedCount; ++i) {
        const QString column = QString::fromUtf8(DailyRevenue::typedColumn(i));
        m_amounts[i] = moneyBox(this, QStringLiteral("amountBox%1").arg(i + 1));
        auto* label = new QLabel(column + QStringLiteral("：          "), this);
        label->setBuddy(m_amounts[i]);
        // Fields run down the left pair of grid columns and then the right: i = 10 gives row 1,
        // with the label in column 2 and the box in column 3. The last, i = 16, ends in row 7 and
        // leaves row 8 for the date text.
        fields->addWidget(label, i % kFieldRows, (i / kFieldRows) * 2);
        fields->addWidget(m_amounts[i], i % kFieldRows, (i / kFieldRows) * 2 + 1);
    }
    m_dayText = lineEdit(this, "dayTextEdit");
    m_dayText->setReadOnly(true);
    fields->addWidget(new QLabel(QStringLiteral("日  期：          "), this), kFieldRows - 1, 2);
    fields->addWidget(m_dayText, kFieldRows - 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttonRow(this, {{"printButton", QStringLiteral("预览打印 &P"), [this] { printReport(); }},
                                       {"closeButton", QStringLiteral("取消返回 &C "), [this] { host().close(*this); }}}));
    resize(640, 420);
}

void DailyRevenueReportWindow::showLogic()
{
    // Until showDay has loaded a row, saveShownDay has nothing it may write.
    m_rowShown = false;
    const QDate yesterday = m_services.clock.now().date().addDays(-1);
    {
        // Blocked so that the date handler does not save and load as well. The explicit showDay
        // below also covers a date that is already yesterday, for which no change would be
        // signalled.
        const QSignalBlocker block(m_date);
        m_date->setDate(yesterday);
    }
    showDay(yesterday);
    m_amounts[0]->setFocus();
}

// Stores what is still in the boxes, then drops the row, so a later save does nothing until a day
// is loaded again.
void DailyRevenueReportWindow::closeLogic()
{
    saveShownDay();
    m_rowShown = false;
}

// Loading a day also writes to the database: its room income is worked out afresh and its row is
// made if there was none.
void DailyRevenueReportWindow::showDay(const QDate& day)
{
    const auto income = DailyRevenue::roomIncomeOfDay(m_services.db, day);
    // After a failure the boxes and m_shown still hold the earlier day; the cleared flag keeps
    // them from being saved again.
    m_rowShown = income.ok();
    if (!income.ok()) {
        m_auditedRows = 0;
        m_dayText->clear();
        reportDatabaseFailure(m_services.messages, QStringLiteral("daily revenue of ") + BusinessAudit::dayText(day),
                              income.error);
        return;
    }
    m_auditedRows = income.value.auditedRows;
    m_shown = income.value.row;
    for (int i = 0; i < DailyRevenue::kTypedCount; ++i)
        m_amounts[i]->setValue(m_shown.typed[i]);
    m_dayText->setText(m_shown.dayText);
}

void DailyRevenueReportWindow::saveShownDay()
{
    if (!m_rowShown)
        return;
    for (int i = 0; i < DailyRevenue::kTypedCount; ++i) {
        // Takes in text still being edited, since a save can come while the cursor is in a box.
        m_amounts[i]->interpretText();
        m_shown.typed[i] = m_amounts[i]->value();
    }
    // m_shown is passed to be changed: if its row had to be made again, it now carries the new rid
    // and the next save finds that row.
    if (const QString error = DailyRevenue::saveShownDay(m_services.db, m_shown); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("daily revenue save"), error);
}

void DailyRevenueReportWindow::printReport()
{
    // The figures are read from the database, so amounts just typed would be missing from the
    // report without this save.
    saveShownDay();
    const auto figures = DailyRevenue::reportFigures(m_services.db, m_date->date(), m_auditedRows);
    if (!figures.ok()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("daily revenue figures"), figures.error);
        return;
    }
    for (const QString& message : figures.value.messages)
        m_services.messages.info(message);
    const QString error =
        m_services.printOutput.preview(DailyRevenue::reportJob(figures.value, m_services.session.hotelHeader));
    m_services.printOutput.reportSavedPdfs();
    if (!error.isEmpty()) {
        qWarning() << "daily revenue report preview:" << error;
        m_services.messages.info(kSlipPrintFailureText);
    }
}

void DailyRevenueReportWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same way out as the cancel button; other keys go on to the base window.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
