/*
 * Builds a tabbed board with six item pages, a room map and a month table, and ties them to shared
 * views and commands. Rows flow from m_views through currentRowChanged into item lists, grids and
 * detail labels. User actions flow back either through m_routes, where handlers are bound by key,
 * or straight to m_commands. The constructor registers its own openers, builds the pages, adds the
 * tabs in page order and then sets which routes are enabled. secondWork later keeps tab counts,
 * panel visibility and route states up to date. A page's enum value doubles as its tab index, so
 * the order of the tabs must not change on its own.
 */
#include "roomdesk/desk/room_board.h"

#include "platform/form_widgets.h"
#include "platform/database_failure.h"
#include "platform/grid_printer.h"
#include "platform/grid_sort.h"
#include "platform/message_service.h"
#include "platform/row_colour_delegate.h"
#include "platform/window_host.h"
#include "roomdesk/core/command_table.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/operator_tag.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/room_map_page.h"
#include "schema/database.h"
#include "schema/sql_run.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace Hint {
const QString clean = QStringLiteral("操作提示：双击某一间房即可进行入住登记！            ");
const QString occupied = QStringLiteral("双击某一间房即可进行退房登记！            ");
const QString repair = QStringLiteral("操作提示：双击某一间房即可进行维修登记！            ");
const QString cleaning = QStringLiteral("操作提示：双击某一间房即可转为清洁房！            ");
const QString reservations = QStringLiteral("操作提示：双击某一预订客户即可开始预订管理操作！            ");
const QString stays = QStringLiteral("操作提示：双击某一客人图标即可进行业务单查询！            ");
}  // namespace Hint

const QString kRefreshRoomStates = QStringLiteral("刷新房态");
const QString kMonthTitle = QStringLiteral("  客房月度入住图表");

// The constructor adds the tabs in this order, while secondWork and showPage use int(page) as the
// tab index. A page added or moved here must hold the same place in the enum.
constexpr BoardPage kItemPages[] = {BoardPage::Clean,        BoardPage::Occupied, BoardPage::Repair,
                                    BoardPage::Cleaning,     BoardPage::Reservations, BoardPage::Stays};

// The month table shows a mark where a day holds 1, nothing otherwise.
class MonthMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the cell in two passes: the style paints an empty cell in the row's colour, then the
    // mark goes on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        // Without this the stored number would be painted under the mark.
        cell.text.clear();
        // The selection flag is read for the colours before it is removed below. With the flag
        // left in, the style would paint its own highlight instead of the row's colour.
        const CellColours colours = rowColours(index.row(), cell.state & QStyle::State_Selected);
        cell.state &= ~QStyle::State_Selected;
        cell.backgroundBrush = colours.background;
        // The option may carry no widget; the application's style then does the drawing.
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        // A null or non-numeric value converts to 0, so such a day stays blank just like one
        // holding 0.
        if (index.data(Qt::EditRole).toInt() == 1) {
            const QPixmap& mark = boardPicture(BoardPicture::MonthMark);
            // drawPixmap takes the top left corner, so half the size is taken off the centre: a
            // mark of 16 by 16 would start 8 pixels left of it and 8 above.
            painter->drawPixmap(option.rect.center() - QPoint(mark.width() / 2, mark.height() / 2), mark);
        }
    }
};

// The month table as printed: a day holding 1 prints a check mark.
class MonthPrintModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Changes just what is displayed, leaving the source model and the other roles as they are.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Columns 0 and 1 come before the days (rid and the room number) and keep their own text.
        // The day's value is read through EditRole, as MonthMarkDelegate does on screen.
        if (role == Qt::DisplayRole && index.column() >= 2)
            return QIdentityProxyModel::data(index, Qt::EditRole).toInt() == 1 ? QStringLiteral("√") : QString();
        return QIdentityProxyModel::data(index, role);
    }
};

// Keeps an item view's current index and its board view's current row together.
void bindCurrentRow(QAbstractItemView& view, BoardView& model, int displayColumn)
{
    // setModel gives a view a new selection model, so the model has to be set before this function
    // is called; setting it again later would cut this connection off.
    QObject::connect(view.selectionModel(), &QItemSelectionModel::currentChanged, &model,
                     [&model](const QModelIndex& current) {
                         // Clearing the selection makes the current index invalid. Ignoring that
                         // keeps the view from writing a row back while it follows a model that
                         // has no current row.
                         if (current.isValid())
                             model.setCurrentRow(current.row());
                     });
    QObject::connect(&model, &BoardView::currentRowChanged, &view, [&view, &model, displayColumn](int row) {
        // A negative row means that the board view has no current row, so the selection goes as
        // well.
        if (row < 0) {
            view.selectionModel()->clear();
            return;
        }
        // A grid's column 1: its first shown column (rid is hidden).
        const int column = displayColumn >= 0 ? displayColumn : 1;
        const QModelIndex wanted = model.index(row, column);
        // When the row is already current and selected nothing is set, which ends the round trip:
        // a click changes the model, the model signals back, and the view has nothing left to do.
        if (view.currentIndex().row() != row || !view.selectionModel()->isSelected(wanted))
            view.selectionModel()->setCurrentIndex(wanted,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view.scrollTo(wanted);
    });
}

QFormLayout* compactForm()
{
    // The form starts without a parent; the layout it is later added to takes it over.
    auto* form = new QFormLayout;
    form->setVerticalSpacing(2);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// The rows of a detail form in two columns, the first half on the left (where the long names
// and addresses are) with more room: the panel keeps its grid in view on a 768-line screen.
QLayout* inTwoColumns(QFormLayout* form)
{
    auto* right = compactForm();
    // Rounds up, so an odd row stays on the left: the clean page's 5 rows split into 3 and 2, the
    // stay page's 12 into 6 and 6.
    const int keep = (form->rowCount() + 1) / 2;
    while (form->rowCount() > keep) {
        // The index stays at keep because the later rows move up after each take; this also
        // preserves their order on the right.
        const QFormLayout::TakeRowResult row = form->takeRow(keep);
        right->addRow(row.labelItem->widget(), row.fieldItem->widget());
        // takeRow hands the layout items to the caller. Deleting them leaves the label and field
        // widgets alive, which by now belong to the right-hand form.
        delete row.labelItem;
        delete row.fieldItem;
    }
    auto* columns = new QHBoxLayout;
    // The stretch factors share the width 3 to 2 in favour of the left column.
    columns->addLayout(form, 3);
    columns->addSpacing(12);
    columns->addLayout(right, 2);
    return columns;
}

// A detail panel scrolls rather than push the board past a 768-line screen.
QWidget* scrollable(QWidget* panel)
{
    // The area takes ownership of the panel. Callers must lay out, show and hide the returned
    // area, not the panel inside it.
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("detailArea"));
    area->setWidget(panel);
    // The panel follows the area's width. As the horizontal bar is off, whatever does not fit that
    // width can't be scrolled to.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumWidth(200);
    return area;
}

QToolButton* commandButton(QAction* action)
{
    auto* button = new QToolButton;
    // The button takes its text and enabled state from the action and triggers it on a click, so
    // enabling or disabling the action is enough to change the button.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumHeight(26);
    return button;
}

}  // namespace

