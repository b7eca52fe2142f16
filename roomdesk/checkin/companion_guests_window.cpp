/*
 * Lets the operator pick an open stay, type in a further guest and add or delete history rows. Two
 * board views hold the data: the current row of m_stays decides which rows m_history reads, and
 * stayChanged carries every change of stay to the tiles, the history grid and the time pickers.
 * Typing a name or document number starts look-ups that offer earlier guests or fill in the
 * address. The free functions do the writing and show their own texts; the window re-reads and
 * resets by their outcome. After each sort or re-read of m_history the rid column is hidden again.
 */
#include "roomdesk/checkin/companion_guests_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/query_grid.h"
#include "roomdesk/checkin/companion_guests.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/stay_views.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_selection.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "schema/date_time_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QSize kTileSize(84, 94);

// Shows a text whether or not the list has it: findText gives -1 for an unknown one, which clears
// the selection, and setEditText then puts the text in all the same. The box's own signals are
// blocked meanwhile.
void setChoiceText(QComboBox& box, const QString& text)
{
    const QSignalBlocker quiet(&box);
    box.setCurrentIndex(box.findText(text));
    box.setEditText(text);
}

// Qt reports the main Enter key and the one on the number pad as different keys; both count here.
bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CompanionGuestsWindow::CompanionGuestsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_db(services.db),
      m_services(services),
      m_messages(services.messages)
{
    setWindowTitle(CompanionText::windowTitle);

    m_stays = new BoardView(m_db.main(), stayTilesView(), {}, this);
    m_stayTiles = tileView(this, "stayTiles", kTileSize);
    m_stayTiles->setItemDelegate(new BoardItemDelegate(
        {kTileSize, boardPicture(BoardPicture::Guest), QStringLiteral("客人姓名"), QStringLiteral("业务单编号"), QString(),
         {QStringLiteral("客人图1"), QStringLiteral("客人图2")}},
        m_stayTiles));
    m_stayTiles->setModel(m_stays);
    // Room for two rows of tiles: 2 * 94 + 6 = 194 pixels.
    m_stayTiles->setFixedHeight(2 * kTileSize.height() + 6);
    // Connected after setModel, because that call gives the view a new selection model and a
    // connection to the earlier one would be lost. The row comparison ends the round trip:
    // stayChanged moves the tiles to the board view's row, and that must not set the row once
    // more.
    connect(m_stayTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_stays->currentRow())
                    m_stays->setCurrentRow(current.row());
            });
    connect(m_stays, &BoardView::currentRowChanged, this, &CompanionGuestsWindow::stayChanged);
    // A click on the stay already current sets the pickers again too.
    connect(m_stayTiles, &QListView::clicked, this, &CompanionGuestsWindow::setPickersToStay);

    // Bound to a null value at first, which equals no stay number in SQL, so the grid has its
    // columns but no rows until stayChanged supplies a stay.
    m_history = new BoardView(m_db.main(), companionHistoryView(), {QVariant()}, this);
    m_historyGrid = queryGrid(this, "historyGrid", *m_history);
    installTitleClickSort(*m_historyGrid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_history->sortBy(choice); !error.isEmpty())
            showFailure("companion history sort", error);
        hideGridField(*m_historyGrid, QStringLiteral("rid"));
    });

    QWidget* entries = buildEntryPanel();
    // No ID-card reader is driven.
    QPushButton* readerButton = rowButton(this, {"idReaderButton", QStringLiteral("二代身份证扫描   &R  "), [] {}});
    QVBoxLayout* buttons = buttonColumn(
        this, {{"addButton", QStringLiteral("  追加随住客人资料    &A"), [this] { addCompanion(); }},
               {"deleteButton", QStringLiteral("  删除选中随住客人    &D"), [this] { deleteSelected(); }},
               {"returnButton", QStringLiteral("            返回主界面    &C"), [this] { host().close(*this); }}});
    buttons->addWidget(readerButton);
    buttons->addStretch();

    auto* lower = new QHBoxLayout;
    lower->addWidget(entries, 1);
    lower->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stayTiles);
    layout->addWidget(m_historyGrid, 1);
    layout->addLayout(lower);

    buildHistoryPicker();
    // The history picker lies outside the layouts at a fixed place, x 12 to 492 and y 250 to 440.
    // A window that could be resized would move the grid and the entries from under it.
    setFixedSize(781, 620);
}

