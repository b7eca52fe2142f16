/*
 * Runs the fee statistics for an audit date range, a guest name or a document number, and shows
 * the resulting summary above the matching ledger rows. feeSummary() does the run, after which the
 * summary grid is reread and, if the run was committed, a new ledger model is built for the same
 * criteria. Both print buttons are off at opening and are enabled by a committed run. Each preview
 * takes its rows from the model behind its grid.
 */
#include "roomdesk/reports/fee_summary_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/rent_statistics.h"
#include "roomdesk/reports/statistics_print.h"
#include "schema/database.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace {

// Serves as the window title and as the caption of both printed tables.
const QString kCaption = QStringLiteral("费用查询汇总统计");
// The ledger's columns the grid does not show.
const QStringList kLedgerHidden{QStringLiteral("rid"), QStringLiteral("房间类型"), QStringLiteral("计费方式")};

// Neither grid paints its rows.
QTableView* plainGrid(QWidget* parent, const char* name, KeyedQueryModel& model)
{
    QTableView* grid = queryGrid(parent, name, model);
    // setItemDelegate() does not take ownership, so the grid is made the delegate's parent and
    // deletes it along with itself.
    grid->setItemDelegate(new QStyledItemDelegate(grid));
    return grid;
}

void hideFields(QTableView& grid, const QStringList& fields)
{
    for (const QString& field : fields)
        hideGridField(grid, field);
}

}  // namespace

