#pragma once
// The room board of the main window: eight pages " 清洁房 ", " 有客房 ", " 维修房 ", " 清扫房 ",
// " 预订客人 ", " 在店客人 ", " 房态图 ", " 月度占用表 ". Each room page shows its rooms as items
// with a detail panel (the current room and its reservations), a legend panel with the
// page's hint, buttons and search box; the reservation and stay pages show items with their
// details and room grids; then the room map and the month-use table.
//
// Commands of other windows that stand on the pages (buttons, popup items, double clicks)
// are reached by command key: bindCommand gives a key its work and enables its controls,
// setCommandAllowed is the rights switch. The board's own housekeeping openers are enabled
// once their window is registered with the window host.

#include "roomdesk/core/state_pictures.h"
#include "roomdesk/core/window_ids.h"
#include "roomdesk/desk/board_commands.h"
#include "roomdesk/desk/board_views.h"
#include "roomdesk/desk/room_map.h"

#include <QDate>
#include <QTabWidget>
#include <array>
#include <functional>
#include <map>
#include <vector>

class DeskSession;
class HotelDb;
class MessageService;
class PrintOutput;
class QAbstractButton;
class QAction;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QTableView;
class RoomMapPage;
class SystemClock;
class WindowHost;

// Keys of the commands on the board that other windows' code binds (the window each opens,
// or what it does).
namespace BoardRoute {
inline const QString checkIn = WindowId::checkIn;
inline const QString checkOut = WindowId::checkOut;
inline const QString roomOrders = WindowId::roomOrderPicker;
inline const QString reservations = WindowId::reservation;
inline const QString reservationReminder = WindowId::reservationReminder;
inline const QString checkInFromReservation = QStringLiteral("CheckInFromReservation");
inline const QString documentQuery = WindowId::documentHistory;
inline const QString addRooms = WindowId::addRoom;
inline const QString checkOutFromStayList = QStringLiteral("CheckOutFromStayList");
inline const QString topUp = WindowId::depositTopUp;
// The stay-list popup item, which no rights position drives (unlike the menu's).
inline const QString splitMergeFromStayList = QStringLiteral("SplitMergeFromStayList");
inline const QString interimBill = WindowId::interimBill;
inline const QString companionGuests = WindowId::companionGuests;
inline const QString guestDataEdit = WindowId::guestDataEdit;
// The board's own openers.
inline const QString roomCleaning = BoardWindow::roomCleaning;
inline const QString roomCleaningAll = QStringLiteral("RoomCleaningWindowAllRooms");
inline const QString repairCompletion = BoardWindow::repairCompletion;
inline const QString occupiedRoomCleaning = BoardWindow::occupiedRoomCleaning;
}  // namespace BoardRoute

class RoomBoard : public QTabWidget {
    Q_OBJECT
public:
    RoomBoard(HotelDb& db, DeskSession& session, WindowHost& host, const SystemClock& clock, MessageService& messages,
              QWidget* parent = nullptr);
    ~RoomBoard() override;

    BoardViews& views() { return m_views; }
    const BoardSelection& selection() const { return m_views; }
    BoardCommands& commands() { return m_commands; }

    // " 清洁房 " ... " 月度占用表 ", blanks included.
    static QString pageCaption(BoardPage page);

    // The board's share of the 1-second work, on the rows already read: each page's group
    // shown only while its view has rows, the captions with their counts, the openers'
    // states.
    void secondWork();

    // The keys other windows' code binds.
    static QStringList commandKeys();
    // Gives the key its work and enables its controls (while allowed).
    void bindCommand(const QString& key, std::function<void()> handler);
    // The rights switch of a key's controls (bound keys and the board's own openers).
    void setCommandAllowed(const QString& key, bool allowed);
    // The buttons' and popup items' actions of a key.
    std::vector<QAction*> commandActions(const QString& key) const;

    // The operator's fine-rights test (the end of a repair asks position 61).
    void setRightTest(BoardCommands::RightTest test);
    // Where the month table and the room map print; their print buttons wait for it.
    void setPrintOutput(PrintOutput* output);

    // The board's steps of the main window's first showing.
    void reopenViews();
    void showPage(BoardPage page);
    // The month key of today in the edit, the month's rows sorted by 房间号.
    void showMonthOf(const QDate& today);
    void focusCleanRoomSearch();
    void createPlaceholderTiles();

    // A window that picks a room or stay moves the board to it, as a click on its item would.
    void moveTo(BoardPage page, const QVariant& key);

    QListView& itemView(BoardPage page);
    QWidget& detailPanel(BoardPage page);
    QWidget& legendPanel(BoardPage page);
    QLineEdit& searchBox(BoardPage page);
    QMenu& popupMenu(BoardPage page);
    // The room grid of a page (a room page's reservations, a reservation's rooms, a stay's
    // rooms) and the month table.
    QTableView& grid(BoardPage page);
    QLineEdit& monthKeyEdit() { return *m_monthKey; }
    RoomMapPage& roomMapPage() { return *m_mapPage; }
    const RoomMapTiles& roomMapTiles() const { return m_tiles; }
    // The page's button with this caption, or nullptr.
    QAbstractButton* pageButton(BoardPage page, const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QWidget* page = nullptr;
        QListView* items = nullptr;
        QWidget* detail = nullptr;
        QWidget* legend = nullptr;
        QLineEdit* search = nullptr;
        QMenu* popup = nullptr;
        QTableView* grid = nullptr;
    };
    struct Route {
        std::function<void()> handler;
        QString window;  // the board's own openers: enabled once it is registered
        std::vector<QAction*> actions;
        bool allowed = true;
        int shownEnabled = -1;
    };

    Group& group(BoardPage page);
    void setUpOwnOpeners();
    void buildRoomPage(BoardPage page);
    void buildReservationPage();
    void layOutPage(Group& g);
    void buildStayPage();
    void buildMapPage();
    void buildMonthPage();
    QListView* makeItemView(BoardPage page, BoardView& model, int perRow, int rows);
    QTableView* makeGrid(BoardView& model, const QStringList& shownFields);
    QWidget* makeLegend(Group& group, const QString& hint, const std::vector<QAction*>& buttons,
                        const std::vector<StatePicture>& legendPictures, bool search);
    void addDetail(QFormLayout& form, const QString& caption, BoardView& view, const QString& field);
    QAction* routeAction(const QString& key, const QString& text);
    QAction* ownAction(const QString& text, std::function<void()> work);
    void runRoute(const QString& key);
    void updateRouteStates();
    void showPopup(BoardPage page, const QPoint& at);
    void itemClicked(BoardPage page);
    void searchChanged(BoardPage page, const QString& text);
    void buildRoomMap();
    void printMonthTable();

    HotelDb& m_db;
    DeskSession& m_session;
    WindowHost& m_host;
    const SystemClock& m_clock;
    MessageService& m_messages;
    BoardViews m_views;
    BoardCommands m_commands;
    RoomMapTiles m_tiles;
    PrintOutput* m_printOutput = nullptr;

    std::array<Group, 6> m_groups;
    RoomMapPage* m_mapPage = nullptr;
    QLineEdit* m_monthKey = nullptr;
    QTableView* m_monthGrid = nullptr;
    std::vector<QAction*> m_printActions;
    std::map<QString, Route> m_routes;
};
