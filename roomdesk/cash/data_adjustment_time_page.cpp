// The time page of "营业性数据调整": the settled rooms (the fee page's model, sort and current
// row) and the rooms in house, each with its lookup, its label and its date and time pickers.

#include "roomdesk/cash/data_adjustment_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/keyed_ledger_model.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "schema/date_time_text.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The columns hideRoomFields leaves visible in the grid of this page. The model is shared with the
// fee page, whose grid shows more of the same fields.
const QStringList kSettledFields{QStringLiteral("业务单编号"), QStringLiteral("房间号"), QStringLiteral("客人姓名"),
                                 QStringLiteral("开房时间"), QStringLiteral("退房时间"), QStringLiteral("房费")};
const QString kPad = QString(10, QLatin1Char(' '));

// "查找定位": the number box and its button.
QGroupBox* lookup(QWidget* parent, QSpinBox* number, QPushButton* button)
{
    auto* group = new QGroupBox(QStringLiteral("查找定位"), parent);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("请输入业务单号："), group));
    layout->addWidget(number);
    layout->addWidget(button);
    return group;
}

// One "…时间调整：" row: the date, the time of day and the button.
void pickerRow(QGridLayout* grid, int row, const QString& caption, QDateEdit* date, QTimeEdit* time,
               QPushButton* button)
{
    grid->addWidget(new QLabel(caption, date->parentWidget()), row, 0);
    grid->addWidget(date, row, 1);
    grid->addWidget(time, row, 2);
    grid->addWidget(button, row, 3);
}

// Splits one stored date-time text over the two pickers. Text that does not parse leaves both
// pickers as they stand.
void showTime(const QVariant& text, QDateEdit* date, QTimeEdit* time)
{
    if (const auto value = DateTimeText::parse(text.toString())) {
        date->setDate(value->date());
        time->setTime(value->time());
    }
}

// Whole date-times in the time columns.
void widenTimes(QTableView& grid)
{
    // The columns are found by field name, not by position, so the same function serves grids
    // whose views list their fields in different orders.
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        const QString field = gridFieldName(*grid.model(), column);
        if (field == QStringLiteral("开房时间") || field == QStringLiteral("退房时间"))
            grid.setColumnWidth(column, 140);
    }
}

// No title cut short: a column is at least as wide as its title.
void fitTitles(QTableView& grid)
{
    // Only ever widens: a column at 60 whose title needs 90 becomes 90, while a time column
    // already at 140 stays at 140.
    QHeaderView* header = grid.horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        grid.setColumnWidth(c, std::max(grid.columnWidth(c), header->sectionSizeHint(c)));
}

// The reverse of showTime: joins the two pickers into one value in local time.
QDateTime pickedTime(const QDateEdit* date, const QTimeEdit* time)
{
    return QDateTime(date->date(), time->time());
}

}  // namespace

