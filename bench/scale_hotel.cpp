/*
 * Makes synthetic hotels of a given room count and years of history, keeps them for later runs,
 * and hands them to benchmarks either directly or as a copy. A request first looks for a kept
 * hotel in the temporary folder or on the bench server; one that is missing is generated locally,
 * and the server's is copied from the local one. Generation writes room types, past stays, monthly
 * use and then the current house through one Generator, whose stay counter, cash balance and open
 * transaction carry over from step to step. A failed step ends the process, and the finished mark,
 * written last, tells a complete hotel from an interrupted one.
 */
#include "bench/scale_hotel.h"

#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/operator_tag.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/date_time_text.h"
#include "schema/prepared_statement.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

namespace {

// Bump when the generated content changes, so that kept hotels of an older content are not reused.
constexpr int kGeneratorVersion = 2;
constexpr auto kFinishedMark = "generated";

// Exits without unwinding the stack, so callers need no error path. During generation the finished
// mark does not exist yet, and the next run starts over.
[[noreturn]] void fail(const QString& step, const QString& error)
{
    std::fprintf(stderr, "generating the hotel, %s: %s\n", qPrintable(step), qPrintable(error));
    std::exit(1);
}

void must(const Result<int>& written, const char* step)
{
    if (!written.ok())
        fail(QString::fromUtf8(step), written.error);
}

void exec(const QSqlDatabase& db, const QString& sql)
{
    if (const SqlResult r = runSql(db, sql); !r.ok())
        fail(sql, r.error);
}

QString at(const QDate& day, int hour, int minute = 0)
{
    return DateTimeText::format(QDateTime(day, QTime(hour, minute)));
}

// Fills one newly created hotel; the tables must exist already. run() is meant to be called once,
// since the stay numbers, the balance and the row count start from their initial values and are
// not reset.
class Generator {
public:
    Generator(const QSqlDatabase& db, int rooms, int years) : m_db(db), m_rooms(rooms), m_years(years) {}

    void run()
    {
        const QDate today = QDate::fromString(kScaleToday, Qt::ISODate);
        // With 0 years the history starts today, after the last day history() may use, so no past
        // stays are written; monthUse() still writes the current month.
        m_historyStart = today.addYears(-m_years);
        begin();
        roomTypes();
        // Past stays first, so that the stays in the house hold the largest numbers.
        for (int i = 0; i < m_rooms; ++i) {
            history(i, today);
            // Checked between rooms, so a batch can exceed 400,000 rows by what one room adds.
            // Splitting the work keeps a single transaction from holding millions of rows.
            if (m_rows >= 400000)
                commitAndBegin();
        }
        monthUse(today);
        house(today);
        commit();
    }

private:
    void begin()
    {
        m_tx = std::make_unique<TransactionGuard>(m_db);
        if (!m_tx->begun())
            fail(QStringLiteral("begin"), m_tx->error());
    }
    void commit()
    {
        if (!m_tx->commit())
            fail(QStringLiteral("commit"), m_tx->error());
        // Dropping the guard leaves no transaction open; begin() must run before the next insert
        // that is to belong to a batch.
        m_tx.reset();
    }
    void commitAndBegin()
    {
        commit();
        m_rows = 0;
        begin();
    }

    void roomTypes()
    {
        PreparedStatement type(
            m_db,
            R"(INSERT INTO "fjlx" ("房型", "房价", "计费规则", "规则1舍入标准", "规则1计时1", "规则1计费1",
               "规则1计时2", "规则1计费2", "计时舍入标准", "计时1", "计时2", "计时3", "计时4", "计时5",
               "收费1", "收费2", "收费3", "收费4", "收费5") VALUES (?, ?, ?, 15, 2, 50, 4, 80, 15, 2, 4, 6, 8, 12,
               60, 20, 120, 15, 198))");
        for (int t = 0; t < m_types.size(); ++t)
            must(type.run({m_types[t], price(t), t == 1 ? 2 : 1}), "room type");
    }

    // Gives 168, 198 and 228 for types 0, 1 and 2. Callers pass i % 3, the same index they use
    // into m_types, so a room's price matches its type.
    static double price(int type) { return 168.0 + 30 * type; }

