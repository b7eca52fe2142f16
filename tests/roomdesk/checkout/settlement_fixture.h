/*
 * Plays the desk's part around settleStay. addStay writes the stay, listRoom puts a room on the
 * tflsk list, request turns the running tallies into a SettlementRequest, and settle runs it. That
 * order matters: listRoom reads the room row and the pending lines from the database, so both must
 * be there first, and request looks only at the tallies that addStay and listRoom have kept. To
 * settle the rest of a stay after a first step, reloadDesk clears the tallies and reads rooms and
 * deposit again.
 */
#pragma once
// A sample hotel with a stay in house as the check-in leaves it (stay row, room rows, check-in
// records, a guest), the check-out list filled as the desk fills it, and the request the desk
// would hand over, for the settlement's tests.

#include "platform/desk_clock.h"
#include "platform/text_format.h"
#include "roomdesk/checkout/settlement.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/pending_totals.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"

#include <gtest/gtest.h>

// The trailing blanks are part of the name. It differs from the check-in operator below, so a test
// can tell which of the two a row has recorded.
inline const QString kSettlingOperator = QStringLiteral("王丽    ");
inline const QString kCheckedInBy = QStringLiteral("李明    ");

struct StayRoomPlan {
    const char* room = "201";
    const char* type = "标准间";
    double price = 168;
    const char* mode = "天";
    const char* checkIn = "2024-03-01 14:00:00";
    double plannedStay = 1;
};

// What a test varies about a stay; the guest's own details are fixed in addStay.
struct StayPlan {
    QString paymentKind = PaymentKind::cash;
    double deposit = 500;
    // Only a negative value means "same as the deposit", so 0 is a real total. Deposit 500 with -1
    // gives 500; deposit 664 with 1000 gives 1000.
    double totalDeposit = -1;  // 合计预收款 of the records; the deposit when negative
    QString memberCard;
    QString signingUnit;
    QString creditCard;
    QString groupName = QStringLiteral("  ");
    // The order counts: the first room gets print place 1 and becomes the request's current room.
    std::vector<StayRoomPlan> rooms{StayRoomPlan{}};
};

// Also notes whether a box was shown while a transaction was open.
class WatchingMessages : public RecordingMessageService {
public:
    // A QSqlDatabase copy refers to the same connection, so the check below concerns the
    // connection the settlement works on.
    explicit WatchingMessages(QSqlDatabase db) : m_db(std::move(db)) {}
    void info(const QString& text) override
    {
        // Once true the flag stays true, so a test can check it after the settlement, however many
        // boxes followed.
        shownInTransaction = shownInTransaction || TransactionGuard::isOpen(m_db);
        RecordingMessageService::info(text);
    }
    Answer question(const QString& text) override
    {
        // Noted before the answer is given, while the caller is still waiting in the state in
        // which it asked.
        shownInTransaction = shownInTransaction || TransactionGuard::isOpen(m_db);
        return RecordingMessageService::question(text);
    }
    bool shownInTransaction = false;

private:
    QSqlDatabase m_db;
};

class SettlementTest : public ::testing::Test {
public:
    // request and reloadDesk always use this number; the stay argument of addStay and listRoom is
    // for rows of other stays.
    static constexpr qint64 kStay = 10001;

    QSqlDatabase db() const { return hotel.main(); }

    void insert(const char* table, const ColumnValues& values)
    {
        // The table name is read as Latin-1, so it has to be plain ASCII, unlike the column names.
        const SqlResult r = insertRow(db(), DbFile::Main, QString::fromLatin1(table), values);
        ASSERT_TRUE(r.ok()) << table << ": " << r.error.toStdString();
    }

