#pragma once
// Picking rooms for a stay, without a screen: the check-in and the add-room windows move
// clean rooms into the shared pick list (kflsk) and back. A picked room is "开房中" on the
// board until the confirm occupies it or a release returns it to "清洁".
//
// The prices of the picker: the standard price P of a room (房间单价, or 钟点房价 by the
// hour), the rate R in percent and the price of the next room moved in.
//
// Each move writes the pick-list row and the room row in one transaction and returns its
// outcome; the caller shows the text (no box opens inside the transaction).

#include "platform/keyed_query_model.h"
#include "schema/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace RoomPickingText {
inline const QString noRoom = QStringLiteral("无可操作房间！               \n\r\n\r");
inline const QString reservationConflict =
    QStringLiteral("此房间在入住期内有预定冲突，请加入其他房间或调整预定！       \n\r\n\r");
inline const QString alreadyPicked = QStringLiteral("此房间已在右边的开房列表中！\n\r\n\r");
inline const QString tooManyRooms =
    QStringLiteral("每一业务单最多只能开七间房，如果房间数多于七间，请分单开房！\n\r\n\r");
inline const QString negativeRate = QStringLiteral("折扣率不能为负数！    \n\r\n\r");
inline const QString notEarlyMorning = QStringLiteral(
    "现在时间不在凌晨时段内(0点至6点)，不能按凌晨规则开房入住！      \n\r\n\r");
// The type filter's first entry: every room the list may show.
inline const QString allRoomTypes = QStringLiteral("所有可开房型房间");
// The planned-stay captions.
inline const QString plannedStayLabel = QStringLiteral("预住：  ");
inline const QString packageLabel = QStringLiteral("标准：  ");
inline const QString hourlyCheckBox = QStringLiteral("按小时计费    ");
inline const QString earlyMorningCheckBox = QStringLiteral("凌晨房价");
// "移入房间数量：  " + n + "   ".
QString countText(int picks);
}  // namespace RoomPickingText

// The pick list takes this many rows (the refusal text speaks of seven rooms).
inline constexpr int kPickListLimit = 1000;

// ---- Prices ----

// R × P / 100 to the fen, as the price box shows it and the pick stores it: rounded to the yuan,
// a 签单 unit's 85% of 168 showed 143.00 while a click on the list stored 142.8.
double priceFromRate(double rate, double standardPrice);

// Leaving the price entry: the rate the typed price gives, Round(price / P × 100).
struct RateFromPrice {
    enum class Outcome {
        Changed,    // rate holds the new rate
        Unchanged,  // a standard price of 0 gives no rate: rate and price stay
        Negative,   // a negative price: refused with the negative-rate text, nothing changes
    };
    Outcome outcome = Outcome::Unchanged;
    double rate = 0;
};
RateFromPrice rateFromPrice(double price, double standardPrice);

// A click on a list: R × 房间单价 / 100, to the fen like the price from the rate.
double listClickPrice(double rate, double dayPrice);

// A rate that comes with a signing unit or a member card: one below 0 counts as 100, as a
// typed one does (a negative rate would give a negative price).
double acceptedRate(double rate);

// ---- Room types ----

// The hourly figures of a room type that the picker needs: the packages of rule 2.
struct RoomTypeTariff {
    int rule = 0;  // 计费规则
    double hours1 = 0, hours3 = 0, hours5 = 0;        // 计时1, 计时3, 计时5
    double charge1 = 0, charge3 = 0, charge5 = 0;     // 收费1, 收费3, 收费5
};

struct HourlyPackage {
    QString label;  // the hours as a number text + "小时房"
    double price = 0;
    double hours = 0;
};
// The three packages of a rule-2 type, in order; none for another rule.
std::vector<HourlyPackage> hourlyPackages(const RoomTypeTariff& tariff);

// None when the type has no row.
Result<std::optional<RoomTypeTariff>> readRoomTypeTariff(const QSqlDatabase& main, const QString& type);

