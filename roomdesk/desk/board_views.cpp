/*
 * Owns the board's keyed views and decides on each recount which of them must be read again. A
 * view is made with its query, filter values and table name; a detail view is linked to a master,
 * whose current row supplies its filter value. rereadAll compares the file's change stamp and the
 * tables' change counts with the last recount's, then reads masters before details. The five room
 * views have a further check: one read of the room table gives the state counts and a byte key for
 * each view, and a view whose key is the same keeps its rows.
 */
#include "roomdesk/desk/board_views.h"

#include "roomdesk/core/state_pictures.h"
#include "roomdesk/core/stay_views.h"
#include "schema/raw_row_read.h"
#include "schema/row_reader.h"
#include "schema/vocabulary.h"

namespace {

// The board's views, one named query each; the filter values come from the page or the
// master row.
constexpr auto kAllRooms = R"(SELECT "rid", "客房号", "客房状态" FROM "kfztk")";
constexpr auto kRoomsOfState =
    R"(SELECT "rid", "客房号", "房间类型", "房间单价", "钟点房价", "客房状态", "客房代码", "是否预订", "是否查房",
              "客房图1", "客房图2", "客房图3"
       FROM "kfztk" WHERE "客房状态" = ?)";
constexpr auto kRoomReservations =
    R"(SELECT "rid", "入住日期", "预住时间", "时间单位" FROM "ydfxk" WHERE "房间号" = ?)";
constexpr auto kOccupiedRoomStay =
    R"(SELECT "rid", "业务单编号", "客人姓名", "开房时间", "开房价", "计费方式", "预住时间", "付款方式"
       FROM "krrzk" WHERE "所开房间号" = ?)";
constexpr auto kValidReservations =
    R"(SELECT "rid", "预订单号", "预订人姓名", "联系电话", "地址", "备注", "单位" FROM "ydk" WHERE "预订有效否" = ?)";
constexpr auto kReservationRooms =
    R"(SELECT "rid", "预订单号", "房间号", "预住时间", "时间单位", "单价", "入住日期" FROM "ydfxk" WHERE "预订单号" = ?)";
constexpr auto kStayRooms =
    R"(SELECT "rid", "业务单编号", "所开房间号", "房间类型", "开房价", "开房时间", "预住时间", "计费方式", "开房备注",
              "性质", "团队名称"
       FROM "krrzk" WHERE "业务单编号" = ?)";
constexpr auto kMonthUse = R"(SELECT "rid", "房间号", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31" FROM "fjsyb" WHERE "年月" = ?)";

// Position of a room page in m_rooms and m_roomReservations, -1 for other pages. Its slot in
// RoomTableRead::contents and m_readContents is one higher, as slot 0 is the all-rooms view;
// rereadRoomViews lists its views in that same order.
int roomIndex(BoardPage page)
{
    switch (page) {
    case BoardPage::Clean: return 0;
    case BoardPage::Occupied: return 1;
    case BoardPage::Repair: return 2;
    case BoardPage::Cleaning: return 3;
    default: return -1;
    }
}

constexpr BoardPage kRoomPages[] = {BoardPage::Clean, BoardPage::Occupied, BoardPage::Repair, BoardPage::Cleaning};

// The room page of a state as the room table holds it (UTF-8); BoardPage::RoomMap (no room
// page) for any other state.
BoardPage pageOf(QByteArrayView state)
{
    // Built once, as pageOf runs for every row of the room table: each call then only compares
    // bytes.
    static const std::array<QByteArray, 4> states{
        BoardViews::pageState(kRoomPages[0]).toUtf8(), BoardViews::pageState(kRoomPages[1]).toUtf8(),
        BoardViews::pageState(kRoomPages[2]).toUtf8(), BoardViews::pageState(kRoomPages[3]).toUtf8()};
    for (size_t i = 0; i < states.size(); ++i)
        if (state == states[i])
            return kRoomPages[i];
    return BoardPage::RoomMap;
}

