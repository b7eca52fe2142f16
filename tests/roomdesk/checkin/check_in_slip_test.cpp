#include "roomdesk/checkin/check_in_slip.h"
#include "tests/roomdesk/checkin/check_in_fixture.h"

namespace {

SlipStayRoom dayRoom(int i)
{
    return {QString::number(200 + i), QStringLiteral("标准间"), 168, BillingMode::byDay, 1,
            QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("王丽    "), SlipRoomType{1, 0, 0, 0}};
}

SlipStay stayOf(int rooms, const QString& kind = PaymentKind::cash)
{
    SlipStay stay{10001, QStringLiteral("张三"), kind, 300, QString(), QString(), {}};
    for (int i = 1; i <= rooms; ++i)
        stay.rooms.push_back(dayRoom(i));
    return stay;
}

const CheckInSlipContext kContext{QStringLiteral("西湖宾馆"), QStringLiteral("杭州市湖滨路8号"), QStringLiteral("0571-88888888"),
                                  1, 1, QStringLiteral("2024-03-05"), QStringLiteral("09:58:30")};

}  // namespace

TEST(CheckInSlipPaging, SevenRoomsAPageEveryPageOfEachCopy)
{
    struct Case {
        int rooms;
        int copies;
        std::vector<int> roomsPerPage;
    };
    const Case cases[] = {
        {9, 1, {7, 2}},
        {7, 1, {7}},  // no empty page after a full one
        {14, 1, {7, 7}},
        {1, 3, {1, 1, 1}},
        {8, 2, {7, 1, 7, 1}},
        {9, 0, {}},
        {9, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rooms << " rooms, " << c.copies << " copies");
        CheckInSlipContext context = kContext;
        context.cashSlipCopies = c.copies;
        const CheckInSlipPrintout printout = checkInSlipPages(stayOf(c.rooms), context, QStringLiteral("王丽    "));
        EXPECT_TRUE(printout.signedPages.empty());
        std::vector<int> perPage;
        for (const CheckInSlipPage& page : printout.cashPages)
            perPage.push_back(int(page.rooms.size()));
        EXPECT_EQ(perPage, c.roomsPerPage);
        // Each copy starts again with the deposit; its later pages refer to the first.
        const int pagesPerCopy = c.copies > 0 ? int(perPage.size()) / c.copies : 0;
        for (size_t i = 0; i < printout.cashPages.size(); ++i)
            EXPECT_EQ(printout.cashPages[i].deposit,
                      i % pagesPerCopy == 0 ? QStringLiteral(" ￥300") : QStringLiteral(" 见首页   "));
    }
}

TEST(CheckInSlipPaging, CardKindsShowTheirCardNumber)
{
    struct Case {
        QString kind;
        QString caption;
    };
    const Case cases[] = {
        {PaymentKind::cash, QStringLiteral("【现金】")},
        {PaymentKind::creditCard, QStringLiteral("【信用卡】")},
        {PaymentKind::cheque, QStringLiteral("【支票】")},
        {PaymentKind::storedValueCard, QStringLiteral("【储值卡  C001】")},
        {PaymentKind::pointsCard, QStringLiteral("【积分卡  C001】")},
    };
    for (const Case& c : cases) {
        SlipStay stay = stayOf(1, c.kind);
        stay.memberCard = QStringLiteral("C001");
        const CheckInSlipPrintout printout = checkInSlipPages(stay, kContext, QString());
        ASSERT_EQ(printout.cashPages.size(), 1u);
        EXPECT_EQ(printout.cashPages[0].paymentKind, c.caption);
    }
}

