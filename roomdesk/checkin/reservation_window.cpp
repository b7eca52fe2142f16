/*
 * Lets the desk list, add, edit and delete reservations and their rooms. showLogic fills the
 * choice boxes first; readList then loads the valid reservations and hands over to showCurrent,
 * which fills the entries and the room grid for the current tile. m_mode tells whether the entries
 * belong to a stored reservation or to a new one not yet written. The result of each write passes
 * through report, and on Done the window is refreshed and changed() has the board reread. Tile
 * rows index m_reservations, and room box rows index m_roomPrices.
 */
#include "roomdesk/checkin/reservation_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/core/counters.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/signing_units.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/vocabulary.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kEntriesCaption = QStringLiteral("   预  订 客  人  基  本  资 料    ");
const QTime kDefaultArrivalTime(12, 0, 1);
constexpr int kTileWidth = 83;
constexpr int kTileHeight = 40;
constexpr int kNumberRole = Qt::UserRole;

QString listCaption(int reservations)
{
    return QStringLiteral("   预  订 客 人 列 表          共  ") + QString::number(reservations)
        + QStringLiteral("   人   ");
}

QString roomsCaption(int rooms)
{
    return QStringLiteral("   预  订 房 间 列 表          共  ") + QString::number(rooms) + QStringLiteral("   间   ");
}

}  // namespace

ReservationWindow::ReservationWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_db(services.db),
      m_session(services.session),
      m_messages(services.messages),
      m_clock(services.clock)
{
    setWindowTitle(QStringLiteral("预订管理"));
    auto* top = new QHBoxLayout;
    top->addWidget(buildReservationList(), 1);
    top->addWidget(buildEntries());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // buildEntries has already connected the company box to priceFromRoom, which uses the room and
    // price boxes made here. The company box must therefore stay unfilled until this call is done.
    layout->addWidget(buildRooms(), 1);
    setFixedSize(900, 680);
}

QWidget* ReservationWindow::buildReservationList()
{
    m_listPanel = new QGroupBox(listCaption(0), this);
    m_list = named(new QListWidget(m_listPanel), "reservationList");
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setGridSize(QSize(kTileWidth + 8, kTileHeight + 8));
    // Space for four by four cells of 91 by 48 pixels plus a margin: 388 by 200.
    m_list->setMinimumSize(4 * (kTileWidth + 8) + 24, 4 * (kTileHeight + 8) + 8);
    // itemClicked also comes for the tile that is already current, so a click on it leaves a new
    // or edited entry and brings the stored one back.
    connect(m_list, &QListWidget::itemClicked, this, [this] { listClicked(); });
    m_registeredBy = named(new QLabel(m_listPanel), "registeredByLabel");
    m_registeredAt = named(new QLabel(m_listPanel), "registeredAtLabel");
    auto* stamps = new QHBoxLayout;
    stamps->addWidget(new QLabel(QStringLiteral("登记人员："), m_listPanel));
    stamps->addWidget(m_registeredBy, 1);
    stamps->addWidget(new QLabel(QStringLiteral("预订时间："), m_listPanel));
    stamps->addWidget(m_registeredAt, 1);
    auto* layout = new QVBoxLayout(m_listPanel);
    layout->addWidget(m_list, 1);
    layout->addLayout(stamps);
    return m_listPanel;
}

