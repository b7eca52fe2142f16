/*
 * Shows the cleaning records in a grid, narrows them to one cleaner and period, prints them and
 * corrects one of them. A correction runs in steps: askToCorrect disables the window and opens the
 * permission dialog, permissionConfirmed fills the correction panel from the current row and keeps
 * its rid, and saveCorrection writes to that rid. Every reading of the list goes through
 * m_records, and the rid column is hidden again after each sort or reread made here.
 */
#include "roomdesk/inhouse/cleaning_records_query_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/grid_sort.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/access/permission_confirm_dialog.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/cleaning_records.h"
#include "roomdesk/inhouse/staff_entry_widget.h"
#include "schema/database.h"
#include "schema/date_time_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("清洁房间记录查询");

GridPrintSettings printSettings()
{
    GridPrintSettings settings;
    settings.title = kCaption;
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerLeft = QStringLiteral("打印日期: %Date %Time");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    settings.margins = QMarginsF(1, 1, 1, 1);
    return settings;
}

// Used for the query and for the correction, so both boxes accept typed text and treat a staff
// number alike.
QComboBox* cleanerBox(QWidget* parent, const char* name, DeskServices& services)
{
    QComboBox* box = editableChoiceBox(parent, name);
    replaceStaffNumberOnEnter(box->lineEdit(), services.db.main(), services.messages);
    return box;
}

}  // namespace

CleaningRecordsQueryWindow::CleaningRecordsQueryWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(kCaption);
    // The view has placeholders, so the model needs filter values from the start; showLogic reads
    // the list again on each showing.
    m_records = new KeyedLedgerModel(services.db.main(), cleaningRecordsView(), allCleanings(), this);
    connect(m_records, &KeyedLedgerModel::readFailed, this,
            [this](const QString& error) { reportDatabaseFailure(m_services.messages, "cleaning records", error); });
    m_grid = queryGrid(this, "recordGrid", *m_records);
    installTitleClickSort(*m_grid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_records->sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_services.messages, "cleaning records sort", error);
        // rid has to stay in the model, where permissionConfirmed reads it, but it is of no use to
        // the operator.
        hideGridField(*m_grid, QStringLiteral("rid"));
    });
    m_permission = std::make_unique<PermissionConfirmDialog>(services.db.main(), services.messages);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildQueryPanel());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildCorrectionPanel());
    layout->addLayout(buttonRow(this, {{"correctButton", QStringLiteral(" 修  改 "), [this] { askToCorrect(); }},
                                       {"printButton", QStringLiteral("  打 印"), [this] { printList(); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}}));
    setFixedSize(860, 600);
}

QWidget* CleaningRecordsQueryWindow::buildQueryPanel()
{
    auto* panel = named(new QGroupBox(this), "queryPanel");
    m_cleaner = cleanerBox(panel, "cleanerBox", m_services);
    m_fromDate = dateEdit(panel, "fromDateEdit");
    m_fromTime = timeEdit(panel, "fromTimeEdit");
    m_toDate = dateEdit(panel, "toDateEdit");
    m_toTime = timeEdit(panel, "toTimeEdit");
    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("保洁人员："), panel));
    layout->addWidget(m_cleaner);
    layout->addWidget(new QLabel(QStringLiteral("从："), panel));
    layout->addWidget(m_fromDate);
    layout->addWidget(m_fromTime);
    layout->addWidget(new QLabel(QStringLiteral("到："), panel));
    layout->addWidget(m_toDate);
    layout->addWidget(m_toTime);
    layout->addLayout(buttonRow(panel, {{"queryButton", QStringLiteral("   查  询"), [this] { query(); }}}));
    return panel;
}

QGroupBox* CleaningRecordsQueryWindow::buildCorrectionPanel()
{
    m_correction = named(new QGroupBox(this), "correctionPanel");
    m_correctCleaner = cleanerBox(m_correction, "correctCleanerBox", m_services);
    m_correctRoom = lineEdit(m_correction, "correctRoomEdit");
    // The record keeps its date: only its time is corrected.
    m_correctDate = dateEdit(m_correction, "correctDateEdit");
    // For display only: saveCorrection does not read this field, and correctCleaning takes the
    // date from the stored record.
    m_correctDate->setReadOnly(true);
    m_correctDate->setCalendarPopup(false);
    m_correctDate->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_correctDate->setMinimumWidth(90);
    m_correctTime = timeEdit(m_correction, "correctTimeEdit");
    m_correctWage = moneyBox(m_correction, "correctWageBox");
    m_correctNote = lineEdit(m_correction, "correctNoteEdit");
    auto* layout = new QGridLayout(m_correction);
    layout->addWidget(new QLabel(QStringLiteral("保洁人员："), m_correction), 0, 0);
    layout->addWidget(m_correctCleaner, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("房间号："), m_correction), 0, 2);
    layout->addWidget(m_correctRoom, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("清洁时间："), m_correction), 0, 4);
    layout->addWidget(m_correctDate, 0, 5);
    layout->addWidget(m_correctTime, 0, 6);
    layout->addWidget(new QLabel(QStringLiteral("保洁工费："), m_correction), 1, 0);
    layout->addWidget(m_correctWage, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("备注："), m_correction), 1, 2);
    layout->addWidget(m_correctNote, 1, 3, 1, 4);
    layout->addLayout(buttonRow(m_correction, {{"saveCorrectionButton", QStringLiteral(" 确定修改 "),
                                                [this] { saveCorrection(); }}}),
                      2, 0, 1, 7);
    return m_correction;
}