TEST(CheckInSlipPaging, SignedFormMarksEachCopyAndShowsSevenRooms)
{
    SlipStay stay = stayOf(8, PaymentKind::signedBill);
    stay.signingUnit = QStringLiteral("西湖集团");
    stay.rooms.back().checkInTime = QStringLiteral("2024-03-05 10:00:07");
    stay.rooms.back().checkInOperator = QStringLiteral("李明    ");
    CheckInSlipContext context = kContext;
    context.signedSlipCopies = 4;

    const CheckInSlipPrintout printout = checkInSlipPages(stay, context, QString());

    EXPECT_TRUE(printout.cashPages.empty());
    ASSERT_EQ(printout.signedPages.size(), 4u);
    const QStringList marks{QStringLiteral("一结账"), QStringLiteral("二会计"), QStringLiteral("三存根"),
                            QStringLiteral("三存根")};
    for (size_t copy = 0; copy < 4; ++copy) {
        const SignedSlipPage& page = printout.signedPages[copy];
        const auto& m = page.partMarks;
        EXPECT_EQ(m[0] + m[1] + m[2], marks[int(copy)]);
        EXPECT_EQ(page.title, QStringLiteral("西湖宾馆  签单宾客入住登记结算单"));
        EXPECT_EQ(page.phone, QStringLiteral("电话：0571-88888888"));
        EXPECT_EQ(page.stayNumber, QStringLiteral("10001"));
        EXPECT_EQ(page.guestName, QStringLiteral("张三"));
        EXPECT_EQ(page.signingUnit, QStringLiteral("西湖集团"));
        // The eighth room is the last one written.
        EXPECT_EQ(page.checkInTime, QStringLiteral("2024-03-05 10:00:07"));
        EXPECT_EQ(page.checkInOperator, QStringLiteral("李明    "));
        ASSERT_EQ(page.rooms.size(), 7u);
        EXPECT_EQ(page.rooms[6].roomNumber, QStringLiteral("207"));
        EXPECT_EQ(page.rooms[6].price, QStringLiteral("￥168元/天"));
    }
    context.signedSlipCopies = 0;
    EXPECT_TRUE(checkInSlipPages(stay, context, QString()).empty());
}

TEST(CheckInSlipUnitText, FollowsTheBillingModeAndTheRoomTypesRule)
{
    const SlipRoomType rule2{2, 2, 6, 12};
    struct Case {
        const char* name;
        QString mode;
        double plannedStay;
        std::optional<SlipRoomType> type;
        QString unit;
    };
    const Case cases[] = {
        {"ByDay", BillingMode::byDay, 3, std::nullopt, QStringLiteral("元/天")},
        {"Rule2FirstHours", BillingMode::byHour, 2, rule2, QStringLiteral("元/2小时")},
        {"Rule2ThirdHours", BillingMode::byHour, 6, rule2, QStringLiteral("元/6小时")},
        {"Rule2FifthHours", BillingMode::byHour, 12, rule2, QStringLiteral("元/12小时")},
        {"Rule2FourthHoursIsNotTested", BillingMode::byHour, 8, SlipRoomType{2, 2, 6, 12}, QStringLiteral("元/2小时")},
        {"Rule2NoMatchTakesTheFirst", BillingMode::byHour, 5, SlipRoomType{2, 1.5, 6, 12}, QStringLiteral("元/1.5小时")},
        {"Rule1", BillingMode::byHour, 3, SlipRoomType{1, 2, 6, 12}, QStringLiteral("元/小时")},
        {"OtherRuleKeepsThePrevious", BillingMode::byHour, 3, SlipRoomType{0, 2, 6, 12}, QStringLiteral("元/前")},
        {"NoTypeRowKeepsThePrevious", BillingMode::byHour, 3, std::nullopt, QStringLiteral("元/前")},
        {"OtherModeKeepsThePrevious", QStringLiteral("月"), 3, rule2, QStringLiteral("元/前")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlipStayRoom room = dayRoom(1);
        room.billingMode = c.mode;
        room.plannedStay = c.plannedStay;
        room.type = c.type;
        EXPECT_EQ(slipUnitText(room, QStringLiteral("元/前")), c.unit);
    }
}

TEST_F(CheckInTest, TheSlipIsFilledFromTheCommittedStay)
{
    slip.cashSlipCopies = 2;
    const struct {
        const char* room;
        const char* type;
        double price;
        const QString& mode;
        double planned;
    } picks[] = {
        {"201", "标准间", 168, BillingMode::byDay, 1},   {"205", "大床房", 60, BillingMode::byHour, 6},
        {"206", "大床房", 60, BillingMode::byHour, 5},   {"508", "豪华套房", 150, BillingMode::byHour, 3},
        {"202", "标准间", 168, BillingMode::byDay, 2},   {"203", "标准间", 168, BillingMode::byDay, 1},
        {"204", "标准间", 168, BillingMode::byDay, 1},   {"301", "标准间", 168, BillingMode::byDay, 1},
        {"302", "标准间", 158.5, BillingMode::byDay, 1},
    };
    for (const auto& p : picks)
        pick(QString::fromUtf8(p.room), QString::fromUtf8(p.type), p.price, p.mode, p.planned);
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::Yes);

    ASSERT_EQ(confirm(cashRequest()).outcome, CheckInOutcome::Committed);

    EXPECT_TRUE(messages.infos.isEmpty());
    ASSERT_EQ(printed.size(), 1u);
    const std::vector<CheckInSlipPage>& pages = printed[0].cashPages;
    ASSERT_EQ(pages.size(), 4u);
    const CheckInSlipPage& first = pages[0];
    EXPECT_EQ(first.title, QStringLiteral("西湖宾馆   宾 客 入 住 登 记 单"));
    EXPECT_EQ(first.address, QStringLiteral("地址：杭州市湖滨路8号"));
    EXPECT_EQ(first.phone, QStringLiteral("电话：0571-88888888"));
    EXPECT_EQ(first.paymentKind, QStringLiteral("【现金】"));
    EXPECT_EQ(first.stayNumber, QString::number(stayNumber));
    EXPECT_EQ(first.guestName, QStringLiteral("张三"));
    EXPECT_EQ(first.deposit, QStringLiteral(" ￥300"));
    EXPECT_EQ(first.operatorTag, QStringLiteral("王丽    "));
    EXPECT_EQ(first.printTime, QStringLiteral("2024-03-05       09:58:30"));
    ASSERT_EQ(first.rooms.size(), 7u);
    const QStringList prices{QStringLiteral("￥168元/天"), QStringLiteral("￥60元/6小时"), QStringLiteral("￥60元/2小时"),
                             QStringLiteral("￥150元/小时"), QStringLiteral("￥168元/天")};
    for (int i = 0; i < prices.size(); ++i)
        EXPECT_EQ(first.rooms[size_t(i)].price, prices[i]) << i;
    EXPECT_EQ(first.rooms[0].roomNumber, QStringLiteral("201"));
    EXPECT_EQ(first.rooms[0].roomType, QStringLiteral("标准间"));
    EXPECT_EQ(first.rooms[0].checkInTime, QStringLiteral("2024-03-05 10:00:00"));

    const CheckInSlipPage& second = pages[1];
    EXPECT_EQ(second.deposit, QStringLiteral(" 见首页   "));
    ASSERT_EQ(second.rooms.size(), 2u);
    EXPECT_EQ(second.rooms[0].roomNumber, QStringLiteral("301"));
    EXPECT_EQ(second.rooms[1].price, QStringLiteral("￥158.5元/天"));
    EXPECT_EQ(second.title, first.title);
    EXPECT_EQ(pages[2].deposit, QStringLiteral(" ￥300"));
    EXPECT_EQ(pages[3].rooms.size(), 2u);
}