// The recount's one read of the room table: every column the room views show, in table order.
// Each picture column comes as a code (0: none, 1 or 2: its first or second picture, 9: another),
// so that a changed picture is told without fetching the pictures. The all-rooms view shows the
// first three columns; a room page every one.
constexpr int kStateColumn = 2;
// These are positions in kRoomTableRead's select list and have to move with it. A room page's key
// is columns 0 to 2, copied from the all-rooms key, followed by columns 3 to 11.
constexpr int kAllRoomsLastColumn = 2;
constexpr int kRoomPageLastColumn = 11;
// A NULL picture matches no WHEN, since a comparison with NULL is not true in SQL, and so reaches
// the inner CASE. ORDER BY matters because the keys are compared as bytes: the same rows in
// another order would look changed.
constexpr auto kRoomTableRead =
    R"(SELECT "rid", "客房号", "客房状态", "房间类型", "房间单价", "钟点房价", "客房代码", "是否预订", "是否查房",
              CASE "客房图1" WHEN ? THEN 1 WHEN ? THEN 2 ELSE CASE WHEN "客房图1" IS NULL THEN 0 ELSE 9 END END AS "客房图1",
              CASE "客房图2" WHEN ? THEN 1 WHEN ? THEN 2 ELSE CASE WHEN "客房图2" IS NULL THEN 0 ELSE 9 END END AS "客房图2",
              CASE "客房图3" WHEN ? THEN 1 WHEN ? THEN 2 ELSE CASE WHEN "客房图3" IS NULL THEN 0 ELSE 9 END END AS "客房图3"
       FROM "kfztk" ORDER BY "rid")";

// The pictures each picture column holds while the room is in use, in the read's order.
QVariantList roomTableReadValues()
{
    QVariantList values;
    // Bound by position, two for each CASE: DailyRoom and HourlyRoom for 客房图1, the deposit pair
    // for 客房图2, the last two for 客房图3. A 客房图1 equal to the HourlyRoom picture therefore reads as
    // 2.
    for (StatePicture picture : {StatePicture::DailyRoom, StatePicture::HourlyRoom, StatePicture::DepositSufficient,
                                 StatePicture::DepositShort, StatePicture::NormalStay, StatePicture::DueToLeave})
        values << statePictureBytes(picture);
    return values;
}

std::optional<qint64> number(const QVariant& value)
{
    // toLongLong would turn a null into 0, and a missing stay or reservation would look like
    // number 0.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

}  // namespace

BoardViews::BoardViews(QSqlDatabase main, QObject* parent) : QObject(parent), m_main(std::move(main))
{
    m_allRooms = makeView("kfztk", {kAllRooms, QStringLiteral("\"客房号\""), QStringLiteral("客房号"), {}});

    const std::map<QString, QString> reservationTitles{{QStringLiteral("入住日期"), QStringLiteral("抵店时间")},
                                                       {QStringLiteral("预住时间"), QStringLiteral("预住时长")},
                                                       {QStringLiteral("时间单位"), QStringLiteral("单位")}};
    for (BoardPage page : kRoomPages) {
        const int i = roomIndex(page);
        m_rooms[i] = makeView("kfztk", {kRoomsOfState, QStringLiteral("\"客房号\""), QStringLiteral("客房号"), {}}, {pageState(page)});
        // The null filter value equals nothing in SQL, so a detail view read before its master has
        // supplied a key comes out empty.
        m_roomReservations[i] =
            makeView("ydfxk", {kRoomReservations, QString(), QStringLiteral("rid"), reservationTitles}, {QVariant()});
    }
    m_occupiedStay = makeView("krrzk", {kOccupiedRoomStay, QString(), QStringLiteral("rid"), {}}, {QVariant()});
    m_reservations = makeView("ydk", {kValidReservations, QString(), QStringLiteral("预订单号"), {}}, {Mark::yes});
    m_reservationRooms = makeView("ydfxk", {kReservationRooms, QString(), QStringLiteral("rid"), {}}, {QVariant()});
    m_stays = makeView("zzkrk", stayFiguresView());
    m_stayRooms = makeView("krrzk", {kStayRooms, QString(), QStringLiteral("rid"), {}}, {QVariant()});
    m_monthTable = makeView("fjsyb", {kMonthUse, QString(), QStringLiteral("房间号"), {}}, {QString()});

    // No detail view is itself a master, which is why rereadAll can read the details in one pass,
    // in any order.
    for (BoardPage page : kRoomPages)
        follow(rooms(page), QStringLiteral("客房号"), roomReservations(page));
    follow(rooms(BoardPage::Occupied), QStringLiteral("客房号"), *m_occupiedStay);
    follow(*m_reservations, QStringLiteral("预订单号"), *m_reservationRooms);
    follow(*m_stays, QStringLiteral("业务单编号"), *m_stayRooms);
}

