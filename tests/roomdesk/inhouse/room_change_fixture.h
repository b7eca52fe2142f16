/*
 * Seeds a stay and its rooms into a sample hotel database, builds a room-change request from
 * figures computed on that data, runs the change and reads the tables back. The two plan structs
 * carry the values that differ between tests, and the stay's row and its rooms' rows are written
 * from the same StayPlan so that number, payment and deposit agree. Rooms have to be seeded before
 * a request is built, because the figures are read at that moment. The change asks its question
 * through the shared message recorder, so a test queues its answer first.
 */
#pragma once
// A stay in the sample hotel for the room-change tests: rooms 201 and 202 occupied by stay
// 10001 (each with its check-in record and room row), everything else clean.

#include "roomdesk/inhouse/room_change.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/checkout/pending_line_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"

#include <gtest/gtest.h>

// The defaults describe a day room planned for three days at 168. At the fixture's 15:00 on the
// third day it comes to 2 days after the credit, a fee of 336.
struct StayRoomPlan {
    const char* room = "201";
    const char* checkIn = "2024-03-01 10:00:00";
    QString mode = BillingMode::byDay;
    double price = 168;
    double early = 0;
    double planned = 3;
    // Counts as inspected. A blank here makes the change refuse the room while the hotel uses
    // inspection.
    const char* inspected = "查";
};

struct StayPlan {
    qint64 number = 10001;
    QString payment = PaymentKind::cash;
    double deposit = 500;
    // A stay without a signing unit carries one blank. The target's records keep that blank, while
    // the check-out line of a cash stay gets an empty text.
    const char* signingUnit = " ";
    const char* memberCard = "";
};

class RoomChangeFixture : public ::testing::Test {
protected:
    QSqlDatabase db() const { return hotel.main(); }

    void insert(const char* table, const ColumnValues& values) const
    {
        // ASSERT_TRUE leaves this helper and not the calling test, which runs on with the failure
        // recorded. It also requires the helper to return void.
        const SqlResult r = insertRow(db(), DbFile::Main, QString::fromLatin1(table), values);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }

    // The stay's guest and payment, on its row and on each room's rows.
    static ColumnValues stayColumns(const StayPlan& stay)
    {
        // The deposit fills two columns that part ways in a change: 预收款 is lowered by the old
        // room's total, 合计预收款 stays at the amount first paid.
        return {{QStringLiteral("客人姓名"), QStringLiteral("张三")},
                {QStringLiteral("付款方式"), stay.payment},
                {QStringLiteral("预收款"), stay.deposit},
                {QStringLiteral("合计预收款"), stay.deposit},
                {QStringLiteral("签单单位"), QString::fromUtf8(stay.signingUnit)},
                {QStringLiteral("会员卡号"), QString::fromUtf8(stay.memberCard)}};
    }

    void addStay(const StayPlan& stay) const { seedStay(db(), {.number = stay.number, .stay = stayColumns(stay)}); }

    // The room's check-in record (printed at place) and its room row; the room occupied.
    void addStayRoom(const StayPlan& stay, const StayRoomPlan& room, int place) const
    {
        const QString number = QString::fromLatin1(room.room);
        // The type is read from the room table so that the seeded rows agree with it, which means
        // the room has to exist in the sample hotel.
        const QString type =
            scalarOrFail(db(), QStringLiteral(R"(SELECT "房间类型" FROM "kfztk" WHERE "客房号" = ?)"), {number}).toString();
        // The stay's own row is left to addStay, so this can run once for each room of the stay.
        // The target's print position continues from the places given here: with 1 and 2 taken it
        // gets 3.
        seedStay(db(), {.number = stay.number,
                        .shared = stayColumns(stay),
                        .stay = std::nullopt,
                        .rooms = {{.room = number,
                                   .columns = {{QStringLiteral("房间类型"), type},
                                               {QStringLiteral("开房价"), room.price},
                                               {QStringLiteral("凌晨房价"), room.early},
                                               {QStringLiteral("计费方式"), room.mode},
                                               {QStringLiteral("预住时间"), room.planned},
                                               {QStringLiteral("开房时间"), QString::fromLatin1(room.checkIn)},
                                               {QStringLiteral("开房操作员"), QStringLiteral("李明")},
                                               {QStringLiteral("证件号码"), QStringLiteral("330106199001011234")},
                                               {QStringLiteral("团队名称"), GuestKind::noGroupName},
                                               {QStringLiteral("性质"), GuestKind::individual}},
                                   .row = {{QStringLiteral("是否查房"), QString::fromUtf8(room.inspected)},
                                           {QStringLiteral("费用不足"), Mark::no}},
                                   .record = ColumnValues{{QStringLiteral("打印位置"), place}}}}});
    }

