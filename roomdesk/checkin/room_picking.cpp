/*
 * Implements the price arithmetic, the reservation test and the database steps behind moving rooms
 * in and out of the pick list. The arithmetic functions touch no database; the others run
 * parameterised SQL on the connection the caller passes and hand errors back as values. A move in
 * runs its checks first and opens a transaction for the writes once they pass, so a refusal there
 * costs no write. The two tables kfztk (room state) and kflsk (picks) must change together, which
 * is why moves and releases commit once, at the end.
 */
#include "roomdesk/checkin/room_picking.h"

#include "platform/text_format.h"
#include "roomdesk/core/room_states.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

// Should a type have several rows, the one with the lowest rid decides.
constexpr auto kTariff = R"(SELECT "计费规则", "计时1", "计时3", "计时5", "收费1", "收费3", "收费5"
    FROM "fjlx" WHERE "房型" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kArrivals = R"(SELECT "入住日期" FROM "ydfxk" WHERE "房间号" = ? ORDER BY "rid")";
// countPicks fetches the column by the alias "picks", so the two must be renamed together.
constexpr auto kPickCount = R"(SELECT COUNT(*) AS "picks" FROM "kflsk")";
constexpr auto kPick = R"(SELECT "客房号", "单间预计费用" FROM "kflsk" WHERE "rid" = ?)";
constexpr auto kDeletePick = R"(DELETE FROM "kflsk" WHERE "rid" = ?)";
constexpr auto kEmptyPickList = R"(DELETE FROM "kflsk")";

constexpr qint64 kSecondsPerDay = 86400;

MoveResult refused(const QString& text)
{
    return {MoveOutcome::Refused, text, QString(), 0};
}

// Carries the error twice: as the text for the user and as the driver's own wording.
MoveResult failed(const QString& error)
{
    return {MoveOutcome::Failed, databaseFailureText(error), error, 0};
}

// The room list: the state pair and the type flag select one of the three filters.
constexpr auto kRoomList =
    R"(SELECT "rid", "客房号", "房间类型", "房间单价", "钟点房价", "凌晨房价", "客房代码", "客房状态" FROM "kfztk"
       WHERE ("客房状态" = ? OR "客房状态" = ?) AND ("房间类型" = ? OR ? = 0))";
constexpr auto kPickList =
    R"(SELECT "rid", "客房号", "房间类型", "开房价", "凌晨房价", "计费方式", "预住时间", "单间预计费用" FROM "kflsk")";

}  // namespace

QString RoomPickingText::countText(int picks)
{
    return QStringLiteral("移入房间数量：  ") + QString::number(picks) + QStringLiteral("   ");
}

double priceFromRate(double rate, double standardPrice)
{
    return roundToFen(rate * standardPrice / 100.0);
}

// The sign is tested first, so a negative price is reported as Negative even when the standard
// price is 0. The zero test then guards the division. The rate is rounded to a whole percent, so
// it need not reproduce the typed price: 100 on a standard price of 168 gives 59.52, hence 60, and
// 60% of 168 is 100.80.
RateFromPrice rateFromPrice(double price, double standardPrice)
{
    if (price < 0)
        return {RateFromPrice::Outcome::Negative, 0};
    if (standardPrice == 0.0)
        return {RateFromPrice::Outcome::Unchanged, 0};
    return {RateFromPrice::Outcome::Changed, roundHalfEven(price / standardPrice * 100.0)};
}

double listClickPrice(double rate, double dayPrice)
{
    return roundToFen(rate * dayPrice / 100.0);
}

// A rate of 0 is kept and gives a price of 0.
double acceptedRate(double rate)
{
    return rate < 0 ? 100.0 : rate;
}

std::vector<HourlyPackage> hourlyPackages(const RoomTypeTariff& tariff)
{
    if (tariff.rule != 2)
        return {};
    const QString unit = QStringLiteral("小时房");
    return {{numberText(tariff.hours1) + unit, tariff.charge1, tariff.hours1},
            {numberText(tariff.hours3) + unit, tariff.charge3, tariff.hours3},
            {numberText(tariff.hours5) + unit, tariff.charge5, tariff.hours5}};
}