    // The stay as the check-in writes it; every room row and record carries the deposit.
    void addStay(const StayPlan& plan, qint64 stay = kStay)
    {
        const double total = plan.totalDeposit < 0 ? plan.deposit : plan.totalDeposit;
        // The bank is filled in only together with a credit card number and is empty otherwise.
        ColumnValues payment{{QStringLiteral("付款方式"), plan.paymentKind},
                             {QStringLiteral("预收款"), plan.deposit},
                             {QStringLiteral("签单单位"), plan.signingUnit},
                             {QStringLiteral("会员卡号"), plan.memberCard},
                             {QStringLiteral("信用卡号"), plan.creditCard},
                             {QStringLiteral("开户银行"), plan.creditCard.isEmpty() ? QString() : QStringLiteral("工商银行")}};
        ColumnValues guest{{QStringLiteral("客人姓名"), QStringLiteral("张三")},
                           {QStringLiteral("证件类型"), QStringLiteral("身份证")},
                           {QStringLiteral("证件号码"), QStringLiteral("11010519491231002X")},
                           {QStringLiteral("性别"), QStringLiteral("男")},
                           {QStringLiteral("国籍"), QStringLiteral("浙江省杭州市西湖区")},
                           {QStringLiteral("地址"), QStringLiteral("杭州市西湖路1号")},
                           {QStringLiteral("团队名称"), plan.groupName}};
        // The total deposit goes to the stay and to each record but not among the room columns,
        // whereas the deposit is in the shared columns.
        StaySeed seed{.number = stay,
                      .shared = withColumns(guest, payment),
                      .stay = ColumnValues{{QStringLiteral("合计预收款"), total}},
                      .guests = {{{QStringLiteral("姓名"), QStringLiteral("张三")},
                                  {QStringLiteral("团队名称"), plan.groupName},
                                  {QStringLiteral("入住时间"), QStringLiteral("2024-03-01 14:00:00")}}}};
        // Raised before use, so the places run 1, 2, 3.
        int place = 0;
        for (const StayRoomPlan& room : plan.rooms) {
            seed.rooms.push_back({.room = QString::fromUtf8(room.room),
                                  .columns = {{QStringLiteral("房间类型"), QString::fromUtf8(room.type)},
                                              {QStringLiteral("开房价"), room.price},
                                              {QStringLiteral("计费方式"), QString::fromUtf8(room.mode)},
                                              {QStringLiteral("开房时间"), QString::fromUtf8(room.checkIn)},
                                              {QStringLiteral("预住时间"), room.plannedStay},
                                              {QStringLiteral("开房操作员"), kCheckedInBy}},
                                  .record = ColumnValues{{QStringLiteral("合计预收款"), total},
                                                         {QStringLiteral("打印位置"), ++place}}});
            // Appends, so the rooms of a second addStay are counted by request as well, while
            // deposit below is replaced by the later plan's.
            stayRooms << QString::fromUtf8(room.room);
        }
        seedStay(db(), seed);
        deposit = plan.deposit;
    }