RoomBoard::RoomBoard(HotelDb& db, DeskSession& session, WindowHost& host, const SystemClock& clock,
                     MessageService& messages, QWidget* parent)
    : QTabWidget(parent),
      m_db(db),
      m_session(session),
      m_host(host),
      m_clock(clock),
      m_messages(messages),
      m_views(db.main()),
      m_commands(db.main(), m_views, host, clock, messages)
{
    setObjectName(QStringLiteral("roomBoard"));
    // Gives the routes that open registered windows their window name and handler, which
    // updateRouteStates at the end needs to judge whether they are ready.
    setUpOwnOpeners();
    for (BoardPage page : {BoardPage::Clean, BoardPage::Occupied, BoardPage::Repair, BoardPage::Cleaning})
        buildRoomPage(page);
    buildReservationPage();
    buildStayPage();
    buildMapPage();
    buildMonthPage();
    // Tabs are added in enum order: the item pages first, then the map and the month table. The
    // captions have no counts until secondWork adds them.
    for (BoardPage page : kItemPages)
        addTab(group(page).page, pageCaption(page));
    addTab(m_mapPage, pageCaption(BoardPage::RoomMap));
    // buildMonthPage keeps no pointer to its page. The page's layout made it the parent of the
    // grid, so it is reached from there.
    addTab(m_monthGrid->parentWidget(), pageCaption(BoardPage::MonthTable));

    connect(&m_commands, &BoardCommands::roomStateCountsWritten, m_mapPage, &RoomMapPage::showCounts);
    updateRouteStates();
}

RoomBoard::~RoomBoard() = default;

// The bare caption of a tab. The blank at its end separates it from the row count that secondWork
// appends on item pages.
QString RoomBoard::pageCaption(BoardPage page)
{
    switch (page) {
    case BoardPage::Clean: return QStringLiteral(" 清洁房 ");
    case BoardPage::Occupied: return QStringLiteral(" 有客房 ");
    case BoardPage::Repair: return QStringLiteral(" 维修房 ");
    case BoardPage::Cleaning: return QStringLiteral(" 清扫房 ");
    case BoardPage::Reservations: return QStringLiteral(" 预订客人 ");
    case BoardPage::Stays: return QStringLiteral(" 在店客人 ");
    case BoardPage::RoomMap: return QStringLiteral(" 房态图 ");
    case BoardPage::MonthTable: return QStringLiteral(" 月度占用表 ");
    }
    return {};
}

RoomBoard::Group& RoomBoard::group(BoardPage page)
{
    // The enum value is the index into m_groups. The build methods fill in widgets for the six
    // item pages; the map and the month table are held in members of their own.
    return m_groups.at(size_t(page));
}

// ---- Commands ----

void RoomBoard::setUpOwnOpeners()
{
    // A non-empty window name marks a route as the board's own: bindCommand then refuses to
    // replace its handler, and updateRouteStates asks the host about the window instead of looking
    // at the handler.
    auto opener = [this](const QString& key, const QString& window, std::function<void()> work) {
        Route& route = m_routes[key];
        route.window = window;
        route.handler = std::move(work);
    };
    // This route and the next open the same window and differ in the mode, so both become enabled
    // once that one window is registered.
    opener(BoardRoute::roomCleaning, BoardWindow::roomCleaning,
           [this] { m_commands.openRoomCleaning(CleaningMode::CurrentRoom); });
    opener(BoardRoute::roomCleaningAll, BoardWindow::roomCleaning,
           [this] { m_commands.openRoomCleaning(CleaningMode::AllRooms); });
    opener(BoardRoute::repairCompletion, BoardWindow::repairCompletion, [this] { m_commands.openRepairCompletion(); });
    opener(BoardRoute::occupiedRoomCleaning, BoardWindow::occupiedRoomCleaning,
           [this] { m_commands.openOccupiedRoomCleaning(); });
}

QStringList RoomBoard::commandKeys()
{
    // These keys take their handlers from outside through bindCommand. The four keys set in
    // setUpOwnOpeners are left out, since binding them would have no effect.
    return {BoardRoute::checkIn,     BoardRoute::checkOut,      BoardRoute::roomOrders,
            BoardRoute::reservations, BoardRoute::reservationReminder, BoardRoute::checkInFromReservation,
            BoardRoute::documentQuery, BoardRoute::addRooms,     BoardRoute::checkOutFromStayList,
            BoardRoute::topUp,       BoardRoute::splitMergeFromStayList, BoardRoute::interimBill,
            BoardRoute::companionGuests, BoardRoute::guestDataEdit};
}

QAction* RoomBoard::routeAction(const QString& key, const QString& text)
{
    // Each call makes a new action, so one key can serve a popup entry and a button with different
    // captions. All of them sit in the route's list and are switched together.
    auto* action = new QAction(text, this);
    action->setIconText(text);  // a tool button would show the text trimmed
    // Stays off until updateRouteStates finds the route allowed and ready. That method skips a
    // route whose state has not changed, so actions must be created before it first runs or they
    // could stay disabled.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, key] { runRoute(key); });
    // operator[] creates the route on first use. This is what makes the key known to bindCommand
    // and setCommandAllowed, which ignore keys they can't find.
    m_routes[key].actions.push_back(action);
    return action;
}