BoardViews::~BoardViews() = default;

bool BoardViews::isRoomPage(BoardPage page)
{
    return roomIndex(page) >= 0;
}

QString BoardViews::pageState(BoardPage page)
{
    switch (page) {
    case BoardPage::Clean: return RoomState::clean;
    case BoardPage::Occupied: return RoomState::occupied;
    case BoardPage::Repair: return RoomState::repair;
    case BoardPage::Cleaning: return RoomState::cleaning;
    default: return {};
    }
}

BoardView* BoardViews::makeView(const char* table, KeyedQuery definition, QVariantList filterValues)
{
    auto* view = new BoardView(m_main, std::move(definition), std::move(filterValues), this);
    // rereadAll looks the table up with at(), which throws for a view not entered here, so views
    // have to be made through makeView.
    m_viewTables[view] = QString::fromUtf8(table);
    return view;
}

void BoardViews::follow(BoardView& master, const QString& masterField, BoardView& detail)
{
    m_follows.push_back({&master, masterField, &detail});
    // The lambda keeps its own copy, since m_follows may move its elements when later links are
    // added.
    const Follow link = m_follows.back();
    connect(&master, &BoardView::currentRowChanged, this, [this, link] {
        // Masters can change row while rereadAll reads them. The details are read afterwards,
        // once, on the masters' final rows.
        if (m_rereading)
            return;
        const QVariantList values = masterValues(link);
        // Moving to a row with the same key value needs no new read.
        if (values != link.detail->filterValues())
            link.detail->refilter(values);
    });
}

QVariantList BoardViews::masterValues(const Follow& link) const
{
    return {link.master->currentValue(link.masterField)};
}

// The page must be a room page: for any other, roomIndex gives -1, which as size_t is out of
// range, and at() throws. moveTo, currentRoom, pageRooms and rowCount test isRoomPage first.
BoardView& BoardViews::rooms(BoardPage page)
{
    return *m_rooms.at(size_t(roomIndex(page)));
}

const BoardView& BoardViews::rooms(BoardPage page) const
{
    return *m_rooms.at(size_t(roomIndex(page)));
}

BoardView& BoardViews::roomReservations(BoardPage page)
{
    return *m_roomReservations.at(size_t(roomIndex(page)));
}

