/*
 * Lets the operator pick an occupied room and a clean room, shows what the old room owes and what
 * the target will cost, and hands both to ChangeRoom. Two BoardView models hold the lists and
 * their current rows; tiles and models pass row changes to one another, and a change of row
 * recomputes the figures or the target price. m_figures holds the last computed figures, m_reading
 * holds back that recomputing while lists are read, and m_targetClicked remembers that a target
 * was picked. The type filter must be filled before readLists, which takes its text as the clean
 * list's filter.
 */
#include "roomdesk/inhouse/room_change_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/staff_lookup.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/room_change_views.h"
#include "roomdesk/inhouse/staff_entry_widget.h"
#include "schema/database.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QSize kTileSize(84, 94);

// The occupied tiles also show the opening price, where the board puts its small pictures.
class PricedTileDelegate : public BoardItemDelegate {
public:
    using BoardItemDelegate::BoardItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base delegate draws first, so the price lies on top of the finished tile. Its band
        // runs from 76 to 92 pixels below the tile's top, inside the 94-pixel height.
        BoardItemDelegate::paint(painter, option, index);
        // The price is not among the delegate's configured columns, so it is read from the model
        // by column name; with a model that is not a BoardView the tile stays without a price.
        const auto* view = qobject_cast<const BoardView*>(index.model());
        if (!view)
            return;
        const QString price = QStringLiteral("￥：") + numberText(view->value(index.row(), QStringLiteral("开房价")).toDouble());
        painter->save();
        painter->drawText(QRect(option.rect.left(), option.rect.top() + 76, option.rect.width(), 16), Qt::AlignCenter,
                          price);
        painter->restore();
    }
};

// A list of tiles exactly columns × rows big, a scroll bar always in place.
QListView* tiles(QWidget* parent, const char* name, int columns, int rows)
{
    QListView* view = tileView(parent, name, kTileSize);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int frame = 2 * view->frameWidth();
    // For 7 columns and 4 rows the tiles need 588 by 376 pixels; the frame on both sides, the
    // scroll bar's width and 2 spare pixels come on top, so a full row fits beside the bar.
    view->setFixedSize(columns * kTileSize.width() + frame + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2,
                       rows * kTileSize.height() + frame + 2);
    return view;
}

QLabel* figureLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    label->setMinimumWidth(120);
    return label;
}

QDoubleSpinBox* readOnlyBox(QWidget* parent, const char* name)
{
    QDoubleSpinBox* box = moneyBox(parent, name);
    // Read-only stops typing, while showFigures can still fill the box through setValue.
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

}  // namespace

RoomChangeWindow::RoomChangeWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(RoomChangeText::windowTitle);
    const QSqlDatabase main = services.db.main();
    // Both models exist before buildLists runs, because it hands them to the tile views and
    // connects to them.
    m_occupied = new BoardView(main, roomChangeOccupiedView(), {}, this);
    m_clean = new BoardView(main, roomChangeCleanView(), cleanRoomFilter(RoomChangeText::allTypes), this);
    connect(m_occupied, &BoardView::currentRowChanged, this, [this](int row) { oldRoomPicked(row); });
    connect(m_clean, &BoardView::currentRowChanged, this, [this](int row) { targetPicked(row); });

    auto* top = new QHBoxLayout;
    top->addWidget(buildLists());
    top->addWidget(buildNotes(), 1);
    auto* buttons = new QVBoxLayout;
    for (const RowButton& b : {RowButton{"changeButton", QStringLiteral("  换  房  "), [this] { changeRoom(); }},
                               RowButton{"returnButton", QStringLiteral("  返  回  "), [this] { host().close(*this); }}}) {
        QPushButton* button = rowButton(this, b);
        button->setMinimumSize(120, 40);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildFigures(), 3);
    bottom->addWidget(buildTarget(), 2);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom, 1);
    setFixedSize(1280, 680);
}