// 单间预计费用: the package price when hourly on a rule-2 type, else price × planned stay
// (days or hours). A plain estimate, not the fee rule.
double pickEstimate(double price, double plannedStay, bool hourly, int rule);

// ---- Early morning ----

// From 00:00:01 up to and including 06:00:00 on the computer's clock.
bool isEarlyMorning(const QTime& time);

// ---- Reservation conflicts ----

enum class ConflictBounds {
    FromTodayInclusive,  // check-in: today 00:00 <= 入住日期 <= now + days
    AfterNowStrict,      // add room: now < 入住日期 < now + days
};

// The planned stay counts as days, also when the room is taken by the hour.
bool reservationConflicts(const QString& arrival, const QDateTime& now, double plannedDays, ConflictBounds bounds);

// Whether one conflicts: every reserved-room row of the room (ydfxk) is tested, in whatever
// order they lie.
Result<bool> roomReservationConflict(const QSqlDatabase& main, const QString& room, const QDateTime& now,
                                      double plannedDays, ConflictBounds bounds);

// ---- The two lists ----

// The left list: rooms in 客房号 order; its key is 客房号.
KeyedQuery roomListDefinition();
enum class RoomListFilter { CleanOrPicked, Clean, CleanOfType };
QVariantList roomListFilterValues(RoomListFilter filter, const QString& type = QString());
// The pick list in table order; its key is rid.
KeyedQuery pickListDefinition();

// ---- Moves ----

// What differs between the windows that pick rooms.
struct PickRules {
    ConflictBounds conflictBounds = ConflictBounds::FromTodayInclusive;
    // The refusal of a full list, given its rows; empty lets the room in. Unset: the
    // check-in's limit of kPickListLimit rows with the seven-room text.
    std::function<QString(int picks)> limitRefusal;
    // Moving out of an empty pick list.
    QString emptyPickListText = RoomPickingText::noRoom;
    // Whether a pick carries its estimate (单间预计费用) for the deposit.
    bool estimates = true;
};

struct MoveInRequest {
    QString roomNumber;  // the left list's current room; empty when the list is empty
    QString roomType;
    QString shownState;  // 客房状态 as the list shows it
    double price = 0;    // 开房价
    double earlyPrice = 0;  // 0 unless the early-morning box is checked
    bool hourly = false;
    double plannedStay = 1;
    double estimate = 0;
};

enum class MoveOutcome {
    Moved,
    Refused,  // text holds the refusal; nothing written
    Failed,   // text holds the failure text, error the driver's; nothing written
};

struct MoveResult {
    MoveOutcome outcome = MoveOutcome::Refused;
    QString text;
    QString error;
    double estimate = 0;  // the estimate moved in or out
};

// The checks in order (empty list, a price below 0 with the negative-rate text, reservation
// conflict, already picked, full list), then
// the pick-list row and the room to "开房中" with its pictures, only while the room is still
// "清洁": a room another program took meanwhile is refused with the room-state text.
MoveResult moveIn(const QSqlDatabase& main, const MoveInRequest& request, const QDateTime& systemNow,
                  const PickRules& rules);

// The pick-list row goes and its room back to "清洁" (only from "开房中": a room another
// program occupied meanwhile keeps its state). No row: the rules' empty-list text.
MoveResult moveOut(const QSqlDatabase& main, std::optional<qint64> pickRid, const PickRules& rules);

// One pick as written by a move in or a reservation fill.
struct PickRow {
    QString roomNumber;
    QString roomType;
    double price = 0;
    double earlyPrice = 0;
    QString billingMode;
    double plannedStay = 0;
    double estimate = 0;
};
// Inside the caller's transaction. Whether it was written: false when the room was not "清洁",
// and nothing was written.
Result<bool> writePick(const QSqlDatabase& main, const PickRow& row);

// Every "开房中" room of the house back to "清洁"; with emptyPickList the pick list emptied
// too. One transaction; returns the driver's text.
QString releasePicks(const QSqlDatabase& main, bool emptyPickList);

// The pick list's rows.
Result<int> countPicks(const QSqlDatabase& main);