    void addCall(const char* extension, const char* end, double fee) const
    {
        insert("hfzk", {{QStringLiteral("分机号"), QString::fromLatin1(extension)},
                        {QStringLiteral("结束时间"), QString::fromLatin1(end)},
                        {QStringLiteral("话费"), fee}});
    }

    // A column name cannot be bound as a parameter, so it is placed in the statement text, while
    // the value is bound.
    void setStation(const char* column, int value) const
    {
        execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "%1" = ?)").arg(QString::fromUtf8(column)),
                   {value});
    }

    // Searches the in-house rows, so it finds a room while the stay still occupies it. After a
    // change the old room has no row here and the target has one.
    qint64 stayRoomKey(const char* room) const
    {
        return scalarOrFail(db(), QStringLiteral(R"(SELECT "rid" FROM "krrzk" WHERE "所开房间号" = ?)"),
                            {QString::fromLatin1(room)})
            .toLongLong();
    }

    // EXPECT is used because ASSERT needs a void function. If the figures are missing, the test
    // carries on with empty ones and is already marked as failed.
    RoomChangeFigures figuresOf(const char* room) const
    {
        const Result<std::optional<RoomChangeFigures>> figures =
            computeRoomChangeFigures(hotel.db(), stayRoomKey(room), clock.now());
        EXPECT_TRUE(figures.ok()) << figures.error.toStdString();
        EXPECT_TRUE(figures.value.has_value());
        return figures.value.value_or(RoomChangeFigures{});
    }

    // The figures are fixed at the clock's time of this call. Moving the clock before change()
    // imitates a desk that confirms later than it calculated.
    RoomChangeRequest requestFor(const char* oldRoom, const char* target, double targetPrice) const
    {
        RoomChangeRequest request;
        request.figures = figuresOf(oldRoom);
        request.targetRoom = QString::fromLatin1(target);
        request.targetPrice = targetPrice;
        request.inspector = RoomChangeText::defaultInspector;
        return request;
    }

    RoomChangeResult change(const RoomChangeRequest& request)
    {
        return ChangeRoom(hotel.db(), request, {clock, kOperator, messages});
    }

    // Ordering by rid lets tests address rows by index, with a row added by the change after the
    // seeded ones. The condition goes into the statement as written.
    std::vector<QVariantMap> rows(const char* table, const char* where = "1 = 1") const
    {
        return rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "%1" WHERE %2 ORDER BY "rid")")
                                    .arg(QLatin1String(table), QString::fromUtf8(where)));
    }

    // Values are compared as text, so an expected 168 matches a stored 168.0 and a null matches an
    // empty text. Blanks count: one blank and two blanks differ.
    static void expectColumns(const QVariantMap& row, const std::vector<std::pair<const char*, QVariant>>& expected)
    {
        for (const auto& [column, value] : expected)
            EXPECT_EQ(row.value(QString::fromUtf8(column)).toString(), value.toString()) << column;
    }

    // The trailing blanks belong to the value, and the stored operator columns are expected to
    // keep them.
    const QString kOperator = QStringLiteral("王丽    ");
    // Mutable because the const helpers obtain their connections from it.
    mutable HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-03 15:00:00")};
    RecordingMessageService messages;
};
