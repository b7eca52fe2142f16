#pragma once
// CheckOutDesk: the check-out desk's state without a screen. The operator loads one stay, looks
// at each room's final figures (time units, room fee, goods, services, damages, phone charge),
// corrects the time or the fee where needed and adds rooms one by one to the check-out list
// (tflsk, one row per room; the desk's list is its stay's rows). The desk keeps the balance of
// the listed rooms against the stay's deposit; the settlement reads the list and everything the
// desk shows through the accessors.
//
// Fees are computed at DeskClock's "now", frozen while the desk is open; the rows take the
// system clock. Every message goes through the message service; a failed query is shown as a
// database failure and leaves the desk usable.

#include "roomdesk/checkout/check_out_balance.h"
#include "roomdesk/checkout/sum_phone_charges.h"
#include "roomdesk/core/stay_fee_rule.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class DeskClock;
class MessageService;
class SystemClock;

namespace CheckOutText {
inline const QString windowTitle = QStringLiteral("退房登记");
inline const QString noSuchStay = QStringLiteral("在住客人中无此业务单编号，请重新输入！\n\r\n\r");
inline const QString noStayLoaded = QStringLiteral("请先输入业务单编号并选择相应房间！\n\r\n\r");
inline const QString uninspected =
    QStringLiteral("该房间尚未进行查房登记，不能加入将退房列表进行退房。    \n\r\n\r");
inline const QString alreadyListed = QStringLiteral("此房间已在将退房列表中！\n\r\n\r");
inline const QString longDistance = QStringLiteral("此房间已开通电话服务，请注意核实电话费！\n\r\n\r");
inline const QString handChange = QStringLiteral(
    "如非特殊情况请勿改动在住时间与房费，确认改动请在备注栏里作出说明。                    "
    "（注：每次改动系统将如实记录！）\n\r\n\r");
inline const QString inspectedGoods = QStringLiteral(
    "该房间已经登记查房，不能进行商品消费点单。若确需登记，请先进入查房登记功能撤消查房再进行点单！    \n\r\n\r");
inline const QString inspectedServices = QStringLiteral(
    "该房间已经登记查房，不能进行服务消费点单。若确需登记，请先进入查房登记功能撤消查房再进行点单！    \n\r\n\r");
inline const QString inspectedDamages = QStringLiteral(
    "该房间已经登记查房，不能进行赔偿点单。若确需登记，请先进入查房登记功能撤消查房再进行点单！    \n\r\n\r");
inline const QString noQueryRight = QStringLiteral("您没有权限进行业务单查询操作！        \n\r\n\r");
inline const QString attendantItem = QStringLiteral("服务员");
inline const QString unitBeforeRoom = QStringLiteral("天(小时)");
inline const QString unitDays = QStringLiteral("天");
inline const QString unitHours = QStringLiteral("小时");
inline const QString emptyBalance = QStringLiteral("  ");
// The remark of a day room with an early-morning price.
QString earlyMorningNote(double earlyMorningPrice);
// The information line of a stay's payment kind; empty for "签单", which has its own panel.
QString paymentKindLine(const QString& paymentKind);
}  // namespace CheckOutText

// Where the desk starts when it is shown.
struct CheckOutStart {
    int fromList = 0;                  // DeskSession::checkoutFromList
    std::optional<qint64> listStay;    // the stay list's current stay
    std::optional<qint64> boardStay;   // the stay of the board's current occupied room
    QString boardRoom;                 // the board's current occupied room
};

// A krrzk row of the loaded stay.
struct CheckOutRoom {
    qint64 rid = 0;
    qint64 stayNumber = 0;        // 业务单编号
    QString room;                 // 所开房间号
    QString guestName;            // 客人姓名
    QString roomType;             // 房间类型
    double openingPrice = 0;      // 开房价
    double earlyMorningPrice = 0; // 凌晨房价
    QString billingMode;          // 计费方式
    double plannedStay = 0;       // 预住时间
    QString checkInTime;          // 开房时间
    QString checkInOperator;      // 开房操作员
    QString paymentKind;          // 付款方式
    QString signingUnit;          // 签单单位
    double deposit = 0;           // 预收款
    QString inspected;            // 是否查房
};

// The room panel: the current room's figures as shown. Units and fee keep the computed value;
// the screen shows two decimals.
struct CheckOutFigures {
    bool shown = false;
    QString room;                                     // room number
    QString priceText;                                // 开房价 as text; fees read the price back from it
    QString unitWord = CheckOutText::unitBeforeRoom;  // "天", "小时"
    double units = 0;                                 // days or hours
    double fee = 0;
    double phone = 0;
    QString goods;     // Σ splsk.合计, as text
    QString services;  // Σ fwlsk.合计
    QString damages;   // Σ shlsk.合计
    QString remark;
};

// The list and balance area.
struct CheckOutPanel {
    bool cashPanelShown = false;    // every payment kind but "签单": "信息提示栏"
    bool signedPanelShown = false;  // "签单"
    QString kindLine;               // the cash panel's first line
    QString roomCount;              // m, the stay's rooms at load
    QString listCount;              // n, rows of the list
    QString deposit;                // D
    QString total;                  // S
    QString signingUnit;
    QString balance = CheckOutText::emptyBalance;
    QString displayBalance = CheckOutText::emptyBalance;
    bool onAccountShown = false;    // "客人未补款，挂账   "
    bool onAccountChecked = false;
    bool badDebtShown = false;      // "客人未退款，呆账   "
    bool badDebtChecked = false;
};