FeeSummaryWindow::FeeSummaryWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(kCaption);
    m_summary = new KeyedQueryModel(services.db.main(), rentStatisticsView(), {}, this);
    // Gives the grid a model to start with. It is not read in this form; runQuery() replaces it
    // with one holding bound values.
    m_ledger = new KeyedQueryModel(services.db.main(), feeLedgerView(FeeQuery::By::AuditDates), {}, this);
    m_summaryGrid = plainGrid(this, "summaryGrid", *m_summary);
    m_ledgerGrid = plainGrid(this, "ledgerGrid", *m_ledger);

    // Radio buttons with the same parent exclude each other, so one of the three stays checked and
    // query() needs to test only two.
    m_byDates = named(new QRadioButton(QStringLiteral("按审核日期        "), this), "byDatesRadio");
    m_byName = named(new QRadioButton(QStringLiteral("按客人姓名       "), this), "byNameRadio");
    m_byDocument = named(new QRadioButton(QStringLiteral("按业务单编号       "), this), "byDocumentRadio");
    m_from = dateEdit(this, "fromDateEdit");
    m_to = dateEdit(this, "toDateEdit");
    m_name = lineEdit(this, "guestNameEdit");
    m_document = wholeNumberBox(this, "documentBox", 0, std::numeric_limits<int>::max());

    auto* criteria = new QGridLayout;
    criteria->addWidget(m_byDates, 0, 0);
    criteria->addWidget(m_from, 0, 1);
    criteria->addWidget(new QLabel(QStringLiteral("至       "), this), 0, 2);
    criteria->addWidget(m_to, 0, 3);
    criteria->addWidget(m_byName, 1, 0);
    criteria->addWidget(m_name, 1, 1, 1, 3);
    criteria->addWidget(m_byDocument, 2, 0);
    criteria->addWidget(m_document, 2, 1);
    criteria->setColumnStretch(4, 1);

    auto* note = named(new QLabel(QStringLiteral("注：此功能将对审核过的时段进行查询统计操作，若查询时段中的某日没有经过审核，"
                                                 "为保证数据的真实性请先审核后再查询统计。"),
                                  this),
                       "noteLabel");
    note->setWordWrap(true);

    auto* buttons = buttonRow(this, {{"queryButton", QStringLiteral("查询统计 &T"), [this] { runQuery(); }},
                                     {"printSummaryButton", QStringLiteral("打印汇总表"), [this] { printSummary(); }},
                                     {"printLedgerButton", QStringLiteral("打印明细表"), [this] { printLedger(); }},
                                     {"returnButton", QStringLiteral("  返回主界面 &C"), [this] { host().close(*this); }}});
    // Found by the object names listed in the row above. The strings must match, because
    // showLogic() and runQuery() use these pointers without a null check.
    m_printSummary = findChild<QPushButton*>(QStringLiteral("printSummaryButton"));
    m_printLedger = findChild<QPushButton*>(QStringLiteral("printLedgerButton"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(note);
    layout->addWidget(m_summaryGrid, 1);
    layout->addWidget(m_ledgerGrid, 1);
    layout->addLayout(buttons);
    resize(1000, 680);
}

void FeeSummaryWindow::showLogic()
{
    // Both ends start on the day before the desk clock's date: opened on 1 March 2024, the range
    // is 29 February to 29 February.
    const QDate yesterday = m_services.clock.now().date().addDays(-1);
    m_from->setDate(yesterday);
    m_to->setDate(yesterday);
    m_name->clear();
    m_document->setValue(10000);
    m_byDates->setChecked(true);
    m_printSummary->setEnabled(false);
    m_printLedger->setEnabled(false);
    m_ledger->clear();
    // The summary is reread while the ledger is emptied, so rows already available to the summary
    // view are on screen before any query, with printing still off.
    showSummary();
}

// Copies every input whichever button is checked; by records which criterion was chosen. Audit
// dates are the fallback when neither other button is checked.
FeeQuery FeeSummaryWindow::query() const
{
    FeeQuery query;
    query.by = m_byName->isChecked()       ? FeeQuery::By::GuestName
               : m_byDocument->isChecked() ? FeeQuery::By::Document
                                           : FeeQuery::By::AuditDates;
    query.from = m_from->date();
    query.to = m_to->date();
    query.guestName = m_name->text();
    query.document = m_document->value();
    return query;
}

void FeeSummaryWindow::runQuery()
{
    // Taken once, so the summary run and the ledger below work from the same values.
    const FeeQuery criteria = query();
    const RentStatisticsRun run = feeSummary(m_services.db.main(), criteria, m_services.clock.now().date());
    if (run.outcome == OperationOutcome::Failed)
        reportDatabaseFailure(m_services.messages, "fee summary", run.error, run.text);
    else if (run.outcome == OperationOutcome::Refused)
        m_services.messages.info(run.text);
    // Reread after every outcome, so the grid follows what the database holds even when the run
    // failed or was refused.
    showSummary();
    // Without a committed run the ledger is emptied, so details of an earlier query do not stand
    // beside this one.
    if (run.outcome != OperationOutcome::Committed) {
        m_ledger->clear();
        return;
    }
    // The view depends on the chosen criterion, so a new model is made for each committed run
    // instead of rebinding values on the old one.
    auto* ledger = new KeyedQueryModel(m_services.db.main(), feeLedgerView(criteria.by), feeLedgerValues(criteria), this);
    const QString error = ledger->reread();
    // The grid gets the new model before the old one is deleted, so it does not point at a
    // destroyed model in between.
    m_ledgerGrid->setModel(ledger);
    delete m_ledger;
    m_ledger = ledger;
    if (!error.isEmpty())
        reportDatabaseFailure(m_services.messages, "fee summary ledger", error);
    // Has to follow setModel(), since the columns to hide are those of the new model.
    hideFields(*m_ledgerGrid, kLedgerHidden);
    m_printSummary->setEnabled(true);
    m_printLedger->setEnabled(true);
}

// Shared by opening and querying. The row id is hidden again after each reread, even when that
// reread reported an error.
void FeeSummaryWindow::showSummary()
{
    if (const QString error = m_summary->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "fee summary rows", error);
    hideGridField(*m_summaryGrid, QStringLiteral("rid"));
}

void FeeSummaryWindow::printSummary()
{
    // Names the same field that the grid hides, so a change to the hidden columns has to be made
    // in both places.
    const auto columns = printedColumns(*m_summary, {QStringLiteral("rid")});
    if (const QString error = m_services.gridPrinter.preview(*m_summary, columns, statisticsPrintSettings(kCaption));
        !error.isEmpty())
        m_services.messages.info(error);
}

// Reads m_ledger at the time of the click, because runQuery() swaps that model. A non-empty text
// returned by the preview is shown as an information message.
void FeeSummaryWindow::printLedger()
{
    const auto columns = printedColumns(*m_ledger, kLedgerHidden);
    if (const QString error = m_services.gridPrinter.preview(*m_ledger, columns, statisticsPrintSettings(kCaption));
        !error.isEmpty())
        m_services.messages.info(error);
}

void FeeSummaryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