QAction* RoomBoard::ownAction(const QString& text, std::function<void()> work)
{
    // For work without a route: updateRouteStates doesn't touch such an action, so it stays
    // enabled unless its maker disables it, as is done for printing.
    auto* action = new QAction(text, this);
    action->setIconText(text);  // a tool button would show the text trimmed
    connect(action, &QAction::triggered, this, std::move(work));
    return action;
}

void RoomBoard::runRoute(const QString& key)
{
    // Double clicks come here without passing through an action, so a key may have no route or no
    // handler yet; the call then does nothing.
    const auto found = m_routes.find(key);
    if (found != m_routes.end() && found->second.handler)
        found->second.handler();
}

void RoomBoard::bindCommand(const QString& key, std::function<void()> handler)
{
    const auto found = m_routes.find(key);
    if (found == m_routes.end() || !found->second.window.isEmpty())
        return;  // not a key of another window's command
    // A later binding replaces the earlier one. An empty function unbinds the command, and the
    // update below then disables its actions.
    found->second.handler = std::move(handler);
    updateRouteStates();
}

void RoomBoard::setCommandAllowed(const QString& key, bool allowed)
{
    // Works for the board's own routes too. A key without a route is ignored, so a permission set
    // for it is not remembered.
    const auto found = m_routes.find(key);
    if (found == m_routes.end())
        return;
    found->second.allowed = allowed;
    updateRouteStates();
}

// Returns a copy of the list, empty for an unknown key; the actions themselves remain children of
// the board.
std::vector<QAction*> RoomBoard::commandActions(const QString& key) const
{
    const auto found = m_routes.find(key);
    return found == m_routes.end() ? std::vector<QAction*>{} : found->second.actions;
}

void RoomBoard::updateRouteStates()
{
    for (auto& [key, route] : m_routes) {
        // A bound command is ready once it has a handler, one of the board's own once the host
        // knows its window. For example, check-in is off while unbound, even if allowed, and comes
        // on as soon as bindCommand gives it a handler.
        const bool ready = route.window.isEmpty() ? bool(route.handler) : m_host.isRegistered(route.window);
        const int enabled = route.allowed && ready ? 1 : 0;
        // secondWork calls this as well, so a route that has not changed costs one comparison and
        // leaves its actions alone.
        if (enabled == route.shownEnabled)
            continue;
        route.shownEnabled = enabled;
        for (QAction* action : route.actions)
            action->setEnabled(enabled == 1);
    }
}

void RoomBoard::setRightTest(BoardCommands::RightTest test)
{
    m_commands.setRightTest(std::move(test));
}

void RoomBoard::setPrintOutput(PrintOutput* output)
{
    // The board keeps the bare pointer, so the output must live until another one or null is set.
    // Null disables the print actions, and the print code tests the pointer again before using it.
    m_printOutput = output;
    for (QAction* action : m_printActions)
        action->setEnabled(output != nullptr);
}

// ---- Pages ----

QListView* RoomBoard::makeItemView(BoardPage page, BoardView& model, int perRow, int rows)
{
    // Each page picks its item size, picture and the field names for its delegate. The names must
    // match fields of the page's view. The occupied and stay pages also name fields for the small
    // pictures.
    BoardItemStyle style;
    switch (page) {
    case BoardPage::Clean:
        style = {QSize(75, 100), boardPicture(BoardPicture::CleanRoom), QStringLiteral("客房号"), QStringLiteral("房间类型"),
                 QStringLiteral("是否预订"), {}};
        break;
    case BoardPage::Occupied:
        style = {QSize(75, 94), boardPicture(BoardPicture::OccupiedRoom), QStringLiteral("客房号"),
                 QStringLiteral("房间类型"), QStringLiteral("是否查房"),
                 {QStringLiteral("客房图1"), QStringLiteral("客房图2"), QStringLiteral("客房图3")}};
        break;
    case BoardPage::Repair:
        style = {QSize(75, 100), boardPicture(BoardPicture::RepairRoom), QStringLiteral("客房号"), QStringLiteral("房间类型"),
                 QString(), {}};
        break;
    case BoardPage::Cleaning:
        style = {QSize(75, 100), boardPicture(BoardPicture::CleaningRoom), QStringLiteral("客房号"),
                 QStringLiteral("房间类型"), QString(), {}};
        break;
    case BoardPage::Reservations:
        style = {QSize(83, 100), boardPicture(BoardPicture::Reservation), QStringLiteral("预订人姓名"),
                 QStringLiteral("预订单号"), QString(), {}};
        break;
    case BoardPage::Stays:
        style = {QSize(84, 94), boardPicture(BoardPicture::Guest), QStringLiteral("客人姓名"), QStringLiteral("业务单编号"),
                 QString(), {QStringLiteral("客人图1"), QStringLiteral("客人图2")}};
        break;
    default: break;
    }
    // Copied out because the style is moved into the delegate below, while the size is still
    // needed for the width and height limits.
    const QSize itemSize = style.size;

    auto* view = tileView(nullptr, "boardItems", itemSize);
    view->setSpacing(0);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view becomes the delegate's parent and so deletes it.
    view->setItemDelegate(new BoardItemDelegate(std::move(style), view));
    // Column 0 (rid) stands for the row: the delegate paints the row's fields.
    view->setModel(&model);
    // Exactly perRow items a row, up to rows rows on screen (fewer on a small screen); more
    // rows scroll.
    const int frame = 2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The vertical bar is always shown, so its width is always part of the sum.
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // On a room page this is 10 times 75, or 750, plus frame, scroll bar and 2 spare pixels. If
    // the width fell short, the last item of each row would wrap and the fixed count per row would
    // be lost.
    view->setFixedWidth(perRow * itemSize.width() + frame + scrollBar + 2);
    // At least one row of items remains visible on a small screen; at most the given number shows,
    // for example 4 times 100, or 400 pixels plus frame on the clean page.
    view->setMinimumHeight(itemSize.height() + frame + 2);
    view->setMaximumHeight(rows * itemSize.height() + frame + 2);
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Needs the selection model made by setModel above. Column 0 is passed because the list shows
    // that column.
    bindCurrentRow(*view, model, 0);

    connect(view, &QListView::customContextMenuRequested, this, [this, page](const QPoint& at) { showPopup(page, at); });
    connect(view, &QListView::clicked, this, [this, page] { itemClicked(page); });
    return view;
}