Result<std::optional<RoomTypeTariff>> readRoomTypeTariff(const QSqlDatabase& main, const QString& type)
{
    return readFirstRow(runSql(main, kTariff, {type}), [](RowReader& row) {
        RoomTypeTariff tariff;
        tariff.rule = int(row.integer("计费规则"));
        tariff.hours1 = row.number("计时1");
        tariff.hours3 = row.number("计时3");
        tariff.hours5 = row.number("计时5");
        tariff.charge1 = row.number("收费1");
        tariff.charge3 = row.number("收费3");
        tariff.charge5 = row.number("收费5");
        return tariff;
    });
}

// A package price already covers all its hours: 90 for three hours stays 90. Under another rule an
// hourly price of 30 for three hours gives 30 × 3 = 90. The product is not rounded here.
double pickEstimate(double price, double plannedStay, bool hourly, int rule)
{
    if (hourly && rule == 2)
        return price;
    return price * plannedStay;
}

bool isEarlyMorning(const QTime& time)
{
    // Exactly midnight is outside the range, and so is any fraction of a second after 06:00:00,
    // because QTime also compares milliseconds.
    return time >= QTime(0, 0, 1) && time <= QTime(6, 0, 0);
}

bool reservationConflicts(const QString& arrival, const QDateTime& now, double plannedDays, ConflictBounds bounds)
{
    // The comparisons below work on text and need the fixed format; an empty or malformed arrival
    // counts as no conflict.
    if (!DateTimeText::isWellFormed(arrival))
        return false;
    const QString nowText = DateTimeText::format(now);
    // Half days work too: 1.5 days become 129600 seconds. With now at 14:00 and one day planned,
    // the end is 14:00 tomorrow. An arrival at 09:00 today then conflicts under FromTodayInclusive
    // but not under AfterNowStrict.
    const QString until = DateTimeText::addSeconds(nowText, roundHalfEvenToInteger(plannedDays * kSecondsPerDay));
    // The texts order as the times do.
    if (bounds == ConflictBounds::FromTodayInclusive)
        return arrival >= DateTimeText::dateOnly(now.date()) && arrival <= until;
    return arrival > nowText && arrival < until;
}

Result<bool> roomReservationConflict(const QSqlDatabase& main, const QString& room, const QDateTime& now,
                                     double plannedDays, ConflictBounds bounds)
{
    SqlResult read = runSql(main, kArrivals, {room});
    if (!read.ok())
        return {false, read.error};
    RowReader row(read.query);
    while (row.next()) {
        if (reservationConflicts(row.text("入住日期"), now, plannedDays, bounds))
            return {true, QString()};
    }
    // The loop also ends when reading fails, so the row error must go out with the false; callers
    // check ok() before trusting the value.
    return {false, row.error()};
}

KeyedQuery roomListDefinition()
{
    return {kRoomList, QStringLiteral(R"("客房号")"), QStringLiteral("客房号"), {}};
}

// The values follow the four placeholders of the room list query: state, state, type, flag. A flag
// of 0 makes the type condition true for every room, so the empty type beside it has no effect.
// Filtering on one state repeats it to fill both places.
QVariantList roomListFilterValues(RoomListFilter filter, const QString& type)
{
    switch (filter) {
    case RoomListFilter::CleanOrPicked: return {RoomState::clean, RoomState::opening, QString(), 0};
    case RoomListFilter::Clean: return {RoomState::clean, RoomState::clean, QString(), 0};
    case RoomListFilter::CleanOfType: return {RoomState::clean, RoomState::clean, type, 1};
    }
    return {};
}

KeyedQuery pickListDefinition()
{
    return {kPickList, QString(), QStringLiteral("rid"), {}};
}

Result<int> countPicks(const QSqlDatabase& main)
{
    const Result<QVariant> count = queryScalar(main, kPickCount, "picks");
    if (!count.ok())
        return {0, count.error};
    return {count.value.toInt(), QString()};
}

// The room changes state before the row is inserted, so a lost race ends with false and no error
// before anything is written. If the insert fails, the state change is already pending in the
// caller's transaction, which must then not be committed.
Result<bool> writePick(const QSqlDatabase& main, const PickRow& row)
{
    // Conditional on the state the list showed: another program may have taken the room.
    const StateChangeResult room = pickRoom(main, row.roomNumber, row.billingMode);
    if (room.outcome == StateChangeOutcome::Failed)
        return {false, room.error};
    if (room.outcome == StateChangeOutcome::ChangedElsewhere)
        return {false, QString()};
    SqlResult pick = insertRow(main, DbFile::Main, QStringLiteral("kflsk"),
        {{QStringLiteral("客房号"), row.roomNumber},
         {QStringLiteral("房间类型"), row.roomType},
         {QStringLiteral("开房价"), row.price},
         {QStringLiteral("单间预计费用"), row.estimate},
         {QStringLiteral("预住时间"), row.plannedStay},
         {QStringLiteral("凌晨房价"), row.earlyPrice},
         {QStringLiteral("计费方式"), row.billingMode}});
    if (!pick.ok())
        return {false, pick.error};
    return {true, QString()};
}