TEST_F(CheckInTest, SlipCopiesAndPrintFailuresLeaveTheStayInPlace)
{
    struct Case {
        const char* name;
        int copies;
        QString printerError;
        size_t printCalls;
        QStringList infos;
    };
    const Case cases[] = {
        {"NoCopies", 0, QString(), 0, {}},
        {"PrinterFails", 1, QStringLiteral("no paper"), 1, {CheckInText::printFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kflsk\""));
        pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
        slip.cashSlipCopies = c.copies;
        printError = c.printerError;
        printed.clear();
        messages.infos.clear();
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::Yes);
        CheckInRequest request = cashRequest();
        request.stayNumber = reserveStayNumber(hotel.main()).number;

        EXPECT_EQ(confirm(request).outcome, CheckInOutcome::Committed);
        EXPECT_EQ(printed.size(), c.printCalls);
        EXPECT_EQ(messages.infos, c.infos);
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"zzkrk\" WHERE \"业务单编号\" = ?"),
                               {request.stayNumber})
                      .toInt(),
                  1);
    }
}

TEST_F(CheckInTest, ASignedStayPrintsTheSignedForm)
{
    slip.signedSlipCopies = 3;
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    pick(QStringLiteral("205"), QStringLiteral("大床房"), 60, BillingMode::byHour, 12);
    CheckInRequest request = cashRequest();
    request.paymentKind = PaymentKind::signedBill;
    request.signingUnit = QStringLiteral("西湖集团");
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::Yes);

    ASSERT_EQ(confirm(request).outcome, CheckInOutcome::Committed);

    ASSERT_EQ(printed.size(), 1u);
    const std::vector<SignedSlipPage>& pages = printed[0].signedPages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2].partMarks[0], QStringLiteral("三"));
    EXPECT_EQ(pages[0].signingUnit, QStringLiteral("西湖集团"));
    EXPECT_EQ(pages[0].checkInOperator, QStringLiteral("王丽    "));
    EXPECT_EQ(pages[0].checkInTime, QStringLiteral("2024-03-05 10:00:00"));
    ASSERT_EQ(pages[0].rooms.size(), 2u);
    EXPECT_EQ(pages[0].rooms[1].price, QStringLiteral("￥60元/12小时"));
}
