#pragma once
// The views the room board shows, read from the main database: all rooms (the room map),
// the rooms of each of the four states in 客房号 order, the valid reservations, the open
// stays, and the views that follow a master row (a room's reservations, the stay of an
// occupied room, a reservation's rooms, a stay's rooms), and the month-use table.
//
// Views are read only when asked (the first showing, the recount, a command): the
// 1-second work only counts the rows already read. The recount reads the room table once,
// without its pictures, counts the states from that read, and reads a room view again only
// when its rows differ from those it read last time. Since the last recount that read every
// view, a view whose table no row was written to (the file's change stamp, else the table's
// change count) keeps its rows, and the room table is not read at all; a view holding a
// title-click sort is read again all the same, as a recount ends the sort.

#include "roomdesk/core/room_state_counts.h"
#include "roomdesk/desk/board_selection.h"
#include "roomdesk/desk/board_view.h"
#include "schema/change_stamp.h"

#include <QByteArray>
#include <QObject>
#include <QSqlDatabase>
#include <array>
#include <map>
#include <optional>
#include <vector>

class BoardViews : public QObject, public BoardSelection {
    Q_OBJECT
public:
    explicit BoardViews(QSqlDatabase main, QObject* parent = nullptr);
    ~BoardViews() override;

    static bool isRoomPage(BoardPage page);
    // The state of a room page's view.
    static QString pageState(BoardPage page);

    BoardView& allRooms() { return *m_allRooms; }
    // A room page's rooms and the reservations of its current room.
    BoardView& rooms(BoardPage page);
    BoardView& roomReservations(BoardPage page);
    BoardView& occupiedStay() { return *m_occupiedStay; }
    BoardView& reservations() { return *m_reservations; }
    BoardView& reservationRooms() { return *m_reservationRooms; }
    BoardView& stays() { return *m_stays; }
    BoardView& stayRooms() { return *m_stayRooms; }
    BoardView& monthTable() { return *m_monthTable; }
    const BoardView& rooms(BoardPage page) const;

    // Reads every view again, masters before the views that follow them, each keeping its
    // current row by key. Returns the first failure text; the views after it are read too.
    QString rereadAll();
    // The room states counted by the last rereadAll; none when its read of the room table failed.
    const std::optional<RoomStateCounts>& roomStateCounts() const { return m_counts; }
    // After the recount's own write of the counts, a table no view shows: the change stamp of
    // the last rereadAll takes it in, so that the next recount still finds the file unchanged.
    void takeInCountWrite();
    // The month-use rows of a month key, as typed (bound, never checked).
    QString showMonth(const QString& key);
    // Moves the page's current row to the row of this key (客房号 on a room page, 预订单号 on
    // the reservation page, 业务单编号 on the stay page); false, with nothing moved, when the
    // view holds no such row or the page has no such key.
    bool moveTo(BoardPage page, const QVariant& key);

    QString currentRoom(BoardPage page) const override;
    QStringList pageRooms(BoardPage page) const override;
    std::optional<qint64> currentOccupiedRoomStay() const override;
    std::optional<qint64> currentReservation() const override;
    std::optional<qint64> currentStay() const override;
    QString currentStayRoom() const override;
    int rowCount(BoardPage page) const override;
    int reservationRoomCount() const override;
    int stayRoomCount() const override;

private:
    // The rows of the all-rooms view, then of the four room pages, each page's rows as one
    // exact key (RawRowRead) in rid order.
    struct RoomTableRead {
        std::array<QByteArray, 5> contents;
        RoomStateCounts counts;
    };
    QString readRoomTable(RoomTableRead& read);
    QString rereadRoomViews(bool tableUnchanged);

    struct Follow {
        BoardView* master;
        QString masterField;
        BoardView* detail;
    };
    BoardView* makeView(const char* table, KeyedQuery definition, QVariantList filterValues = {});
    void follow(BoardView& master, const QString& masterField, BoardView& detail);
    QVariantList masterValues(const Follow& link) const;

    QSqlDatabase m_main;
    BoardView* m_allRooms = nullptr;
    std::array<BoardView*, 4> m_rooms{};
    std::array<BoardView*, 4> m_roomReservations{};
    BoardView* m_occupiedStay = nullptr;
    BoardView* m_reservations = nullptr;
    BoardView* m_reservationRooms = nullptr;
    BoardView* m_stays = nullptr;
    BoardView* m_stayRooms = nullptr;
    BoardView* m_monthTable = nullptr;
    std::vector<Follow> m_follows;
    std::map<const BoardView*, QString> m_viewTables;  // the one table each view reads
    std::array<std::optional<QByteArray>, 5> m_readContents;  // as RoomTableRead, at each view's last read
    std::optional<RoomStateCounts> m_counts;
    std::optional<ChangeStamp> m_readStamp;  // taken before the last recount whose every read succeeded
    std::optional<TableChangeCounts> m_readCounts;  // the same recount's, when they were read
    QVariantList m_roomTableReadValues;
    bool m_rereading = false;
};
