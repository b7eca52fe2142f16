#pragma once
// The room board's own commands: RecountRoomStates, the state changes of the current room,
// the openers of the housekeeping windows, the long-distance switches, the room search, the
// selection that follows between the occupied and stay pages, the month table, the room map
// and its print. Each runs on the board's views, speaks through the message service and
// returns nothing, as the board's buttons call it.
//
// A state change (room_states.h) updates the room only while it still has the state the page
// showed: a room changed by another program meanwhile is refused with RoomStateText::changed,
// and nothing is written.

#include "roomdesk/core/room_state_counts.h"
#include "roomdesk/core/window_ids.h"
#include "roomdesk/desk/board_views.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class MessageService;
class PrintOutput;
class RoomMapTiles;
struct StateChangeResult;
class SystemClock;
class WindowHost;

namespace BoardText {
inline const QString noCleaningRooms = QStringLiteral("无清扫房间！        \n\r\n\r");
inline const QString noRepairRooms = QStringLiteral("当前无维修房，不能使用维修登记功能！\n\r\n\r");
inline const QString noRepairRight = QStringLiteral("您没有权限进行维修登记操作！        \n\r\n\r");
inline const QString noOccupiedRooms = QStringLiteral("无在住房间！              \n\r\n\r");
}  // namespace BoardText

// The fine-rights position of the end of a repair.
inline constexpr int kRepairRightPosition = 61;

// The cleaning window works on the current room being cleaned ("1") or on all of them ("2").
enum class CleaningMode { CurrentRoom, AllRooms };
QString cleaningModeText(CleaningMode mode);

// Implemented by the cleaning window: the board hands it the mode before opening it.
class CleaningModeReceiver {
public:
    virtual ~CleaningModeReceiver() = default;
    virtual void setCleaningMode(CleaningMode mode) = 0;
};

// A search box acts on exactly 4 bytes in GBK: four digits or letters, or two Chinese characters.
bool isRoomSearchText(const QString& text);

class BoardCommands : public QObject {
    Q_OBJECT
public:
    using RightTest = std::function<bool(int position)>;

    BoardCommands(QSqlDatabase main, BoardViews& views, WindowHost& host, const SystemClock& clock,
                  MessageService& messages, QObject* parent = nullptr);

    // The operator's fine-rights test; without one, the repair right is withheld.
    void setRightTest(RightTest test) { m_rightTest = std::move(test); }

    // RecountRoomStates: reads the board's views again (each keeping its current row) and
    // writes the counts of kfztktj that changed, in one transaction; then the windows that
    // follow the board are told. A failure is shown; the views read still stand.
    void recountRoomStates();

    // "转清扫房": the current clean room to "清扫中". Recounts, also with no clean room.
    void toCleaning();
    // "转维修房" from the clean or the cleaning page. Recounts, also with no room.
    void toRepair(BoardPage page);
    // "转清洁房" / "全部转清洁房": the cleaning window with its mode.
    void openRoomCleaning(CleaningMode mode);
    // "维修登记": the repair-end window on the current repair room.
    void openRepairCompletion();
    // "清洁登记": the cleaning record of the current occupied room.
    void openOccupiedRoomCleaning();
    // "电话开通" / "长途关闭": 长途开通 of the current occupied room. No recount, no message.
    void switchLongDistance(bool on);

    // The search box of a room page changed to text. True when the box is to be emptied (a
    // 4-byte text, found or not). Matches 客房代码 exactly, within the page's view.
    bool search(BoardPage page, const QString& text);

    // A click on an occupied room: the stay page goes to that room's stay.
    void followOccupiedRoom();
    // A click or a key on a stay: the occupied page goes to the stay's current room.
    void followStay();

    // "查  看": the month-use rows of the key as typed.
    void showMonth(const QString& key);

    // The map page shown: reads all rooms, builds the tiles, writes all four counts.
    void buildRoomMap(RoomMapTiles& tiles);
    // "刷新房态图": reads all rooms, recolours the tiles, writes all four counts.
    void refreshRoomMap(RoomMapTiles& tiles);
    // "打  印" of the map: straight to the printer (a PDF where there is none), with the
    // stored counts and the rooms as last read.
    void printRoomMap(PrintOutput& output);

signals:
    // After every recount: the windows that show the board's rooms or stays read again.
    void roomStatesRecounted();
    // After every write of kfztktj by this board, with the counts now stored.
    void roomStateCountsWritten(const RoomStateCounts& counts);

private:
    void writeCounts(CountWrite mode);
    void reportCounts(const RoomStateCountResult& written);
    void showFailure(const QString& error);
    void showStateChange(const StateChangeResult& result);
    bool right(int position) const { return m_rightTest && m_rightTest(position); }

    QSqlDatabase m_main;
    BoardViews& m_views;
    WindowHost& m_host;
    const SystemClock& m_clock;
    MessageService& m_messages;
    RightTest m_rightTest;
};