// An equal stamp spares every view that is unsorted and keeps its filter values. With a different
// stamp the change counts still spare views table by table: after a commit that touched only ydk,
// the reservations are read again while the stays keep their rows. If the stamp cannot be read, no
// view counts as unchanged.
QString BoardViews::rereadAll()
{
    QString firstError;
    auto note = [&firstError](const QString& error) {
        if (firstError.isEmpty())
            firstError = error;
    };
    // Taken before any read, so that a commit made while the views read is seen next time.
    const Result<ChangeStamp> stamp = readChangeStamp(m_main);
    // An empty m_readStamp, as on the first call or after a failed recount, equals no stamp, so
    // the file counts as changed.
    const bool fileUnchanged = stamp.ok() && m_readStamp == stamp.value;
    // Read after the stamp and before the views, as the stamp; while the file is unchanged the
    // counts of the last read still hold.
    std::optional<TableChangeCounts> counts;
    if (fileUnchanged)
        counts = m_readCounts;
    else if (stamp.ok())
        if (Result<TableChangeCounts> read = readTableChangeCounts(m_main); read.ok())
            counts = std::move(read.value);
    const std::optional<TableChangeCounts> readCounts = std::move(m_readCounts);
    // Both are emptied before the views are read and set again only when nothing failed, so a
    // failed recount is never the base for sparing reads. m_readCounts needs its reset although it
    // was moved from, as a moved-from optional still holds a value.
    m_readStamp.reset();
    m_readCounts.reset();
    auto unchanged = [&](const BoardView& view) {
        return fileUnchanged || (counts && readCounts && counts->unchangedSince(*readCounts, m_viewTables.at(&view)));
    };
    // A view whose rows cannot have changed keeps them, unless a sort is to end.
    auto reread = [&unchanged](BoardView& view, const QVariantList& values) {
        // The values differ when a detail's master now stands on another key; the detail is then
        // read even if its table is unchanged.
        if (unchanged(view) && !view.isSorted() && values == view.filterValues())
            return QString();
        return view.rereadOn(values);
    };
    m_rereading = true;
    // One check serves all five room views, as each of them reads kfztk.
    note(rereadRoomViews(unchanged(*m_allRooms)));
    note(reread(*m_reservations, m_reservations->filterValues()));
    note(reread(*m_stays, m_stays->filterValues()));
    // This has to follow the masters' reads, because masterValues takes each master's current row
    // as it is now.
    for (const Follow& link : m_follows)
        note(reread(*link.detail, masterValues(link)));
    note(reread(*m_monthTable, m_monthTable->filterValues()));
    m_rereading = false;
    if (firstError.isEmpty() && stamp.ok()) {
        m_readStamp = stamp.value;
        m_readCounts = std::move(counts);
    }
    return firstError;
}

QString BoardViews::readRoomTable(RoomTableRead& read)
{
    if (m_roomTableReadValues.isEmpty())
        m_roomTableReadValues = roomTableReadValues();
    // Past the driver: its conversion of each value to a QVariant was most of the recount.
    RawRowRead row(m_main, kRoomTableRead, m_roomTableReadValues);
    for (size_t i = 0; i < read.contents.size(); ++i)
        if (m_readContents[i])
            read.contents[i].reserve(m_readContents[i]->size());
    while (row.next()) {
        // Marks where this row begins in the all-rooms key, so its bytes can be copied into the
        // page's key.
        const qsizetype start = read.contents[0].size();
        row.appendKey(read.contents[0], 0, kAllRoomsLastColumn);
        const BoardPage page = pageOf(row.text(kStateColumn));
        // A room in none of the four states stays in the all-rooms key but is not counted and
        // belongs to no page.
        if (!isRoomPage(page))
            continue;
        countRoomState(read.counts, pageState(page));
        // The room map's part of the row, then the rest.
        QByteArray& pageRows = read.contents[size_t(roomIndex(page)) + 1];
        pageRows.append(QByteArrayView(read.contents[0]).sliced(start));
        row.appendKey(pageRows, kAllRoomsLastColumn + 1, kRoomPageLastColumn);
    }
    return row.error();
}

// Reads the room table and then only the views whose key changed. When a room goes from clean to
// occupied, the keys of all rooms, Clean and Occupied differ, and those three views are read;
// Repair and Cleaning keep their rows.
QString BoardViews::rereadRoomViews(bool tableUnchanged)
{
    std::array<BoardView*, 5> views{m_allRooms, m_rooms[0], m_rooms[1], m_rooms[2], m_rooms[3]};
    if (tableUnchanged) {
        // The counts and rows of the last read still hold.
        QString firstError;
        for (BoardView* view : views)
            if (view->isSorted())
                if (const QString error = view->reread(); !error.isEmpty() && firstError.isEmpty())
                    firstError = error;
        return firstError;
    }
    RoomTableRead read;
    if (const QString error = readRoomTable(read); !error.isEmpty()) {
        // Without the one read, each view reads for itself and nothing is counted.
        m_counts.reset();
        for (size_t i = 0; i < views.size(); ++i) {
            // With no key kept, the next successful table read makes this view read again.
            m_readContents[i].reset();
            views[i]->reread();
        }
        return error;
    }
    m_counts = read.counts;
    // A view reads again only when its rows differ from those it read last time.
    QString firstError;
    for (size_t i = 0; i < views.size(); ++i) {
        // An empty optional differs even from the empty key of a page without rooms, so a view
        // with no known last read is always read.
        if (m_readContents[i] == read.contents[i] && !views[i]->isSorted())
            continue;
        if (const QString error = views[i]->reread(); !error.isEmpty()) {
            // The old key must go: if the table's rows later matched it again, the view would be
            // passed over despite this failure.
            m_readContents[i].reset();
            if (firstError.isEmpty())
                firstError = error;
            continue;
        }
        m_readContents[i] = std::move(read.contents[i]);
    }
    return firstError;
}

