/*
 * Two separate calculations on the main database. The origin run reads every guest, groups them in
 * memory by place, works out the shares once the totals are known, and replaces the scratch table
 * with the result. The occupancy reading counts rooms and occupied rows without writing anything,
 * and its text methods format the counts for display. Both take their percentages from shareOf.
 */
#include "roomdesk/reports/guest_statistics.h"

#include "platform/keyed_query_model.h"
#include "platform/text_format.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

#include <QHash>
#include <array>

namespace {

// The order matters: groups are created as places first turn up, so sorting by row key gives the
// same sequence on each run over the same data.
constexpr const char* kReadGuests = R"(SELECT "籍贯", "入住次数" FROM "lskr" ORDER BY "rid")";
constexpr const char* kClearOrigins = R"(DELETE FROM "jgtj")";
constexpr const char* kSelectOrigins =
    R"(SELECT "rid", "籍贯", "历史入住人数", "占总人数百分比", "历史入住人次", "占总人次百分比"
       FROM "jgtj")";
constexpr const char* kCountRooms = R"(SELECT COUNT(*) AS "n" FROM "kfztk")";
// 性质 is compared trimmed: the check-in writes it without the blanks older files padded it with.
constexpr const char* kCountOccupied =
    R"(SELECT COUNT(CASE WHEN TRIM("性质") = '散客' THEN 1 END) AS "s", COUNT(CASE WHEN TRIM("性质") = '团队' THEN 1 END) AS "t",
              COUNT(CASE WHEN "计费方式" = '小时' THEN 1 END) AS "h" FROM "krrzk")";

const QString kFailed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");

// Returns the step that failed with its error, or nothing on success. Each early return leaves
// before the commit.
std::optional<StepFailure> writeOrigins(const QSqlDatabase& main, const std::vector<OriginRow>& rows)
{
    TransactionGuard guard(main);
    if (!guard.begun())
        return StepFailure{QStringLiteral("begin"), guard.error()};
    // Emptying the table belongs to the same transaction as the inserts, so the old totals are
    // given up only together with the arrival of the new ones.
    if (const SqlResult cleared = runSql(main, kClearOrigins); !cleared.ok())
        return StepFailure{QStringLiteral("clear jgtj"), cleared.error};
    for (const OriginRow& row : rows) {
        const SqlResult written = insertRow(main, DbFile::Main, QStringLiteral("jgtj"),
                                           {{QStringLiteral("籍贯"), row.place},
                                            {QStringLiteral("历史入住人数"), row.guests},
                                            {QStringLiteral("历史入住人次"), row.stays},
                                            {QStringLiteral("占总人数百分比"), row.guestShare},
                                            {QStringLiteral("占总人次百分比"), row.stayShare}});
        if (!written.ok())
            return StepFailure{QStringLiteral("append jgtj"), written.error};
    }
    if (!guard.commit())
        return StepFailure{QStringLiteral("commit"), guard.error()};
    return std::nullopt;
}

// With 12 of 80 rooms the line carries the count 12 and the share 15, followed by the given number
// of trailing blanks.
QString roomLine(const char* lead, qint64 count, qint64 rooms, int blanks)
{
    return QString::fromUtf8(lead) + QString::number(count) + QStringLiteral(" 间   入住率：  ") +
           numberText(shareOf(double(count), double(rooms))) + QStringLiteral(" %") + QString(blanks, u' ');
}

}  // namespace

double shareOf(double part, double whole)
{
    if (whole == 0)
        return 0;
    // Scaling by 10000 before rounding keeps two decimals of the percentage: 1 of 3 becomes
    // 3333.33, then 3333, then 33.33. A tie goes to the even neighbour: 1 of 32 becomes 312.5,
    // then 312, then 3.12.
    return roundHalfEven(part / whole * 10000) / 100;
}