    // Back-to-back past stays of one room from the history's start to the day before the
    // current stays: one to three nights, then a night empty 6 times in 7 (70% of the nights).
    void history(int i, const QDate& today)
    {
        const QString room = scaleRoomNumber(i);
        const QString type = m_types[i % 3];
        const double roomPrice = price(i % 3);
        // The seed depends on the room index alone, not on the number of rooms or on other rooms'
        // draws. Adding, removing or reordering a draw below changes all later values of the room,
        // which calls for a new kGeneratorVersion.
        BenchDice dice(quint64(i) + 1);
        QDate day = m_historyStart;
        // Current stays check in one to three days before today. A past stay that would check out
        // on or after this limit is dropped, so the latest past check-out is five days before
        // today and the two never overlap in a room.
        const QDate end = today.addDays(-4);
        while (day < end) {
            const int nights = 1 + dice.below(3);
            const QDate out = day.addDays(nights);
            if (out >= end)
                break;
            // Taken after the limit check, so a dropped stay leaves no gap. Numbers run room by
            // room, so across rooms a larger number does not mean a later stay.
            const qint64 stay = m_nextStay++;
            const bool cash = dice.below(3) != 0;
            const QString payment = cash ? PaymentKind::cash : PaymentKind::creditCard;
            const QString checkIn = at(day, 14, dice.below(60));
            const QString checkOut = at(out, 11, dice.below(60));
            const double fee = roomPrice * nights;
            // Two nights at 198 give a fee of 396 and a deposit of 496. A cash stay books +496 at
            // check-in and -100 at check-out, so the balance grows by exactly the fee.
            const double deposit = fee + 100;
            const QString guest = QStringLiteral("客人%1").arg(stay);
            must(m_record.run({stay, room, type, roomPrice, BillingMode::byDay, double(nights), checkIn, checkOut,
                               guest, payment}),
                 "check-in record");
            must(m_checkOutLine.run({stay, room, guest, type, payment, BillingMode::byDay, roomPrice, fee, fee,
                                     deposit, checkIn, checkOut, QStringLiteral("admin")}),
                 "check-out line");
            // Every 25th stay left an amount on account that was collected and written off later.
            const bool onAccount = stay % 25 == 0;
            // The write-off is dated one day after check-out, and the other documents get NULL
            // there. FindByDocumentNumber rounds its middle target down to a multiple of 25, so
            // changing this spacing means changing that benchmark too.
            must(m_document.run({stay, checkOut, guest, QStringLiteral("admin"), payment, fee, fee,
                                 onAccount ? WriteOffFlag::writtenOff : WriteOffFlag::open,
                                 onAccount ? QVariant(DateTimeText::addSeconds(checkOut, 86400)) : QVariant(),
                                 onAccount ? QVariant(QStringLiteral("admin")) : QVariant()}),
                 "settled document");
            // Counts the three inserts above; cashRow() counts its own.
            m_rows += 3;
            if (cash) {
                cashRow(checkIn, CashCategory::checkInReceipt, deposit, stay);
                cashRow(checkOut, CashCategory::checkOutRefund, -100.0, stay);
            } else if (dice.below(2) == 0) {
                cashRow(checkOut, CashCategory::goodsRetail, 12.0, stay);
            }
            // Check-outs fall between 11:00 and 11:59 and check-ins between 14:00 and 14:59, so a
            // new guest arriving on the day of departure does not overlap the previous one.
            day = out.addDays(dice.below(7) == 0 ? 0 : 1);
        }
    }

    // Chains the rows in insertion order: each starts from the balance the previous one left, for
    // example 0 to 496, then 496 to 396. As rooms are generated one after another, the chain does
    // not follow the rows' times.
    void cashRow(const QString& time, const QString& category, double amount, qint64 stay)
    {
        const double before = m_cash;
        m_cash += amount;
        must(m_cashRow.run({time, category, amount, before, m_cash, QStringLiteral("admin"), stay}), "cash row");
        ++m_rows;
    }