QWidget* CompanionGuestsWindow::buildEntryPanel()
{
    auto* panel = named(new QGroupBox(QStringLiteral("  随住客人基本资料    "), this), "entryPanel");
    m_name = lineEdit(panel, "nameEdit");
    m_documentKind = editableChoiceBox(panel, "documentKindBox", CheckInLists::documentKinds);
    m_documentNumber = lineEdit(panel, "documentNumberEdit");
    m_male = named(new QRadioButton(CheckInFormText::male, panel), "maleButton");
    m_female = named(new QRadioButton(CheckInFormText::female, panel), "femaleButton");
    m_nativePlace = editableChoiceBox(panel, "nativePlaceBox", CheckInLists::nativePlaces);
    m_address = lineEdit(panel, "addressEdit");
    m_arrivalDate = named(new QDateEdit(panel), "arrivalDateEdit");
    m_arrivalDate->setCalendarPopup(true);
    m_arrivalDate->setDisplayFormat(QString::fromLatin1(DateTimeText::kDateFormat));
    // Seconds shown, so that a stay's own seconds are kept.
    m_arrivalTime = named(new QTimeEdit(panel), "arrivalTimeEdit");
    m_arrivalTime->setDisplayFormat(QString::fromLatin1(DateTimeText::kTimeFormat));

    auto* sex = new QHBoxLayout;
    sex->addWidget(m_male);
    sex->addWidget(m_female);
    sex->addStretch();
    auto* arrival = new QHBoxLayout;
    arrival->addWidget(m_arrivalDate);
    arrival->addWidget(m_arrivalTime);
    arrival->addStretch();

    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("姓    名："), panel), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("证件类型："), panel), 0, 2);
    grid->addWidget(m_documentKind, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("证件号码："), panel), 1, 0);
    grid->addWidget(m_documentNumber, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("性    别："), panel), 1, 2);
    grid->addLayout(sex, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("籍    贯："), panel), 2, 0);
    grid->addWidget(m_nativePlace, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("入住时间："), panel), 2, 2);
    grid->addLayout(arrival, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("住    址："), panel), 3, 0);
    grid->addWidget(m_address, 3, 1, 1, 3);

    // textChanged also fires when the program sets or clears a field, so resetEntries and
    // takeHistoryRow run these look-ups too. Both order their steps with that in mind.
    connect(m_name, &QLineEdit::textChanged, this, &CompanionGuestsWindow::nameChanged);
    connect(m_documentNumber, &QLineEdit::textChanged, this, &CompanionGuestsWindow::documentNumberChanged);
    // An editable combo box passes its typing to an inner line edit, so the filter must watch that
    // one to see Enter. The radio buttons and the date and time pickers are not in the list and
    // keep their own handling of the key.
    const QList<QWidget*> entries{m_name, m_documentKind->lineEdit(), m_documentNumber, m_nativePlace->lineEdit(),
                                  m_address};
    for (QWidget* entry : entries)
        entry->installEventFilter(this);
    return panel;
}

// Builds the panel once, hidden; nameChanged fills and shows it. The button and a double click
// both end in takeHistoryRow, with the row number as the only link to the guest record.
void CompanionGuestsWindow::buildHistoryPicker()
{
    m_pickerPanel = named(new QFrame(this), "historyPicker");
    m_pickerPanel->setFrameShape(QFrame::Box);
    m_pickerPanel->setAutoFillBackground(true);
    m_pickerGrid = named(new QTableWidget(0, 4, m_pickerPanel), "historyPickerGrid");
    m_pickerGrid->setHorizontalHeaderLabels(
        {QStringLiteral("姓名"), QStringLiteral("证件号码"), QStringLiteral("入住次数"), QStringLiteral("类别")});
    m_pickerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pickerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pickerGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pickerGrid->verticalHeader()->hide();
    m_pickerGrid->horizontalHeader()->setStretchLastSection(true);
    QPushButton* choose = rowButton(m_pickerPanel, {"chooseButton", QStringLiteral("选 择"),
                                                    [this] { takeHistoryRow(m_pickerGrid->currentRow()); }});
    auto* layout = new QVBoxLayout(m_pickerPanel);
    layout->addWidget(m_pickerGrid);
    layout->addWidget(choose, 0, Qt::AlignRight);
    // Over the history grid, above the entries.
    m_pickerPanel->setGeometry(12, 250, 480, 190);
    m_pickerPanel->hide();
    connect(m_pickerGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) { takeHistoryRow(row); });
}

// ---- Showing ----

