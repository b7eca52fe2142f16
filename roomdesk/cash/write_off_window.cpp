/*
 * Runs a desk window that lists settled documents, filters and sorts them, and hands the current
 * one to WriteOff. A derived constructor has to call buildLayout, which creates the controls, the
 * row model and the grid that the other methods rely on. showLogic and runQuery store a filter in
 * m_filter, a title click stores an order in m_sort, and reread turns both into the SQL the model
 * loads. Because the filter is kept apart from the controls, sorting and writing off repeat the
 * last query even after the conditions have been edited.
 */
#include "roomdesk/cash/write_off_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/keyed_ledger_model.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kDocumentField = QStringLiteral("业务单编号");
const QTime kDayStart(0, 0, 1);
const QTime kDayEnd(23, 59, 59);
constexpr int kFirstDocument = 10000;

// Combines the controls without comparing the two ends; a start later than the end passes through
// unchanged and matches no row.
TimeRange rangeOf(const QDateEdit* fromDate, const QTimeEdit* fromTime, const QDateEdit* toDate,
                  const QTimeEdit* toTime)
{
    return {QDateTime(fromDate->date(), fromTime->time()), QDateTime(toDate->date(), toTime->time())};
}

}  // namespace

// Leaves the layout to the derived constructor, because buildLayout calls the pure virtual
// makeFourthField, which cannot reach the derived class while this constructor runs. m_amount is
// created only for a positive step; the other methods test it for null to recognise a kind without
// an amount field.
WriteOffWindow::WriteOffWindow(DeskServices& services, WriteOffKind kind, double amountStep, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_kind(kind), m_shape(writeOffShape(kind)),
      m_sort{kDocumentField, true}
{
    setWindowTitle(m_shape.title);
    if (amountStep > 0) {
        m_amount = moneyBox(this, "amountBox", 0);
        m_amount->setSingleStep(amountStep);
    }
}

void WriteOffWindow::buildLayout()
{
    m_settledCheck = checkBox(this, "settledCheck", QStringLiteral("结算时间"));
    m_settledFromDate = dateEdit(this, "settledFromDate");
    m_settledFromTime = timeEdit(this, "settledFromTime");
    m_settledToDate = dateEdit(this, "settledToDate");
    m_settledToTime = timeEdit(this, "settledToTime");
    m_writtenOffCheck = checkBox(this, "writtenOffCheck", QStringLiteral("核销时间"));
    m_writtenOffFromDate = dateEdit(this, "writtenOffFromDate");
    m_writtenOffFromTime = timeEdit(this, "writtenOffFromTime");
    m_writtenOffToDate = dateEdit(this, "writtenOffToDate");
    m_writtenOffToTime = timeEdit(this, "writtenOffToTime");
    m_documentCheck = checkBox(this, "documentCheck", QStringLiteral("业务单号"));
    m_document = wholeNumberBox(this, "documentBox", 0, 999999999);
    m_fourthCheck = checkBox(this, "fourthCheck", m_shape.fourthCaption);
    m_stateCheck = checkBox(this, "stateCheck", QStringLiteral("核销情况"));
    // The state condition cannot be switched off: the box stays checked and disabled, and
    // conditions() reads m_state without asking it.
    m_stateCheck->setChecked(true);
    m_stateCheck->setEnabled(false);
    // The order of the choices has to match WriteOffState, since conditions() casts the index: 0
    // is All, 1 Open, 2 WrittenOff.
    m_state = choiceBox(this, "stateBox", {m_shape.firstState, WriteOffText::open, WriteOffText::writtenOff});
    m_remark = lineEdit(this, "remarkEdit");

    auto* conditions = new QGridLayout;
    auto addRange = [&](int row, QCheckBox* check, QWidget* a, QWidget* b, QWidget* c, QWidget* d) {
        conditions->addWidget(check, row, 0);
        conditions->addWidget(a, row, 1);
        conditions->addWidget(b, row, 2);
        conditions->addWidget(new QLabel(QStringLiteral("至"), this), row, 3);
        conditions->addWidget(c, row, 4);
        conditions->addWidget(d, row, 5);
        conditions->addWidget(new QLabel(QStringLiteral("之间"), this), row, 6);
    };
    addRange(0, m_settledCheck, m_settledFromDate, m_settledFromTime, m_settledToDate, m_settledToTime);
    addRange(1, m_writtenOffCheck, m_writtenOffFromDate, m_writtenOffFromTime, m_writtenOffToDate, m_writtenOffToTime);
    conditions->addWidget(m_documentCheck, 2, 0);
    conditions->addWidget(m_document, 2, 1, 1, 2);
    conditions->addWidget(m_fourthCheck, 3, 0);
    conditions->addWidget(makeFourthField(), 3, 1, 1, 6);
    addMoreConditions(*conditions);
    // Taken after addMoreConditions so the state row lands below whatever the kind added. With
    // nothing added, rows 0 to 3 are in use and this is row 4.
    const int stateRow = conditions->rowCount();
    conditions->addWidget(m_stateCheck, stateRow, 0);
    conditions->addWidget(m_state, stateRow, 1, 1, 2);
    conditions->addWidget(rowButton(this, {"queryButton", QStringLiteral("   查  询"), [this] { runQuery(); }}),
                          stateRow, 4, 1, 2);

    auto* entry = new QHBoxLayout;
    if (m_amount) {
        entry->addWidget(new QLabel(m_kind == WriteOffKind::Signed ? QStringLiteral("核销金额：    ")
                                                                     : QStringLiteral("核销金额："),
                                    this));
        entry->addWidget(m_amount);
    }
    entry->addWidget(new QLabel(m_shape.remarkLabel, this));
    entry->addWidget(m_remark, 1);

    // The list of the filter; its select and order come with each read.
    m_rows = new KeyedLedgerModel(m_services.db.main(), {"", std::nullopt, QStringLiteral("rid"), {}}, {}, this);
    connect(m_rows, &KeyedLedgerModel::readFailed, this, [this](const QString& error) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("write-off documents"), error);
    });
    m_grid = queryGrid(this, "documentsGrid", *m_rows);
    // A title click changes the order alone: the filter stays, and the current document is looked
    // up again so the cursor follows it to its new position.
    installTitleClickSort(*m_grid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_sort = choice;
        reread(m_rows->value(currentGridRow(*m_grid), kDocumentField));
    });
    if (m_amount)
        connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) { setAmountFromRow(index.row()); });
    auto* panel = new QGroupBox(m_shape.panel, this);
    panel->setObjectName(QStringLiteral("listPanel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(panel, 1);
    layout->addLayout(entry);
    layout->addLayout(buttonRow(this, {{"writeOffButton", QStringLiteral("  核  销"), [this] { writeOffCurrent(); }},
                                       {"printButton", m_shape.printButton, [this] { printGrid(); }},
                                       {"returnButton", QStringLiteral("  返  回  "), [this] { close(); }}}));
    resize(1000, 640);
}

// Resets the controls, the order and the filter, then loads the list. m_sort and m_filter must be
// set before reread, which builds its SQL from them, and setAmountFromRow comes last because it
// reads the freshly loaded rows.
void WriteOffWindow::showLogic()
{
    const QDate today = m_services.clock.now().date();
    for (QDateEdit* date : {m_settledFromDate, m_settledToDate, m_writtenOffFromDate, m_writtenOffToDate})
        date->setDate(today);
    for (QTimeEdit* start : {m_settledFromTime, m_writtenOffFromTime})
        start->setTime(kDayStart);
    for (QTimeEdit* end : {m_settledToTime, m_writtenOffToTime})
        end->setTime(kDayEnd);
    for (QCheckBox* check : {m_settledCheck, m_writtenOffCheck, m_documentCheck, m_fourthCheck})
        check->setChecked(false);
    resetMoreConditions();
    m_document->setValue(kFirstDocument);
    m_state->setCurrentIndex(0);
    m_remark->setText(QStringLiteral(" "));
    if (m_amount)
        m_amount->setValue(0);
    m_sort = {kDocumentField, true};
    m_filter = WriteOffQuery(m_kind, {});
    reread(QVariant());
    setAmountFromRow(0);
}

WriteOffConditions WriteOffWindow::conditions() const
{
    WriteOffConditions c;
    if (m_settledCheck->isChecked())
        c.settled = rangeOf(m_settledFromDate, m_settledFromTime, m_settledToDate, m_settledToTime);
    if (m_writtenOffCheck->isChecked())
        c.writtenOff = rangeOf(m_writtenOffFromDate, m_writtenOffFromTime, m_writtenOffToDate, m_writtenOffToTime);
    if (m_documentCheck->isChecked())
        c.document = m_document->value();
    if (m_fourthCheck->isChecked())
        c.unitOrGuest = fourthValue();
    addMoreTo(c);
    c.state = static_cast<WriteOffState>(m_state->currentIndex());
    return c;
}

void WriteOffWindow::runQuery()
{
    m_filter = WriteOffQuery(m_kind, conditions());
    reread(QVariant());
    setAmountFromRow(0);
}

// An invalid document selects the top row, as after a new query; a valid one is searched for in
// the new list.
void WriteOffWindow::reread(const QVariant& document)
{
    // Read before relist replaces the rows, while the index still refers to the old list.
    const int previous = currentGridRow(*m_grid);
    if (const QString error =
            m_rows->relist(writeOffSelect(m_kind, m_filter), writeOffOrder(m_kind, m_sort), m_filter.values);
        !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("write-off documents"), error);
    // writeOffSelect puts the shape's columns first, so what follows them is support data. For
    // signed bills 11 columns show, and indexes 11 to 13 (挂账金额, 呆账金额 and rid) are hidden.
    for (int column = static_cast<int>(m_shape.columns.size()); column < m_rows->columnCount(); ++column)
        m_grid->setColumnHidden(column, true);
    int row = 0;
    if (document.isValid()) {
        const Result<int> found = m_rows->locate(kDocumentField, document);
        if (!found.ok())
            reportDatabaseFailure(m_services.messages, QStringLiteral("write-off documents"), found.error);
        // The document may have left the filter, for instance when open ones are listed and it was
        // just written off. The cursor then keeps its position, limited to the last row: with
        // previous 4 and 4 rows left, min(4, 3) gives row 3.
        row = found.value >= 0 ? found.value : std::min(previous, m_rows->rowCount() - 1);
    }
    selectGridRow(*m_grid, row);
}

void WriteOffWindow::setAmountFromRow(int row)
{
    if (!m_amount)
        return;
    const bool shown = row >= 0 && row < m_rows->rowCount();
    m_amount->setValue(shown ? m_rows->value(row, QStringLiteral("应收金额")).toDouble() -
                                   m_rows->value(row, QStringLiteral("实收金额")).toDouble()
                             : 0);
}

void WriteOffWindow::writeOffCurrent()
{
    const int row = currentGridRow(*m_grid);
    // Without a valid document number request.document stays unset, and WriteOff answers that with
    // its no-rows refusal.
    const QVariant document = m_rows->value(row, kDocumentField);
    WriteOffRequest request;
    request.kind = m_kind;
    if (document.isValid())
        request.document = document.toLongLong();
    request.amount = m_amount ? m_amount->value() : 0;
    request.remark = m_remark->text();
    // The amounts as last read, partly from hidden columns. WriteOff compares them with the stored
    // ones to detect a change made since then.
    request.shown = {m_rows->value(row, QStringLiteral("实收金额")).toDouble(),
                     m_rows->value(row, QStringLiteral("挂账金额")).toDouble(),
                     m_rows->value(row, QStringLiteral("呆账金额")).toDouble()};
    // A refusal or failure also leads to a reread, so after a change made elsewhere the grid can
    // show the current values for the next attempt.
    const WriteOffResult result = WriteOff(m_services.db.main(), request,
                                           {m_services.session.operatorTag(), m_services.clock, m_services.messages});
    // The filter stays; the written row shows its new values.
    if (result.outcome != OperationOutcome::Declined && document.isValid())
        reread(document);
}

void WriteOffWindow::printGrid()
{
    std::vector<GridPrintColumn> columns;
    // These indexes are positions in the model. They pick the visible columns because the shape's
    // columns come first there, which keeps the hidden ones out of the print.
    for (int column = 0; column < m_shape.columns.size(); ++column)
        columns.push_back({column, false});
    GridPrintSettings settings;
    settings.title = m_shape.printTitle;
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    settings.orientation = GridPrintSettings::Orientation::Landscape;
    if (const QString error = m_services.gridPrinter.preview(*m_rows, columns, settings); !error.isEmpty())
        m_services.messages.info(error);
}

void WriteOffWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