    // The desk's add: the room's row on the list with its figures at this moment; its rid.
    qint64 listRoom(const QString& room, double fee, double phone = 0, qint64 stay = kStay)
    {
        // Takes fee and phone from the caller and the rest from the room row and its pending
        // lines, then adds the result to the tallies.
        const auto stayRoom = rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "krrzk"
                                             WHERE "业务单编号" = ? AND "所开房间号" = ?)"), {stay, room});
        // EXPECT with an early return of 0, because ASSERT does not compile in a function with a
        // return value.
        EXPECT_EQ(stayRoom.size(), 1u) << room.toStdString();
        if (stayRoom.empty())
            return 0;
        const QVariantMap& r = stayRoom.front();
        // A snapshot: a line added after this call is in the database but neither in the
        // receivable nor in shownCharges, which is how a test makes the list out of date.
        const PendingTotals pending = pendingTotalsOfRoom(db(), room).value;
        // With fee 168, pending goods 10 and damages 60 this is 168 + (10 + (0 + (0 + 60))) = 238.
        const double receivable = fee + (pending.goods + (pending.services + (phone + pending.damages)));
        // Guest, payment and price come from the stay's room row, so they match what addStay
        // wrote. The time stayed is 1 whatever the fee, and the check-out time is listedAt, not
        // the clock's.
        const SqlResult added = insertRow(db(), DbFile::Main, QStringLiteral("tflsk"),
            {{QStringLiteral("业务单编号"), stay},
             {QStringLiteral("房间号"), room},
             {QStringLiteral("客人姓名"), r.value(QStringLiteral("客人姓名"))},
             {QStringLiteral("开房操作员"), r.value(QStringLiteral("开房操作员"))},
             {QStringLiteral("房间类型"), r.value(QStringLiteral("房间类型"))},
             {QStringLiteral("付款方式"), r.value(QStringLiteral("付款方式"))},
             {QStringLiteral("计费方式"), r.value(QStringLiteral("计费方式"))},
             {QStringLiteral("备注"), QStringLiteral("备注")},
             {QStringLiteral("开房价"), r.value(QStringLiteral("开房价"))},
             {QStringLiteral("在住时间"), 1.0},
             {QStringLiteral("房费"), fee},
             {QStringLiteral("房间消费商品价"), pending.goods},
             {QStringLiteral("服务费"), pending.services},
             {QStringLiteral("电话费"), phone},
             {QStringLiteral("房间设施损坏赔偿"), pending.damages},
             {QStringLiteral("应收款"), receivable},
             {QStringLiteral("预收款"), r.value(QStringLiteral("预收款"))},
             {QStringLiteral("预住时间"), r.value(QStringLiteral("预住时间"))},
             {QStringLiteral("开房时间"), r.value(QStringLiteral("开房时间"))},
             {QStringLiteral("退房时间"), DateTimeText::format(listedAt)}});
        EXPECT_TRUE(added.ok()) << added.error.toStdString();
        listRows.push_back(added.query.lastInsertId().toLongLong());
        // The phone charge is not among the shown charges, though it is part of the receivable.
        shownCharges.push_back({room, pending.goods, pending.services, pending.damages});
        receivableSum += receivable;
        return listRows.back();
    }

    // The desk opened again on the stay: the list emptied, the rooms and D read afresh.
    void reloadDesk()
    {
        // Empties the whole list, whatever stay its rows belong to.
        execOrFail(db(), QStringLiteral(R"(DELETE FROM "tflsk")"));
        stayRooms.clear();
        // Rooms come back in rid order. The deposit ends up as the last room's, and with no room
        // left it keeps its former value.
        for (const QVariantMap& room : rowsOrFail(db(), QStringLiteral(R"(SELECT "所开房间号", "预收款" FROM "krrzk"
                                                       WHERE "业务单编号" = ? ORDER BY "rid")"), {kStay})) {
            stayRooms << room.value(QStringLiteral("所开房间号")).toString();
            deposit = room.value(QStringLiteral("预收款")).toDouble();
        }
        // These ids point to rows that have just been deleted, so they must go along with the
        // sums.
        listRows.clear();
        shownCharges.clear();
        receivableSum = 0;
    }

    // What the desk hands over: both panels count the loaded rooms and the list.
    SettlementRequest request() const
    {
        SettlementRequest r;
        r.stayNumber = kStay;
        r.depositText = numberText(deposit);
        r.receivableText = numberText(receivableSum);
        // m counts the rooms loaded and n the rooms listed; equal counts mean that the whole stay
        // is being settled.
        const int m = int(stayRooms.size());
        const int n = int(listRows.size());
        // The cash panel is the one chosen by default; the returned request is a copy, so a test
        // can change it before passing it to settle.
        r.cashPanel = {true, m, n};
        r.signedPanel = {false, m, n};
        const bool whole = m == n;
        // The first flags of the two boxes below exclude each other. All rooms listed with 168
        // against a deposit of 500 sets it for badDebt, 600 against 500 for onAccount, and a
        // partly listed stay for neither.
        const bool refund = notAboveAmount(receivableSum, deposit);
        r.onAccount = {whole && !refund, false};
        r.badDebt = {whole && refund, false};
        r.currentRoom = stayRooms.isEmpty() ? QString() : stayRooms.front();
        r.stayRooms = stayRooms;
        r.listRows = listRows;
        r.shownCharges = shownCharges;
        return r;
    }

    SettlementResult settle(const SettlementRequest& r)
    {
        // Has to be queued before the call, since the question is asked and answered inside
        // settleStay.
        messages.answerNext(MessageService::Yes);
        return settleStay(db(), r, {deskClock, clock, kSettlingOperator, messages});
    }
    // Builds the request afresh, so it reflects all rooms listed up to now.
    SettlementResult settle() { return settle(request()); }

    void addCard(const QString& number, const QString& kind, double balance, double points = 0)
    {
        insert("hyzl", {{QStringLiteral("会员卡号"), number},
                        {QStringLiteral("性质"), kind},
                        {QStringLiteral("储值金额"), balance},
                        {QStringLiteral("积分"), points}});
    }

    // Cash on hand before the settlement.
    void openCashBook(double balance)
    {
        // Goes through the cash book's own append instead of a raw insert, stamped with the
        // clock's current time.
        ASSERT_TRUE(appendCashEntry(db(), CashCategory::cashAdjustment, balance, kSettlingOperator, clock.now()).ok());
    }

    std::vector<QVariantMap> rows(const QString& sql, const QVariantList& values = {}) const
    {
        return rowsOrFail(db(), sql, values);
    }
    qint64 count(const char* table) const
    {
        // A table name cannot be bound as a value, hence the text replacement. Rows of all stays
        // are counted, so a test compares with what the sample hotel already holds.
        const QString sql = QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QLatin1String(table));
        return scalarOrFail(db(), sql).toLongLong();
    }
    QString roomState(const QString& room) const
    {
        return scalarOrFail(db(), QStringLiteral(R"(SELECT "客房状态" FROM "kfztk" WHERE "客房号" = ?)"), {room}).toString();
    }

    // Compares as text, so 500 and 500.0 are equal. A null, or a column that the row does not
    // have, reads as empty text and equals an expected "".
    static void expectColumns(const QVariantMap& row, const std::vector<std::pair<const char*, QVariant>>& expected)
    {
        for (const auto& [column, value] : expected)
            EXPECT_EQ(row.value(QString::fromUtf8(column)).toString(), value.toString()) << column;
    }

    // Must stay ahead of messages, which is built from its connection.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    // Three different times, desk 10:58, listing 10:59 and system 11:00, let a test tell which of
    // them a stored time was taken from.
    FakeSystemClock clock{QStringLiteral("2024-03-02 11:00:00")};
    DeskClock deskClock{*DateTimeText::parse(QStringLiteral("2024-03-02 10:58:00"))};
    QDateTime listedAt = *DateTimeText::parse(QStringLiteral("2024-03-02 10:59:00"));
    WatchingMessages messages{hotel.main()};

    // The tallies from here on mirror what the desk would show. listRows and shownCharges grow
    // together, one entry per listRoom, and receivableSum is the sum over the same rooms.
    double deposit = 0;
    double receivableSum = 0;
    QStringList stayRooms;
    std::vector<qint64> listRows;
    std::vector<ShownRoomCharges> shownCharges;
};