void CompanionGuestsWindow::showLogic()
{
    m_pickerPanel->hide();
    rereadStays();
    // The board's stay may be missing from the tiles; locate then gives a negative row and the
    // view keeps the row it has after the re-read.
    if (const std::optional<qint64> stay = m_services.board.currentStay()) {
        const int row = m_stays->locate(QStringLiteral("业务单编号"), *stay);
        if (row >= 0)
            m_stays->setCurrentRow(row);
    }
    // Called outright, since the current row may be the same as at the last showing and then no
    // change would be signalled, leaving old history rows and picker times on show.
    stayChanged();
    resetEntries();
    m_name->setFocus();
}

void CompanionGuestsWindow::rereadStays()
{
    if (const QString error = m_stays->reread(); !error.isEmpty())
        showFailure("companion stays", error);
}

std::optional<qint64> CompanionGuestsWindow::currentStay() const
{
    const QVariant number = m_stays->currentValue(QStringLiteral("业务单编号"));
    // No current tile, or one without a number, is reported as no stay rather than as number 0.
    if (!number.isValid() || number.isNull())
        return std::nullopt;
    return number.toLongLong();
}

void CompanionGuestsWindow::stayChanged()
{
    const int row = m_stays->currentRow();
    // Needed when the row was changed by the program, as in showLogic; after a click the tiles are
    // already there and the call is skipped.
    if (row >= 0 && m_stayTiles->currentIndex().row() != row)
        m_stayTiles->setCurrentIndex(m_stays->index(row, 0));
    const std::optional<qint64> stay = currentStay();
    // Without a stay a null is bound, which empties the grid instead of leaving the rows of the
    // stay before.
    if (const QString error = m_history->rereadOn({stay ? QVariant(*stay) : QVariant()}); !error.isEmpty())
        showFailure("companion history", error);
    hideGridField(*m_historyGrid, QStringLiteral("rid"));
    selectGridRow(*m_historyGrid, 0);
    setPickersToStay();
}

void CompanionGuestsWindow::setPickersToStay()
{
    const std::optional<QDateTime> opened =
        DateTimeText::parse(m_stays->currentValue(QStringLiteral("开房时间")).toString());
    // A missing or unreadable opening time leaves both pickers as they were.
    if (!opened)
        return;
    m_arrivalDate->setDate(opened->date());
    m_arrivalTime->setTime(opened->time());
}

// Leaves the arrival pickers alone: showLogic has set them through stayChanged beforehand, and
// addCompanion sets them right afterwards.
void CompanionGuestsWindow::resetEntries()
{
    // Clearing the name also hides the picker through nameChanged. The address is cleared after
    // the document number, so that anything the region look-up writes on that change is wiped as
    // well.
    m_name->clear();
    m_documentNumber->clear();
    m_address->clear();
    m_male->setChecked(true);
    setChoiceText(*m_documentKind, CheckInFormText::idCard);
    const Result<CheckInDefaults> defaults = readCheckInDefaults(m_db.main());
    // A failed read is reported but does not stop the reset.
    if (!defaults.ok())
        showFailure("companion defaults", defaults.error);
    setChoiceText(*m_nativePlace, defaults.value.nativePlace);
    m_pickerPanel->hide();
}

// ---- Adding and deleting ----

void CompanionGuestsWindow::addCompanion()
{
    const ArrivingGuest guest{m_name->text(),
                              m_address->text(),
                              m_nativePlace->currentText(),
                              m_female->isChecked() ? CheckInFormText::female : CheckInFormText::male,
                              m_documentKind->currentText(),
                              m_documentNumber->text()};
    const CompanionEntry entry{guest, m_arrivalDate->date(), m_arrivalTime->time()};
    // The leading colons reach the free function; without them the member of the same name would
    // be found. With no current stay the number passed is 0, which goes through the same question,
    // name check and stay look-up as any other.
    const CompanionResult result = ::addCompanion(m_db.main(), currentStay().value_or(0), entry, m_messages);
    if (result.outcome == OperationOutcome::Committed) {
        if (const QString error = m_history->reread(); !error.isEmpty())
            showFailure("companion history", error);
        hideGridField(*m_historyGrid, QStringLiteral("rid"));
        resetEntries();
        // The next companion starts again from the stay's opening time, not from the time entered
        // for the last one.
        setPickersToStay();
        m_name->setFocus();
    } else if (result.text == CompanionText::staySettled) {
        // The tiles still showed a stay that is settled by now, so the list is read again. The
        // entries stay as typed here, as they do after a No, a missing name or a failure.
        rereadStays();
    }
}

