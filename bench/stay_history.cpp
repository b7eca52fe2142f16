/*
 * Writes five years of a 400-room hotel, ending yesterday, and keeps the result for the life of
 * the process. keptStayHistory has the SQLite hotel made at its first call and, when the server is
 * asked for, copies it there. Writer goes through the days in order and lets every free room,
 * writing all rows of a stay at its check-in day, then the day's desk sales and restaurant bills.
 * The rows share a running transaction, one cash balance and a map of used days, which can be
 * written only after the last day.
 */
#include "bench/stay_history.h"

#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/operator_tag.h"
#include "schema/date_time_text.h"
#include "schema/prepared_statement.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kRooms = 400;
constexpr int kYears = 5;
constexpr qint64 kFirstNumber = 10000;
// Checked after the rows are written, so a transaction may run slightly past it.
constexpr qint64 kRowsPerTransaction = 400000;
constexpr double kHourPrice = 30;
const QString kOperator = QStringLiteral("admin   ");

// Ends the process, so the writers need no error path of their own. std::exit does not destroy
// local objects, so an open transaction is neither committed nor rolled back by its guard here.
[[noreturn]] void fail(const QString& step, const QString& error)
{
    std::fprintf(stderr, "writing the stay history, %s: %s\n", qPrintable(step), qPrintable(error));
    std::exit(1);
}

void must(const Result<int>& written, const char* step)
{
    if (!written.ok())
        fail(QString::fromUtf8(step), written.error);
}

void exec(const QSqlDatabase& db, const char* sql)
{
    if (const SqlResult r = runSql(db, sql); !r.ok())
        fail(QString::fromUtf8(sql), r.error);
}

QString at(const QDate& day, int hour, int minute, int second = 0)
{
    return DateTimeText::format(QDateTime(day, QTime(hour, minute, second)));
}

// The values are bound by position: the order of the marks here and of the list given to run in
// write() must be changed together. This holds for all the statements below.
constexpr auto kRecord =
    R"(INSERT INTO "rzjl" ("业务单编号", "所开房间号", "房间类型", "开房价", "计费方式", "预住时间",
                          "开房时间", "退房时间", "客人姓名", "付款方式", "打印位置", "预收款", "合计预收款")
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?))";
// The change mark is the literal 否, which fits because write() binds the same units and fee as
// charged and as computed by the system.
constexpr auto kCheckOut =
    R"(INSERT INTO "tfzk" ("业务单编号", "房间号", "客人姓名", "房间类型", "付款方式", "计费方式", "开房价",
                          "在住时间", "房费", "房间消费商品价", "电话费", "应收款", "预收款", "开房时间",
                          "退房时间", "退房操作员", "系统计时", "系统房费", "费用改动", "入住天数", "打印位置")
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '否', ?, 1))";
constexpr auto kDocument =
    R"(INSERT INTO "ywdzk" ("业务单编号", "结算时间", "客人姓名", "结算操作员", "付款方式", "应收金额",
                           "实收金额", "合计预收款") VALUES (?, ?, ?, ?, ?, ?, ?, ?))";
constexpr auto kGoodsLine =
    R"(INSERT INTO "spxfzk" ("业务单编号", "消费房间号", "商品名称", "所属部门", "商品类别", "消费价格", "数量",
                            "消费金额", "消费日期") VALUES (?, ?, ?, '客房部', '饮料', ?, ?, ?, ?))";
constexpr auto kCashRow =
    R"(INSERT INTO "dqxjk" ("时间", "类别", "收支现金数", "原现金数", "当前现金", "操作员", "业务单编号")
       VALUES (?, ?, ?, ?, ?, ?, ?))";
// Compensation and service are written as 0, so the total bound by auditRow is room fee, goods and
// phone.
constexpr auto kAuditRow =
    R"(INSERT INTO "ywk" ("业务单编号", "房间号", "房间类型", "计费方式", "客人姓名", "付款方式", "入住时间",
                         "退房时间", "房费", "商品费", "电话费", "赔偿费", "服务费", "合计金额", "审核日期")
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?))";

