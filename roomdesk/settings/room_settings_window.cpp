/*
 * Edits the rooms through a form beside a grid: a click on a row loads that room from the table
 * into the boxes, and a save or delete writes through room_settings and reads the grid again.
 * Picking a type fetches its prices into the boxes, so code that only displays a type blocks the
 * box's signals. Whether the state can be edited depends on the room number being in the loaded
 * grid, and is worked out again when the number changes and after a save or delete. m_sort holds
 * the order used by every reload.
 */
#include "roomdesk/settings/room_settings_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/settings/room_settings.h"
#include "schema/database.h"
#include "schema/vocabulary.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const SortChoice kByRoomNumber{QStringLiteral("客房号"), true};
// The first entry is what showLogic selects for a blank form.
const QStringList kStates{RoomState::clean, RoomState::cleaning, RoomState::occupied, RoomState::repair};

}  // namespace

// m_boardReread refers to the function inside services rather than copying it, so services must
// outlive the window.
RoomSettingsWindow::RoomSettingsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_db(services.db),
      m_session(services.session),
      m_messages(services.messages),
      m_boardReread(services.rereadBoard),
      m_sort(kByRoomNumber)
{
    setWindowTitle(QStringLiteral("客房基础设置"));
    buildLayout();
}

void RoomSettingsWindow::buildLayout()
{
    m_roomNumber = lineEdit(this, "roomNumberEdit");
    m_type = choiceBox(this, "roomTypeBox");
    m_type->installEventFilter(this);
    m_state = editableChoiceBox(this, "stateBox", kStates);
    // Negative prices are let through to the save, which names them.
    m_dayPrice = moneyBox(this, "dayPriceBox");
    m_hourlyPrice = moneyBox(this, "hourlyPriceBox");
    m_earlyPrice = moneyBox(this, "earlyPriceBox");
    m_code = lineEdit(this, "codeEdit");
    m_cardParameter = lineEdit(this, "cardParameterEdit");
    m_cleaningFee = moneyBox(this, "cleaningFeeBox");

    auto* fields = new QGridLayout;
    // The row count is read before either widget is added; otherwise the caption would already
    // have raised it and the field would land one row lower.
    auto addRow = [&](const QString& caption, QWidget* field) {
        const int row = fields->rowCount();
        fields->addWidget(new QLabel(caption, this), row, 0);
        fields->addWidget(field, row, 1);
    };
    addRow(QStringLiteral("客房号：         "), m_roomNumber);
    addRow(QStringLiteral("房间类型：           "), m_type);
    addRow(QStringLiteral("客房状态：             "), m_state);
    addRow(QStringLiteral("单价(元/天)：       "), m_dayPrice);
    addRow(QStringLiteral("单价(元/小时) ：            "), m_hourlyPrice);
    addRow(QStringLiteral("凌晨房价：            "), m_earlyPrice);
    addRow(QStringLiteral("客房代码：          "), m_code);
    auto* codeNote = new QLabel(QStringLiteral("注：客房代码为四位，集成话费后也即为客房的分机号                      "), this);
    codeNote->setWordWrap(true);
    fields->addWidget(codeNote, fields->rowCount(), 0, 1, 2);
    addRow(QStringLiteral("电子门锁对应该房间刷卡参数：        "), m_cardParameter);
    addRow(QStringLiteral("保洁工费：          "), m_cleaningFee);
    // An empty row below the last one takes the spare height and keeps the fields together at the
    // top.
    fields->setRowStretch(fields->rowCount(), 1);

    QHBoxLayout* buttons = buttonRow(this,
                                     {{"saveButton", QStringLiteral(" 确 定  &A"), [this] { save(); }},
                                      {"deleteButton", QStringLiteral("删 除  &D"), [this] { deleteCurrent(); }},
                                      {"returnButton", QStringLiteral("   返    回    &C"), [this] { returnToDesk(); }}},
                                     RowPlacement::Fill);

    m_model = new QSqlQueryModel(this);
    m_grid = queryGrid(this, "roomGrid", *m_model);
    // The choice is stored before the reload, so the reload after a later update or delete keeps
    // it too.
    installTitleClickSort(*m_grid, m_session.sortAscending, [this](int, const SortChoice& choice) {
        m_sort = choice;
        reloadGrid();
    });

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_grid, 1);
    resize(960, 520);

    connect(m_grid, &QTableView::clicked, this, &RoomSettingsWindow::loadCurrentRoom);
    // This signal also fires when code changes the index, which is why reloadTypes, showLogic and
    // loadCurrentRoom use a QSignalBlocker.
    connect(m_type, &QComboBox::currentIndexChanged, this, &RoomSettingsWindow::typePicked);
    // textEdited reports typing only, so a state set by code is not checked against the list.
    connect(m_state->lineEdit(), &QLineEdit::textEdited, this, &RoomSettingsWindow::keepStateInList);
    // textChanged also reports setText, so loading a room locks the state box without a further
    // call.
    connect(m_roomNumber, &QLineEdit::textChanged, this, &RoomSettingsWindow::offerStateForNewRoomOnly);
}