    // A row per room per month from the history's first month to the current one.
    void monthUse(const QDate& today)
    {
        QString columns = QStringLiteral("\"房间号\", \"年月\"");
        QString marks = QStringLiteral("?, ?");
        for (int day = 1; day <= 31; ++day) {
            columns += QStringLiteral(", \"%1\"").arg(day);
            marks += QStringLiteral(", ?");
        }
        PreparedStatement row(m_db, QStringLiteral("INSERT INTO \"fjsyb\" (%1) VALUES (%2)").arg(columns, marks));
        // Starts at the first of the month, so the comparison with today includes the current
        // month. Five years give 61 months, or 30,500 rows for 500 rooms.
        for (QDate month(m_historyStart.year(), m_historyStart.month(), 1); month <= today; month = month.addMonths(1)) {
            const QString key = roomUseMonthKey(month);
            for (int i = 0; i < m_rooms; ++i) {
                // Five years span fewer than 7,919 days, so no two pairs of room and month share a
                // seed. The marks are drawn apart from the stays of history() and do not match
                // them day by day.
                BenchDice dice(quint64(i) * 7919 + quint64(month.toJulianDay()));
                QVariantList values{scaleRoomNumber(i), key};
                // All 31 day columns need a value to match the placeholders; days the month does
                // not have get 0 without a draw, the others 1 in about 7 cases of 10.
                for (int day = 1; day <= 31; ++day)
                    values << (day <= month.daysInMonth() && dice.below(10) < 7 ? 1 : 0);
                must(row.run(values), "month use");
                if (++m_rows >= 400000)
                    commitAndBegin();
            }
        }
    }