OriginRun guestOriginStats(const QSqlDatabase& main)
{
    struct Guest {
        QString place;
        qint64 stays = 0;
    };
    // Stay counts are rounded to whole numbers guest by guest, before any adding, so 2.5 counts as
    // 2 and the total is the sum of the rounded values.
    const auto guests = readRows(runSql(main, kReadGuests), [](RowReader& row) {
        return Guest{row.text("籍贯"), roundHalfEvenToInteger(row.number("入住次数"))};
    });
    OriginRun run;
    if (!guests.ok()) {
        run.outcome = OperationOutcome::Failed;
        run.text = kFailed;
        run.error = StepFailure{QStringLiteral("read lskr"), guests.error}.text();
        return run;
    }
    // Holds positions in run.rows, not pointers, because the vector may move its elements as it
    // grows.
    QHash<QString, std::size_t> rowOf;
    qint64 guestTotal = 0;
    qint64 stayTotal = 0;
    for (const Guest& guest : guests.value) {
        ++guestTotal;
        stayTotal += guest.stays;
        auto found = rowOf.constFind(guest.place);
        if (found == rowOf.constEnd()) {
            // The size is taken before the push, so it is the index the new row is about to get.
            // The two lines must stay in this order.
            found = rowOf.insert(guest.place, run.rows.size());
            run.rows.push_back({guest.place});
        }
        OriginRow& row = run.rows[*found];
        ++row.guests;
        row.stays += guest.stays;
    }
    // A second pass, since the totals are complete only after the last guest. Shares are rounded
    // one by one and need not add up to 100: three places with one guest each get 33.33, together
    // 99.99. With no guests there are no rows, and the table is simply left empty.
    for (OriginRow& row : run.rows) {
        row.guestShare = shareOf(double(row.guests), double(guestTotal));
        row.stayShare = shareOf(double(row.stays), double(stayTotal));
    }
    // The computed rows stay in the result even when storing them fails, so a caller has to look
    // at the outcome before using them.
    if (const auto failure = writeOrigins(main, run.rows)) {
        run.outcome = OperationOutcome::Failed;
        run.text = kFailed;
        run.error = failure->text();
    }
    return run;
}

SqlResult clearGuestOrigins(const QSqlDatabase& main)
{
    return runSql(main, kClearOrigins);
}

KeyedQuery guestOriginView()
{
    return {kSelectOrigins, QString(), QStringLiteral("rid"), {}};
}

QString Occupancy::individualText() const
{
    return roomLine("散客入住 ", individual, rooms, 27);
}

QString Occupancy::groupText() const
{
    return roomLine("团队入住 ", group, rooms, 26);
}

QString Occupancy::hourlyText() const
{
    return roomLine("钟点房入住 ", hourly, rooms, 24);
}

QString Occupancy::timeText() const
{
    return QStringLiteral("统计时间：  ") + DateTimeText::format(at) + QStringLiteral("      共有房间：") +
           QString::number(rooms) + QStringLiteral(" 间") + QString(20, u' ');
}

Result<Occupancy> occupancyRate(const QSqlDatabase& main, const QDateTime& now)
{
    const Result<QVariant> rooms = queryScalar(main, kCountRooms, "n");
    if (!rooms.ok())
        return Result<Occupancy>::failure(rooms.error);
    // The hourly count is independent of the guest kind: an hourly row of an individual guest is
    // in both counts, so the three figures must not be added up. A CASE without a match yields
    // NULL, which COUNT leaves out.
    const auto occupied = readFirstRow(runSql(main, kCountOccupied), [](RowReader& row) {
        return std::array<qint64, 3>{row.integer("s"), row.integer("t"), row.integer("h")};
    });
    if (!occupied.ok())
        return Result<Occupancy>::failure(occupied.error);
    Occupancy occupancy;
    occupancy.rooms = rooms.value.toLongLong();
    if (occupied.value) {
        occupancy.individual = (*occupied.value)[0];
        occupancy.group = (*occupied.value)[1];
        occupancy.hourly = (*occupied.value)[2];
    }
    // The time is the caller's, so the time line shows the moment passed in and not one read from
    // the database.
    occupancy.at = now;
    return Result<Occupancy>{occupancy, {}};
}