MoveResult moveIn(const QSqlDatabase& main, const MoveInRequest& request, const QDateTime& systemNow,
                  const PickRules& rules)
{
    if (request.roomNumber.isEmpty())
        return refused(RoomPickingText::noRoom);
    // A stay never starts at a negative price (a negative standard price or rate leads there).
    if (request.price < 0)
        return refused(RoomPickingText::negativeRate);

    const Result<bool> conflict =
        roomReservationConflict(main, request.roomNumber, systemNow, request.plannedStay, rules.conflictBounds);
    if (!conflict.ok())
        return failed(conflict.error);
    if (conflict.value)
        return refused(RoomPickingText::reservationConflict);

    // This tests the state as the list showed it, which may be out of date; the conditional update
    // in writePick has the final say.
    if (request.shownState == RoomState::opening)
        return refused(RoomPickingText::alreadyPicked);

    const Result<int> picks = countPicks(main);
    if (!picks.ok())
        return failed(picks.error);
    // A rule set by the window replaces the standard limit entirely. Otherwise the count before
    // this move is tested: 999 rows admit one more room, 1000 refuse it.
    const QString full = rules.limitRefusal
        ? rules.limitRefusal(picks.value)
        : (picks.value >= kPickListLimit ? RoomPickingText::tooManyRooms : QString());
    if (!full.isEmpty())
        return refused(full);

    // With estimates off, 0 is both stored and returned, so a later move out of this pick gives
    // back 0 as well and the deposit stays balanced.
    const double estimate = rules.estimates ? request.estimate : 0.0;
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    const Result<bool> written = writePick(main,
        {request.roomNumber, request.roomType, request.price, request.earlyPrice,
         request.hourly ? BillingMode::byHour : BillingMode::byDay, request.plannedStay, estimate});
    if (!written.ok())
        return failed(written.error);
    // Returning here leaves the transaction uncommitted; Moved and its estimate are reported after
    // a successful commit.
    if (!written.value)
        return refused(RoomStateText::changed);
    if (!tx.commit())
        return failed(tx.error());
    return {MoveOutcome::Moved, QString(), QString(), estimate};
}

MoveResult moveOut(const QSqlDatabase& main, std::optional<qint64> pickRid, const PickRules& rules)
{
    if (!pickRid)
        return refused(rules.emptyPickListText);
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    // The room and estimate are read before the row is deleted: the room is needed to reset its
    // state, and the stored estimate is what the caller takes off again, whatever the price boxes
    // show by now.
    const auto pick = readFirstRow(runSql(main, kPick, {*pickRid}), [](RowReader& row) {
        return std::pair{row.text("客房号"), row.number("单间预计费用")};
    });
    if (!pick.ok())
        return failed(pick.error);
    // Another desk's opening may have emptied the list meanwhile: nothing left to move.
    if (!pick.value)
        return {MoveOutcome::Moved, QString(), QString(), 0};
    const auto& [room, estimate] = *pick.value;
    // A room another program occupied meanwhile keeps its state; its pick goes all the same.
    if (const StateChangeResult r = unpickRoom(main, room); r.outcome == StateChangeOutcome::Failed)
        return failed(r.error);
    if (SqlResult r = runSql(main, kDeletePick, {*pickRid}); !r.ok())
        return failed(r.error);
    if (!tx.commit())
        return failed(tx.error());
    return {MoveOutcome::Moved, QString(), QString(), estimate};
}

// An empty return means success. Room states and pick rows share the transaction, so a failure in
// the second step does not leave rooms released while their picks remain.
QString releasePicks(const QSqlDatabase& main, bool emptyPickList)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return tx.error();
    if (const StateChangeResult r = releasePickedRooms(main); r.outcome == StateChangeOutcome::Failed)
        return r.error;
    if (emptyPickList) {
        if (SqlResult r = runSql(main, kEmptyPickList); !r.ok())
            return r.error;
    }
    if (!tx.commit())
        return tx.error();
    return QString();
}