    // The rooms and the stays in the house.
    void house(const QDate& today)
    {
        const QByteArray daily = statePictureBytes(StatePicture::DailyRoom);
        const QByteArray hourly = statePictureBytes(StatePicture::HourlyRoom);
        const QByteArray sufficient = statePictureBytes(StatePicture::DepositSufficient);
        const QByteArray normal = statePictureBytes(StatePicture::NormalStay);
        const QByteArray individual = statePictureBytes(StatePicture::IndividualGuest);
        PreparedStatement room(
            m_db, R"(INSERT INTO "kfztk" ("客房号", "房间类型", "房间单价", "钟点房价", "客房代码", "客房状态",
                     "是否查房", "是否预订", "费用不足", "客房图1", "客房图2", "客房图3")
                     VALUES (?, ?, ?, 30, ?, ?, ?, ?, ?, ?, ?, ?))");
        PreparedStatement stay(
            m_db, R"(INSERT INTO "zzkrk" ("业务单编号", "客人姓名", "付款方式", "预收款", "费用不足", "开房时间",
                     "客人图1", "客人图2") VALUES (?, ?, ?, ?, ?, ?, ?, ?))");
        PreparedStatement stayRoom(
            m_db, R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "房间类型", "开房价", "计费方式", "预住时间",
                     "开房时间", "客人姓名", "付款方式", "费用不足") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
        PreparedStatement call(m_db, R"(INSERT INTO "hfzk" ("分机号", "结束时间", "话费") VALUES (?, ?, ?))");
        std::vector<PreparedStatement> lines;
        for (const char* table : {"splsk", "fwlsk", "shlsk"})
            lines.emplace_back(m_db, QStringLiteral(R"(INSERT INTO "%1" ("业务单编号", "房间号", "合计") VALUES (?, ?, ?))")
                                         .arg(QLatin1String(table)));
        const QByteArray none;
        // These three carry over from room to room, so that a stay can take more than one occupied
        // room.
        qint64 stayNumber = 0;
        int roomsLeftInStay = 0;
        int stays = 0;
        for (int i = 0; i < m_rooms; ++i) {
            const QString number = scaleRoomNumber(i);
            // Fixed shares per hundred rooms: slots 0-69 occupied, 70-91 clean, 92-96 being
            // cleaned, 97-99 under repair. 500 rooms give 350, 110, 25 and 15.
            const int slot = i % 100;
            const bool occupied = slot < 70;
            const QString state = occupied ? RoomState::occupied
                                  : slot < 92 ? RoomState::clean
                                  : slot < 97 ? RoomState::cleaning
                                              : RoomState::repair;
            // Seven rooms in each hundred, slots 3, 13 and so on to 63. They check in today
            // between 8:00 and 11:59, while rooms billed by the day came in one to three days ago.
            const bool byHour = occupied && i % 10 == 3;
            must(room.run({number, m_types[i % 3], price(i % 3), QStringLiteral("8") + number, state,
                           occupied && i % 5 == 0 ? Mark::inspected : Mark::none, Mark::none, Mark::no,
                           occupied ? (byHour ? hourly : daily) : none, occupied ? sufficient : none,
                           occupied ? normal : none}),
                 "room");
            if (!occupied)
                continue;
            const QDate day = today.addDays(-1 - i % 3);
            const QString checkIn = byHour ? at(today, 8 + i % 4, i % 60) : at(day, 14, i % 60);
            const QString payment = stays % 3 == 0 ? PaymentKind::creditCard : PaymentKind::cash;
            // A new stay opens once the previous one has its rooms. Every fourth stay takes two,
            // so four stays fill five rooms: 350 occupied rooms hold 280 stays.
            if (roomsLeftInStay == 0) {
                stayNumber = m_nextStay++;
                roomsLeftInStay = stays % 4 == 0 ? 2 : 1;
                must(stay.run({stayNumber, QStringLiteral("客人%1").arg(stayNumber), payment, 300.0 + (stays % 7) * 120,
                               Mark::no, checkIn, sufficient, individual}),
                     "stay");
                ++stays;
            }
            --roomsLeftInStay;
            const double openingPrice = byHour ? 30.0 : price(i % 3);
            const QString mode = byHour ? BillingMode::byHour : BillingMode::byDay;
            must(stayRoom.run({stayNumber, number, m_types[i % 3], openingPrice, mode, 2.0, checkIn,
                               QStringLiteral("客人%1").arg(stayNumber), payment, Mark::no}),
                 "stay room");
            // An open stay has a check-in record too, with a check-out time far in the future, but
            // no check-out line or settled document.
            must(m_record.run({stayNumber, number, m_types[i % 3], openingPrice, mode, 2.0, checkIn,
                               QStringLiteral("2049-12-31 23:59:59"), QStringLiteral("客人%1").arg(stayNumber), payment}),
                 "open check-in record");
            // Calls end 10, 40 and 70 minutes after check-in. The extension is the same "8" plus
            // room number that the room row stores, such as 810003 for room 10003.
            for (int c = 0; c < 3; ++c)
                must(call.run({QStringLiteral("8") + number, DateTimeText::addSeconds(checkIn, 600 + c * 1800), 2.0}),
                     "call");
            // The first table gets three lines per occupied room and the other two one each, five
            // in all.
            for (size_t t = 0; t < lines.size(); ++t)
                for (int k = 0; k < (t == 0 ? 3 : 1); ++k)
                    must(lines[t].run({stayNumber, number, 12.0}), "pending line");
        }
    }

    // Must stay declared before the prepared statements below: members are initialised in
    // declaration order, and their initialisers use it.
    QSqlDatabase m_db;
    int m_rooms;
    int m_years;
    QDate m_historyStart;
    const QStringList m_types{QStringLiteral("标准间"), QStringLiteral("大床房"), QStringLiteral("套房")};
    std::unique_ptr<TransactionGuard> m_tx;
    qint64 m_nextStay = 1;
    // Rows since the last commit, not a total; roomTypes() and house() do not add to it.
    qint64 m_rows = 0;
    double m_cash = 0;
    PreparedStatement m_record{
        m_db, R"(INSERT INTO "rzjl" ("业务单编号", "所开房间号", "房间类型", "开房价", "计费方式", "预住时间",
                 "开房时间", "退房时间", "客人姓名", "付款方式") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"};
    PreparedStatement m_checkOutLine{
        m_db, R"(INSERT INTO "tfzk" ("业务单编号", "房间号", "客人姓名", "房间类型", "付款方式", "计费方式", "开房价",
                 "房费", "应收款", "预收款", "开房时间", "退房时间", "退房操作员")
                 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"};
    PreparedStatement m_document{
        m_db, R"(INSERT INTO "ywdzk" ("业务单编号", "结算时间", "客人姓名", "结算操作员", "付款方式", "应收金额",
                 "实收金额", "挂账核销", "挂账核销时间", "挂账核销操作员") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"};
    PreparedStatement m_cashRow{
        m_db, R"(INSERT INTO "dqxjk" ("时间", "类别", "收支现金数", "原现金数", "当前现金", "操作员", "业务单编号")
                 VALUES (?, ?, ?, ?, ?, ?, ?))"};
};

// The version is part of the name, as in hotel-scale-v2-500-rooms-5-years, so a bump leads to a
// new folder and leaves the old one on disk.
QString keptFolder(int rooms, int years)
{
    return QDir::tempPath() + QStringLiteral("/hotel-scale-v%1-%2-rooms-%3-years").arg(kGeneratorVersion).arg(rooms).arg(years);
}