QWidget* ReservationWindow::buildEntries()
{
    auto* panel = new QGroupBox(kEntriesCaption, this);
    m_number = lineEdit(panel, "numberEdit");
    m_number->setReadOnly(true);
    m_name = lineEdit(panel, "nameEdit");
    m_phone = lineEdit(panel, "phoneEdit");
    m_address = lineEdit(panel, "addressEdit");
    m_remark = lineEdit(panel, "remarkEdit");
    m_company = choiceBox(panel, "companyBox");
    auto* fields = new QGridLayout;
    auto addRow = [&](const QString& caption, QWidget* field) {
        const int row = fields->rowCount();
        fields->addWidget(new QLabel(caption, panel), row, 0);
        fields->addWidget(field, row, 1);
    };
    addRow(QStringLiteral("预订单号："), m_number);
    addRow(QStringLiteral("姓名："), m_name);
    addRow(QStringLiteral("联系电话："), m_phone);
    addRow(QStringLiteral("地址："), m_address);
    addRow(QStringLiteral("备注："), m_remark);
    addRow(QStringLiteral("单位："), m_company);
    fields->addWidget(new QLabel(QStringLiteral("注：新增或修改后请"), panel), fields->rowCount(), 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("点击确定按钮。"), panel), fields->rowCount(), 0, 1, 2);

    QHBoxLayout* buttons = buttonRow(panel,
                                     {{"newButton", QStringLiteral("新增预订"), [this] { startNew(); }},
                                      {"editButton", QStringLiteral("修 改 "), [this] { startEdit(); }},
                                      {"confirmButton", QStringLiteral("确 定 "), [this] { save(); }},
                                      {"deleteButton", QStringLiteral("删 除 "), [this] { deleteReservation(); }}},
                                     RowPlacement::Fill);
    // buttonRow hands back the layout, not the buttons, so the button is found by its object name.
    // The text must match the name given in the row above, or the connection from the remark has
    // no target.
    m_confirm = panel->findChild<QPushButton*>(QStringLiteral("confirmButton"));

    // Enter walks the entries; from the remark it goes to the confirm button.
    connect(m_name, &QLineEdit::returnPressed, m_phone, [this] { m_phone->setFocus(); });
    connect(m_phone, &QLineEdit::returnPressed, m_address, [this] { m_address->setFocus(); });
    connect(m_address, &QLineEdit::returnPressed, m_remark, [this] { m_remark->setFocus(); });
    connect(m_remark, &QLineEdit::returnPressed, m_confirm, [this] { m_confirm->setFocus(); });
    // priceFromRoom looks only at the room, so a change of company puts the chosen room's price
    // back and overwrites a typed one. Code that changes this box without wanting that must block
    // its signals or set the price afterwards.
    connect(m_company, &QComboBox::currentIndexChanged, this, [this] { priceFromRoom(); });

    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    panel->setFixedWidth(330);
    return panel;
}

QWidget* ReservationWindow::buildRooms()
{
    m_roomPanel = new QGroupBox(roomsCaption(0), this);
    // Filtered on -1 until showCurrent supplies a reservation number; showCurrent uses the same -1
    // when there is none.
    m_rooms = new BoardView(m_db.main(), reservedRoomsDefinition(), {QVariant(qint64(-1))}, this);
    m_roomGrid = queryGrid(m_roomPanel, "roomGrid", *m_rooms);
    hideGridField(*m_roomGrid, QStringLiteral("rid"));
    installTitleClickSort(*m_roomGrid, m_session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_rooms->sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_messages, "reserved rooms sort", error);
        // Sorting moves the rows, so the grid's selection is set again from the row the view holds
        // as current.
        selectGridRow(*m_roomGrid, m_rooms->currentRow());
    });
    // The other direction of the same link: a click in the grid tells the view its current row,
    // which sorting and showCurrent later select again.
    connect(m_roomGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        m_rooms->setCurrentRow(index.row());
    });

    m_room = choiceBox(m_roomPanel, "roomBox");
    m_stay = moneyBox(m_roomPanel, "stayBox");
    m_unit = choiceBox(m_roomPanel, "unitBox", {BillingMode::byDay, BillingMode::byHour});
    m_price = moneyBox(m_roomPanel, "priceBox");
    m_date = named(new QDateEdit(m_roomPanel), "arrivalDateEdit");
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QString::fromLatin1(DateTimeText::kDateFormat));
    m_time = named(new QTimeEdit(m_roomPanel), "arrivalTimeEdit");
    m_time->setDisplayFormat(QString::fromLatin1(DateTimeText::kTimeFormat));
    // Connected only after the price box exists, since priceFromRoom writes to it.
    connect(m_room, &QComboBox::currentIndexChanged, this, [this] { priceFromRoom(); });

    auto* entries = new QHBoxLayout;
    auto add = [&](const QString& caption, QWidget* field) {
        entries->addWidget(new QLabel(caption, m_roomPanel));
        entries->addWidget(field);
    };
    add(QStringLiteral("房号："), m_room);
    add(QStringLiteral("预住时间："), m_stay);
    entries->addWidget(m_unit);
    add(QStringLiteral("单价："), m_price);
    add(QStringLiteral("入住时间："), m_date);
    entries->addWidget(m_time);
    entries->addStretch(1);

    QHBoxLayout* buttons = buttonRow(m_roomPanel,
                                     {{"addRoomButton", QStringLiteral("新增客房"), [this] { addRoom(); }},
                                      {"removeRoomButton", QStringLiteral("删 除 "), [this] { removeRoom(); }},
                                      {"searchButton", QStringLiteral("可预订房间查询"), [this] { openSearch(); }},
                                      {"returnButton", QStringLiteral("  返回主界面"), [this] { close(); }}});
    auto* layout = new QVBoxLayout(m_roomPanel);
    layout->addWidget(m_roomGrid, 1);
    layout->addLayout(entries);
    layout->addLayout(buttons);
    return m_roomPanel;
}