// Needs feePage to have run first, since the settled grid here is a second view of the m_rooms
// model created there. The rooms in house get a model of their own, so picking one of them is not
// tied to the staged goods of a settled room.
QWidget* DataAdjustmentWindow::timePage()
{
    auto* page = new QWidget(this);
    m_timeRemark = lineEdit(page, "timeRemarkEdit");

    auto* settled = new QGroupBox(QStringLiteral("已结算房间  入住退房时间  调整"), page);
    m_settledGrid = queryGrid(settled, "settledTimeGrid", *m_rooms);
    // Sorting either grid reorders the one model under both, so both send the choice through
    // sortRooms, which refuses it while goods are staged.
    installTitleClickSort(*m_settledGrid, m_services.session.sortAscending,
                          [this](int, const SortChoice& choice) { sortRooms(choice); });
    // A click is handled besides the row change because clicking the current row changes nothing
    // in the selection, yet must bring the stored times back through loadRoom.
    connect(m_settledGrid, &QTableView::clicked, this, [this](const QModelIndex& index) { roomPicked(index.row()); });
    connect(m_settledGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) { roomPicked(index.row()); });
    m_settledNumber = wholeNumberBox(settled, "settledNumberBox", 0, 2147483647);
    m_settledLabel = named(new QLabel(settled), QStringLiteral("settledRoomLabel"));
    m_checkInDate = dateEdit(settled, "checkInDate");
    m_checkInTime = timeEdit(settled, "checkInTime");
    m_checkOutDate = dateEdit(settled, "checkOutDate");
    m_checkOutTime = timeEdit(settled, "checkOutTime");
    auto* settledPickers = new QGridLayout;
    // Each button passes its own TimeButton to the same method, which reads all four pickers
    // whichever button was pressed.
    pickerRow(settledPickers, 0, QStringLiteral("入住时间调整："), m_checkInDate, m_checkInTime,
              rowButton(this, {"checkInButton", QStringLiteral("   调    整 "),
                               [this] { adjustSettledTime(TimeButton::CheckIn); }}));
    pickerRow(settledPickers, 1, QStringLiteral("退房时间调整："), m_checkOutDate, m_checkOutTime,
              rowButton(this, {"checkOutButton", QStringLiteral("   调    整 "),
                               [this] { adjustSettledTime(TimeButton::CheckOut); }}));
    auto* settledSide = new QVBoxLayout;
    settledSide->addWidget(lookup(settled, m_settledNumber,
                                  rowButton(this, {"locateSettledButton", QStringLiteral("    查  询   "),
                                                   [this] { locateSettledRoom(); }})));
    settledSide->addWidget(m_settledLabel);
    settledSide->addLayout(settledPickers);
    settledSide->addStretch(1);
    auto* settledLayout = new QHBoxLayout(settled);
    settledLayout->addWidget(m_settledGrid, 1);
    settledLayout->addLayout(settledSide);

    auto* inHouse = new QGroupBox(QStringLiteral("在住房间  入住时间  调整"), page);
    m_inHouse = new KeyedQueryModel(m_services.db.main(), inHouseRoomsView(), {}, this);
    m_inHouseGrid = queryGrid(inHouse, "inHouseGrid", *m_inHouse);
    // Loads without comparing rows, so a click on the current room puts its stored time back over
    // a changed picker.
    connect(m_inHouseGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        m_inHouse->setCurrentRow(index.row());
        loadInHouseRoom();
    });
    // A move with the keys loads the room too: the button acts on the room the grid shows.
    connect(m_inHouseGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                // The row is negative when the grid loses its current cell. An equal row means the
                // model moved first and the grid is only following: setCurrentRow(3) selects grid
                // row 3, which comes back here as 3 and stops.
                if (index.row() < 0 || index.row() == m_inHouse->currentRow())
                    return;
                m_inHouse->setCurrentRow(index.row());
                loadInHouseRoom();
            });
    // The model holds the current room and the grid follows it, so a room found by number is
    // highlighted just like a picked one.
    connect(m_inHouse, &KeyedQueryModel::currentRowChanged, this,
            [this](int row) { selectGridRow(*m_inHouseGrid, row); });
    // A model reset makes the header forget its hidden columns and may change the widths wanted,
    // so both are applied again after each one.
    connect(m_inHouse, &QAbstractItemModel::modelReset, this, [this] {
        hideGridField(*m_inHouseGrid, QStringLiteral("rid"));
        widenTimes(*m_inHouseGrid);
    });
    m_inHouseNumber = wholeNumberBox(inHouse, "inHouseNumberBox", 0, 2147483647);
    m_inHouseLabel = named(new QLabel(inHouse), QStringLiteral("inHouseRoomLabel"));
    m_inHouseDate = dateEdit(inHouse, "inHouseDate");
    m_inHouseTime = timeEdit(inHouse, "inHouseTime");
    auto* inHousePickers = new QGridLayout;
    pickerRow(inHousePickers, 0, QStringLiteral("入住时间调整："), m_inHouseDate, m_inHouseTime,
              rowButton(this, {"inHouseButton", QStringLiteral("   调    整 "), [this] { adjustInHouseTime(); }}));
    auto* inHouseSide = new QVBoxLayout;
    inHouseSide->addWidget(lookup(inHouse, m_inHouseNumber,
                                  rowButton(this, {"locateInHouseButton", QStringLiteral("    查  询   "),
                                                   [this] { locateInHouseRoom(); }})));
    inHouseSide->addWidget(m_inHouseLabel);
    inHouseSide->addLayout(inHousePickers);
    inHouseSide->addStretch(1);
    auto* inHouseLayout = new QHBoxLayout(inHouse);
    inHouseLayout->addWidget(m_inHouseGrid, 1);
    inHouseLayout->addLayout(inHouseSide);

    auto* remark = new QHBoxLayout;
    remark->addWidget(new QLabel(QStringLiteral("调整备注："), page));
    remark->addWidget(m_timeRemark, 1);
    auto* layout = new QVBoxLayout(page);
    for (const char* note :
         {"注：此时间调整功能是为一些特殊情况下维护系统时间数据正确性而设置，若系统遇停电或电脑硬件故障等原因而无法工作，"
          "待系统正常运作后，应使用此功能将",
          "系统停用期间发生的业务时间调整为业务实际发生的时间，这样调整后，重新审核调整时间内的营业数据，"
          "营业审核才能反映真实的营业状况。"}) {
        auto* label = new QLabel(QString::fromUtf8(note) + kPad, page);
        label->setStyleSheet(QStringLiteral("color: red;"));
        layout->addWidget(label);
    }
    layout->addLayout(remark);
    layout->addWidget(settled, 1);
    layout->addWidget(inHouse, 1);
    return page;
}