void generate(const QString& folder, int rooms, int years)
{
    // Clears what an interrupted run left, so that its rows cannot mix with the new ones.
    QDir(folder).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    {
        HotelDb db(folder, HotelDb::uniqueTag(QStringLiteral("scale")));
        if (const SchemaReport report = createHotelDatabases(db, QDateTime::currentDateTime()); !report.ok())
            fail(QStringLiteral("schema"), report.errors.join(QLatin1Char('\n')));
        // No journal while generating: a failed run leaves no finished mark and is made again.
        exec(db.main(), QStringLiteral("PRAGMA journal_mode=OFF"));
        exec(db.main(), QStringLiteral("PRAGMA synchronous=OFF"));
        // A negative size is in KiB, so this is a page cache of 256 MiB.
        exec(db.main(), QStringLiteral("PRAGMA cache_size=-262144"));
        // The temporary Generator and its prepared statements are gone when this statement ends.
        // Its last transaction is committed by then, as SQLite cannot switch to WAL inside one.
        Generator(db.main(), rooms, years).run();
        exec(db.main(), QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    // Written after the block above has destroyed the HotelDb. The file stays empty; its existence
    // is what counts.
    QFile mark(folder + QLatin1Char('/') + QLatin1String(kFinishedMark));
    if (!mark.open(QIODevice::WriteOnly))
        fail(QStringLiteral("finished mark"), mark.errorString());
    std::fprintf(stderr, "generated %d rooms x %d years in %.1f s: %s\n", rooms, years, clock.elapsed() / 1000.0,
                 qPrintable(folder));
}

// As the programs open a hotel at start: what the catalogue adds since the hotel was made
// (an index) is made here.
void openAsAtStart(HotelDb& db)
{
    if (const SchemaReport report = openHotelDatabases(db, QDateTime::currentDateTime()); !report.ok())
        fail(QStringLiteral("open"), report.errors.join(QLatin1Char('\n')));
}

}  // namespace

// Gives 10000 for the first room and 10499 for the 500th; the equal length makes text order match
// numeric order.
QString scaleRoomNumber(int i)
{
    return QString::number(10000 + i);
}

QString scaleHotelFolder(int rooms, int years)
{
    const QString folder = keptFolder(rooms, years);
    if (!QFile::exists(folder + QLatin1Char('/') + QLatin1String(kFinishedMark)))
        generate(folder, rooms, years);
    return folder;
}

QString scaleHotelServerDatabase(int rooms, int years)
{
    const QString name =
        QStringLiteral("hotel_scale_v%1_%2_rooms_%3_years").arg(kGeneratorVersion).arg(rooms).arg(years);
    if (benchServerHas(name))
        return name;
    const QString folder = scaleHotelFolder(rooms, years);
    QElapsedTimer clock;
    clock.start();
    {
        HotelDb from(folder, HotelDb::uniqueTag(QStringLiteral("scale")));
        // Brings the schema up to date before the copy, so the server's database gets the
        // additions as well.
        openAsAtStart(from);
        keepOnServer(from, name);
    }
    std::fprintf(stderr, "copied %d rooms x %d years to the server in %.1f s\n", rooms, years, clock.elapsed() / 1000.0);
    return name;
}

// With files this opens the kept hotel itself, so anything a benchmark writes stays for later
// runs; one that changes data should use copyScaleHotel(). No bench folder is set, as the kept one
// must outlive the run.
BenchDatabase openScaleHotel(int rooms, int years, BenchEngine engine)
{
    if (engine == BenchEngine::Server)
        return openServerHotel(scaleHotelServerDatabase(rooms, years));
    BenchDatabase bench;
    bench.db = std::make_unique<HotelDb>(scaleHotelFolder(rooms, years), HotelDb::uniqueTag(QStringLiteral("bench")));
    openAsAtStart(*bench.db);
    return bench;
}

BenchDatabase copyScaleHotel(int rooms, int years, BenchEngine engine)
{
    if (engine == BenchEngine::Server)
        return openServerHotel(std::make_unique<BenchServerDatabase>(scaleHotelServerDatabase(rooms, years)));
    const QString from = scaleHotelFolder(rooms, years);
    BenchDatabase bench;
    bench.dir = makeBenchFolder();
    const QDir source(from);
    // Takes the database files alone; the finished mark stays with the kept hotel.
    for (const QString& name : source.entryList({QStringLiteral("*.db")}, QDir::Files))
        if (!QFile::copy(source.filePath(name), bench.dir->filePath(name)))
            fail(QStringLiteral("copy"), name);
    bench.db = std::make_unique<HotelDb>(bench.dir->path(), HotelDb::uniqueTag(QStringLiteral("bench")));
    openAsAtStart(*bench.db);
    return bench;
}