QWidget* RoomChangeWindow::buildLists()
{
    auto* lists = new QWidget(this);
    auto* layout = new QHBoxLayout(lists);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* occupiedPanel = named(new QGroupBox(QStringLiteral("    有客房列表 "), lists), "occupiedPanel");
    m_occupiedTiles = tiles(occupiedPanel, "occupiedTiles", 7, 4);
    // The view does not take ownership of a delegate, so the delegate gets the view as its parent
    // and is deleted with it.
    m_occupiedTiles->setItemDelegate(new PricedTileDelegate(
        {kTileSize, boardPicture(BoardPicture::OccupiedRoom), QStringLiteral("所开房间号"), QStringLiteral("房间类型"),
         QStringLiteral("是否查房"), {}},
        m_occupiedTiles));
    // setModel gives the view a new selection model, so the connection to currentChanged has to be
    // made after it.
    m_occupiedTiles->setModel(m_occupied);
    // A click travels from the tile to the model's current row, and the model's currentRowChanged
    // then reaches oldRoomPicked. An invalid index passes on row -1.
    connect(m_occupiedTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { m_occupied->setCurrentRow(index.row()); });
    (new QVBoxLayout(occupiedPanel))->addWidget(m_occupiedTiles);

    auto* cleanPanel = named(new QGroupBox(QStringLiteral("      清洁房列表 "), lists), "cleanPanel");
    m_typeFilter = choiceBox(cleanPanel, "typeFilter");
    // The activated signal comes from the operator's choice and not from setCurrentIndex, so
    // resetting the filter in code does not run typePicked.
    connect(m_typeFilter, &QComboBox::activated, this, [this] { typePicked(); });
    m_cleanTiles = tiles(cleanPanel, "cleanTiles", 3, 3);
    m_cleanTiles->setItemDelegate(new BoardItemDelegate(
        {kTileSize, boardPicture(BoardPicture::CleanRoom), QStringLiteral("客房号"), QStringLiteral("房间类型"), QString(), {}},
        m_cleanTiles));
    m_cleanTiles->setModel(m_clean);
    // Same path as in the occupied list, ending in targetPicked; this connection too must follow
    // setModel.
    connect(m_cleanTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { m_clean->setCurrentRow(index.row()); });
    auto* cleanLayout = new QVBoxLayout(cleanPanel);
    cleanLayout->addWidget(m_typeFilter);
    cleanLayout->addWidget(m_cleanTiles);

    cleanLayout->addStretch();
    layout->addWidget(occupiedPanel);
    layout->addWidget(cleanPanel);
    return lists;
}

QWidget* RoomChangeWindow::buildFigures()
{
    auto* panel = named(new QGroupBox(QStringLiteral("原房间费用"), this), "figuresPanel");
    auto* grid = new QGridLayout(panel);
    m_oldRoom = figureLabel(panel, "oldRoomLabel");
    m_checkInTime = figureLabel(panel, "checkInTimeLabel");
    m_openingPrice = figureLabel(panel, "openingPriceLabel");
    m_stayDays = readOnlyBox(panel, "stayDaysBox");
    m_stayUnit = figureLabel(panel, "stayUnitLabel");
    auto* stay = new QHBoxLayout;
    stay->addWidget(m_stayDays);
    stay->addWidget(m_stayUnit);
    m_fee = readOnlyBox(panel, "feeBox");
    m_goods = figureLabel(panel, "goodsLabel");
    m_serviceCharges = figureLabel(panel, "servicesLabel");
    m_damages = figureLabel(panel, "damagesLabel");
    m_phone = moneyBox(panel, "phoneBox", 0);
    // The total follows once the phone entry is finished by Enter or by leaving the box, not at
    // each keystroke.
    connect(m_phone, &QDoubleSpinBox::editingFinished, this, [this] { showTotal(); });
    m_total = figureLabel(panel, "totalLabel");
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);

    // Two columns of figures, read left to right as the total adds them up.
    const std::pair<const char*, QLayoutItem*> fields[] = {
        {"原房间号：", new QWidgetItem(m_oldRoom)},     {"入住时间：", new QWidgetItem(m_checkInTime)},
        {"开房价格：", new QWidgetItem(m_openingPrice)}, {"在住时间：", stay},
        {"原房房费：", new QWidgetItem(m_fee)},          {"商品消费：", new QWidgetItem(m_goods)},
        {"服务消费：", new QWidgetItem(m_serviceCharges)}, {"损坏赔偿：", new QWidgetItem(m_damages)},
        {"电话费用：", new QWidgetItem(m_phone)},        {"费用合计：", new QWidgetItem(m_total)}};
    // Two fields share a grid row, and each field takes a caption column and a value column. Place
    // 3, the stay, gives row 1 and column 2, so its caption stands in column 2 and its value in
    // column 3. The QLayoutItem type lets the loop place single widgets and the box-with-unit
    // layout alike.
    int place = 0;
    for (const auto& [caption, field] : fields) {
        const int row = place / 2;
        const int column = 2 * (place % 2);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, column);
        grid->addItem(field, row, column + 1);
        ++place;
    }
    return panel;
}