void ReservationWindow::showLogic()
{
    // Must come before readList: showCurrent looks up the reservation's unit in the company box,
    // and a unit not found there would be added as a kept one.
    fillChoices();
    // Index 0 is BillingMode::byDay, the first choice given in buildRooms.
    m_unit->setCurrentIndex(0);
    m_date->setDate(m_clock.now().date());
    m_time->setTime(kDefaultArrivalTime);
    m_mode = Mode::None;
    // Starts on the reservation current on the board if it is among the valid ones, otherwise on
    // the first.
    readList(m_services.board.currentReservation());
    m_stay->setValue(1);
    // Set after readList, because showCurrent may change the company box and so bring a room's
    // price into this box. Without reservations the price that fillChoices took from the first
    // room stays.
    if (!m_reservations.empty())
        m_price->setValue(0);
}

void ReservationWindow::closeLogic()
{
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void ReservationWindow::closeEvent(QCloseEvent* event)
{
    // The frame's close too: a reservation is not left without rooms.
    if (isEnabled()) {
        // In Mode::New the list still stands on a stored reservation that is not the one being
        // entered, so no number is passed.
        const Result<bool> may = mayCloseReservations(m_db.main(), m_mode == Mode::New ? std::nullopt : currentNumber());
        if (!may.ok()) {
            // A failed count is reported but does not keep the window open; only a clear no does.
            reportDatabaseFailure(m_messages, "reservation rooms count", may.error);
        } else if (!may.value) {
            event->ignore();
            m_messages.info(ReservationText::roomsMissing);
            return;
        }
    }
    DeskWindow::closeEvent(event);
}

// Refills both boxes with their signals blocked and then sets the price once. m_roomPrices is
// replaced together with the room box, because priceFromRoom uses the box's index to find the
// price.
void ReservationWindow::fillChoices()
{
    const auto rooms = readRoomPrices(m_db.main());
    if (!rooms.ok())
        reportDatabaseFailure(m_messages, "rooms of the room box", rooms.error);
    m_roomPrices = rooms.value;
    const auto units = readSigningUnitNames(m_db.main());
    if (!units.ok())
        reportDatabaseFailure(m_messages, "signing units", units.error);
    {
        const QSignalBlocker quietRoom(m_room);
        const QSignalBlocker quietCompany(m_company);
        m_room->clear();
        for (const RoomPrice& room : m_roomPrices)
            m_room->addItem(room.room);
        m_company->clear();
        // Clearing the box has also removed a unit added by showCurrent. If the flag stayed set,
        // the next showCurrent would take away the last regular unit instead.
        m_keptUnit = false;
        // Must stay the first item: index 0 is what showCurrent falls back on for an empty company
        // or no reservation.
        m_company->addItem(ReservationText::unknown);
        m_company->addItems(units.value);
        m_room->setCurrentIndex(m_roomPrices.empty() ? -1 : 0);
        m_company->setCurrentIndex(0);
    }
    // The signals were blocked above, so the price of the first room has to be fetched by hand.
    priceFromRoom();
}

// Reads the valid reservations and stands on the one of this number, else on the first.
void ReservationWindow::readList(std::optional<qint64> keep)
{
    const auto read = readValidReservations(m_db.main());
    if (!read.ok())
        reportDatabaseFailure(m_messages, "valid reservations", read.error);
    m_reservations = read.value;
    int row = m_reservations.empty() ? -1 : 0;
    // Without a number to keep, the loop does not run and the row stays at the first reservation,
    // or at -1 for an empty list.
    for (size_t i = 0; keep && i < m_reservations.size(); ++i) {
        if (m_reservations[i].number == *keep) {
            row = static_cast<int>(i);
            break;
        }
    }
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (const ReservationRow& reservation : m_reservations) {
            auto* item = new QListWidgetItem(reservation.name, m_list);
            item->setData(kNumberRole, reservation.number);
            item->setTextAlignment(Qt::AlignCenter);
            item->setSizeHint(QSize(kTileWidth, kTileHeight));
        }
        // The tiles were added in the order of m_reservations, so the row found there fits the
        // list as well.
        m_list->setCurrentRow(row);
    }
    showCurrent();
}

// Unsaved entries are dropped without a question: endMode leaves the mode and showCurrent writes
// the stored values over them.
void ReservationWindow::listClicked()
{
    endMode();
}

// Points into m_reservations, so the result must not be used after readList has replaced the
// vector. It is null when no tile is current.
const ReservationRow* ReservationWindow::current() const
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_reservations.size()))
        return nullptr;
    return &m_reservations[static_cast<size_t>(row)];
}

