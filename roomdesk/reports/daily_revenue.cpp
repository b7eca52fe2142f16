/*
 * Keeps one rbb row per day and adds those rows up into the figures of the printed report.
 * roomIncomeOfDay sums the audited ledger in the main database, stores the sum in the day's rbb
 * row in the revenue database and hands that row back. saveShownDay writes the typed amounts back
 * by the row's rid, and falls back on roomIncomeOfDay when that rid is gone. reportFigures reads
 * what is stored, so typed amounts must be saved before it is called. The column order of
 * itemColumns ties the reads, the sums and the subtotals together.
 */
#include "roomdesk/reports/daily_revenue.h"

#include "roomdesk/core/business_audit.h"
#include "schema/database.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QSqlDatabase>
#include <initializer_list>
#include <optional>

namespace DailyRevenue {

namespace {

// COALESCE turns the null sum of a day without ledger rows into 0. The count then tells a day with
// no audited rows from one whose audited rows add up to 0.
constexpr const char* kRoomIncome =
    R"(SELECT COALESCE(SUM("合计金额"), 0) AS "收入", COUNT(*) AS "条数" FROM "ywk" WHERE "审核日期" = ?)";

constexpr const char* kDayRow =
    R"(SELECT "rid", "日期", "客房吧", "洗衣费", "棋牌室", "会议室1", "中餐厅", "歌舞厅", "会议室2", "保龄球",
              "大堂吧", "台球室", "棋牌室2", "棋牌酒水吧", "商务中心", "票务中心", "电话费", "精品屋", "其它收入"
       FROM "rbb" WHERE "日期" = ? ORDER BY "rid" LIMIT 1)";

// Sets only the date and 客房, so working out the room income again leaves the typed amounts of the
// row alone.
constexpr const char* kSetRoomIncome = R"(UPDATE "rbb" SET "日期" = ?, "客房" = ? WHERE "rid" = ?)";
constexpr const char* kAddDay = R"(INSERT INTO "rbb" ("日期", "客房") VALUES (?, ?))";

// The values are bound by position: the seventeen amounts in typedColumn order, then the rid. A
// column moved here must move in itemColumns too, or amounts land under the wrong outlet.
constexpr const char* kSaveTyped =
    R"(UPDATE "rbb" SET "客房吧" = ?, "洗衣费" = ?, "棋牌室" = ?, "会议室1" = ?, "中餐厅" = ?, "歌舞厅" = ?,
              "会议室2" = ?, "保龄球" = ?, "大堂吧" = ?, "台球室" = ?, "棋牌室2" = ?, "棋牌酒水吧" = ?,
              "商务中心" = ?, "票务中心" = ?, "电话费" = ?, "精品屋" = ?, "其它收入" = ?
       WHERE "rid" = ?)";

// Reads the whole table, because the dates are texts that reportFigures parses itself; one pass
// then serves the day, month and year sums.
constexpr const char* kAllDays =
    R"(SELECT "日期", "客房", "客房吧", "洗衣费", "棋牌室", "会议室1", "中餐厅", "歌舞厅", "会议室2", "保龄球",
              "大堂吧", "台球室", "棋牌室2", "棋牌酒水吧", "商务中心", "票务中心", "电话费", "精品屋", "其它收入"
       FROM "rbb" ORDER BY "rid")";

constexpr const char* kRoomCount = R"(SELECT COUNT(*) AS "房间数" FROM "kfztk")";

QSqlDatabase revenue(const HotelDb& db)
{
    return db.connection(DbFile::Revenue);
}

// An empty optional means the day has no row yet, which callers must keep apart from a failed
// read.
Result<std::optional<ShownDay>> readDayRow(const HotelDb& db, const QString& day)
{
    return readFirstRow(runSql(revenue(db), kDayRow, {day}), [](RowReader& row) {
        ShownDay shown;
        shown.rid = row.integer("rid");
        shown.dayText = row.text("日期");
        for (int i = 0; i < kTypedCount; ++i)
            shown.typed[i] = row.number(typedColumn(i));
        return shown;
    });
}

void addItems(Items& sums, const Items& row)
{
    for (int i = 0; i < kItemCount; ++i)
        sums[i] += row[i];
}

double sumOf(const Items& items, std::initializer_list<int> indexes)
{
    double sum = 0;
    for (int i : indexes)
        sum += items[i];
    return sum;
}

}  // namespace

const std::array<const char*, kItemCount>& itemColumns()
{
    // subtotalsOf and reportFigures address these by number, with 客房 at 0, so a new or moved
    // column changes what those indexes mean.
    static const std::array<const char*, kItemCount> columns = {
        "客房",   "客房吧", "洗衣费",     "棋牌室",   "会议室1",  "中餐厅", "歌舞厅", "会议室2",  "保龄球",
        "大堂吧", "台球室", "棋牌室2", "棋牌酒水吧", "商务中心", "票务中心", "电话费", "精品屋", "其它收入"};
    return columns;
}

const char* typedColumn(int index)
{
    // Skips 客房 at 0: index 0 gives 客房吧 and index 16 gives 其它收入. The index must lie in 0 to 16.
    return itemColumns()[index + 1];
}