// Runs after each reset of the settled rooms model and sets up both of its grids. The fee page
// hides just the row key; the time page shows only the fields in kSettledFields.
void DataAdjustmentWindow::hideRoomFields()
{
    hideGridField(*m_roomGrid, QStringLiteral("rid"));
    // Sets each column either way, so a column hidden before is shown again if its field is in the
    // list.
    for (int c = 0; c < m_rooms->columnCount(); ++c)
        m_settledGrid->setColumnHidden(c, !kSettledFields.contains(m_rooms->fieldName(c)));
    widenTimes(*m_roomGrid);
    widenTimes(*m_settledGrid);
    // Comes after widenTimes, whose width it keeps wherever the title needs less.
    fitTitles(*m_roomGrid);
}

// Fills the four pickers and the label from the current settled room. roomChanged calls it when
// the room's key has changed, loadRoom whenever the same room is picked again.
void DataAdjustmentWindow::loadSettledTimes()
{
    // Noted before the empty check, so that having no room also counts as loaded. roomChanged
    // compares this key to tell a new room from a reread of the same one.
    m_timesKey = m_rooms->currentKey();
    const int row = m_rooms->currentRow();
    if (row < 0) {
        m_settledLabel->clear();
        return;
    }
    showTime(m_rooms->value(row, QStringLiteral("开房时间")), m_checkInDate, m_checkInTime);
    showTime(m_rooms->value(row, QStringLiteral("退房时间")), m_checkOutDate, m_checkOutTime);
    m_settledLabel->setText(TimeAdjustmentText::roomLabel(m_rooms->value(row, QStringLiteral("业务单编号")).toLongLong(),
                                                          m_rooms->value(row, QStringLiteral("房间号")).toString()));
}

// Fills the pickers and label of the lower half from the model's current row. Callers set that row
// first.
void DataAdjustmentWindow::loadInHouseRoom()
{
    const int row = m_inHouse->currentRow();
    if (row < 0) {
        // Nobody in house: the pickers show now.
        m_inHouseDate->setDate(m_services.clock.now().date());
        m_inHouseTime->setTime(m_services.clock.now().time());
        m_inHouseLabel->clear();
        return;
    }
    showTime(m_inHouse->value(row, QStringLiteral("开房时间")), m_inHouseDate, m_inHouseTime);
    m_inHouseLabel->setText(TimeAdjustmentText::roomLabel(
        m_inHouse->value(row, QStringLiteral("业务单编号")).toLongLong(),
        m_inHouse->value(row, QStringLiteral("所开房间号")).toString()));
}

// Shares the search with the fee page and differs only in its number box and its text. A hit goes
// through setCurrentRoom, so staged goods hold back this jump as well.
void DataAdjustmentWindow::locateSettledRoom()
{
    findSettledRoom(m_settledNumber->value(), TimeAdjustmentText::settledNotFound);
}

// Sends both picked times together with the button pressed, so the transaction function has the
// whole stay at hand. An empty list gives no key, which is passed on as no line.
void DataAdjustmentWindow::adjustSettledTime(TimeButton button)
{
    const QVariant key = m_rooms->currentKey();
    const std::optional<qint64> line = key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt;
    const AdjustmentResult result =
        AdjustSettledRoomTime(m_services.db.main(), line, button, pickedTime(m_checkInDate, m_checkInTime),
                              pickedTime(m_checkOutDate, m_checkOutTime), m_timeRemark->text(), context());
    // The reread keeps the key, so roomChanged leaves the pickers alone. If both times were
    // changed and only check-in was committed, the changed check-out time still stands in its
    // picker for the second button.
    if (result.outcome == OperationOutcome::Committed)
        rereadRooms();
}

// Searches the rooms in house by document number; a negative row means no match and leaves the
// current room as it was.
void DataAdjustmentWindow::locateInHouseRoom()
{
    const int row = m_inHouse->locate(QStringLiteral("业务单编号"), m_inHouseNumber->value());
    if (row < 0) {
        m_services.messages.info(TimeAdjustmentText::inHouseNotFound);
        return;
    }
    m_inHouse->setCurrentRow(row);
    // Called directly, because the grid's row handler finds the model already on this row and
    // returns without loading.
    loadInHouseRoom();
}

// Writes the picked check-in time for the current room in house and rereads that list after a
// commit. A refusal or failure leaves the list and the pickers as they are, ready for another try.
void DataAdjustmentWindow::adjustInHouseTime()
{
    const QVariant key = m_inHouse->currentKey();
    const std::optional<qint64> room = key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt;
    const AdjustmentResult result = AdjustInHouseCheckIn(m_services.db.main(), room,
                                                         pickedTime(m_inHouseDate, m_inHouseTime),
                                                         m_timeRemark->text(), context());
    if (result.outcome != OperationOutcome::Committed)
        return;
    if (const QString error = m_inHouse->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "rooms in house", error);
}
