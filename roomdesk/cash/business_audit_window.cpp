/*
 * Audits the business of a range of days and shows the rows concerned, with printing and sorting.
 * Both the date fields and a finished audit go through showDays(), which refilters the one model
 * that the grid and the printout share. runAudit() works synchronously in the window's thread, and
 * BusinessAudit::run() reports back through a callback that drives the two progress bars. The rid
 * column stays in the model but is kept out of the grid and the print.
 */
#include "roomdesk/cash/business_audit_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/grid_sort.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/core/business_audit.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "schema/failure_cause.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("营业审核");
const QString kDone = QStringLiteral("审核成功完成！         \n\r\n\r");
const QString kFailed =
    QStringLiteral("数据有错，审核失败，请检查所进行的操作是否有误并重新选择审核！         \n\r\n\r");

// Every money column is summed on the print.
const QStringList kSummed = {QStringLiteral("房费"), QStringLiteral("商品费"), QStringLiteral("电话费"),
                             QStringLiteral("赔偿费"), QStringLiteral("合计金额")};

GridPrintSettings printSettings()
{
    // The percent placeholders are passed on as they stand; nothing in this window fills them in.
    GridPrintSettings settings;
    settings.title = kCaption;
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerLeft = QStringLiteral("打印日期: %Date %Time");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    settings.orientation = GridPrintSettings::Orientation::Landscape;
    return settings;
}

QProgressBar* progressBar(QWidget* parent, const char* name)
{
    auto* bar = named(new QProgressBar(parent), name);
    // A range of 0 to 0 would make Qt draw a moving busy indicator, so an idle bar gets 0 to 1.
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}

}  // namespace

BusinessAuditWindow::BusinessAuditWindow(DeskServices& services, std::function<void()> closed, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_messages(services.messages),
      m_closed(std::move(closed))
{
    setWindowTitle(kCaption);
    // Created before the grid, which is built on it; being a child of the window, it is deleted
    // with it.
    m_rows = new KeyedQueryModel(services.db.main(), BusinessAudit::auditedRowsView(), {}, this);
    m_grid = queryGrid(this, "auditGrid", *m_rows);
    installTitleClickSort(*m_grid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_rows->sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_messages, "business audit sort", error);
        // Hidden again after each sort, as after each refilter.
        hideGridField(*m_grid, QStringLiteral("rid"));
    });

    m_first = dateEdit(this, "firstDateEdit");
    m_last = dateEdit(this, "lastDateEdit");
    // Either date shows the rows of the first one.
    for (QDateEdit* edit : {m_first, m_last})
        connect(edit, &QDateEdit::dateChanged, this, [this] { showDays(m_first->date(), m_first->date()); });

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("请输入审核日期："), this));
    dates->addWidget(m_first);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(m_last);
    dates->addStretch(1);
    dates->addLayout(buttonRow(this, {{"auditButton", QStringLiteral(" 审  核  &S"), [this] { runAudit(); }},
                                      {"printButton", QStringLiteral("  打  印   &P"), [this] { printGrid(); }},
                                      {"closeButton", QStringLiteral("  关  闭  &C"), [this] { host().close(*this); }}}));

    m_days = progressBar(this, "totalProgress");
    m_dayRows = progressBar(this, "dayProgress");
    auto* progress = new QHBoxLayout;
    progress->addWidget(new QLabel(QStringLiteral("总进度："), this));
    progress->addWidget(m_days, 1);
    progress->addWidget(new QLabel(QStringLiteral("当日审核进度："), this));
    progress->addWidget(m_dayRows, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(m_grid, 1);
    layout->addLayout(progress);
    resize(1100, 640);
}

