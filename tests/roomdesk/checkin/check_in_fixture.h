/*
 * Prepares the data confirmCheckIn() works on and runs it with a fake clock, recorded messages and
 * a recorded printout. A test calls pick() for each room, takes cashRequest() and changes what it
 * needs, then passes it to confirm(), which builds a new context over the fixture's members. The
 * outcome is read back from the database through count(), roomState() and rows(), and from
 * messages, printed and boardReads. SetUp must have reserved the stay number first, because
 * cashRequest() copies it.
 */
#pragma once
// A sample hotel with a reserved StayNumber and a helper to pick rooms as the check-in window
// does, for the confirm's tests.

#include "roomdesk/checkin/check_in.h"
#include "roomdesk/core/counters.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>
#include <functional>

class CheckInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on with a stay
        // number of 0.
        const Result<qint64> reserved = reserveStayNumber(hotel.main());
        ASSERT_TRUE(reserved.ok()) << reserved.error.toStdString();
        stayNumber = reserved.value;
    }

    // Puts a room on the pick list and marks it picked on the board.
    void pick(const QString& room, const QString& type, double price, const QString& mode = BillingMode::byDay,
              double plannedStay = 1, double earlyPrice = 0)
    {
        // ASSERT_TRUE returns from pick() alone, not from the calling test. After a failed insert
        // the room is not marked, and the test runs on although it already counts as failed.
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kflsk"),
                              {{QStringLiteral("客房号"), room},
                               {QStringLiteral("房间类型"), type},
                               {QStringLiteral("开房价"), price},
                               {QStringLiteral("凌晨房价"), earlyPrice},
                               {QStringLiteral("计费方式"), mode},
                               {QStringLiteral("预住时间"), plannedStay}})
                        .ok());
        execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = ? WHERE \"客房号\" = ?"),
                   {RoomState::opening, room});
    }

    // Returns a fresh copy on each call, so a test can change single fields, such as the payment
    // kind or deposit, without touching later requests.
    CheckInRequest cashRequest() const
    {
        CheckInRequest r;
        r.stayNumber = stayNumber;
        r.guestName = QStringLiteral("张三");
        r.documentKind = QStringLiteral("身份证");
        r.documentNumber = QStringLiteral("11010519491231002X");
        r.sex = QStringLiteral("男");
        r.nativePlace = QStringLiteral("浙江省杭州市西湖区");
        r.guestKind = GuestKind::individual;
        r.address = QStringLiteral("杭州市西湖路1号");
        r.remark = QStringLiteral("安静房间");
        r.paymentKind = PaymentKind::cash;
        r.deposit = 300;
        return r;
    }

    // The callbacks capture this, so the context must not outlive the fixture. Each printout is
    // recorded before printThrough is tried, so it is kept even if that path fails; with
    // printThrough unset a null string is returned.
    CheckInContext context()
    {
        CheckInContext c{clock, QStringLiteral("王丽    "), messages, [this] { ++boardReads; }, slip,
                         [this](const CheckInSlipPrintout& p) {
                             printed.push_back(p);
                             return printThrough ? printThrough(p) : QString();
                         }};
        return c;
    }

    CheckInResult confirm(const CheckInRequest& request) { return confirmCheckIn(hotel.db(), request, context()); }

    // The table name goes into the SQL text because identifiers cannot be bound; pass literals
    // only.
    qint64 count(const char* table)
    {
        return scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)))
            .toLongLong();
    }

    QString roomState(const QString& room)
    {
        return scalarOrFail(hotel.main(), QStringLiteral("SELECT \"客房状态\" FROM \"kfztk\" WHERE \"客房号\" = ?"),
                            {room})
            .toString();
    }

    std::vector<QVariantMap> rows(const QString& sql, const QVariantList& values = {})
    {
        return rowsOrFail(hotel.main(), sql, values);
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-05 10:00:00")};
    RecordingMessageService messages;
    // The slip's time is 90 seconds before the fake clock's 10:00:00, so a test can tell which of
    // the two a value came from.
    CheckInSlipContext slip{{QStringLiteral("西湖宾馆"), QStringLiteral("杭州市湖滨路8号"), QStringLiteral("0571-88888888")},
                            {},
                            QStringLiteral("2024-03-05"),
                            QStringLiteral("09:58:30")};
    std::vector<CheckInSlipPrintout> printed;
    // When set, every printout also goes down this path (the real printer, in the slip tests).
    std::function<QString(const CheckInSlipPrintout&)> printThrough;
    // Adds up over all confirms of one test, as printed does; neither is reset between calls.
    int boardReads = 0;
    qint64 stayNumber = 0;
};
