/*
 * Lets the operator pick rooms: room tiles on the left, price and stay entries in the middle, the
 * picks on the right. Two BoardView models hold the rows, and the current row of the room model
 * decides the standard price shown. Rate and price follow each other: a rate the operator changes
 * sets the price, and a price box that loses the focus sets the rate with its signals blocked. The
 * moves hand the entries to free functions that write to the database; after a move the picks are
 * reread and resetAfterMove reloads the rooms and returns to a daily stay.
 */
#include "roomdesk/checkin/room_picker.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/settings/room_settings.h"
#include "schema/database.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// quickEntryChanged searches as soon as the entry holds exactly this many characters, so no key is
// needed to confirm a code.
constexpr int kQuickEntryLength = 4;
const QSize kRoomTile(78, 110);
const QSize kPickTile(150, 110);

// A pick as a tile: the room, its price, its planned stay with the billing mode.
class PickTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return kPickTile; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The delegate reads fields by name from the model itself, so it paints only when set on a
        // view whose model is the BoardView directly. With a proxy in between it would draw
        // nothing.
        const auto* picks = qobject_cast<const BoardView*>(index.model());
        if (!picks)
            return;
        auto value = [&](const char* field) { return picks->value(index.row(), QString::fromUtf8(field)); };
        painter->save();
        const QRect cell = option.rect.adjusted(2, 2, -2, -2);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(QPen(selected ? colorFromBgr(0x0000FF) : QColor(160, 160, 160), 1));
        painter->setBrush(selected ? colorFromBgr(0xA5DFFC) : QColor(250, 250, 250));
        painter->drawRoundedRect(cell, 4, 4);
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(selected ? colorFromBgr(0x0000FF) : option.palette.color(QPalette::Text));
        const QRect text = cell.adjusted(8, 10, -4, -10);
        // Three text lines share the height: a tile of 110 leaves a cell of 106 and a text area of
        // 86, so each line gets 28 pixels and 2 stay unused.
        const int line = text.height() / 3;
        painter->drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          value("客房号").toString());
        font.setBold(false);
        painter->setFont(font);
        painter->drawText(QRect(text.left(), text.top() + line, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("房间单价：   ") + numberText(value("开房价").toDouble()));
        painter->drawText(QRect(text.left(), text.top() + 2 * line, text.width(), line),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("预住时间：   ") + numberText(value("预住时间").toDouble())
                              + value("计费方式").toString());
        painter->restore();
    }
};

// The tiles and the view's current row follow each other.
void bindCurrentRow(QListView& view, BoardView& model)
{
    QObject::connect(view.selectionModel(), &QItemSelectionModel::currentChanged, &model,
                     [&model](const QModelIndex& current) {
                         // Clearing the selection model also emits currentChanged, with an invalid
                         // index. Ignoring it keeps the view from sending the model a row of -1.
                         if (current.isValid())
                             model.setCurrentRow(current.row());
                     });
    QObject::connect(&model, &BoardView::currentRowChanged, &view, [&view, &model](int row) {
        if (row < 0) {
            view.selectionModel()->clear();
            return;
        }
        const QModelIndex wanted = model.index(row, 0);
        // When the change came from a click in the view, the row is already current and selected,
        // and setting it again is skipped. The selection is tested too, because an index can be
        // current without being selected.
        if (view.currentIndex().row() != row || !view.selectionModel()->isSelected(wanted))
            view.selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
        view.scrollTo(wanted);
    });
}