// Goes into the same table as the goods lines of the stays, but with an empty room number and the
// desk as department.
constexpr auto kDeskSale =
    R"(INSERT INTO "spxfzk" ("业务单编号", "消费房间号", "商品名称", "所属部门", "商品类别", "消费价格", "数量",
                            "消费金额", "消费日期") VALUES (?, '', ?, '前台', '饮料', ?, ?, ?, ?))";
constexpr auto kCateringBill =
    R"(INSERT INTO "cyyyk" ("结账时间", "消费金额", "实收金额", "营业收入", "签单金额", "挂账金额", "客房客人记账金额")
       VALUES (?, ?, ?, ?, ?, ?, ?))";

const QStringList kGoods{QStringLiteral("矿泉水"), QStringLiteral("可乐"), QStringLiteral("方便面"),
                         QStringLiteral("啤酒"), QStringLiteral("香烟")};

// One stay of one room; an hourly stay leaves on its day.
struct Stay {
    int room = 0;
    QDate in;
    int nights = 0;  // 0: hourly
    int hours = 0;
    bool inHouse = false;
};

// Serves for one call of run(): the balance, the stay numbers and the marks go on from where they
// stand and are never reset.
class Writer {
public:
    Writer(const QSqlDatabase& db, const QDate& yesterday) : m_db(db), m_last(yesterday)
    {
        m_history.lastDay = yesterday;
        // The span includes both ends: with 2024-03-11 as the last day it starts on 2019-03-12.
        m_history.firstDay = yesterday.addYears(-kYears).addDays(1);
    }

    StayHistory run()
    {
        begin();
        // The day on which a room can next be let. The main loop lets a room only when this equals
        // the current day, so it must never be set to a day already passed.
        std::vector<QDate> nextFree(kRooms);
        std::vector<BenchDice> dice;
        for (int i = 0; i < kRooms; ++i) {
            // Each room has dice with its own seed, so its stays do not depend on how many draws
            // the other rooms make.
            dice.emplace_back(quint64(i) + 101);
            nextFree[size_t(i)] = m_history.firstDay.addDays(dice.back().below(3));
        }
        // Drawn with equal chance, which makes 13 / 6, or about 2.2 nights, on average.
        const int nightsOf[] = {1, 1, 2, 2, 3, 4};
        // Dice of their own: the stays keep their rows.
        BenchDice daily(97);
        // Going by day outside and by room inside makes the stay numbers rise with the check-in
        // day.
        for (QDate day = m_history.firstDay; day <= m_last; day = day.addDays(1)) {
            for (int i = 0; i < kRooms; ++i) {
                if (nextFree[size_t(i)] != day)
                    continue;
                BenchDice& d = dice[size_t(i)];
                Stay stay{i, day};
                // One stay in twelve is hourly, for two to four hours, and blocks the room for
                // that day only.
                if (d.below(12) == 0) {
                    stay.hours = 2 + d.below(3);
                    nextFree[size_t(i)] = day.addDays(1);
                } else {
                    stay.nights = nightsOf[d.below(6)];
                    // In house means leaving after the last day. With 11 March as the last day,
                    // two nights from 10 March are still open, while one night ends on the 11th
                    // and is checked out.
                    stay.inHouse = day.addDays(stay.nights) > m_last;
                    // Empty nights after a stay: 22 % to 83 % of the stays by room, 60 % to 85 % let.
                    const int gapPercent = 22 + (i * 37) % 62;
                    // A null date never equals a day of the loop, so a room still occupied is not
                    // let again. Otherwise the room is free on the day of departure, or one or two
                    // days later if the gap is drawn.
                    nextFree[size_t(i)] = stay.inHouse ? QDate()
                                          : day.addDays(stay.nights + (d.below(100) < gapPercent ? 1 + d.below(2) : 0));
                }
                write(stay, d);
            }
            deskAndCatering(day, daily);
        }
        // Only now are the marks of all months complete. These rows go into the last transaction,
        // which the commit below closes.
        roomUse();
        commit();
        return m_history;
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
        m_tx.reset();
    }
    // Called after rows are written, with their number. At the limit it commits and begins anew,
    // so a transaction is open whenever the next row comes; run() commits the remainder.
    void counted(qint64 rows)
    {
        m_rows += rows;
        if (m_rows >= kRowsPerTransaction) {
            commit();
            m_rows = 0;
            begin();
        }
    }