void BusinessAuditWindow::showLogic()
{
    // The default is the day before the clock's date; on the 1st of a month that is the last day
    // of the month before.
    const QDate yesterday = m_services.clock.now().date().addDays(-1);
    {
        // Blocked so that setting the two dates does not run a query for each. The explicit
        // showDays() below is needed in any case, because setDate() with an unchanged date emits
        // nothing and a reopened window would keep its old rows.
        const QSignalBlocker blockFirst(m_first);
        const QSignalBlocker blockLast(m_last);
        m_first->setDate(yesterday);
        m_last->setDate(yesterday);
    }
    m_days->setValue(0);
    m_dayRows->setValue(0);
    showDays(yesterday, yesterday);
    m_first->setFocus();
}

void BusinessAuditWindow::closeLogic()
{
    // The callback is optional; an empty std::function would throw if called.
    if (m_closed)
        m_closed();
}

void BusinessAuditWindow::showDays(const QDate& from, const QDate& to)
{
    // The two day texts are the model's filter values, first day and then last. After an error the
    // grid still gets its column hidden.
    if (const QString error = m_rows->refilter({BusinessAudit::dayText(from), BusinessAudit::dayText(to)});
        !error.isEmpty())
        reportDatabaseFailure(m_messages, "business audit rows", error);
    hideGridField(*m_grid, QStringLiteral("rid"));
}

void BusinessAuditWindow::runAudit()
{
    // The dates may be entered in either order: with the 5th in the first field and the 3rd in the
    // second, the audit runs from the 3rd to the 5th.
    const QDate from = std::min(m_first->date(), m_last->date());
    const QDate to = std::max(m_first->date(), m_last->date());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Keeps the grid from redrawing during the run; it must be switched on again on both outcomes.
    m_grid->setUpdatesEnabled(false);
    // No day count equals -1, so the first report is painted.
    int shownDay = -1;
    const auto failure = BusinessAudit::run(m_services.db.main(), from, to, [&](const BusinessAudit::Progress& p) {
        // At least 1, for the same reason as in progressBar(): a day with no rows gives a maximum
        // of 1 and a value of 0 instead of a busy indicator.
        m_days->setMaximum(std::max(p.dayCount, 1));
        m_days->setValue(p.daysDone);
        m_dayRows->setMaximum(std::max(p.rowCount, 1));
        m_dayRows->setValue(p.rowsDone);
        // Painted at once, once a day and every few hundred rows: no event is handled while
        // the transaction is open.
        if (p.daysDone != shownDay || p.rowsDone % 256 == 0) {
            // Remembered so that a day change forces one repaint. Within the same day, rowsDone of
            // 256 or 512 passes the test and 300 does not.
            shownDay = p.daysDone;
            m_days->repaint();
            m_dayRows->repaint();
        }
    });
    // Grid and cursor are restored before a message appears, so the user does not answer it under
    // a wait cursor.
    m_grid->setUpdatesEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    if (failure)
        reportDatabaseFailure(m_messages, QStringLiteral("business audit of ") + BusinessAudit::dayText(failure->day),
                              failure->reason, withFailureCause(kFailed, failure->reason));
    else
        m_messages.info(kDone);
    // Runs after success and failure alike and covers the whole audited range, whereas a changed
    // date field shows a single day.
    showDays(from, to);
}

void BusinessAuditWindow::printGrid()
{
    std::vector<GridPrintColumn> columns;
    for (int column = 0; column < m_rows->columnCount(); ++column) {
        // Columns are recognised by their header text, so renaming one in the view would drop its
        // sum or let rid into the print.
        const QString field = m_rows->headerData(column, Qt::Horizontal).toString();
        if (field != QStringLiteral("rid"))
            columns.push_back({column, kSummed.contains(field)});
    }
    // The model is printed, not the grid, so the columns carry model positions: if rid is column
    // 0, the first printed column has index 1.
    if (const QString error = m_services.gridPrinter.preview(*m_rows, columns, printSettings()); !error.isEmpty())
        m_messages.info(error);
}

void BusinessAuditWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Closes through the host, just as the close button does, and the key is not passed on.
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