// Returns a copy of the number, which stays usable across readList. It does not look at m_mode:
// during a new entry it still gives the stored reservation behind it, so callers have to check for
// Mode::New themselves.
std::optional<qint64> ReservationWindow::currentNumber() const
{
    const ReservationRow* row = current();
    return row ? std::optional<qint64>(row->number) : std::nullopt;
}

// The current reservation in the entries, read-only, with its company and its rooms.
void ReservationWindow::showCurrent()
{
    setEditable(false);
    const ReservationRow* row = current();
    m_number->setText(row ? QString::number(row->number) : QString());
    m_name->setText(row ? row->name : QString());
    m_phone->setText(row ? row->phone : QString());
    m_address->setText(row ? row->address : QString());
    m_remark->setText(row ? row->remark : QString());
    m_registeredBy->setText(row ? row->registeredBy : QString());
    m_registeredAt->setText(row ? row->registeredAt : QString());
    // An edit keeps the stored unit: one no longer in qddw is listed for this reservation alone,
    // so that saving another field never turns it into 未知.
    {
        const QSignalBlocker quietCompany(m_company);
        // The kept unit was added last, so removing the last item undoes exactly that. The removal
        // can move the current index, which would reset the price; hence the blocked signals.
        if (m_keptUnit) {
            m_company->removeItem(m_company->count() - 1);
            m_keptUnit = false;
        }
    }
    // Without a row the index is 0, not negative, so the branch below that reads row->company is
    // entered only when row is set.
    int company = row ? m_company->findText(row->company) : 0;
    // With the unknown entry and three units listed at 0 to 3, a stored unit missing from them is
    // added at index 4 and selected. An empty company adds nothing and ends at index 0.
    if (company < 0 && !row->company.isEmpty()) {
        m_company->addItem(row->company);
        m_keptUnit = true;
        company = m_company->count() - 1;
    }
    m_company->setCurrentIndex(company < 0 ? 0 : company);
    // The refilter comes before the selection and the captions, since both depend on the rooms it
    // has just read.
    if (const QString error = m_rooms->refilter({row ? row->number : qint64(-1)}); !error.isEmpty())
        reportDatabaseFailure(m_messages, "reserved rooms", error);
    hideGridField(*m_roomGrid, QStringLiteral("rid"));
    selectGridRow(*m_roomGrid, m_rooms->currentRow());
    updateCaptions();
}

// Covers the four text entries only. The number stays read-only from buildEntries, and the company
// box is not touched.
void ReservationWindow::setEditable(bool editable)
{
    for (QLineEdit* entry : {m_name, m_phone, m_address, m_remark})
        entry->setReadOnly(!editable);
}

void ReservationWindow::endMode()
{
    m_mode = Mode::None;
    showCurrent();
}

void ReservationWindow::updateCaptions()
{
    m_listPanel->setTitle(listCaption(static_cast<int>(m_reservations.size())));
    m_roomPanel->setTitle(roomsCaption(m_rooms->rowCount()));
}

// Leaves the price as it is when no room is chosen, which is the case for an index of -1 when no
// rooms could be listed.
void ReservationWindow::priceFromRoom()
{
    const int index = m_room->currentIndex();
    if (index >= 0 && index < static_cast<int>(m_roomPrices.size()))
        m_price->setValue(m_roomPrices[static_cast<size_t>(index)].price);
}

void ReservationWindow::startNew()
{
    // Read before anything changes, so a failure leaves the mode and the entries as they were.
    const Result<qint64> next = readCounter(m_db.main(), Counter::Reservation);
    if (!next.ok()) {
        reportDatabaseFailure(m_messages, "reservation counter", next.error);
        return;
    }
    m_mode = Mode::New;
    // For display only: save passes no number to saveNewReservation and afterwards goes by the
    // number that call returns.
    m_number->setText(QString::number(next.value));
    for (QLineEdit* entry : {m_name, m_phone, m_address, m_remark})
        entry->clear();
    setEditable(true);
    m_name->setFocus();
}

void ReservationWindow::startEdit()
{
    if (!current())
        return;
    m_mode = Mode::Edit;
    setEditable(true);
    m_name->setFocus();
}