    // Forty rooms to a hundred: room 0 is 1100, room 45 is 1205 and room 399 is 2039.
    static QString roomNumber(int i) { return QString::number(1000 + (i / 40 + 1) * 100 + i % 40); }
    static QString roomType(int i) { return i % 3 == 0 ? QStringLiteral("标准间") : i % 3 == 1 ? QStringLiteral("大床房") : QStringLiteral("套房"); }
    // Uses the same remainder as roomType, so each type has one price: 168, 198 or 228.
    static double dayPrice(int i) { return 168.0 + 30 * (i % 3); }

    // Writes a whole stay at once, later days included. The draws come from the room's dice, so
    // adding, dropping or moving one changes every later stay of that room.
    void write(const Stay& stay, BenchDice& d)
    {
        const qint64 number = kFirstNumber + m_stays++;
        const QString room = roomNumber(stay.room);
        const QString type = roomType(stay.room);
        const bool hourly = stay.nights == 0;
        const QString mode = hourly ? BillingMode::byHour : BillingMode::byDay;
        const double price = hourly ? kHourPrice : dayPrice(stay.room);
        const bool cash = d.below(3) != 0;
        const QString payment = cash ? PaymentKind::cash : PaymentKind::creditCard;
        const QString guest = QStringLiteral("客人%1").arg(number);
        // Day guests arrive from 14:00 and leave between 11:00 and 12:00, so a day stay can start
        // on the day the last one ended.
        const QString checkIn = hourly ? at(stay.in, 9 + d.below(3), d.below(60)) : at(stay.in, 14, d.below(60), d.below(60));
        // A guest in house has the open end time for a check-out. An hourly guest leaves up to ten
        // minutes before the hours are over.
        const QString checkOut = stay.inHouse ? DateTimeText::kOpenEndTime
                                 : hourly    ? DateTimeText::addSeconds(checkIn, stay.hours * 3600 - d.below(600))
                                             : at(stay.in.addDays(stay.nights), 11, d.below(60), d.below(60));
        const double units = hourly ? stay.hours : stay.nights;
        const double fee = price * units;
        // Always 200 above the room fee, so two nights at 168 take a deposit of 536.
        const double deposit = fee + 200;
        must(m_record.run({number, room, type, price, mode, units, checkIn, checkOut, guest, payment, deposit, deposit}),
             "check-in record");
        counted(1);
        if (cash)
            cashRow(checkIn, CashCategory::checkInReceipt, deposit, number);
        // An open stay has audit rows up to the last day but no goods, check-out row, document or
        // refund, hence the early return.
        if (stay.inHouse) {
            for (QDate day = stay.in; day <= m_last; day = day.addDays(1))
                auditRow(number, stay, mode, guest, payment, checkIn, checkOut, day, price, 0, 0);
            return;
        }
        double goods = 0;
        const int lines = d.below(9);
        for (int k = 0; k < lines; ++k) {
            const double linePrice = 5.0 + d.below(6) * 5;
            const int quantity = 1 + d.below(3);
            goods += linePrice * quantity;
            // The first line comes 30 minutes after check-in and the others ten minutes apart. The
            // eighth, at 100 minutes, still falls before the end of the shortest hourly stay,
            // which lasts just over 110.
            must(m_goodsLine.run({number, room, kGoods[d.below(int(kGoods.size()))], linePrice, quantity,
                                  linePrice * quantity, DateTimeText::addSeconds(checkIn, 1800 + k * 600)}),
                 "goods line");
        }
        m_history.goodsLines += lines;
        const double phone = d.below(4) == 0 ? 2.0 * (1 + d.below(5)) : 0.0;
        const double due = fee + goods + phone;
        // The check-out row is one to five seconds earlier than its document, so the two times are
        // close but not equal.
        const QString settled = DateTimeText::addSeconds(checkOut, -(1 + d.below(5)));
        must(m_checkOut.run({number, room, guest, type, payment, mode, price, units, fee, goods, phone, due, deposit,
                             checkIn, settled, kOperator, units, fee, units}),
             "check-out row");
        must(m_document.run({number, checkOut, guest, kOperator, payment, due, due, deposit}), "document");
        // The goods lines, the check-out row and the document; cashRow and auditRow count their
        // own.
        counted(lines + 2);
        ++m_history.checkOuts;
        // Negative when money goes back: with goods of 30 and no phone it is 30 - 200 = -170.
        // Deposit and refund together leave exactly the amount due in the cash.
        if (cash)
            cashRow(checkOut, CashCategory::checkOutRefund, due - deposit, number);
        // The audited days: each night's day at the day price, the last with the charges; an
        // hourly stay on its day with its whole fee.
        const int days = hourly ? 1 : stay.nights;
        for (int k = 0; k < days; ++k) {
            const bool last = k == days - 1;
            auditRow(number, stay, mode, guest, payment, checkIn, checkOut, stay.in.addDays(k), hourly ? fee : price,
                     last ? goods : 0, last ? phone : 0);
        }
    }