QWidget* RoomChangeWindow::buildTarget()
{
    auto* panel = named(new QGroupBox(QStringLiteral("目标房间"), this), "targetPanel");
    auto* form = new QFormLayout(panel);

    // The two radio buttons share one parent, which makes them exclude each other: checking one
    // clears the other, so the code needs to set just one of them.
    m_toClean = named(new QRadioButton(QStringLiteral("清洁房"), panel), "toCleanRadio");
    m_toCleaning = named(new QRadioButton(QStringLiteral("清扫房"), panel), "toCleaningRadio");
    auto* after = new QHBoxLayout;
    after->addWidget(m_toClean);
    after->addWidget(m_toCleaning);
    after->addStretch();
    form->addRow(QStringLiteral("换房后原房间转为："), after);

    m_targetPrice = moneyBox(panel, "targetPriceBox", 0);
    m_targetUnit = figureLabel(panel, "targetUnitLabel");
    auto* price = new QHBoxLayout;
    price->addWidget(m_targetPrice);
    price->addWidget(m_targetUnit);
    form->addRow(QStringLiteral("新房价格："), price);

    // Caption, box and unit sit in one widget so that showTargetPrice can show or hide them
    // together. request() later takes this widget's visibility as the sign that an early-morning
    // price applies.
    m_earlyMorning = named(new QWidget(panel), "earlyMorningRow");
    auto* early = new QHBoxLayout(m_earlyMorning);
    early->setContentsMargins(0, 0, 0, 0);
    early->addWidget(new QLabel(QStringLiteral("凌晨房价："), m_earlyMorning));
    m_earlyMorningPrice = moneyBox(m_earlyMorning, "earlyMorningPriceBox", 0);
    early->addWidget(m_earlyMorningPrice);
    early->addWidget(new QLabel(QStringLiteral("元/第一天"), m_earlyMorning));
    early->addStretch();
    form->addRow(m_earlyMorning);

    // Wrapped in its own widget for the same reason: showLogic hides caption and box in one call.
    m_inspectorRow = named(new QWidget(panel), "inspectorRow");
    auto* inspector = new QHBoxLayout(m_inspectorRow);
    inspector->setContentsMargins(0, 0, 0, 0);
    inspector->addWidget(new QLabel(QStringLiteral("查房人员："), m_inspectorRow));
    m_inspector = editableChoiceBox(m_inspectorRow, "inspectorBox");
    replaceStaffNumberOnEnter(m_inspector->lineEdit(), m_services.db.main(), m_services.messages);
    inspector->addWidget(m_inspector, 1);
    form->addRow(m_inspectorRow);
    return panel;
}

QWidget* RoomChangeWindow::buildNotes()
{
    auto* notes = new QWidget(this);
    auto* layout = new QVBoxLayout(notes);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& note :
         {QStringLiteral("注：此在住时间以及房费与一般性退房不同，系统在此已减去原房与新开房间的重复计费时段与费用。"),
          QStringLiteral("日租房将依据换房时段减去半天或一天。钟点房原房将按零房费退房，只有商品、电话以及赔偿等费用。目标钟点房将以原房的入住时间登记。"),
          QStringLiteral("注意：换房前请点击选择原房间和目标房间！"),
          QStringLiteral("提示：请在两列表中点选好调换房间，然后点 换房 ！")}) {
        auto* label = new QLabel(note, notes);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch();
    return notes;
}

QString RoomChangeWindow::targetRoom() const
{
    // An empty text stands for no target; showTargetPrice and request() both test for it.
    return m_clean->currentValue(QStringLiteral("客房号")).toString();
}

