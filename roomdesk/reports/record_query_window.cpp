/*
 * Builds a query window from a definition and runs its queries. The constructor lays out grid,
 * criteria and buttons, and each opening goes through showLogic, which refills the lists, resets
 * the inputs and lists rows by the definition's opening rules. A criteria button goes through
 * runAction, which turns the inputs into entries, the entries into a filter, and hands that to
 * showRows. Opening, buttons and title clicks all meet in showRows, the one place that stores
 * m_filter and m_sort. The input widgets are shared through m_controls, keyed by criterion
 * caption, so captions must be unique within a definition.
 */
#include "roomdesk/reports/record_query_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/keyed_ledger_model.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/signing_units.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <limits>

using namespace RecordQuery;

namespace {

// Time inputs are set to these two at every opening, and a criterion with dates but no time inputs
// takes them as its bounds.
const QTime kDayStart(0, 0, 1);
const QTime kDayEnd(23, 59, 59);
// Put into every number box at each opening, whatever the definition's resetInputs says.
constexpr int kDocumentNumber = 10000;

}  // namespace

// The definition is moved into m_def, so everything below must read m_def and not the emptied
// parameter.
RecordQueryWindow::RecordQueryWindow(DeskServices& services, QueryDef def, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_def(std::move(def))
{
    setWindowTitle(m_def.windowCaption);
    // The select is built by each query; the rows are read a page at a time, none held open.
    m_rows = new KeyedLedgerModel(services.db.main(), {"", std::nullopt, QStringLiteral("rid"), {}}, {}, this);
    m_grid = queryGrid(this, "recordGrid", *m_rows);
    if (!m_def.stripes)
        m_grid->setItemDelegate(new QStyledItemDelegate(m_grid));
    // A title click reads the kept filter again in the new order instead of sorting the rows at
    // hand. Inputs changed since the last query therefore have no effect on it.
    if (m_def.titleSort)
        installTitleClickSort(*m_grid, services.session.sortAscending, [this](int, const SortChoice& choice) {
            showRows(m_filter, choice);
        });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    // Stays empty here. A derived window adds its own widgets through extraArea() once this
    // constructor has run, and they appear between grid and criteria.
    m_extra = new QVBoxLayout;
    layout->addLayout(m_extra);
    // A member without criteria of the shell's (the flag lists) lays out its own.
    if (!m_def.criteria.empty() || !m_def.actions.empty() || !m_def.prompt.isEmpty())
        layout->addWidget(buildCriteria());
    m_buttons = buttonRow(this, {{"printButton", m_def.printCaption, [this] { printList(); }},
                                 {"returnButton", m_def.returnCaption, [this] { host().close(*this); }}});
    layout->addLayout(m_buttons);
    resize(1000, 640);
}

RecordQueryWindow::~RecordQueryWindow() = default;

// Gives each criterion with an input one grid row: gate or label in column 0, inputs to its right.
// The widgets made are recorded in m_controls, and pointers for inputs the criterion lacks stay
// null, which is how the other methods tell what it has.
QWidget* RecordQueryWindow::buildCriteria()
{
    auto* panel = named(new QGroupBox(QStringLiteral("查询条件"), this), "criteriaPanel");
    auto* layout = new QGridLayout(panel);
    int row = 0;
    if (!m_def.prompt.isEmpty())
        layout->addWidget(new QLabel(m_def.prompt, panel), row++, 0, 1, 6);
    for (std::size_t i = 0; i < m_def.criteria.size(); ++i) {
        const Criterion& criterion = m_def.criteria[i];
        if (criterion.input == Input::None)
            continue;
        // Object names carry the index in the definition, not the grid row. If criterion 0 has no
        // input and criterion 1 is an edit, the edit is criterion1Edit although it stands in the
        // first criterion row.
        const QString prefix = QStringLiteral("criterion%1").arg(i);
        Controls& controls = m_controls[criterion.caption];
        switch (criterion.gate) {
        case Gate::CheckBox:
            controls.gate = checkBox(panel, prefix + QStringLiteral("Box"), criterion.caption);
            layout->addWidget(controls.gate, row, 0);
            break;
        case Gate::Radio:
            controls.gate = named(new QRadioButton(criterion.caption, panel), prefix + QStringLiteral("Radio"));
            layout->addWidget(controls.gate, row, 0);
            break;
        // These gates have no button, so controls.gate stays null and entries() must decide them
        // without it.
        case Gate::Always:
        case Gate::ListNotFirst:
            layout->addWidget(new QLabel(criterion.caption, panel), row, 0);
            break;
        }
        switch (criterion.input) {
        case Input::DateTime:
        case Input::FixedTimeDate:
            controls.fromDate = dateEdit(panel, prefix + QStringLiteral("FromDate"));
            controls.toDate = dateEdit(panel, prefix + QStringLiteral("ToDate"));
            layout->addWidget(new QLabel(QStringLiteral("从："), panel), row, 1);
            layout->addWidget(controls.fromDate, row, 2);
            // A FixedTimeDate criterion leaves both time pointers null, and entries() then falls
            // back to the fixed day bounds.
            if (criterion.input == Input::DateTime) {
                controls.fromTime = timeEdit(panel, prefix + QStringLiteral("FromTime"));
                controls.toTime = timeEdit(panel, prefix + QStringLiteral("ToTime"));
                layout->addWidget(controls.fromTime, row, 3);
            }
            layout->addWidget(new QLabel(QStringLiteral("到："), panel), row, 4);
            layout->addWidget(controls.toDate, row, 5);
            if (controls.toTime)
                layout->addWidget(controls.toTime, row, 6);
            break;
        case Input::Number:
            // The full int range is allowed because QSpinBox would otherwise clamp a value outside
            // its default limits of 0 to 99.
            controls.number = wholeNumberBox(panel, prefix + QStringLiteral("Number"), std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max());
            layout->addWidget(controls.number, row, 1, 1, 2);
            break;
        case Input::Edit:
            controls.edit = lineEdit(panel, prefix + QStringLiteral("Edit"));
            layout->addWidget(controls.edit, row, 1, 1, 2);
            break;
        case Input::List:
            controls.list = criterion.list.editable ? editableChoiceBox(panel, prefix + QStringLiteral("List"))
                                                    : choiceBox(panel, prefix + QStringLiteral("List"));
            layout->addWidget(controls.list, row, 1, 1, 2);
            // The signal comes for text set by code as well as for typing, hence the blocker in
            // fillLists() and the flag in lookUpSigningUnit().
            if (criterion.list.editable)
                connect(controls.list, &QComboBox::editTextChanged, this, [this] { lookUpSigningUnit(); });
            break;
        case Input::None:
            break;
        }
        ++row;
    }
    // Radios of one member exclude each other; QRadioButton does so among siblings already.
    int column = 0;
    for (const Action& action : m_def.actions) {
        const QString name = action.name;
        // Only the name is captured, and runAction() looks the action up again, so a click and a
        // call by name take the same path.
        QPushButton* button = rowButton(this, {name.toUtf8().constData(), action.caption, [this, name] { runAction(name); }});
        button->setParent(panel);
        layout->addWidget(button, row, column++);
    }
    // Inputs use columns 0 to 6, so the spare width goes to column 7 and the inputs stay together
    // at the left.
    layout->setColumnStretch(7, 1);
    return panel;
}

// Insertion is always at index 1, so of two added buttons the later one stands before the earlier.
QPushButton* RecordQueryWindow::addRowButton(const RowButton& button)
{
    QPushButton* made = rowButton(this, button);
    m_buttons->insertWidget(1, made);  // after the row's stretch
    return made;
}

// The caption must be one from the definition. An unknown one is not an error: it adds and returns
// a Controls whose pointers are all null.
RecordQueryWindow::Controls& RecordQueryWindow::controls(const QString& caption)
{
    return m_controls[caption];
}

// Takes a snapshot of the inputs for buildFilter(). Values are filled in even when the gate is
// off, so a reader must check entry.on before using them.
Entries RecordQueryWindow::entries() const
{
    Entries out;
    for (const Criterion& criterion : m_def.criteria) {
        const auto it = m_controls.find(criterion.caption);
        if (it == m_controls.end())
            continue;
        const Controls& c = it->second;
        Entry entry;
        switch (criterion.gate) {
        case Gate::Always:
            entry.on = true;
            break;
        case Gate::CheckBox:
        case Gate::Radio:
            entry.on = c.gate->isChecked();
            break;
        case Gate::ListNotFirst:
            // The first item stands for no choice. Index 0 is off, and so is -1 for an empty list;
            // index 1 and above are on.
            entry.on = c.list->currentIndex() > 0;
            break;
        }
        // The two date inputs are made together, so testing one covers both. With dates only, 5
        // March to 6 March becomes 5 March 00:00:01 to 6 March 23:59:59.
        if (c.fromDate) {
            entry.lower = bound(c.fromDate->date(), c.fromTime ? c.fromTime->time() : kDayStart);
            entry.upper = bound(c.toDate->date(), c.toTime ? c.toTime->time() : kDayEnd);
        }
        if (c.number)
            entry.number = c.number->value();
        if (c.edit)
            entry.text = c.edit->text();
        // Shares the text field with the edit above; a criterion has one kind of input, so the two
        // do not overwrite each other.
        if (c.list)
            entry.text = c.list->currentText();
        out[criterion.caption] = entry;
    }
    return out;
}

// Runs at every opening, so the lists follow changes in their source. A failed read is reported
// and the remaining lists are still filled.
void RecordQueryWindow::fillLists()
{
    for (const Criterion& criterion : m_def.criteria) {
        QComboBox* box = criterion.input == Input::List ? m_controls[criterion.caption].list : nullptr;
        if (!box)
            continue;
        const Result<QStringList> items = listItems(m_services.db.main(), criterion.list);
        if (!items.ok())
            reportDatabaseFailure(m_services.messages, "record query list", items.error);
        // Without the blocker, clearing and refilling an editable box would emit editTextChanged
        // and start signing-unit lookups in the database.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(items.value);
        // Without a prompt the first item is chosen, or -1 when there is none. QComboBox ignores
        // setEditText on a box that is not editable, so a prompt only works with an editable list.
        if (criterion.list.prompt.isEmpty())
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        else
            box->setEditText(criterion.list.prompt);
    }
}

// Dates, times, numbers and the radio choice are set at every opening. Check boxes and edits keep
// their last state unless the definition sets resetInputs or names the edit in emptiedAtOpening.
void RecordQueryWindow::resetInputs()
{
    for (auto& [caption, c] : m_controls) {
        if (m_def.resetInputs) {
            // The cast gives null for a radio button or a missing gate, so only check boxes are
            // cleared here.
            if (auto* box = qobject_cast<QCheckBox*>(c.gate))
                box->setChecked(false);
            if (c.edit)
                c.edit->clear();
        }
        if (c.number)
            c.number->setValue(kDocumentNumber);
    }
    for (const QString& caption : m_def.emptiedAtOpening)
        if (QLineEdit* edit = m_controls[caption].edit)
            edit->clear();
    // The time-range radio is the one checked at every opening.
    for (const Criterion& criterion : m_def.criteria)
        if (criterion.gate == Gate::Radio) {
            // Only the first radio in definition order is checked; being exclusive, it releases
            // whichever sibling was checked before.
            m_controls[criterion.caption].gate->setChecked(true);
            break;
        }
    // Read once, so all criteria get the same day even if midnight passes during the loop.
    const QDate today = m_services.clock.now().date();
    for (const Criterion& criterion : m_def.criteria) {
        Controls& c = m_controls[criterion.caption];
        if (!c.fromDate)
            continue;
        // With lowerDaysBack 1 and today 10 May, the range opens as 9 May to 10 May; with 0 it is
        // today alone.
        c.fromDate->setDate(today.addDays(-criterion.lowerDaysBack));
        c.toDate->setDate(today);
        if (c.fromTime) {
            c.fromTime->setTime(kDayStart);
            c.toTime->setTime(kDayEnd);
        }
    }
}

// The opening rows come from the definition or the kept filter, not from the inputs just reset.
// When neither opening rule applies, the filter stays empty and the last sort is used.
void RecordQueryWindow::showLogic()
{
    fillLists();
    resetInputs();
    std::optional<SortChoice> sort = m_sort;
    if (m_def.openSort == OpenSort::Document)
        sort = SortChoice{QStringLiteral("业务单编号"), true};
    else if (m_def.openSort == OpenSort::Id)
        sort = SortChoice{QStringLiteral("rid"), true};  // the table's ID, as the list names its row key
    Filter filter;
    if (m_def.openFilter == OpenFilter::Fixed)
        filter = fixedFilter(m_def);
    else if (m_def.openFilter == OpenFilter::Kept)
        filter = m_filter;
    showRows(filter, sort);
}

// The filter and sort are stored only after a successful read, so after a failure the next title
// click or kept opening still uses the last query that worked.
bool RecordQueryWindow::showRows(const Filter& filter, const std::optional<SortChoice>& sort)
{
    const QString error = m_rows->relist(selectText(m_def, filter), sort, filter.values);
    // Done before the error is examined, so the row key is hidden after a failed read too.
    hideGridField(*m_grid, QStringLiteral("rid"));
    if (!error.isEmpty()) {
        reportDatabaseFailure(m_services.messages, "record query", error);
        return false;
    }
    // On a title click the parameter refers to m_filter itself, and this is a harmless
    // self-assignment.
    m_filter = filter;
    m_sort = sort;
    fitGridColumns(*m_grid);
    selectGridRow(*m_grid, 0);
    // Called last, so an override already sees the new filter, sort, rows and selection.
    rowsShown();
    return true;
}

// Keeps the current sort and announces the row count only after a successful read and when the
// definition has a message prefix. A name that matches no action does nothing.
void RecordQueryWindow::runAction(const QString& name)
{
    for (const Action& action : m_def.actions) {
        if (action.name != name)
            continue;
        if (showRows(buildFilter(m_def, entries(), action.pieces), m_sort) && !m_def.messagePrefix.isEmpty())
            m_services.messages.info(resultMessage(m_def.messagePrefix, m_rows->rowCount()));
        return;
    }
}

// A signing unit's three-character code typed into its box becomes the unit's name.
void RecordQueryWindow::lookUpSigningUnit()
{
    // setEditText() below emits editTextChanged at once and re-enters this method; the flag stops
    // the unit's name from being looked up as if it were a code.
    if (m_lookingUp)
        return;
    for (const Criterion& criterion : m_def.criteria) {
        if (!criterion.list.signingUnits)
            continue;
        QComboBox* box = m_controls[criterion.caption].list;
        const Result<std::optional<SigningUnit>> unit = signingUnitByCode(m_services.db.main(), box->currentText());
        if (!unit.ok()) {
            reportDatabaseFailure(m_services.messages, "signing unit code", unit.error);
            return;
        }
        // Text that matches no code, such as one half typed, is left as it stands.
        if (unit.value) {
            m_lookingUp = true;
            box->setEditText(unit.value->name);
            m_lookingUp = false;
        }
    }
}

void RecordQueryWindow::printList()
{
    std::vector<GridPrintColumn> columns;
    // Starts at 1, so column 0 is left off the print: of five columns, 1 to 4 are printed. Totals
    // are chosen by field name, so they do not depend on column positions.
    for (int column = 1; column < m_rows->columnCount(); ++column)
        columns.push_back({column, m_def.sumFields.contains(gridFieldName(*m_rows, column))});
    if (const QString error = m_services.gridPrinter.preview(*m_rows, columns, printSettings()); !error.isEmpty())
        m_services.messages.info(error);
}

void RecordQueryWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves through the host just as the return button does, and is not passed on to the
    // base class.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