// A row of the list as the desk shows it.
struct CheckOutListRow {
    qint64 rid = 0;
    QString room;
    QString guestName;
    double units = 0;
    double fee = 0;
    double goods = 0;
    double services = 0;
    double phone = 0;
    double damages = 0;
    double due = 0;  // 应收款
};

// The pending figures the desk showed for a room when it added it.
struct ListedFigures {
    qint64 rid = 0;
    QString room;
    QString goods;
    QString services;
    QString damages;
};

enum class OrderView { Goods, Services, Damages };

class CheckOutDesk {
public:
    CheckOutDesk(const QSqlDatabase& main, const QSqlDatabase& settings, const SystemClock& clock,
                 const DeskClock& deskClock, MessageService& messages);

    // The show-time load: clears the desk and the list, reads the settings and loads the stay
    // of the start, with the cursor on the board's room where it is one of the stay's.
    void show(const CheckOutStart& start);
    // Loads the typed stay number; the cursor goes to the stay's first room.
    void loadByNumber(qint64 number);

    // The rooms grid's cursor, and the figures of the room under it.
    void moveToRoom(int index);
    void recomputeFigures();

    void add();
    // Removes the list row at that position (list order).
    void remove(int listRow);

    // Hand changes of the room panel.
    void warnHandChange();
    void typeUnits(double units);
    // Leaving the time field: the fee from the units, when they were typed since the last recompute.
    void leaveUnits();
    void typeFee(double fee) { m_figures.fee = fee; }
    void typePhone(double phone) { m_figures.phone = phone; }
    void setRemark(const QString& remark) { m_figures.remark = remark; }

    void setInspector(const QString& text) { m_inspector = text; }
    // Enter in the inspector box: a staff number becomes its operator's name.
    void lookUpInspector();
    void setOnAccountChecked(bool checked) { m_panel.onAccountChecked = checked; }
    void setBadDebtChecked(bool checked) { m_panel.badDebtChecked = checked; }

    // The order and damage windows hand back their room total: only that figure changes.
    void setGoodsText(const QString& text) { m_figures.goods = text; }
    void setServicesText(const QString& text) { m_figures.services = text; }
    void setDamagesText(const QString& text) { m_figures.damages = text; }
    // The refusal of a view button for the current room; empty when the window may open.
    QString orderViewRefusal(OrderView view) const;

    // For the settlement and the screen.
    qint64 loadedNumber() const { return m_loadedNumber; }  // N, set at every load
    bool stayLoaded() const { return m_stayLoaded; }        // the list grid enabled
    int stayRoomCount() const { return m_stayRoomCount; }   // m, at load
    int listedCount() const { return int(m_list.size()); }  // n
    const std::vector<CheckOutRoom>& rooms() const { return m_rooms; }
    int currentIndex() const { return m_current; }
    const CheckOutRoom* currentRoom() const;
    const CheckOutFigures& figures() const { return m_figures; }
    const CheckOutPanel& panel() const { return m_panel; }
    const std::vector<CheckOutListRow>& list() const { return m_list; }
    const QStringList& inspectorItems() const { return m_inspectorItems; }
    const QString& inspector() const { return m_inspector; }
    bool inspectorShown() const { return !m_inspectionInUse; }
    bool billingInUse() const { return m_billing.has_value(); }
    // The rids of the rows this desk added, in order, and what it showed for each room.
    const std::vector<qint64>& addedRids() const { return m_addedRids; }
    const std::vector<ListedFigures>& listedFigures() const { return m_listedFigures; }
    // The counted calls of the current room's last phone sum.
    const BilledCalls& currentCalls() const { return m_calls; }

private:
    bool readSettings();
    void clearDesk();
    // Deletes the list rows of the stay shown before and of the stay to load.
    void clearList(qint64 previous, qint64 number);
    void load(qint64 number, const QString& cursorRoom);
    void showKind(const CheckOutRoom& room);
    void computeFigures();
    void computeFee(const CheckOutRoom& room);
    void computePhone(const CheckOutRoom& room, const QDateTime& until);
    void computePending(const CheckOutRoom& room);
    enum class ListAdd { Added, AlreadyListed, Failed };
    // AlreadyListed when the stored list holds the room for its stay, whichever desk added it;
    // Failed (shown) when the list can't be read; nothing when the room may be listed.
    std::optional<ListAdd> listedAlready(const CheckOutRoom& room);
    ListAdd insertListRow(const CheckOutRoom& room);
    void rereadList();
    void showListFigures();
    void computeBalance();
    void fail(const char* step, const QString& error);

    QSqlDatabase m_main;
    QSqlDatabase m_settings;
    const SystemClock& m_clock;
    const DeskClock& m_deskClock;
    MessageService& m_messages;

    StayFeeBase m_base;
    bool m_inspectionInUse = false;
    std::optional<BillingTable> m_billing;

    qint64 m_loadedNumber = 0;
    bool m_stayLoaded = false;
    int m_stayRoomCount = 0;
    std::vector<CheckOutRoom> m_rooms;
    int m_current = -1;
    QString m_roomCode;        // kfztk.客房代码 of the current room
    QString m_longDistance;    // kfztk.长途开通
    bool m_unitsTyped = false;
    CheckOutFigures m_figures;
    CheckOutPanel m_panel;
    std::vector<CheckOutListRow> m_list;
    QStringList m_inspectorItems;
    QString m_inspector;
    std::vector<qint64> m_addedRids;
    std::vector<ListedFigures> m_listedFigures;
    BilledCalls m_calls;
};