    // The desk's retail and the restaurant's bills of one day, spread over its opening hours.
    void deskAndCatering(const QDate& day, BenchDice& d)
    {
        const int sales = 20 + d.below(41);
        for (int k = 0; k < sales; ++k) {
            const double price = 5.0 + d.below(6) * 5;
            const int quantity = 1 + d.below(3);
            must(m_deskSale.run({FixedDocumentNumber::deskGoodsSale, kGoods[d.below(int(kGoods.size()))], price,
                                 quantity, price * quantity, at(day, 7 + d.below(16), d.below(60), d.below(60))}),
                 "desk sale");
        }
        const int bills = 30 + d.below(51);
        for (int k = 0; k < bills; ++k) {
            const double consumed = 50.0 + d.below(40) * 25;
            const double takings = consumed - d.below(3) * 5;
            // One bill in ten is signed for in full, which leaves 0 as the amount received.
            const double signedBill = d.below(10) == 0 ? takings : 0;
            // Taken from what is left after signing, so a signed bill is never charged to a room
            // as well.
            const double roomCharged = d.below(8) == 0 ? takings - signedBill : 0;
            must(m_cateringBill.run({at(day, 11 + d.below(11), d.below(60), d.below(60)), consumed,
                                     takings - signedBill, takings, signedBill, 0.0, roomCharged}),
                 "catering bill");
        }
        m_history.deskSales += sales;
        m_history.cateringBills += bills;
        counted(sales + bills);
    }

    void auditRow(qint64 number, const Stay& stay, const QString& mode, const QString& guest, const QString& payment,
                  const QString& checkIn, const QString& checkOut, const QDate& day, double roomFee, double goods,
                  double phone)
    {
        must(m_auditRow.run({number, roomNumber(stay.room), roomType(stay.room), mode, guest, payment, checkIn,
                             checkOut, roomFee, goods, phone, roomFee + goods + phone,
                             day.toString(QStringLiteral("yyyy-MM-dd"))}),
             "audit row");
        // Day 1 is bit 0 and day 31 is bit 30, so a month fits into 32 bits. Or-ing adds a day
        // without losing those already marked.
        m_marks[{stay.room, roomUseMonthKey(day)}] |= 1u << (day.day() - 1);
        ++m_history.auditRows;
        counted(1);
    }

    // Each row's former cash is the current cash of the row written before it, so the chain
    // follows the order of writing. Every change of the balance has to pass through here.
    void cashRow(const QString& time, const QString& category, double amount, qint64 number)
    {
        const double before = m_cash;
        m_cash += amount;
        must(m_cashRow.run({time, category, amount, before, m_cash, kOperator, number}), "cash row");
        counted(1);
    }

    // Writes one row for each room and month that has a marked day, with the 31 day columns named
    // by their numbers. Days that a shorter month lacks stay 0.
    void roomUse()
    {
        QString columns = QStringLiteral("\"房间号\", \"年月\"");
        QString marks = QStringLiteral("?, ?");
        for (int day = 1; day <= 31; ++day) {
            columns += QStringLiteral(", \"%1\"").arg(day);
            marks += QStringLiteral(", ?");
        }
        PreparedStatement row(m_db, QStringLiteral("INSERT INTO \"fjsyb\" (%1) VALUES (%2)").arg(columns, marks));
        for (const auto& [key, bits] : m_marks) {
            QVariantList values{roomNumber(key.first), key.second};
            for (int day = 0; day < 31; ++day)
                values << int((bits >> day) & 1u);
            must(row.run(values), "room use");
        }
    }