// Writes a new reservation in Mode::New and otherwise edits the current one, whether or not
// startEdit was called. The entries are kept when the outcome is not Done, except on Gone, where
// report reads the list again.
void ReservationWindow::save()
{
    const ReservationEntry entry{m_name->text(), m_phone->text(), m_address->text(), m_remark->text(),
                                 m_company->currentText()};
    const ReservationStamp stamp{m_clock.now(), m_session.operatorTag()};
    if (m_mode == Mode::New) {
        const ReservationResult saved = saveNewReservation(m_db.main(), entry, stamp);
        report(saved);
        if (saved.outcome == ReservationOutcome::Done) {
            m_mode = Mode::None;
            // Goes to the number that was actually stored, which makes the new reservation
            // current.
            readList(saved.number);
            changed();
        }
        return;
    }
    const std::optional<qint64> number = currentNumber();
    // With no reservation to edit nothing is written; an empty name still gets its message.
    if (!number) {
        if (entry.name.isEmpty())
            m_messages.info(ReservationText::nameMissing);
        return;
    }
    const ReservationResult edited = saveReservationEdit(m_db.main(), *number, entry, stamp);
    report(edited);
    if (edited.outcome == ReservationOutcome::Done) {
        m_mode = Mode::None;
        readList(*number);
        changed();
    }
}

void ReservationWindow::deleteReservation()
{
    // A new entry is not stored yet, so deleting it only means leaving the mode and showing the
    // current reservation again, without a question.
    if (m_mode == Mode::New) {
        endMode();
        return;
    }
    const std::optional<qint64> number = currentNumber();
    if (!number)
        return;
    if (m_messages.question(ReservationText::deleteQuestion) != MessageService::Yes)
        return;
    // The reservation that comes to its place becomes current: the next one, else the one before.
    const int row = m_list->currentRow();
    // Picked before the delete, while m_reservations still holds the neighbours. Of rows 0 to 2,
    // deleting row 1 picks row 2 and deleting row 2 picks row 1; deleting the only row leaves this
    // empty.
    std::optional<qint64> next;
    if (row + 1 < static_cast<int>(m_reservations.size()))
        next = m_reservations[static_cast<size_t>(row + 1)].number;
    else if (row > 0)
        next = m_reservations[static_cast<size_t>(row - 1)].number;
    // The leading :: calls the free function; the plain name would find this method, which takes
    // no arguments.
    const ReservationResult deleted = ::deleteReservation(m_db.main(), *number);
    report(deleted);
    if (deleted.outcome != ReservationOutcome::Done)
        return;
    m_mode = Mode::None;
    readList(next);
    changed();
}

void ReservationWindow::addRoom()
{
    // A reservation still being entered has no stored number. An empty one is passed, so the room
    // does not end up on the stored reservation the list still stands on.
    const std::optional<qint64> number = m_mode == Mode::New ? std::nullopt : currentNumber();
    const QString arrival = DateTimeText::format(QDateTime(m_date->date(), m_time->time()));
    const ReservationResult added = addReservedRoom(
        m_db.main(), number, {m_room->currentText(), arrival, m_stay->value(), m_unit->currentText(), m_price->value()});
    report(added);
    if (added.outcome != ReservationOutcome::Done)
        return;
    showCurrent();
    // Reset for the next room only after showCurrent, which can set the price through the company
    // box. A room that was refused keeps its values for another try.
    m_stay->setValue(1);
    m_price->setValue(0);
    changed();
}

void ReservationWindow::removeRoom()
{
    // The rid column is hidden in the grid but can still be read from the view; it identifies the
    // row to delete. An invalid value means there is no room to remove.
    const QVariant rid = m_rooms->value(currentGridRow(*m_roomGrid), QStringLiteral("rid"));
    if (!rid.isValid())
        return;
    const ReservationResult removed = removeReservedRoom(m_db.main(), rid.toLongLong());
    report(removed);
    if (removed.outcome != ReservationOutcome::Done)
        return;
    showCurrent();
    changed();
}

void ReservationWindow::openSearch()
{
    openFromHere(QStringLiteral("AvailabilitySearchWindow"));
}

// Has to run before the caller acts on the outcome. Failed goes out as a database failure with the
// driver's error, and other outcomes show their text if they have one.
void ReservationWindow::report(const ReservationResult& result)
{
    if (result.outcome == ReservationOutcome::Failed)
        reportDatabaseFailure(m_messages, "reservation write", result.error, result.text);
    else if (!result.text.isEmpty())
        m_messages.info(result.text);
    // The list is read again from the start and stands on the first reservation. The callers go on
    // only after Done, so they do not override this.
    if (result.outcome == ReservationOutcome::Gone) {
        m_mode = Mode::None;
        readList(std::nullopt);
    }
}

// The board follows every change: its reservation list and the rooms' "订" marks.
void ReservationWindow::changed()
{
    // The callback may be unset, in which case the change stays within this window.
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}