void CompanionGuestsWindow::deleteSelected()
{
    const QModelIndex current = m_historyGrid->currentIndex();
    if (!current.isValid())
        return;
    // Key and name are both taken from the current row before the question: the name only words
    // the question, the key alone decides which row goes.
    const QVariant rid = m_history->value(current.row(), QStringLiteral("rid"));
    const QString name = m_history->value(current.row(), QStringLiteral("姓名")).toString();
    const CompanionResult result = deleteCompanionRow(m_db.main(), rid.toLongLong(), name, m_messages);
    if (result.outcome != OperationOutcome::Committed)
        return;
    if (const QString error = m_history->reread(); !error.isEmpty())
        showFailure("companion history", error);
    hideGridField(*m_historyGrid, QStringLiteral("rid"));
}

// ---- Look-ups ----

void CompanionGuestsWindow::nameChanged(const QString& name)
{
    // Hidden before anything else, so guests found for an earlier text are never offered for the
    // new one. It stays hidden for an empty name, a failed look-up and a name without history.
    m_pickerPanel->hide();
    if (name.isEmpty())
        return;
    const Result<std::vector<GuestHistoryRow>> lookup = findGuestHistory(m_db.main(), name);
    if (!lookup.ok()) {
        showFailure("companion guest history", lookup.error);
        return;
    }
    m_guestHistory = lookup.value;
    if (m_guestHistory.empty())
        return;
    // Grid row n shows element n of m_guestHistory, and takeHistoryRow relies on that; sorting the
    // grid would break it. A smaller row count drops surplus rows, and setItem replaces and
    // deletes the old cells of the others.
    m_pickerGrid->setRowCount(int(m_guestHistory.size()));
    for (int row = 0; row < int(m_guestHistory.size()); ++row) {
        const GuestHistoryRow& g = m_guestHistory[size_t(row)];
        const QStringList cells{g.name, g.documentNumber, QString::number(g.stays), g.category};
        for (int column = 0; column < cells.size(); ++column)
            m_pickerGrid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // With the first row current, the choose button works without a click in the grid. Focus is
    // not moved, so the operator can go on typing the name past the offer.
    m_pickerGrid->setCurrentCell(0, 0);
    m_pickerPanel->show();
    m_pickerPanel->raise();
}

void CompanionGuestsWindow::takeHistoryRow(int row)
{
    // The button passes -1 when no row is current.
    if (row < 0 || row >= int(m_guestHistory.size()))
        return;
    const TakenGuest guest = takeGuest(m_guestHistory[size_t(row)], SexMatch::FirstCharacter);
    // The kind has to be in place before the number is set, because the number's change starts a
    // look-up that reads the kind. The name is left as typed, so no new name search starts while a
    // guest is being taken.
    setChoiceText(*m_documentKind, guest.documentKind);
    // The number first: its region look-up must not replace the guest's own address.
    m_documentNumber->setText(guest.documentNumber);
    setChoiceText(*m_nativePlace, guest.nativePlace);
    m_address->setText(guest.address);
    (guest.sex == CheckInFormText::male ? m_male : m_female)->setChecked(true);
    m_pickerPanel->hide();
    m_documentNumber->setFocus();
}

// Runs on every change of the number, not only on a finished one. A region found replaces whatever
// the address holds; with none found the address is left alone.
void CompanionGuestsWindow::documentNumberChanged(const QString& number)
{
    const Result<std::optional<QString>> region = regionOfIdNumber(m_db, m_documentKind->currentText(), number);
    if (!region.ok()) {
        showFailure("companion region", region.error);
        return;
    }
    if (region.value)
        m_address->setText(*region.value);
}

void CompanionGuestsWindow::showFailure(const char* step, const QString& error)
{
    reportDatabaseFailure(m_messages, step, error);
}

// ---- Keys ----

bool CompanionGuestsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves on through the entries, as Tab does.
    if (isEnterKey(event) && watched != m_address) {
        // Returning true afterwards keeps the key from the field itself and from the window.
        focusNextChild();
        return true;
    }
    // The address is the last entry, so Enter there starts the add, which still asks its question
    // first.
    if (isEnterKey(event) && watched == m_address) {
        addCompanion();
        return true;
    }
    return DeskWindow::eventFilter(watched, event);
}

void CompanionGuestsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The first Escape only puts the picker away; with no picker showing it closes the window.
        if (m_pickerPanel->isVisible())
            m_pickerPanel->hide();
        else
            host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