    QSqlDatabase m_db;
    QDate m_last;
    StayHistory m_history;
    std::unique_ptr<TransactionGuard> m_tx;
    qint64 m_rows = 0;
    qint64 m_stays = 0;
    double m_cash = 0;
    std::map<std::pair<int, QString>, quint32> m_marks;
    // Members are initialised in the order of their declaration, so the statements must stay below
    // m_db, which they are prepared on.
    PreparedStatement m_record{m_db, kRecord};
    PreparedStatement m_checkOut{m_db, kCheckOut};
    PreparedStatement m_document{m_db, kDocument};
    PreparedStatement m_goodsLine{m_db, kGoodsLine};
    PreparedStatement m_cashRow{m_db, kCashRow};
    PreparedStatement m_auditRow{m_db, kAuditRow};
    PreparedStatement m_deskSale{m_db, kDeskSale};
    PreparedStatement m_cateringBill{m_db, kCateringBill};
};

}  // namespace

StayHistory writeStayHistory(HotelDb& db)
{
    QElapsedTimer clock;
    clock.start();
    const QSqlDatabase main = db.main();
    // Written fast; the project's settings again afterwards.
    exec(main, "PRAGMA synchronous=OFF");
    // A negative size counts in KiB: 256 MiB while writing, 64 MiB afterwards.
    exec(main, "PRAGMA cache_size=-262144");
    // The writer is a temporary: it and its prepared statements are gone at the end of this line,
    // before the checkpoint runs. The history ends yesterday by the real calendar, so its dates
    // move with the day of the run.
    const StayHistory history = Writer(main, QDate::currentDate().addDays(-1)).run();
    // Moves the write-ahead log into the database file and cuts the log to zero length, so that
    // the benchmarks do not start with a log of five years of rows.
    exec(main, "PRAGMA wal_checkpoint(TRUNCATE)");
    exec(main, "PRAGMA synchronous=FULL");
    exec(main, "PRAGMA cache_size=-65536");
    std::fprintf(stderr,
                 "stay history %s .. %s: %lld check-outs, %lld goods lines, %lld audit rows, %lld desk sales, %lld "
                 "catering bills in %.1f s\n",
                 qPrintable(history.firstDay.toString(Qt::ISODate)), qPrintable(history.lastDay.toString(Qt::ISODate)),
                 history.checkOuts, history.goodsLines, history.auditRows, history.deskSales, history.cateringBills,
                 clock.elapsed() / 1000.0);
    return history;
}

// The hotels are static locals, so each is made once, at the first call that needs it, and all
// callers share the returned object. Whatever one benchmark writes, the next one sees.
KeptStayHistory& keptStayHistory(BenchEngine engine)
{
    static KeptStayHistory kept = [] {
        KeptStayHistory made{makeBenchDatabase(false), {}};
        made.rows = writeStayHistory(*made.bench.db);
        return made;
    }();
    if (engine == BenchEngine::Sqlite)
        return kept;
    // Reached only for the server. The SQLite hotel has been built by then in any case, as the
    // name, the rows and the copy all come from it.
    static KeptStayHistory onServer = [] {
        // The last day is part of the name, as in hotel_stay_history_20240311, so a copy made on
        // another day is not taken for today's.
        const QString name = QStringLiteral("hotel_stay_history_%1").arg(kept.rows.lastDay.toString(QStringLiteral("yyyyMMdd")));
        if (!benchServerHas(name)) {
            QElapsedTimer clock;
            clock.start();
            keepOnServer(*kept.bench.db, name);
            std::fprintf(stderr, "stay history copied to the server in %.1f s\n", clock.elapsed() / 1000.0);
        }
        return KeptStayHistory{openServerHotel(name), kept.rows};
    }();
    return onServer;
}