// Begins no transaction of its own, which lets saveShownDay call it inside the one it holds.
Result<RoomIncome> roomIncomeOfDay(const HotelDb& db, const QDate& day)
{
    const QString text = BusinessAudit::dayText(day);
    const auto income = readFirstRow(runSql(db.main(), kRoomIncome, {text}), [](RowReader& row) {
        RoomIncome found;
        found.roomIncome = roundMoney(row.number("收入"));
        found.auditedRows = static_cast<int>(row.integer("条数"));
        return found;
    });
    if (!income.ok())
        return Result<RoomIncome>::failure(income.error);
    RoomIncome result = income.value.value_or(RoomIncome{});

    const auto existing = readDayRow(db, text);
    if (!existing.ok())
        return Result<RoomIncome>::failure(existing.error);
    const SqlResult write = existing.value
                                ? runSql(revenue(db), kSetRoomIncome, {text, result.roomIncome, existing.value->rid})
                                : runSql(revenue(db), kAddDay, {text, result.roomIncome});
    if (!write.ok())
        return Result<RoomIncome>::failure(write.error);

    // Reading back supplies the rid of a row just inserted, along with the typed amounts as they
    // are stored.
    const auto stored = readDayRow(db, text);
    if (!stored.ok())
        return Result<RoomIncome>::failure(stored.error);
    if (!stored.value)
        return Result<RoomIncome>::failure(QStringLiteral("no rbb row for ") + text + QStringLiteral(" after writing it"));
    result.row = *stored.value;
    return {result, QString()};
}

QString saveShownDay(const HotelDb& db, ShownDay& row)
{
    const auto saveInto = [&](qint64 rid) {
        QVariantList values;
        for (double amount : row.typed)
            values << amount;
        values << rid;
        return runSql(revenue(db), kSaveTyped, values);
    };
    // Under the write lock: a row made again and its amounts land together.
    TransactionGuard tx(revenue(db));
    if (!tx.begun())
        return tx.error();
    // The key is kept in a local until the commit, because the row may have to be made again under
    // another rid.
    qint64 rid = row.rid;
    SqlResult saved = saveInto(rid);
    if (saved.ok() && saved.query.numRowsAffected() == 0) {
        // Another program deleted the shown row meanwhile: the day's row is made again as a
        // change of the date makes it, so what was typed is kept rather than lost unseen.
        const QDate day = QDate::fromString(row.dayText, QString::fromLatin1(DateTimeText::kDateFormat));
        const Result<RoomIncome> remade = day.isValid()
                                              ? roomIncomeOfDay(db, day)
                                              : Result<RoomIncome>::failure(QStringLiteral("no day in ") + row.dayText);
        if (!remade.ok())
            return remade.error;
        // The remade row holds the room income but not the typed amounts, so they are written a
        // second time under the new rid.
        rid = remade.value.row.rid;
        saved = saveInto(rid);
    }
    if (!saved.ok())
        return saved.error;
    if (!tx.commit())
        return tx.error();
    // Changed only after the commit has succeeded; a failed save leaves the caller's key as it
    // was.
    row.rid = rid;
    return QString();
}

Subtotals subtotalsOf(const Items& items)
{
    Subtotals s;
    s.rooms = roundMoney(sumOf(items, {0, 1, 2, 3, 4}));
    s.catering = roundMoney(sumOf(items, {5, 6, 7}));
    s.recreation = roundMoney(sumOf(items, {8, 9, 10, 11, 12}));
    // Added from the items and not from the three subtotals, because items 13 to 17 belong to no
    // group.
    s.total = roundMoney(sumOf(items, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    return s;
}

Result<Figures> reportFigures(const HotelDb& db, const QDate& day, int auditedRows)
{
    struct DayItems {
        QDate day;
        Items items{};
    };
    const auto rows = readRows(runSql(revenue(db), kAllDays), [](RowReader& row) {
        DayItems read;
        read.day = QDate::fromString(row.text("日期"), QString::fromLatin1(DateTimeText::kDateFormat));
        for (int i = 0; i < kItemCount; ++i)
            read.items[i] = row.number(itemColumns()[i]);
        return read;
    });
    if (!rows.ok())
        return Result<Figures>::failure(rows.error);
    const auto rooms = queryScalar(db.main(), kRoomCount, "房间数");
    if (!rooms.ok())
        return Result<Figures>::failure(rooms.error);
    const qint64 roomCount = rooms.value.toLongLong();

    Figures figures;
    figures.day = day;
    // Each test narrows the one before, so a row enters the year first, then the month, then the
    // day. For a report on the 15th, a row of the 20th counts in the month and year, and a row of
    // another month counts in the year only.
    for (const DayItems& row : rows.value) {
        // A 日期 written elsewhere that reads as no day is no day of any sum.
        if (!row.day.isValid() || row.day.year() != day.year())
            continue;
        addItems(figures.yearSums, row.items);
        if (row.day.month() != day.month())
            continue;
        addItems(figures.monthSums, row.items);
        if (row.day.day() != day.day())
            continue;
        addItems(figures.daySums, row.items);
        // Rows sharing the day are all summed and counted here, whereas readDayRow takes just the
        // first by rid.
        ++figures.dayRows;
    }
    for (Items* sums : {&figures.daySums, &figures.monthSums, &figures.yearSums})
        for (double& sum : *sums)
            sum = roundMoney(sum);

    // Guards the division. A room income of 900 over 4 audited rows gives an average of 225; with
    // no rows the average stays 0 and a message is due.
    if (auditedRows > 0)
        figures.averageRent = roundHalfEvenToInteger(figures.daySums[0] / auditedRows);
    else
        figures.messages << Text::noAudit;
    if (figures.dayRows == 0)
        figures.messages << Text::noDayRow;
    // Multiplying by 100.0 first keeps the division in floating point: 45 audited rows against 60
    // rooms give 75. The result passes 100 when there are more audited rows than rooms.
    if (roomCount > 0)
        figures.averageOccupancy = roundHalfEvenToInteger(auditedRows * 100.0 / static_cast<double>(roomCount));
    else
        figures.messages << Text::noRooms;
    return {figures, QString()};
}

}  // namespace DailyRevenue