// The order matters: the types must be listed before a room can select its own, and the grid must
// be loaded before offerStateForNewRoomOnly searches it.
void RoomSettingsWindow::showLogic()
{
    reloadTypes();
    if (m_type->count() > 0) {
        {
            // The index may be 0 already, in which case no signal would come. Blocking it and
            // calling typePicked by hand reads the prices exactly once either way.
            const QSignalBlocker quiet(m_type);
            m_type->setCurrentIndex(0);
        }
        typePicked();
    }
    m_sort = kByRoomNumber;
    reloadGrid();
    m_roomNumber->clear();
    // Clearing a box that is already empty emits no textChanged, so the state box is set directly.
    offerStateForNewRoomOnly();
    m_code->clear();
    m_cardParameter->clear();
    m_state->setCurrentIndex(0);
    // The first room replaces the type's prices and the blanks set above. Without rooms the form
    // stays ready for a first entry.
    if (m_model->rowCount() > 0) {
        selectGridRow(*m_grid, 0);
        loadCurrentRoom();
    }
    m_roomNumber->setFocus();
}

// Keys that carry no text, such as the arrows, leave the focus in the type box, so the list can
// still be walked with them.
bool RoomSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A key typed in the type box is taken as a pick; the day price comes next.
    if (watched == m_type && event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty())
        m_dayPrice->setFocus();
    return DeskWindow::eventFilter(watched, event);
}

void RoomSettingsWindow::reloadTypes()
{
    const Result<QStringList> types = roomTypeNames(m_db.main());
    if (!types.ok())
        reportDatabaseFailure(m_messages, QStringLiteral("rooms settings: room types"), types.error);
    // clear and addItems both move the current index, and each move would run typePicked and
    // overwrite the price boxes.
    const QSignalBlocker quiet(m_type);
    m_type->clear();
    m_type->addItems(types.value);
}

void RoomSettingsWindow::reloadGrid()
{
    if (const QString error = showGridQuery(*m_model, roomList(m_db.main(), m_sort)); !error.isEmpty())
        reportDatabaseFailure(m_messages, QStringLiteral("rooms settings: grid"), error);
    // The column is hidden but stays in the model, where loadCurrentRoom takes the rid from.
    hideGridField(*m_grid, QStringLiteral("rid"));
}

void RoomSettingsWindow::loadCurrentRoom()
{
    const QVariant rid = gridValue(*m_model, currentGridRow(*m_grid), QStringLiteral("rid"));
    if (!rid.isValid())
        return;
    // Read from the table again, because the grid's query has neither the card parameter nor the
    // cleaning fee and may be older than the row.
    const Result<std::optional<RoomEntry>> load = loadRoom(m_db.main(), rid.toLongLong());
    if (!load.ok()) {
        reportDatabaseFailure(m_messages, QStringLiteral("rooms settings: load a room"), load.error);
        return;
    }
    // The room was removed after the grid was read; the boxes keep what they show.
    if (!load.value)
        return;
    const RoomEntry& room = *load.value;
    m_roomNumber->setText(room.roomNumber);
    {
        // Showing a room is not a pick: the room keeps its own prices.
        const QSignalBlocker quiet(m_type);
        // A type that is not in the list gives -1, which leaves the box without a selection
        // instead of showing a wrong type.
        m_type->setCurrentIndex(m_type->findText(room.roomType));
    }
    m_state->setEditText(room.state);
    m_dayPrice->setValue(room.dayPrice);
    m_hourlyPrice->setValue(room.hourlyPrice);
    m_earlyPrice->setValue(room.earlyPrice);
    m_code->setText(room.code);
    m_cardParameter->setText(room.cardParameter);
    m_cleaningFee->setValue(room.cleaningFee);
}