QTableView* RoomBoard::makeGrid(BoardView& model, const QStringList& shownFields)
{
    auto* grid = new QTableView;
    grid->setModel(&model);
    grid->setItemDelegate(new RowColourDelegate(grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Columns are chosen by field name, not by position, so the result holds even if the query
    // returns its fields in another order.
    auto hideOthers = [grid, &model, shownFields] {
        for (int column = 0; column < model.columnCount(); ++column)
            grid->setColumnHidden(column, !shownFields.contains(model.record().fieldName(column)));
    };
    // The hiding runs on each reset and not right here, because a view's columns are known after
    // it has been read.
    connect(&model, &QAbstractItemModel::modelReset, grid, hideOthers);
    // The -1 makes the binding select by column 1, as column 0 is hidden in a grid.
    bindCurrentRow(*grid, model, -1);
    // A click on a title reorders the board view itself, not just the grid. Each grid made here is
    // given the session's sort direction.
    installTitleClickSort(*grid, m_session.sortAscending, [this, &model](int, const SortChoice& choice) {
        // An empty string means success; anything else is reported and the grid stays usable.
        if (const QString error = model.sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_messages, QStringLiteral("board: sort"), error);
    });
    return grid;
}

void RoomBoard::addDetail(QFormLayout& form, const QString& caption, BoardView& view, const QString& field)
{
    auto* value = new QLabel;
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long address must not widen the panel.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    form.addRow(caption, value);
    // The column is looked up by name on each change of row. Having no current row, or no such
    // field, gives an empty label rather than the previous row's text.
    auto show = [value, &view, field](int row) {
        const int column = view.fieldIndex(field);
        value->setText(row >= 0 && column >= 0 ? view.index(row, column).data().toString() : QString());
    };
    // The label fills at the view's next currentRowChanged; nothing is read here. With the label
    // as context, the connection ends when the label is deleted.
    connect(&view, &BoardView::currentRowChanged, value, show);
}

QWidget* RoomBoard::makeLegend(Group& group, const QString& hint, const std::vector<QAction*>& buttons,
                               const std::vector<StatePicture>& legendPictures, bool search)
{
    auto* legend = new QFrame;
    legend->setObjectName(QStringLiteral("legendPanel"));
    legend->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(legend);
    layout->setContentsMargins(6, 4, 6, 4);

    auto* hintRow = new QHBoxLayout;
    auto* hintLabel = new QLabel(hint);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    hintLabel->setStyleSheet(QStringLiteral("color: #0000c0;"));
    hintRow->addWidget(hintLabel);
    hintRow->addStretch();
    // Without search, group.search is left untouched, so searchBox must be called just for pages
    // that asked for the box.
    if (search) {
        group.search = new QLineEdit;
        group.search->setObjectName(QStringLiteral("roomSearch"));
        group.search->setFixedWidth(80);
        hintRow->addWidget(group.search);
    }
    layout->addLayout(hintRow);

    auto* buttonRow = new QHBoxLayout;
    for (QAction* action : buttons)
        buttonRow->addWidget(commandButton(action));
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    if (!legendPictures.empty()) {
        // Three pictures with their captions a row.
        auto* pictures = new QGridLayout;
        pictures->setVerticalSpacing(2);
        int at = 0;
        for (StatePicture picture : legendPictures) {
            auto* image = new QLabel;
            image->setPixmap(QPixmap::fromImage(statePictureImage(picture)).scaled(16, 16, Qt::KeepAspectRatio,
                                                                                  Qt::SmoothTransformation));
            // Each picture takes a pair of columns. The fifth one (at is 4) goes to row 1, column
            // 2, with its caption in column 3.
            pictures->addWidget(image, at / 3, 2 * (at % 3));
            pictures->addWidget(new QLabel(statePictureLegend(picture)), at / 3, 2 * (at % 3) + 1);
            ++at;
        }
        // Three pairs fill columns 0 to 5; the empty column 6 takes the spare width and keeps the
        // pairs together on the left.
        pictures->setColumnStretch(6, 1);
        layout->addLayout(pictures);
    }
    return legend;
}

// Builds one of the four room pages. They share the item list, room details, reservation grid and
// search box; the switch below adds what differs in commands, hint and legend.
void RoomBoard::buildRoomPage(BoardPage page)
{
    Group& g = group(page);
    BoardView& rooms = m_views.rooms(page);
    g.page = new QWidget;
    g.items = makeItemView(page, rooms, 10, 4);

    auto* detail = new QGroupBox;
    detail->setObjectName(QStringLiteral("detailPanel"));
    auto* form = compactForm();
    addDetail(*form, QStringLiteral("客房号："), rooms, QStringLiteral("客房号"));
    addDetail(*form, QStringLiteral("客房类型："), rooms, QStringLiteral("房间类型"));
    addDetail(*form, QStringLiteral("客房单价："), rooms, QStringLiteral("房间单价"));
    if (page == BoardPage::Clean)
        addDetail(*form, QStringLiteral("钟点房价："), rooms, QStringLiteral("钟点房价"));
    if (page == BoardPage::Occupied) {
        // The stay's fields come from a second view, so these labels change with that view's
        // current row and not directly with the room's.
        BoardView& stay = m_views.occupiedStay();
        addDetail(*form, QStringLiteral("业务单编号："), stay, QStringLiteral("业务单编号"));
        addDetail(*form, QStringLiteral("客人姓名："), stay, QStringLiteral("客人姓名"));
        addDetail(*form, QStringLiteral("入住时间："), stay, QStringLiteral("开房时间"));
        addDetail(*form, QStringLiteral("开房价："), stay, QStringLiteral("开房价"));
        addDetail(*form, QStringLiteral("计费方式："), stay, QStringLiteral("计费方式"));
        addDetail(*form, QStringLiteral("预住时长："), stay, QStringLiteral("预住时间"));
        addDetail(*form, QStringLiteral("付款方式："), stay, QStringLiteral("付款方式"));
    } else {
        addDetail(*form, QStringLiteral("客房状态："), rooms, QStringLiteral("客房状态"));
    }
    // The grid has its own view for each room page, so sorting or selecting in one page's grid
    // does not move another's.
    g.grid = makeGrid(m_views.roomReservations(page),
                      {QStringLiteral("入住日期"), QStringLiteral("预住时间"), QStringLiteral("时间单位")});
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(inTwoColumns(form));
    detailLayout->addWidget(new QLabel(QStringLiteral("预订记录：")));
    detailLayout->addWidget(g.grid, 1);
    g.detail = scrollable(detail);

    g.popup = new QMenu(this);
    QAction* refresh = ownAction(kRefreshRoomStates, [this] { m_commands.recountRoomStates(); });
    std::vector<QAction*> buttons;
    std::vector<StatePicture> pictures;
    QString hint;
    switch (page) {
    // Popup and buttons get separate actions because their captions differ. The two check-in
    // actions and the double click share one key, so a single bindCommand call serves all three.
    case BoardPage::Clean: {
        hint = Hint::clean;
        QAction* toCleaning = ownAction(QStringLiteral("转为清扫房"), [this] { m_commands.toCleaning(); });
        QAction* toRepair = ownAction(QStringLiteral("转为维修房"), [this] { m_commands.toRepair(BoardPage::Clean); });
        g.popup->addActions({routeAction(BoardRoute::checkIn, QStringLiteral("  入  住  ")), toCleaning, toRepair, refresh});
        buttons = {routeAction(BoardRoute::checkIn, QStringLiteral("入住登记")),
                   ownAction(QStringLiteral("转清扫房"), [this] { m_commands.toCleaning(); }),
                   ownAction(QStringLiteral("转维修房"), [this] { m_commands.toRepair(BoardPage::Clean); })};
        connect(g.items, &QListView::doubleClicked, this, [this] { runRoute(BoardRoute::checkIn); });
        break;
    }
    case BoardPage::Occupied: {
        hint = Hint::occupied;
        g.popup->addActions({routeAction(BoardRoute::checkOut, QStringLiteral("退  房")),
                             routeAction(BoardRoute::roomOrders, QStringLiteral("商品消费点单")),
                             routeAction(BoardRoute::occupiedRoomCleaning, QStringLiteral("清洁登记")), refresh});
        buttons = {routeAction(BoardRoute::checkOut, QStringLiteral(" 退房登记 ")),
                   routeAction(BoardRoute::roomOrders, QStringLiteral(" 商品点单 ")),
                   routeAction(BoardRoute::occupiedRoomCleaning, QStringLiteral("清洁登记 ")),
                   ownAction(QStringLiteral("电话开通"), [this] { m_commands.switchLongDistance(true); }),
                   ownAction(QStringLiteral("长途关闭"), [this] { m_commands.switchLongDistance(false); })};
        // Six pictures make two full rows of three in makeLegend.
        pictures = {StatePicture::HourlyRoom,   StatePicture::DailyRoom,  StatePicture::DepositSufficient,
                    StatePicture::DepositShort, StatePicture::NormalStay, StatePicture::DueToLeave};
        connect(g.items, &QListView::doubleClicked, this, [this] { runRoute(BoardRoute::checkOut); });
        break;
    }
    case BoardPage::Repair:
        hint = Hint::repair;
        g.popup->addActions({routeAction(BoardRoute::repairCompletion, QStringLiteral("维修登记")), refresh});
        buttons = {routeAction(BoardRoute::repairCompletion, QStringLiteral("维修登记"))};
        // Never disabled: the command tests the right itself.
        connect(g.items, &QListView::doubleClicked, this, [this] { m_commands.openRepairCompletion(); });
        break;
    case BoardPage::Cleaning: {
        hint = Hint::cleaning;
        QAction* toRepair = ownAction(QStringLiteral("转为维修房"), [this] { m_commands.toRepair(BoardPage::Cleaning); });
        g.popup->addActions({routeAction(BoardRoute::roomCleaning, QStringLiteral("转为清洁房")),
                             routeAction(BoardRoute::roomCleaningAll, QStringLiteral("全部转为清洁房")), toRepair,
                             refresh});
        buttons = {routeAction(BoardRoute::roomCleaning, QStringLiteral("转清洁房")),
                   routeAction(BoardRoute::roomCleaningAll, QStringLiteral("全部转清洁房")),
                   ownAction(QStringLiteral("转维修房"), [this] { m_commands.toRepair(BoardPage::Cleaning); })};
        // Calls the command directly, as on the repair page, so the enabled state of the route
        // plays no part in a double click.
        connect(g.items, &QListView::doubleClicked, this,
                [this] { m_commands.openRoomCleaning(CleaningMode::CurrentRoom); });
        break;
    }
    default: break;
    }
    // Must come before the next connect, because makeLegend creates g.search.
    g.legend = makeLegend(g, hint, buttons, pictures, true);
    connect(g.search, &QLineEdit::textChanged, this, [this, page](const QString& text) { searchChanged(page, text); });

    layOutPage(g);
}

// Items on the left, the detail panel beside them, the legend with the page's buttons below.
void RoomBoard::layOutPage(Group& g)
{
    // Needs the page, items, detail and legend to exist already, so the build methods call it
    // last. The items have a fixed width, and the detail panel takes what is left.
    auto* top = new QHBoxLayout;
    top->addWidget(g.items);
    top->addWidget(g.detail, 1);
    auto* layout = new QVBoxLayout(g.page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top, 1);
    layout->addWidget(g.legend);
}

void RoomBoard::buildReservationPage()
{
    Group& g = group(BoardPage::Reservations);
    BoardView& reservations = m_views.reservations();
    g.page = new QWidget;
    // Seven wider items fill about the same width as ten on a room page: 7 times 83 is 581 against
    // 10 times 75, or 750, which leaves more room for the details.
    g.items = makeItemView(BoardPage::Reservations, reservations, 7, 4);

    auto* detail = new QGroupBox;
    detail->setObjectName(QStringLiteral("detailPanel"));
    auto* form = compactForm();
    addDetail(*form, QStringLiteral("预订单号："), reservations, QStringLiteral("预订单号"));
    addDetail(*form, QStringLiteral("预订人姓名："), reservations, QStringLiteral("预订人姓名"));
    addDetail(*form, QStringLiteral("联系电话："), reservations, QStringLiteral("联系电话"));
    addDetail(*form, QStringLiteral("地址："), reservations, QStringLiteral("地址"));
    addDetail(*form, QStringLiteral("备注："), reservations, QStringLiteral("备注"));
    addDetail(*form, QStringLiteral("单位："), reservations, QStringLiteral("单位"));
    // Lists the rooms of a reservation from a view separate from the one behind the items; the
    // labels above read the reservation itself.
    g.grid = makeGrid(m_views.reservationRooms(),
                      {QStringLiteral("预订单号"), QStringLiteral("房间号"), QStringLiteral("预住时间"),
                       QStringLiteral("时间单位"), QStringLiteral("单价"), QStringLiteral("入住日期")});
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(inTwoColumns(form));
    detailLayout->addWidget(new QLabel(QStringLiteral("预订房间列表：")));
    detailLayout->addWidget(g.grid, 1);
    g.detail = scrollable(detail);

    g.popup = new QMenu(this);
    g.popup->addActions({routeAction(BoardRoute::reservations, QStringLiteral("预订管理  ")),
                         routeAction(BoardRoute::reservationReminder, QStringLiteral("预订提醒")),
                         routeAction(BoardRoute::checkInFromReservation, QStringLiteral("预订转入住登记")),
                         ownAction(QStringLiteral(" 刷 新"), [this] { m_commands.recountRoomStates(); })});
    // No legend pictures and no search box here, so this group's search pointer is never set.
    g.legend = makeLegend(g, Hint::reservations,
                          {routeAction(BoardRoute::reservations, QStringLiteral("预订管理")),
                           routeAction(BoardRoute::reservationReminder, QStringLiteral("预订提醒"))},
                          {}, false);
    connect(g.items, &QListView::doubleClicked, this, [this] { runRoute(BoardRoute::reservations); });

    layOutPage(g);
}

void RoomBoard::buildStayPage()
{
    Group& g = group(BoardPage::Stays);
    BoardView& stays = m_views.stays();
    BoardView& stayRooms = m_views.stayRooms();
    g.page = new QWidget;
    g.items = makeItemView(BoardPage::Stays, stays, 7, 4);
    // A key released in the grid: the occupied page follows, as after a click.
    g.items->installEventFilter(this);

    auto* detail = new QGroupBox;
    detail->setObjectName(QStringLiteral("detailPanel"));
    auto* form = compactForm();
    addDetail(*form, QStringLiteral("业务单编号："), stays, QStringLiteral("业务单编号"));
    addDetail(*form, QStringLiteral("客人姓名："), stays, QStringLiteral("客人姓名"));
    addDetail(*form, QStringLiteral("证件类型："), stays, QStringLiteral("证件类型"));
    addDetail(*form, QStringLiteral("证件号码："), stays, QStringLiteral("证件号码"));
    addDetail(*form, QStringLiteral("地址："), stays, QStringLiteral("地址"));
    addDetail(*form, QStringLiteral("付款方式："), stays, QStringLiteral("付款方式"));
    addDetail(*form, QStringLiteral("当前房费："), stays, QStringLiteral("当前房费"));
    // Caption and field differ here: the label says 当前预付款 while the value is read from 预收款. The
    // lookup goes by the field name.
    addDetail(*form, QStringLiteral("当前预付款："), stays, QStringLiteral("预收款"));
    addDetail(*form, QStringLiteral("费用不足："), stays, QStringLiteral("费用不足"));
    // The last three labels read the room view instead of the stay view, so they follow the row
    // selected in the grid below and can change while the stay remains the same.
    addDetail(*form, QStringLiteral("开房备注："), stayRooms, QStringLiteral("开房备注"));
    addDetail(*form, QStringLiteral("性质："), stayRooms, QStringLiteral("性质"));
    addDetail(*form, QStringLiteral("团队名称："), stayRooms, QStringLiteral("团队名称"));
    g.grid = makeGrid(stayRooms, {QStringLiteral("业务单编号"), QStringLiteral("所开房间号"), QStringLiteral("房间类型"),
                                  QStringLiteral("开房价"), QStringLiteral("开房时间"), QStringLiteral("预住时间"),
                                  QStringLiteral("计费方式")});
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(inTwoColumns(form));
    detailLayout->addWidget(new QLabel(QStringLiteral("所开在住房间列表：")));
    detailLayout->addWidget(g.grid, 1);
    g.detail = scrollable(detail);

    g.popup = new QMenu(this);
    // The check-out entry here uses checkOutFromStayList, while the button in the legend uses
    // checkOut. The two are bound and allowed separately, so a change to one does not reach the
    // other.
    g.popup->addActions({routeAction(BoardRoute::documentQuery, QStringLiteral("业务单查询")),
                         routeAction(BoardRoute::addRooms, QStringLiteral("加房登记")),
                         routeAction(BoardRoute::checkOutFromStayList, QStringLiteral("退房登记")),
                         routeAction(BoardRoute::topUp, QStringLiteral(" 续 费")),
                         routeAction(BoardRoute::splitMergeFromStayList, QStringLiteral("拆并业务单")),
                         ownAction(QStringLiteral(" 刷 新 "), [this] { m_commands.recountRoomStates(); })});
    g.legend = makeLegend(g, Hint::stays,
                          {routeAction(BoardRoute::documentQuery, QStringLiteral("业务单查询 ")),
                           routeAction(BoardRoute::checkOut, QStringLiteral(" 退房登记 ")),
                           routeAction(BoardRoute::topUp, QStringLiteral(" 续 费  ")),
                           routeAction(BoardRoute::interimBill, QStringLiteral("账单预结")),
                           routeAction(BoardRoute::companionGuests, QStringLiteral("随住客人资料登记 ")),
                           routeAction(BoardRoute::guestDataEdit, QStringLiteral("在住客人资料修改 "))},
                          {StatePicture::DepositSufficient, StatePicture::DepositShort, StatePicture::IndividualGuest,
                           StatePicture::Group},
                          false);
    connect(g.items, &QListView::doubleClicked, this, [this] { runRoute(BoardRoute::documentQuery); });
    // A double click on a column of the stay's rooms runs that column's command, if any.
    connect(g.grid, &QTableView::doubleClicked, this, [this, &stayRooms](const QModelIndex& index) {
        // Turns the clicked column into its field name and compares it with the captions of the
        // grid double-click routes for this page. A column that matches none does nothing.
        const QString field = stayRooms.record().fieldName(index.column());
        for (const CommandRoute& route : CommandTable::routes())
            if (route.kind == RouteKind::GridDoubleClick && route.page == RoutePage::Stays
                && route.captionText() == field)
                runRoute(route.keyText());
    });

    layOutPage(g);
}

void RoomBoard::buildMapPage()
{
    m_mapPage = new RoomMapPage;
    // The hook builds the tiles anew when the page calls it, whereas the refresh button below
    // updates the tiles already held in m_tiles.
    m_mapPage->setShowHook([this] { buildRoomMap(); });
    connect(&m_mapPage->refreshButton(), &QPushButton::clicked, this, [this] {
        m_commands.refreshRoomMap(m_tiles);
        m_mapPage->showTiles(m_tiles);
    });
    m_mapPage->printButton().setEnabled(false);
    // An action stands behind the button so that setPrintOutput can switch this print command and
    // the month table's through one list.
    auto* print = ownAction(m_mapPage->printButton().text(), [this] {
        if (m_printOutput)
            m_commands.printRoomMap(*m_printOutput);
    });
    print->setEnabled(false);
    m_printActions.push_back(print);
    // The click goes to the action, and triggering a disabled action does nothing.
    connect(&m_mapPage->printButton(), &QPushButton::clicked, print, &QAction::trigger);
    // Carries the action's enabled state back to the button, which was not made from the action
    // and would not follow it by itself.
    connect(print, &QAction::changed, &m_mapPage->printButton(),
            [this, print] { m_mapPage->printButton().setEnabled(print->isEnabled()); });
}

void RoomBoard::buildRoomMap()
{
    // The tiles are filled in m_tiles first and then handed to the page; keeping them in a member
    // lets the refresh button work on the same set.
    m_commands.buildRoomMap(m_tiles);
    m_mapPage->showTiles(m_tiles);
}

void RoomBoard::buildMonthPage()
{
    auto* page = new QGroupBox(kMonthTitle);
    BoardView& month = m_views.monthTable();
    // The day columns are named by their plain numbers, so the list holds the room number and "1"
    // to "31". Names that a month's table lacks match no column and do no harm.
    QStringList shown{QStringLiteral("房间号")};
    for (int day = 1; day <= 31; ++day)
        shown << QString::number(day);
    m_monthGrid = makeGrid(month, shown);
    m_monthGrid->setObjectName(QStringLiteral("monthGrid"));
    // makeGrid turned this on; here it would make the last day far wider than the 26 pixels of the
    // others.
    m_monthGrid->horizontalHeader()->setStretchLastSection(false);
    m_monthGrid->horizontalHeader()->setDefaultSectionSize(26);
    m_monthGrid->horizontalHeader()->setMinimumSectionSize(20);
    auto* marks = new MonthMarkDelegate(m_monthGrid);
    // Repeated on each reset since the number of columns is known only after a read. Columns 0 and
    // 1 keep the row delegate from makeGrid, and the days get the mark delegate.
    connect(&month, &QAbstractItemModel::modelReset, m_monthGrid, [this, marks, &month] {
        for (int column = 0; column < month.columnCount(); ++column)
            if (column >= 2)
                m_monthGrid->setItemDelegateForColumn(column, marks);
        // The room number needs more than the 26 pixels a day gets.
        m_monthGrid->setColumnWidth(1, 70);
    });

    m_monthKey = new QLineEdit;
    m_monthKey->setObjectName(QStringLiteral("monthKey"));
    m_monthKey->setFixedWidth(100);
    auto* show = new QPushButton(QStringLiteral("查  看"));
    // The key is read at the moment of the click, so typing in the box alone does not reload the
    // table.
    connect(show, &QPushButton::clicked, this, [this] { m_commands.showMonth(m_monthKey->text()); });
    auto* print = new QPushButton(QStringLiteral("打 印"));
    print->setEnabled(false);
    // Wired like the map's print button: the action holds the enabled state and the button copies
    // it.
    auto* printAction = ownAction(print->text(), [this] { printMonthTable(); });
    printAction->setEnabled(false);
    m_printActions.push_back(printAction);
    connect(print, &QPushButton::clicked, printAction, &QAction::trigger);
    connect(printAction, &QAction::changed, print, [print, printAction] { print->setEnabled(printAction->isEnabled()); });

    auto* row = new QHBoxLayout;
    row->addWidget(m_monthKey);
    row->addWidget(show);
    row->addWidget(print);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(m_monthGrid, 1);
}

void RoomBoard::printMonthTable()
{
    // The output can be null again by the time this runs, so it is tested before it is
    // dereferenced below.
    if (!m_printOutput)
        return;
    MonthPrintModel printed;
    // The proxy sits on the view's live rows, so the preview uses the order the grid is currently
    // sorted in.
    printed.setSourceModel(&m_views.monthTable());
    std::vector<GridPrintColumn> columns;
    // Starts at 1 to leave out the hidden rid; column 1 is the room number and the days follow.
    for (int column = 1; column < m_views.monthTable().columnCount(); ++column)
        columns.push_back({column, false});
    GridPrintSettings settings;
    settings.title = QStringLiteral("〖 ") + m_monthKey->text() + QStringLiteral(" 〗 客 房 月 度 入 住 图 表    ");
    settings.headerLeft = QStringLiteral("      打印时间：  &[date]   &[time]");
    settings.headerRight = QStringLiteral("  第 &[Page] 页      共 &[Pages] 页");
    settings.fitToPageWidth = true;
    GridPrinter printer(*m_printOutput, m_db.folder(), m_clock);
    if (const QString error = printer.preview(printed, columns, settings); !error.isEmpty())
        m_messages.info(error);
}

// ---- Work ----

void RoomBoard::secondWork()
{
    for (BoardPage page : kItemPages) {
        Group& g = group(page);
        const int rows = m_views.rowCount(page);
        // A page without rows hides its items, details and legend together and shows them again
        // with the first row. The tab itself stays, with a count of 0.
        const bool shown = rows > 0;
        // setVisible on a hidden page would show nothing; the flag is what counts.
        if (g.items->isVisibleTo(g.page) != shown) {
            g.items->setVisible(shown);
            g.detail->setVisible(shown);
            g.legend->setVisible(shown);
        }
        // With 12 rows the clean page's tab reads " 清洁房 12".
        const QString caption = pageCaption(page) + QString::number(rows);
        const int index = int(page);
        // Setting the text only when it differs spares the tab bar a new layout on each call.
        if (tabText(index) != caption)
            setTabText(index, caption);
    }
    // A window may have been registered with the host since the last call, and no signal connected
    // here would tell the board.
    updateRouteStates();
}

void RoomBoard::showPopup(BoardPage page, const QPoint& at)
{
    Group& g = group(page);
    // The item under the mouse becomes current first, as a left click would make it.
    const QModelIndex index = g.items->indexAt(at);
    // A right click on empty space leaves the current row as it is; the menu still opens and then
    // works on that row.
    if (index.isValid()) {
        g.items->setCurrentIndex(index);
        itemClicked(page);
    }
    // The requested position is relative to the viewport, not to the list with its frame, so the
    // viewport has to do the conversion. popup returns at once, without waiting for a choice.
    g.popup->popup(g.items->viewport()->mapToGlobal(at));
}

void RoomBoard::itemClicked(BoardPage page)
{
    // Only these two pages have views elsewhere that must follow the chosen item; for the other
    // pages a click changes no more than the current row.
    if (page == BoardPage::Occupied)
        m_commands.followOccupiedRoom();
    else if (page == BoardPage::Stays)
        m_commands.followStay();
}

void RoomBoard::moveTo(BoardPage page, const QVariant& key)
{
    // Moving by code emits no clicked signal, so the follow-up work is called here, and only if
    // the key was found.
    if (m_views.moveTo(page, key))
        itemClicked(page);
}

void RoomBoard::searchChanged(BoardPage page, const QString& text)
{
    // A true result empties the box. Clearing emits textChanged once more, so the search then also
    // sees an empty text; clearing an already empty box emits nothing, which ends the chain.
    if (m_commands.search(page, text))
        group(page).search->clear();
}

bool RoomBoard::eventFilter(QObject* watched, QEvent* event)
{
    // The release is used because the press has by then already moved the current row. Any key
    // counts, not just the arrows.
    if (watched == group(BoardPage::Stays).items && event->type() == QEvent::KeyRelease)
        m_commands.followStay();
    // The event is passed on, so the list still handles the key itself.
    return QTabWidget::eventFilter(watched, event);
}

// ---- First showing ----

void RoomBoard::reopenViews()
{
    // A failure is reported but does not end the method; the stored counts are still read and
    // shown.
    if (const QString error = m_views.rereadAll(); !error.isEmpty())
        reportDatabaseFailure(m_messages, QStringLiteral("board: reopen the views"), error);
    // The pie shows the stored counts until this desk writes its own.
    const RoomStateCountResult stored = readRoomStateCounts(m_db.main());
    if (stored.ok())
        m_mapPage->showCounts(stored.counts);
    else
        reportDatabaseFailure(m_messages, QStringLiteral("board: stored counts"), stored.error);
}

void RoomBoard::showPage(BoardPage page)
{
    // Relies on the tabs having been added in enum order.
    setCurrentIndex(int(page));
}

void RoomBoard::showMonthOf(const QDate& today)
{
    // The same key goes into the box and to the query, so a later click on the show button reloads
    // this month unless the text has been changed.
    const QString key = roomUseMonthKey(today);
    m_monthKey->setText(key);
    m_commands.showMonth(key);
    // The first showing's order; the next re-read goes back to table order.
    if (const QString error = m_views.monthTable().sortBy({QStringLiteral("房间号"), true}); !error.isEmpty())
        reportDatabaseFailure(m_messages, QStringLiteral("board: month table"), error);
}

void RoomBoard::focusCleanRoomSearch()
{
    group(BoardPage::Clean).search->setFocus();
}

void RoomBoard::createPlaceholderTiles()
{
    // One tile for each row of the all-rooms view, so that view must have been read first, as
    // reopenViews does. The tiles stand in until the map is built.
    m_tiles.placeholders(m_views.allRooms().rowCount());
    m_mapPage->showTiles(m_tiles);
}

// ---- Widgets ----

QListView& RoomBoard::itemView(BoardPage page)
{
    // This and the next accessors dereference without a test, so they may be called only for pages
    // that own the widget; the map and the month table have no such group.
    return *group(page).items;
}

QWidget& RoomBoard::detailPanel(BoardPage page)
{
    return *group(page).detail;
}

QWidget& RoomBoard::legendPanel(BoardPage page)
{
    return *group(page).legend;
}

QLineEdit& RoomBoard::searchBox(BoardPage page)
{
    // Valid for the four room pages alone, which are built with a search box.
    return *group(page).search;
}

QMenu& RoomBoard::popupMenu(BoardPage page)
{
    return *group(page).popup;
}

QTableView& RoomBoard::grid(BoardPage page)
{
    // The month grid belongs to no group and needs its own case.
    if (page == BoardPage::MonthTable)
        return *m_monthGrid;
    return *group(page).grid;
}

QAbstractButton* RoomBoard::pageButton(BoardPage page, const QString& caption)
{
    QWidget* pageWidget = widget(int(page));
    // Searches the whole page, nested widgets included, and returns the first match. The text must
    // be equal down to the blanks: " 退房登记 " is found, "退房登记" is not the same caption. This is why
    // the actions set their icon text untrimmed.
    for (QAbstractButton* button : pageWidget->findChildren<QAbstractButton*>())
        if (button->text() == caption)
            return button;
    return nullptr;
}