void RoomChangeWindow::showLogic()
{
    const QSqlDatabase main = m_services.db.main();
    const Result<bool> inspection = inspectionInUse(main);
    if (!inspection.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("room change base data"), inspection.error);
    // The inspector is asked for here when the inspection function is not in use. While the row is
    // hidden its box still holds the default name, and request() passes that text on.
    m_inspectorRow->setVisible(!inspection.value);

    m_inspector->clear();
    m_inspector->addItem(RoomChangeText::defaultInspector);
    const Result<QStringList> attendants = attendantNames(main);
    if (!attendants.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("room change attendants"), attendants.error);
    m_inspector->addItems(attendants.value);
    m_inspector->setCurrentIndex(0);

    m_typeFilter->clear();
    const Result<QStringList> types = roomChangeTypeEntries(main);
    if (!types.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("room change types"), types.error);
    // If the types cannot be read, the filter still gets the all-types entry. An empty box would
    // make cleanRoomFilter look for rooms whose type is an empty text.
    m_typeFilter->addItems(types.ok() ? types.value : QStringList{RoomChangeText::allTypes});
    m_typeFilter->setCurrentIndex(0);

    // A target taken over from the board does not count as picked, so a day room's price unit
    // appears without the two extra blanks.
    m_targetClicked = false;
    // The reads and the row settings below can each change a current row. The flag keeps those
    // changes from computing figures one by one; showFigures does it once at the end.
    m_reading = true;
    readLists();
    // The rooms current on the board are made current here if the lists contain them; a negative
    // result from locate leaves the list's own current row.
    const int old = m_occupied->locate(QStringLiteral("所开房间号"), m_services.board.currentRoom(BoardPage::Occupied));
    if (old >= 0)
        m_occupied->setCurrentRow(old);
    const int target = m_clean->locate(QStringLiteral("客房号"), m_services.board.currentRoom(BoardPage::Clean));
    if (target >= 0)
        m_clean->setCurrentRow(target);
    m_reading = false;
    m_toClean->setChecked(true);
    // One call fills both panels, since showFigures ends by pricing the target.
    showFigures();
    m_occupiedTiles->setFocus();
}

// The reread does not depend on whether a room was changed, and it is skipped when no callback is
// set.
void RoomChangeWindow::closeLogic()
{
    // The board shows both rooms' new states before the main window is used again.
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

// Both lists afresh: the clean list on every type again.
void RoomChangeWindow::readLists()
{
    // An empty text means the read succeeded. A failure is reported and the clean list is read all
    // the same.
    if (const QString error = m_occupied->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("room change occupied rooms"), error);
    // The filter is whatever the type box shows at this moment, so a caller that wants the full
    // list sets the box to its first entry beforehand.
    if (const QString error = m_clean->rereadOn(cleanRoomFilter(m_typeFilter->currentText())); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("room change clean rooms"), error);
}

void RoomChangeWindow::oldRoomPicked(int row)
{
    // Brings the tile view in step when the model's row was changed by code. The comparison ends
    // the round trip, because a click has already moved the tile to this row.
    if (row >= 0 && m_occupiedTiles->currentIndex().row() != row)
        m_occupiedTiles->setCurrentIndex(m_occupied->index(row, 0));
    if (!m_reading)
        showFigures();
}

void RoomChangeWindow::targetPicked(int row)
{
    // The tile follows even while lists are being read; pricing and the picked flag are left out
    // then.
    if (row >= 0 && m_cleanTiles->currentIndex().row() != row)
        m_cleanTiles->setCurrentIndex(m_clean->index(row, 0));
    if (m_reading)
        return;
    m_targetClicked = true;
    showTargetPrice();
}

// The list moves to its first room: priced as the target, though the operator has not picked it.
void RoomChangeWindow::typePicked()
{
    // refilter can move the current row, and without the flag targetPicked would take that for the
    // operator's choice. m_targetClicked keeps the value it had before.
    m_reading = true;
    if (const QString error = m_clean->refilter(cleanRoomFilter(m_typeFilter->currentText())); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("room change clean rooms"), error);
    m_reading = false;
    showTargetPrice();
}

// The figures at this moment's system time, so the credit and the day count share one clock.
void RoomChangeWindow::showFigures()
{
    // Cleared first, so that a missing row or a failed computation leaves no figures of the
    // previous room for request() to send.
    m_figures.reset();
    const QVariant key = m_occupied->currentKey();
    if (key.isValid() && !key.isNull()) {
        const Result<std::optional<RoomChangeFigures>> figures =
            computeRoomChangeFigures(m_services.db, key.toLongLong(), m_services.clock.now());
        if (!figures.ok())
            reportDatabaseFailure(m_services.messages, QStringLiteral("room change figures"), figures.error);
        else
            m_figures = figures.value;
    }
    // Without figures the default values empty the texts and set the amounts to 0, while the
    // opening price and the total are left blank.
    const RoomChangeFigures shown = m_figures.value_or(RoomChangeFigures{});
    m_oldRoom->setText(shown.room);
    m_checkInTime->setText(shown.checkInTime);
    m_openingPrice->setText(m_figures ? numberText(shown.openingPrice) : QString());
    m_stayDays->setValue(shown.stayDays);
    m_stayUnit->setText(shown.stayUnit);
    m_fee->setValue(shown.fee);
    m_goods->setText(numberText(shown.goods));
    m_serviceCharges->setText(numberText(shown.services));
    m_damages->setText(numberText(shown.damages));
    // The phone box must be set before showTotal, which copies the box back into m_figures; in the
    // other order the previous room's phone charge would overwrite the new one.
    m_phone->setValue(shown.phone);
    showTotal();
    // Comes last because the target's price depends on the old room's billing mode and planned
    // stay in m_figures.
    showTargetPrice();
}

void RoomChangeWindow::showTargetPrice()
{
    // roomChangeFee sets this flag when less than a day is credited and there is an early-morning
    // price: 0.5 days gives a fee of 0 and moves that first day to the target.
    const bool earlyMorning = m_figures && m_figures->earlyMorningMoves;
    const QString room = targetRoom();
    if (!m_figures || room.isEmpty()) {
        // Without an old room or a target no early-morning price applies, and hiding the row keeps
        // it out of the request.
        m_earlyMorning->setVisible(false);
        return;
    }
    const Result<std::optional<RoomChangeTarget>> target = readRoomChangeTarget(m_services.db.main(), room);
    if (!target.ok()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("room change target"), target.error);
        return;
    }
    if (!target.value)
        return;
    if (const std::optional<TargetPrice> price =
            targetPrice(m_figures->billingMode, m_figures->plannedStay, target.value->price, m_targetClicked)) {
        // The suggested price overwrites whatever was typed in the box. The operator can change it
        // afterwards, and request() reads the box and not this value.
        m_targetPrice->setValue(price->price);
        m_targetUnit->setText(price->unit);
    }
    m_earlyMorningPrice->setValue(earlyMorning ? target.value->earlyMorningPrice : 0);
    m_earlyMorning->setVisible(earlyMorning);
}