void RoomSettingsWindow::typePicked()
{
    const Result<std::optional<RoomTypePrices>> load = roomTypePrices(m_db.main(), m_type->currentText());
    if (!load.ok()) {
        reportDatabaseFailure(m_messages, QStringLiteral("rooms settings: type prices"), load.error);
        return;
    }
    if (!load.value)
        return;
    const RoomTypePrices& prices = *load.value;
    m_dayPrice->setValue(prices.dayPrice);
    // Empty unless the type's rule is 1 or 2. The hourly box then keeps its figure while the other
    // two prices are replaced.
    if (prices.hourlyPrice)
        m_hourlyPrice->setValue(*prices.hourlyPrice);
    m_earlyPrice->setValue(prices.earlyPrice);
}

// The save writes the state of a new room only: for a room that exists the box shows its
// state but takes no change, so "修改成功" never hides one that was not stored.
void RoomSettingsWindow::offerStateForNewRoomOnly()
{
    // The search goes through the loaded grid, not the table. With 8801 listed, typing 8801 locks
    // the box and typing 8802, if not listed, opens it.
    m_state->setEnabled(gridRowWith(*m_model, QStringLiteral("客房号"), m_roomNumber->text()) < 0);
}

void RoomSettingsWindow::keepStateInList(const QString& typed)
{
    // Tested at every edit, so a text that is not a whole entry of the list is replaced at once.
    // setEditText emits no textEdited, so this does not call itself.
    if (!kStates.contains(typed))
        m_state->setEditText(RoomState::clean);
}

void RoomSettingsWindow::save()
{
    const RoomEntry entry{m_roomNumber->text(), m_type->currentText(), m_dayPrice->value(), m_hourlyPrice->value(),
                          m_earlyPrice->value(), m_code->text(),     m_state->currentText(), m_cardParameter->text(),
                          m_cleaningFee->value()};
    const auto result = saveRoom(m_db.main(), entry);
    m_messages.info(result.text);
    // None comes with a success, with a database failure and with a refused 凌晨房价 or 保洁工费; the
    // focus then stays where it is.
    switch (result.field) {
    case RoomField::RoomNumber: m_roomNumber->setFocus(); break;
    case RoomField::RoomType: m_type->setFocus(); break;
    case RoomField::DayPrice: m_dayPrice->setFocus(); break;
    case RoomField::HourlyPrice: m_hourlyPrice->setFocus(); break;
    case RoomField::Code: m_code->setFocus(); break;
    case RoomField::None: break;
    }
    if (!result.done())
        return;
    if (result.outcome == SettingsOutcome::Added)
        m_sort = kByRoomNumber;
    reloadGrid();
    // An update leaves the stored state alone; the box shows it again.
    const QVariant stored = gridValue(*m_model, gridRowWith(*m_model, QStringLiteral("客房号"), entry.roomNumber),
                                      QStringLiteral("客房状态"));
    // Invalid when the reloaded grid does not hold the room; the box then keeps its text.
    if (stored.isValid())
        m_state->setEditText(stored.toString());
    // A room just added is now in the grid, but its number box did not change and sent no signal,
    // so the state box is locked here.
    offerStateForNewRoomOnly();
    m_roomNumber->setFocus();
    selectGridRow(*m_grid, m_model->rowCount() - 1);
}

void RoomSettingsWindow::deleteCurrent()
{
    const int row = currentGridRow(*m_grid);
    // The room comes from the grid's current row, not from the number box, which may hold
    // something else by now.
    const QVariant roomNumber = gridValue(*m_model, row, QStringLiteral("客房号"));
    if (!roomNumber.isValid())
        return;
    const auto result = deleteRoom(m_db.main(), roomNumber.toString());
    if (!result.text.isEmpty())
        m_messages.info(result.text);
    if (result.outcome != SettingsOutcome::Deleted)
        return;
    reloadGrid();
    // Keeps the position: after deleting row 2 of five, row 2 is the next room; after deleting the
    // last, row 4, the minimum gives row 3.
    selectGridRow(*m_grid, std::min(row, m_model->rowCount() - 1));
    // The number box may still show the deleted room, which now counts as new, so its state can be
    // chosen again.
    offerStateForNewRoomOnly();
}

void RoomSettingsWindow::returnToDesk()
{
    // The function may be unset, and calling an empty std::function throws.
    if (m_boardReread)
        m_boardReread();
    host().close(*this);
}