// Takes over ownChanges alone. Copying the whole new stamp would also take in a commit another
// desk made since the recount, and the next recount would miss it.
void BoardViews::takeInCountWrite()
{
    if (!m_readStamp)
        return;
    // This connection wrote nothing else since the stamp; another desk's commit keeps the
    // stamp's data version behind.
    const Result<ChangeStamp> now = readChangeStamp(m_main);
    // If the stamp cannot be read, the old one is dropped, but m_readCounts stays, so the next
    // recount can still spare views by table.
    if (now.ok())
        m_readStamp->ownChanges = now.value.ownChanges;
    else
        m_readStamp.reset();
}

// Goes straight to rereadOn, past the check for unchanged tables that rereadAll makes.
QString BoardViews::showMonth(const QString& key)
{
    return m_monthTable->rereadOn({key});
}

bool BoardViews::moveTo(BoardPage page, const QVariant& key)
{
    BoardView* view = nullptr;
    if (isRoomPage(page))
        view = &rooms(page);
    else if (page == BoardPage::Reservations)
        view = m_reservations;
    else if (page == BoardPage::Stays)
        view = m_stays;
    // The room map and the month table end here, as no view was chosen for them.
    if (!view)
        return false;
    const int row = view->locate(view->definition().keyField, key);
    if (row < 0)
        return false;
    // Outside a recount, the master's currentRowChanged then refilters the detail views through
    // the links made by follow.
    view->setCurrentRow(row);
    return true;
}

QString BoardViews::currentRoom(BoardPage page) const
{
    if (!isRoomPage(page))
        return {};
    return rooms(page).currentValue(QStringLiteral("客房号")).toString();
}

QStringList BoardViews::pageRooms(BoardPage page) const
{
    if (!isRoomPage(page))
        return {};
    const BoardView& view = rooms(page);
    QStringList numbers;
    for (int row = 0; row < view.rowCount(); ++row)
        numbers << view.value(row, QStringLiteral("客房号")).toString();
    return numbers;
}

std::optional<qint64> BoardViews::currentOccupiedRoomStay() const
{
    return number(m_occupiedStay->currentValue(QStringLiteral("业务单编号")));
}

std::optional<qint64> BoardViews::currentReservation() const
{
    return number(m_reservations->currentValue(QStringLiteral("预订单号")));
}

std::optional<qint64> BoardViews::currentStay() const
{
    return number(m_stays->currentValue(QStringLiteral("业务单编号")));
}

QString BoardViews::currentStayRoom() const
{
    return m_stayRooms->currentValue(QStringLiteral("所开房间号")).toString();
}

int BoardViews::rowCount(BoardPage page) const
{
    if (isRoomPage(page))
        return rooms(page).rowCount();
    if (page == BoardPage::Reservations)
        return m_reservations->rowCount();
    if (page == BoardPage::Stays)
        return m_stays->rowCount();
    return 0;
}

// The detail view is filtered by the current reservation's 预订单号, so its rows are that
// reservation's rooms alone.
int BoardViews::reservationRoomCount() const
{
    return m_reservationRooms->rowCount();
}

int BoardViews::stayRoomCount() const
{
    return m_stayRooms->rowCount();
}