bool isEnterKey(QEvent* event)
{
    // The type is tested first, since only a key event may be cast to QKeyEvent. Return and the
    // keypad's Enter have different key codes and count alike.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// Both models exist before buildLayout runs, because the tile views are built on them there.
RoomPicker::RoomPicker(HotelDb& db, const SystemClock& clock, MessageService& messages, PickRules rules,
                       QWidget* parent)
    : QWidget(parent),
      m_db(db),
      m_clock(clock),
      m_messages(messages),
      m_rules(std::move(rules)),
      m_rooms(std::make_unique<BoardView>(db.main(), roomListDefinition(),
                                          roomListFilterValues(RoomListFilter::CleanOrPicked))),
      m_picks(std::make_unique<BoardView>(db.main(), pickListDefinition()))
{
    buildLayout();
}

// Defined here because std::unique_ptr needs the complete BoardView type to destroy the two
// models.
RoomPicker::~RoomPicker() = default;

QListView* RoomPicker::makeTiles(BoardView& model, QSize tile, int columns, int rows, const char* name)
{
    auto* view = tileView(this, name, tile);
    view->setSpacing(0);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setModel gives the view a new selection model, so bindCurrentRow has to come after it or it
    // would connect to the wrong one.
    view->setModel(&model);
    const int frame = 2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width is the columns plus what the frame and the always visible scroll bar take, so the
    // tiles wrap at the wanted count: three room tiles need 3 * 78 = 234 pixels before these
    // extras.
    view->setFixedSize(columns * tile.width() + frame + scrollBar + 2, rows * tile.height() + frame + 2);
    bindCurrentRow(*view, model);
    view->installEventFilter(this);
    return view;
}

void RoomPicker::buildLayout()
{
    m_roomTiles = makeTiles(*m_rooms, kRoomTile, 3, 3, "roomTiles");
    m_roomTiles->setItemDelegate(new BoardItemDelegate(
        {kRoomTile, boardPicture(BoardPicture::CleanRoom), QStringLiteral("客房号"), QStringLiteral("房间类型"), QString(), {}},
        m_roomTiles));
    m_pickTiles = makeTiles(*m_picks, kPickTile, 2, 3, "pickTiles");
    m_pickTiles->setItemDelegate(new PickTileDelegate(m_pickTiles));

    m_typeFilter = choiceBox(this, "typeFilterBox");
    m_quickEntry = lineEdit(this, "quickRoomEdit");
    // Room codes are plain keystrokes; without an input method the letters arrive directly instead
    // of waiting in a composition.
    m_quickEntry->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The tile view already has its fixed size from makeTiles, so its width can be copied here.
    m_quickEntry->setFixedWidth(m_roomTiles->width());
    m_quickEntry->hide();

    m_dayPrice = new QLabel(this);
    m_dayPrice->setObjectName(QStringLiteral("dayPriceLabel"));
    m_hourPrice = new QLabel(this);
    m_hourPrice->setObjectName(QStringLiteral("hourPriceLabel"));
    m_hourPrice->hide();
    m_rate = moneyBox(this, "rateBox");
    m_price = moneyBox(this, "priceBox");
    m_hourly = checkBox(this, "hourlyBox", RoomPickingText::hourlyCheckBox);
    m_packages = choiceBox(this, "packageBox");
    m_packages->hide();
    m_plannedLabel = new QLabel(RoomPickingText::plannedStayLabel, this);
    m_plannedLabel->setObjectName(QStringLiteral("plannedStayLabel"));
    m_planned = new QSpinBox(this);
    m_planned->setObjectName(QStringLiteral("plannedStayBox"));
    // The lower bound keeps the planned stay at 1 or more. setPlannedStay relies on this clamp
    // when a package has less than a whole hour.
    m_planned->setRange(1, 9999);
    m_unit = new QLabel(BillingMode::byDay, this);
    m_unit->setObjectName(QStringLiteral("unitLabel"));
    m_early = checkBox(this, "earlyMorningBox", RoomPickingText::earlyMorningCheckBox);
    m_earlyPrice = moneyBox(this, "earlyPriceBox", 0);
    m_earlyPrice->hide();
    m_moveIn = rowButton(this, {"moveInButton", QStringLiteral(" 移  入 &A"), [this] { moveIn(); }});
    m_moveOut = rowButton(this, {"moveOutButton", QStringLiteral(" 移  出 &D"), [this] { moveOut(); }});
    m_count = new QLabel(RoomPickingText::countText(0), this);
    m_count->setObjectName(QStringLiteral("countLabel"));

    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(m_roomTiles);
    left->addWidget(m_typeFilter);
    left->addWidget(m_quickEntry);
    left->addStretch();

    auto* middle = new QGridLayout;
    middle->setVerticalSpacing(4);
    // Widgets of one line share the same row; the last call of a line uses row++ to go on to the
    // next.
    int row = 0;
    auto* priceLine = new QHBoxLayout;
    priceLine->addWidget(m_dayPrice);
    priceLine->addWidget(m_hourPrice);
    priceLine->addStretch();
    middle->addWidget(new QLabel(QStringLiteral("标准价："), this), row, 0);
    middle->addLayout(priceLine, row++, 1, 1, 2);
    middle->addWidget(new QLabel(QStringLiteral("折  率："), this), row, 0);
    middle->addWidget(m_rate, row, 1);
    middle->addWidget(new QLabel(QStringLiteral("%"), this), row++, 2);
    middle->addWidget(new QLabel(QStringLiteral("开房价："), this), row, 0);
    middle->addWidget(m_price, row, 1);
    middle->addWidget(new QLabel(QStringLiteral("元"), this), row++, 2);
    middle->addWidget(m_hourly, row++, 0, 1, 3);
    middle->addWidget(m_packages, row++, 0, 1, 3);
    middle->addWidget(m_plannedLabel, row, 0);
    middle->addWidget(m_planned, row, 1);
    middle->addWidget(m_unit, row++, 2);
    middle->addWidget(m_early, row, 0);
    middle->addWidget(m_earlyPrice, row++, 1);
    middle->addWidget(m_moveIn, row++, 0, 1, 3);
    middle->addWidget(m_moveOut, row++, 0, 1, 3);
    // The empty row after the last button takes the spare height, so the lines above stay
    // together.
    middle->setRowStretch(row, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    right->addWidget(m_pickTiles);
    right->addWidget(m_count);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(middle, 1);
    layout->addLayout(right);

    // Enter on " 移  入 &A" presses it, as on every button; a move ends in the quick entry.
    for (QWidget* entry : {static_cast<QWidget*>(m_price), static_cast<QWidget*>(m_rate),
                           static_cast<QWidget*>(m_planned), static_cast<QWidget*>(m_earlyPrice)})
        entry->installEventFilter(this);

    // bindCurrentRow connected the same signal in makeTiles, so the view has moved to the row
    // before the prices are shown and currentRoomChanged goes out.
    connect(m_rooms.get(), &BoardView::currentRowChanged, this, [this] {
        showStandardPrice();
        emit currentRoomChanged();
    });
    connect(m_roomTiles, &QListView::clicked, this, &RoomPicker::listClicked);
    connect(m_pickTiles, &QListView::clicked, this, &RoomPicker::listClicked);
    // Qt emits clicked before doubleClicked, so listClicked has set the price of the room by the
    // time moveIn reads it.
    connect(m_roomTiles, &QListView::doubleClicked, this, &RoomPicker::moveIn);
    connect(m_pickTiles, &QListView::doubleClicked, this, &RoomPicker::moveOut);
    connect(m_rate, &QDoubleSpinBox::valueChanged, this, &RoomPicker::rateEdited);
    connect(m_quickEntry, &QLineEdit::textChanged, this, &RoomPicker::quickEntryChanged);
    connect(m_typeFilter, &QComboBox::currentIndexChanged, this, &RoomPicker::typeFilterChanged);
    // toggled also fires when code changes the box, which resetEntries, setHourly and
    // resetAfterMove use to run hourlyToggled.
    connect(m_hourly, &QCheckBox::toggled, this, &RoomPicker::hourlyToggled);
    connect(m_packages, &QComboBox::currentIndexChanged, this, &RoomPicker::packageChosen);
    // clicked fires only for the operator, so resetEarlyMorning can uncheck the box without coming
    // back here.
    connect(m_early, &QCheckBox::clicked, this, &RoomPicker::earlyMorningClicked);
}

// Focus events are only observed and passed on, while a handled Enter returns true so that the
// widget does not act on it as well.
bool RoomPicker::eventFilter(QObject* watched, QEvent* event)
{
    const bool list = watched == m_roomTiles || watched == m_pickTiles;
    if (list && event->type() == QEvent::FocusIn) {
        m_quickEntry->hide();
        emit listEntered();
    } else if (list && event->type() == QEvent::FocusOut) {
        // Qt has already moved the focus when FocusOut arrives. If focusQuickEntry caused it, the
        // entry has the focus and must stay visible.
        if (!m_quickEntry->hasFocus())
            m_quickEntry->hide();
    } else if (list && isEnterKey(event)) {
        focusQuickEntry();
        return true;
    } else if (watched == m_price && event->type() == QEvent::FocusOut) {
        priceLeft();
    } else if ((watched == m_price || watched == m_rate || watched == m_planned || watched == m_earlyPrice)
               && isEnterKey(event)) {
        // When the price box had the focus, this sends it a FocusOut, so priceLeft has brought the
        // rate in line before the button can be pressed.
        m_moveIn->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Opening and closing steps ----

void RoomPicker::resetEntries(bool earlyPriceOffered)
{
    // Stored first, because unchecking the hourly box on the next step may run hourlyToggled,
    // which reads it.
    m_earlyOffered = earlyPriceOffered;
    m_hourly->setChecked(false);
    {
        // Blocked so that packageChosen does not put a package's price and hours into the entries
        // being reset. An empty box takes index -1.
        const QSignalBlocker quiet(m_packages);
        m_packages->setCurrentIndex(m_packages->count() > 0 ? 0 : -1);
    }
    m_packages->hide();
    m_plannedLabel->setText(RoomPickingText::plannedStayLabel);
    m_unit->setText(BillingMode::byDay);
    m_unit->show();
    m_planned->show();
    setPlannedStay(1);
    m_early->setVisible(m_earlyOffered);
    resetEarlyMorning();
    m_dayPrice->show();
    m_hourPrice->hide();
}

bool RoomPicker::releasePicks(bool emptyPickList)
{
    // The leading :: calls the free function; the plain name would find this method and recurse.
    const QString error = ::releasePicks(m_db.main(), emptyPickList);
    if (!error.isEmpty())
        showFailure(error);
    // Done after a failure as well, so the lists show what the database holds.
    reread();
    return error.isEmpty();
}

void RoomPicker::showAllRooms(const QString& room)
{
    if (const QString error = m_rooms->refilter(roomListFilterValues(RoomListFilter::CleanOrPicked)); !error.isEmpty())
        showFailure(error);
    setRate(100);
    if (!room.isEmpty()) {
        // locate gives a negative row for a room that is not listed; the list then stays where the
        // refilter left it.
        if (const int row = m_rooms->locate(QStringLiteral("客房号"), room); row >= 0)
            m_rooms->setCurrentRow(row);
    }
    // setRate blocks the rate's signal, so the price has to be worked out explicitly, after the
    // current room is settled.
    priceFromRate();
}

void RoomPicker::rebuildTypeFilter()
{
    const Result<QStringList> types = roomTypeNames(m_db.main());
    if (!types.ok())
        showFailure(types.error);
    // Clearing and filling the box changes its index, and each change would otherwise run
    // typeFilterChanged and filter the room list again.
    const QSignalBlocker quiet(m_typeFilter);
    m_typeFilter->clear();
    m_typeFilter->addItem(RoomPickingText::allRoomTypes);
    m_typeFilter->addItems(types.value);
    m_typeFilter->setCurrentIndex(0);
}

void RoomPicker::reread()
{
    // A failure of one list is reported without keeping the other from being read.
    for (BoardView* view : {m_rooms.get(), m_picks.get()}) {
        if (const QString error = view->reread(); !error.isEmpty())
            showFailure(error);
    }
    updateCount();
    emit picksChanged();
}

void RoomPicker::updateCount()
{
    m_count->setText(RoomPickingText::countText(pickCount()));
}

void RoomPicker::setHourly(bool hourly)
{
    // Only a real change emits toggled; with the box already in this state nothing is reset.
    m_hourly->setChecked(hourly);
}

// ---- Values ----

int RoomPicker::pickCount() const
{
    return m_picks->rowCount();
}

double RoomPicker::rate() const
{
    return m_rate->value();
}

void RoomPicker::setRate(double rate)
{
    // Keeps a rate set by code from reaching rateEdited, also while the rate box has the focus.
    const QSignalBlocker quiet(m_rate);
    m_rate->setValue(rate);
}

bool RoomPicker::hasStandardPrice() const
{
    // The standard price belongs to the current room, so without a current row there is none and
    // the price methods leave the entry alone.
    return m_rooms->currentRow() >= 0;
}

void RoomPicker::priceFromRate()
{
    if (hasStandardPrice())
        setPrice(::priceFromRate(rate(), standardPrice()));
}

QString RoomPicker::currentRoom() const
{
    return m_rooms->currentValue(QStringLiteral("客房号")).toString();
}

QVariant RoomPicker::currentRoomValue(const QString& field) const
{
    return m_rooms->currentValue(field);
}

double RoomPicker::standardPrice() const
{
    // Follows the hourly box, so its state must be right before a price is computed. In
    // hourlyToggled it is, since toggled is emitted after the change.
    return m_rooms->currentValue(m_hourly->isChecked() ? QStringLiteral("钟点房价") : QStringLiteral("房间单价")).toDouble();
}

void RoomPicker::showStandardPrice()
{
    if (!hasStandardPrice()) {
        m_dayPrice->clear();
        m_hourPrice->clear();
        return;
    }
    m_dayPrice->setText(numberText(m_rooms->currentValue(QStringLiteral("房间单价")).toDouble()));
    m_hourPrice->setText(numberText(m_rooms->currentValue(QStringLiteral("钟点房价")).toDouble()));
}

void RoomPicker::setPrice(double price)
{
    m_price->setValue(price);
}

void RoomPicker::setPlannedStay(double value)
{
    // The exact value is kept beside the box, which holds whole numbers only. For 1.5 the box
    // shows 1 and m_packageHours keeps 1.5; for 0.5 the box is clamped to 1.
    m_packageHours = value;
    m_planned->setValue(int(value));
}

// Tests isHidden, the box's own hidden state. isVisible would also be false while the whole window
// is not yet shown.
double RoomPicker::plannedStay() const
{
    // A package's hours may be a fraction; the entry is hidden then.
    return m_planned->isHidden() ? m_packageHours : m_planned->value();
}

void RoomPicker::focusQuickEntry()
{
    m_quickEntry->show();
    {
        // Emptying the entry is not typing, so quickEntryChanged must not see it.
        const QSignalBlocker quiet(m_quickEntry);
        m_quickEntry->clear();
    }
    m_quickEntry->setFocus();
}

void RoomPicker::showFailure(const QString& error)
{
    reportDatabaseFailure(m_messages, QStringLiteral("room picking"), error);
}

// ---- Handlers ----

void RoomPicker::rateEdited(double rate)
{
    // Only the operator's own change of the rate moves the price.
    if (!m_rate->hasFocus() || !hasStandardPrice())
        return;
    if (rate < 0) {
        // The rate goes back to 100 without a signal, and the call below then reads that value,
        // not the negative parameter.
        m_messages.info(RoomPickingText::negativeRate);
        setRate(100);
    }
    priceFromRate();
}

void RoomPicker::priceLeft()
{
    if (!hasStandardPrice())
        return;
    // Leaving the price box works back from the price to the rate against the daily or hourly
    // standard price, whichever applies.
    const RateFromPrice result = rateFromPrice(m_price->value(), standardPrice());
    switch (result.outcome) {
    case RateFromPrice::Outcome::Negative: m_messages.info(RoomPickingText::negativeRate); break;
    case RateFromPrice::Outcome::Unchanged: break;
    // setRate stays silent, so the price just typed is not computed anew from a rate that may be
    // rounded.
    case RateFromPrice::Outcome::Changed: setRate(result.rate); break;
    }
}

void RoomPicker::listClicked()
{
    if (hasStandardPrice())
        setPrice(listClickPrice(rate(), m_rooms->currentValue(QStringLiteral("房间单价")).toDouble()));
    // The early price belongs to the room it was read for, so a click withdraws it.
    resetEarlyMorning();
}

void RoomPicker::quickEntryChanged(const QString& text)
{
    // Room codes are matched in lower case, as the entry writes them.
    if (const QString lower = text.toLower(); lower != text) {
        // setText emits textChanged again, and that inner call does the search. Typing A after 8
        // therefore ends as 8a, handled once, and the outer call has to return.
        m_quickEntry->setText(lower);
        return;
    }
    if (text.size() != kQuickEntryLength)
        return;
    // Puts the list on its first room before the search, so a code that is not listed ends there
    // and not on the room shown before.
    if (m_rooms->rowCount() > 0)
        m_rooms->setCurrentRow(0);
    // Searches 客房代码, a different field from the 客房号 by which the moves and positionOn identify a
    // room.
    const int row = m_rooms->locate(QStringLiteral("客房代码"), text);
    if (row >= 0)
        m_rooms->setCurrentRow(row);
    {
        const QSignalBlocker quiet(m_quickEntry);
        m_quickEntry->clear();
    }
    // A room entered by code starts as a daily stay. If the box was checked, hourlyToggled runs
    // now, before listClicked sets the price.
    m_hourly->setChecked(false);
    // The room the list now stands on takes its price as a click on it gives it: the price
    // of the room shown before must not move in with this one.
    listClicked();
    // Only a code that was found leads on to the price. Otherwise the focus stays in the emptied
    // entry for another try.
    if (row >= 0)
        m_price->setFocus();
}

void RoomPicker::typeFilterChanged(int index)
{
    // Read before the refilter, which replaces the rows, so that the list can return to the same
    // room.
    const QVariant key = m_rooms->currentKey();
    // Index 0 is the entry for all types, and an empty box gives -1; both use the unrestricted
    // filter.
    const QVariantList values = index <= 0
        ? roomListFilterValues(RoomListFilter::CleanOrPicked)
        : roomListFilterValues(RoomListFilter::CleanOfType, m_typeFilter->itemText(index));
    if (const QString error = m_rooms->refilter(values); !error.isEmpty()) {
        showFailure(error);
        return;
    }
    // If the room is not of the chosen type, positionOn falls back to the first row.
    positionOn(key.isValid() ? QStringList{key.toString()} : QStringList());
}

void RoomPicker::hourlyToggled(bool hourly)
{
    m_dayPrice->setVisible(!hourly);
    m_hourPrice->setVisible(hourly);
    m_unit->setText(hourly ? BillingMode::byHour : BillingMode::byDay);
    // Packages of the type chosen earlier are dropped before any return, so a failed read or a
    // daily stay cannot leave old ones to be picked.
    m_packageList.clear();
    {
        const QSignalBlocker quiet(m_packages);
        m_packages->clear();
    }
    m_packages->hide();
    m_plannedLabel->setText(RoomPickingText::plannedStayLabel);
    m_planned->show();
    m_unit->show();
    // Also overwrites m_packageHours, so the hours of an earlier package do not linger.
    setPlannedStay(1);
    // The box is already in its new state, so this takes the hourly or the daily price
    // accordingly. A package found below replaces it.
    priceFromRate();
    if (!hourly) {
        m_early->setVisible(m_earlyOffered);
        resetEarlyMorning();
        return;
    }
    m_early->hide();
    resetEarlyMorning();

    const auto load = readRoomTypeTariff(m_db.main(), currentRoomValue(QStringLiteral("房间类型")).toString());
    if (!load.ok()) {
        showFailure(load.error);
        return;
    }
    // A room type without a tariff row gets a default tariff, and hourlyPackages decides from it
    // whether there are packages.
    m_tariff = load.value.value_or(RoomTypeTariff{});
    m_packageList = hourlyPackages(m_tariff);
    if (m_packageList.empty())
        return;
    // Rule 2 sells fixed packages: their prices stand, the rate does not apply.
    {
        // The first item added to an empty box becomes current and would run packageChosen. It is
        // called once at the end instead.
        const QSignalBlocker quiet(m_packages);
        for (const HourlyPackage& package : m_packageList)
            m_packages->addItem(package.label);
        m_packages->setCurrentIndex(0);
    }
    m_packages->show();
    // Hiding the box is more than looks: plannedStay then returns the package's hours instead of
    // the box's value.
    m_planned->hide();
    m_unit->hide();
    m_plannedLabel->setText(RoomPickingText::packageLabel);
    packageChosen(0);
}

void RoomPicker::packageChosen(int index)
{
    // The box reports -1 when it is emptied, and an index is valid only while it matches an entry
    // of m_packageList.
    if (index < 0 || index >= int(m_packageList.size()))
        return;
    setPrice(m_packageList[size_t(index)].price);
    m_packageHours = m_packageList[size_t(index)].hours;
}

void RoomPicker::earlyMorningClicked()
{
    // The clock is asked at the click, not when the picker opens, so an entry left open past the
    // early hours is judged by the present time.
    if (isEarlyMorning(m_clock.now().time())) {
        m_earlyPrice->setValue(currentRoomValue(QStringLiteral("凌晨房价")).toDouble());
        m_earlyPrice->show();
        return;
    }
    // The box is unchecked before the message is shown, so the operator does not see it checked
    // while being told it does not apply.
    resetEarlyMorning();
    m_messages.info(RoomPickingText::notEarlyMorning);
}

void RoomPicker::resetEarlyMorning()
{
    {
        const QSignalBlocker quiet(m_early);
        m_early->setChecked(false);
    }
    // Zero as well as hidden, so a price read for one room does not turn up for the next.
    m_earlyPrice->setValue(0);
    m_earlyPrice->hide();
}

// ---- Moves ----

void RoomPicker::positionOn(const QStringList& candidates)
{
    // The candidates are in order of preference, and the first one still listed wins. With 302 and
    // 303 given and 302 gone, the list stands on 303.
    for (const QString& room : candidates) {
        if (const int row = m_rooms->locate(QStringLiteral("客房号"), room); row >= 0) {
            m_rooms->setCurrentRow(row);
            return;
        }
    }
    // The fallback is the first room, or no current row when the list is empty.
    m_rooms->setCurrentRow(m_rooms->rowCount() > 0 ? 0 : -1);
}

// Callers reread the picks themselves; this reloads the rooms, chooses the current one and resets
// the entries. The position comes before the reset, because the reset computes the price from the
// current room.
void RoomPicker::resetAfterMove(QStringList standOn)
{
    // A refresh keeps the list on its room, unless the move names where it goes.
    if (standOn.isEmpty() && m_rooms->currentRow() >= 0)
        standOn << currentRoom();
    if (const QString error = m_rooms->refilter(roomListFilterValues(RoomListFilter::Clean)); !error.isEmpty())
        showFailure(error);
    positionOn(standOn);
    // Unchecking the hourly box gives the daily price from the rate and resets the package,
    // the planned stay and the early-morning price with it.
    if (m_hourly->isChecked())
        m_hourly->setChecked(false);
    else
        hourlyToggled(false);
    updateCount();
}

// Reads everything about the current room before the write, since the refilter afterwards drops or
// moves its row. A successful move goes on to the next room, while a refused or failed one tries
// to stay on the same room.
void RoomPicker::moveIn()
{
    const QString room = currentRoom();
    if (room.isEmpty()) {
        m_messages.info(RoomPickingText::noRoom);
        updateCount();
        return;
    }
    // Where the list stands after the move: the room that followed the moved one.
    QStringList following;
    // All following rooms are kept, not just the next, so the list still finds a place if another
    // desk has taken some of them.
    for (int row = m_rooms->currentRow() + 1; row < m_rooms->rowCount(); ++row)
        following << m_rooms->value(row, QStringLiteral("客房号")).toString();

    const bool hourly = m_hourly->isChecked();
    // The tariff rule matters only for the estimate of an hourly stay; a daily stay, or a type
    // without a tariff, goes on with 0.
    int rule = 0;
    if (hourly) {
        const auto load = readRoomTypeTariff(m_db.main(), currentRoomValue(QStringLiteral("房间类型")).toString());
        if (!load.ok()) {
            showFailure(load.error);
            // Nothing has been written at this point, and the entries stay as they are for another
            // try.
            return;
        }
        rule = load.value ? load.value->rule : 0;
    }
    MoveInRequest request;
    request.roomNumber = room;
    request.roomType = currentRoomValue(QStringLiteral("房间类型")).toString();
    // The state as shown on screen goes along with the request, separate from what the database
    // may hold by now.
    request.shownState = currentRoomValue(QStringLiteral("客房状态")).toString();
    request.price = m_price->value();
    request.earlyPrice = m_early->isChecked() ? m_earlyPrice->value() : 0.0;
    request.hourly = hourly;
    // For a package this is its hours, possibly a fraction, not the hidden box's value.
    request.plannedStay = plannedStay();
    request.estimate = pickEstimate(request.price, request.plannedStay, hourly, rule);

    const MoveResult result = ::moveIn(m_db.main(), request, m_clock.now(), m_rules);
    switch (result.outcome) {
    case MoveOutcome::Moved:
        // Listeners get the estimate from the result, not from the request, and get it before the
        // picks are reread.
        emit movedIn(result.estimate);
        if (const QString error = m_picks->reread(); !error.isEmpty())
            showFailure(error);
        emit picksChanged();
        // The list goes on to the following room, with its price: never the moved room's.
        resetAfterMove(following.isEmpty() ? QStringList{QString()} : following);
        focusQuickEntry();
        return;
    case MoveOutcome::Refused:
        m_messages.info(result.text);
        // The room may have been changed by another program: show the lists as they are.
        reread();
        break;
    case MoveOutcome::Failed:
        reportDatabaseFailure(m_messages, QStringLiteral("move in"), result.error, result.text);
        break;
    }
    // Reached after a refusal or a failure. With no room named, the list keeps the current one if
    // it is still listed.
    resetAfterMove();
}

void RoomPicker::moveOut()
{
    // Left empty when no pick is current; the free moveOut receives that case and answers it
    // through its result.
    std::optional<qint64> pick;
    if (m_picks->currentRow() >= 0)
        pick = m_picks->currentKey().toLongLong();
    const MoveResult result = ::moveOut(m_db.main(), pick, m_rules);
    if (result.outcome == MoveOutcome::Refused) {
        m_messages.info(result.text);
        // A refusal leaves the lists and the entries untouched.
        return;
    }
    if (result.outcome == MoveOutcome::Failed) {
        reportDatabaseFailure(m_messages, QStringLiteral("move out"), result.error, result.text);
    } else {
        emit movedOut(result.estimate);
    }
    // Runs after a failure too, so the picks shown match the database before listeners hear of
    // them.
    if (const QString error = m_picks->reread(); !error.isEmpty())
        showFailure(error);
    emit picksChanged();
    resetAfterMove();
}