// Defined here, where PermissionConfirmDialog is a complete type. The header only declares it, and
// the unique_ptr needs the full type to delete it.
CleaningRecordsQueryWindow::~CleaningRecordsQueryWindow() = default;

void CleaningRecordsQueryWindow::showLogic()
{
    for (QComboBox* box : {m_cleaner, m_correctCleaner})
        fillCleaners(box, m_services.db.main(), m_services.messages);
    // Follows the filling of the boxes, as the index refers to the new entries; with no cleaners
    // nothing is selected.
    m_cleaner->setCurrentIndex(m_cleaner->count() > 0 ? 0 : -1);
    // Today's bounds are only a preset for the query button; the list itself opens with all
    // records.
    const QDate today = m_services.clock.now().date();
    m_fromDate->setDate(today);
    m_toDate->setDate(today);
    m_fromTime->setTime(QTime(0, 0, 1));
    m_toTime->setTime(QTime(23, 59, 59));
    // A panel left open from an earlier showing is put away and its rid dropped, so a correction
    // has to begin with a new confirmation.
    m_correction->hide();
    m_correctionRid = 0;
    showRows(allCleanings());
}

void CleaningRecordsQueryWindow::showRows(const QVariantList& filter)
{
    // After a failure the grid is still tidied and a row selected, whatever the model then holds.
    if (const QString error = m_records->rereadOn(filter); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "cleaning records", error);
    hideGridField(*m_grid, QStringLiteral("rid"));
    // Gives askToCorrect and permissionConfirmed a current row without a click by the operator.
    selectGridRow(*m_grid, 0);
}

void CleaningRecordsQueryWindow::query()
{
    const QString cleaner = m_cleaner->currentText();
    if (cleaner.isEmpty()) {
        m_services.messages.info(HousekeepingText::noCleaner);
        return;
    }
    // Each date is joined with its time into one bound, so the period is a single stretch: from
    // the 5th 08:00 to the 6th 12:00 includes the whole night between, not just 08:00 to 12:00 on
    // both days.
    showRows(cleaningsOf(cleaner, QDateTime(m_fromDate->date(), m_fromTime->time()),
                         QDateTime(m_toDate->date(), m_toTime->time())));
}

void CleaningRecordsQueryWindow::askToCorrect()
{
    if (m_records->rowCount() == 0) {
        m_services.messages.info(CleaningRecordText::nothingToCorrect);
        return;
    }
    // Keeps the list and the selected row from being changed by the operator while the dialog is
    // open; permissionWindowClosed enables the window again.
    setEnabled(false);
    m_permission->openFor(*this);
}

void CleaningRecordsQueryWindow::permissionConfirmed(ConfirmTrigger trigger)
{
    // The row is looked up now, at the confirmation. Without one the panel is neither filled nor
    // shown.
    const int row = currentGridRow(*m_grid);
    if (row < 0)
        return;
    auto value = [&](const char* field) { return m_records->value(row, QString::fromUtf8(field)); };
    // Kept apart from the selection: the operator may pick another row or run another query while
    // the panel is open, and the save still goes to this record.
    m_correctionRid = value("rid").toLongLong();
    m_correctCleaner->setEditText(value("保洁员").toString());
    m_correctRoom->setText(value("房间号").toString());
    const std::optional<QDateTime> at = DateTimeText::parse(value("清洁时间").toString());
    m_correctDate->setDate(at ? at->date() : QDate());
    m_correctTime->setTime(at ? at->time() : QTime(0, 0));
    m_correctWage->setValue(value("保洁工费").toDouble());
    m_correctNote->setText(value("备注").toString());
    m_correction->show();
    m_services.messages.info(permissionConfirmedText(PermissionWindow::CleaningRecords, trigger));
}

void CleaningRecordsQueryWindow::permissionWindowClosed()
{
    // The counterpart of the setEnabled(false) in askToCorrect. It does not depend on a
    // confirmation, so a dialog closed without one also gives the window back.
    setEnabled(true);
}

void CleaningRecordsQueryWindow::saveCorrection()
{
    // The values follow the member order of CleaningCorrection: rid, cleaner, room, time, wage,
    // note.
    const CleaningCorrection correction{m_correctionRid,      m_correctCleaner->currentText(), m_correctRoom->text(),
                                        m_correctTime->time(), m_correctWage->value(),          m_correctNote->text()};
    const HousekeepingResult result = correctCleaning(m_services.db.main(), correction);
    // Only a failure carries a database error to report; a refusal and a success both just show
    // their text.
    if (result.outcome == HousekeepingOutcome::Failed)
        reportDatabaseFailure(m_services.messages, "cleaning correction", result.error, result.text);
    else
        m_services.messages.info(result.text);
    // After a refusal or a failure the list is left alone. In all cases the panel stays open with
    // its rid, so the operator can correct the input and save again to the same record.
    if (result.outcome == HousekeepingOutcome::Committed) {
        if (const QString error = m_records->reread(); !error.isEmpty())
            reportDatabaseFailure(m_services.messages, "cleaning records", error);
        hideGridField(*m_grid, QStringLiteral("rid"));
    }
}

void CleaningRecordsQueryWindow::printList()
{
    std::vector<GridPrintColumn> columns;
    // Starts at 1 to leave out rid, the view's first field. Of its six fields, columns 1 to 5 are
    // printed.
    for (int column = 1; column < m_records->columnCount(); ++column)
        columns.push_back({column, false});
    if (const QString error = m_services.gridPrinter.preview(*m_records, columns, printSettings()); !error.isEmpty())
        m_services.messages.info(error);
}

void CleaningRecordsQueryWindow::keyPressEvent(QKeyEvent* event)
{
    // Leaves by the same way as the return button.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