void RoomChangeWindow::showTotal()
{
    // The typed phone charge goes into m_figures before total() is taken, so the shown sum
    // includes it.
    if (m_figures)
        m_figures->phone = m_phone->value();
    m_total->setText(m_figures ? numberText(m_figures->total()) : QString());
}

RoomChangeRequest RoomChangeWindow::request() const
{
    RoomChangeRequest request;
    // The request gets its own copy of the figures as shown; they are not computed again here,
    // which is why ChangeRoom can find them stale.
    request.figures = m_figures;
    if (request.figures)
        request.figures->phone = m_phone->value();
    if (const QString room = targetRoom(); !room.isEmpty())
        request.targetRoom = room;
    request.targetPrice = m_targetPrice->value();
    // isVisibleTo asks whether the row itself is hidden, regardless of whether the window is on
    // screen at that moment.
    if (m_earlyMorning->isVisibleTo(this))
        request.earlyMorningPrice = m_earlyMorningPrice->value();
    request.inspector = m_inspector->currentText();
    request.oldRoomBecomes = m_toCleaning->isChecked() ? RoomAfterChange::Cleaning : RoomAfterChange::Clean;
    return request;
}

void RoomChangeWindow::changeRoom()
{
    const RoomChangeResult result =
        ChangeRoom(m_services.db, request(), {m_services.clock, m_services.session.operatorTag(), m_services.messages});
    // ChangeRoom has already shown its texts, so just the window's state is settled here. Declined
    // and most refusals return at once and keep the operator's entries; a commit and the two
    // refusals over changed data go on to the reread below.
    switch (result.outcome) {
    case OperationOutcome::Declined:
        return;
    case OperationOutcome::Failed:
        host().close(*this);
        return;
    case OperationOutcome::Refused:
        // Another desk changed a room or its lines: show the house as it is now.
        if (result.text != RoomStateText::changed && result.text != RoomChangeText::staleFigures)
            return;
        break;
    case OperationOutcome::Committed:
        // Set before readLists, which reads the box's text, so the clean list comes back with
        // every type.
        m_typeFilter->setCurrentIndex(0);
        m_toClean->setChecked(true);
        break;
    }
    // Row changes caused by the reread must not count as picks; the figures follow once, at a
    // fresh system time.
    m_reading = true;
    readLists();
    m_reading = false;
    showFigures();
    m_occupiedTiles->setFocus();
}

void RoomChangeWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window just as the return button does, and the key is not passed on to the
    // base class.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
