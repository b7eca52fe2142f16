// The rows a whole stay's settlement writes, read back column by column; the system's own fee
// of each room on the two clocks; the member points.

#include "roomdesk/checkout/settlement.h"

#include "tests/roomdesk/checkout/pending_line_rows.h"
#include "tests/roomdesk/checkout/settlement_fixture.h"

namespace {

const QString kNow = QStringLiteral("2024-03-02 11:00:00");
const QString kListedAt = QStringLiteral("2024-03-02 10:59:00");

TEST_F(SettlementTest, EveryRowOfAWholeStayReadBack)
{
    openCashBook(1000);
    addCard(QStringLiteral("8802"), CardKind::points, 0, 100);
    StayPlan stay;
    stay.paymentKind = PaymentKind::pointsCard;
    stay.deposit = 1000;
    stay.totalDeposit = 1200;
    stay.memberCard = QStringLiteral("8802");
    stay.groupName = QStringLiteral("西湖旅行团");
    stay.rooms = {StayRoomPlan{.room = "201"}, StayRoomPlan{.room = "202"}};
    addStay(stay);
    addPendingGoods(db(), {.room = "201", .price = 5, .quantity = 2, .total = 10, .commissions = {1, 0, 0}});
    addPendingDamage(db(), {.room = "202", .total = 60});
    listRoom(QStringLiteral("201"), 168, 5);  // 应收款 183
    listRoom(QStringLiteral("202"), 168);     // 应收款 228
    SettlementRequest r = request();
    r.inspector = QStringLiteral("赵芳");

    const SettlementResult result = settle(r);
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_FALSE(messages.shownInTransaction);
    EXPECT_EQ(result.paymentKind, PaymentKind::pointsCard);
    EXPECT_EQ(result.totalDeposit, 1200);
    EXPECT_EQ(result.deposit, 1000);
    EXPECT_EQ(result.receivable, 411);

    const auto lines = rows(QStringLiteral(R"(SELECT * FROM "tfzk" ORDER BY "rid")"));
    ASSERT_EQ(lines.size(), 2u);
    expectColumns(lines[0], {{"业务单编号", kStay}, {"开房时间", QStringLiteral("2024-03-01 14:00:00")},
                             {"客人姓名", QStringLiteral("张三")}, {"房间号", QStringLiteral("201")},
                             {"开房价", 168}, {"预收款", 1000}, {"退房时间", kListedAt}, {"房间消费商品价", 10},
                             {"服务费", 0}, {"房间设施损坏赔偿", 0}, {"应收款", 183}, {"电话费", 5},
                             {"房间类型", QStringLiteral("标准间")}, {"在住时间", 1}, {"房费", 168},
                             {"备注", QStringLiteral("备注")}, {"付款方式", PaymentKind::pointsCard},
                             {"计费方式", BillingMode::byDay}, {"开房操作员", kCheckedInBy},
                             {"退房操作员", kSettlingOperator}, {"签单单位", QString()},
                             {"查房人员", QStringLiteral("赵芳")}, {"系统房费", 168}, {"系统计时", 1},
                             {"费用改动", Mark::no}, {"信用卡号", QString()}, {"会员卡号", QString()},
                             {"打印位置", 1}});
    expectColumns(lines[1], {{"房间号", QStringLiteral("202")}, {"房间设施损坏赔偿", 60}, {"应收款", 228},
                             {"打印位置", 2}});

    for (const QVariantMap& record : rows(QStringLiteral(R"(SELECT "退房时间" FROM "rzjl")")))
        EXPECT_EQ(record.value(QStringLiteral("退房时间")).toString(), kNow);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "离店时间" FROM "lsrzkr")")).toString(), kNow);
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::cleaning);
    EXPECT_EQ(roomState(QStringLiteral("202")), RoomState::cleaning);
    // The lines moved with the list row's time; none is left pending.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "消费日期" FROM "spxfzk")")).toString(), kListedAt);
    EXPECT_EQ(count("sptc"), 1);
    EXPECT_EQ(count("pczk"), 1);
    EXPECT_EQ(count("splsk") + count("shlsk"), 0);

    const auto documents = rows(QStringLiteral(R"(SELECT * FROM "ywdzk")"));
    ASSERT_EQ(documents.size(), 1u);
    // 合计预收款 is there right after the commit, whatever the printing does.
    expectColumns(documents[0], {{"业务单编号", kStay}, {"结算时间", kListedAt}, {"客人姓名", QStringLiteral("张三")},
                                 {"证件类型", QStringLiteral("身份证")},
                                 {"证件号码", QStringLiteral("11010519491231002X")}, {"性别", QStringLiteral("男")},
                                 {"国籍", QStringLiteral("浙江省杭州市西湖区")},
                                 {"地址", QStringLiteral("杭州市西湖路1号")}, {"团队名称", QStringLiteral("西湖旅行团")},
                                 {"结算操作员", kSettlingOperator}, {"付款方式", PaymentKind::pointsCard},
                                 {"会员卡号", QStringLiteral("8802")}, {"应收金额", 411}, {"实收金额", 411},
                                 {"呆账金额", 0}, {"挂账金额", 0}, {"结算备注", QString()}, {"签单单位", QString()},
                                 {"上一级单位", QString()}, {"合计预收款", 1200}, {"签单核销", WriteOffFlag::open},
                                 {"挂账核销", WriteOffFlag::open}, {"呆账核销", WriteOffFlag::open}});
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "积分" FROM "hyzl")")).toDouble(), 511);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "收支现金数" FROM "dqxjk" ORDER BY "ID" DESC)")).toDouble(),
              -589);
    EXPECT_EQ(count("zzkrk") + count("krrzk"), 0);
}

// The desk opened at 11:58 and the settlement runs at 12:30: a day boundary (时间二) lies
// between. Day rooms count to the system clock at the opening price; hourly rooms to the desk
// clock, never switching to day billing.
TEST_F(SettlementTest, SystemFeeOfEachRoomOnItsOwnClock)
{
    deskClock = DeskClock(*DateTimeText::parse(QStringLiteral("2024-03-02 11:58:00")));
    clock.set(QStringLiteral("2024-03-02 12:30:00"));
    struct FeeCase {
        StayRoomPlan room;
        double deskFee;
        double systemFee;
        double dayCount;  // 0: not written
        QString changed;
    };
    const std::vector<FeeCase> cases{
        // One day at the desk's opening, one and a half at the settlement.
        {{.room = "201"}, 168, 252, 1.5, Mark::yes},
        // Checked in before 时间一: the desk's early-morning first day is not the system's.
        {{.room = "202", .checkIn = "2024-03-01 05:00:00"}, 98 + 168, 420, 2.5, Mark::yes},
        // Rule 1: 3 h 58 min on the desk clock are 4 hours at 30.
        {{.room = "203", .price = 30, .mode = "小时", .checkIn = "2024-03-02 08:00:00"}, 120, 120, 0, Mark::no},
        // Rule 2: 4 hours with 2 planned: 收费1 + 2 × 收费2.
        {{.room = "205", .type = "大床房", .price = 40, .mode = "小时", .checkIn = "2024-03-02 08:00:00",
          .plannedStay = 2},
         100, 100, 0, Mark::no},
        // No rule prices it: 0, not the room before's figure.
        {{.room = "206", .type = "无此房型", .price = 40, .mode = "小时", .checkIn = "2024-03-02 08:00:00"}, 50, 0, 0,
         Mark::yes},
    };
    StayPlan stay;
    stay.deposit = 2000;
    stay.rooms.clear();
    for (const FeeCase& c : cases)
        stay.rooms.push_back(c.room);
    addStay(stay);
    for (const FeeCase& c : cases)
        listRoom(QString::fromUtf8(c.room.room), c.deskFee);

    ASSERT_EQ(settle().outcome, OperationOutcome::Committed);
    const auto lines = rows(QStringLiteral(R"(SELECT * FROM "tfzk" ORDER BY "rid")"));
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].room.room);
        expectColumns(lines[i], {{"房费", cases[i].deskFee}, {"系统房费", cases[i].systemFee},
                                 {"系统计时", cases[i].dayCount}, {"费用改动", cases[i].changed},
                                 // No inspector named.
                                 {"查房人员", QStringLiteral("  ")}});
    }
}

struct PointsCase {
    const char* name;
    QString kind;
    QStringList cardKinds;  // the kinds holding number 8801, in table order
    double receivable;
    std::vector<double> pointsAfter;  // per card row, in table order
};

const PointsCase kPointsCases[] = {
    {"HalfGoesDownToEven", PaymentKind::pointsCard, {CardKind::points}, 380.5, {380}},
    {"HalfGoesUpToEven", PaymentKind::pointsCard, {CardKind::points}, 381.5, {382}},
    // The balance is the stored-value row's, the points the points card's.
    {"NumberHeldByBothKinds", PaymentKind::storedValueCard, {CardKind::storedValue, CardKind::points}, 380, {0, 380}},
    {"OnlyAStoredValueRow", PaymentKind::storedValueCard, {CardKind::storedValue}, 380, {380}},
    {"CashWithTheNumber", PaymentKind::cash, {CardKind::points}, 380, {380}},
};

class SettlementPoints : public SettlementTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(SettlementPoints, GoToThePointsCardOfTheNumber)
{
    const PointsCase& c = GetParam();
    for (const QString& kind : c.cardKinds)
        addCard(QStringLiteral("8801"), kind, 1000);
    StayPlan stay;
    stay.paymentKind = c.kind;
    stay.memberCard = QStringLiteral("8801");
    addStay(stay);
    listRoom(QStringLiteral("201"), c.receivable);

    ASSERT_EQ(settle().outcome, OperationOutcome::Committed);
    const auto cards = rows(QStringLiteral(R"(SELECT "性质", "积分", "储值金额" FROM "hyzl" ORDER BY "rid")"));
    ASSERT_EQ(cards.size(), c.pointsAfter.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].value(QStringLiteral("积分")).toDouble(), c.pointsAfter[i]) << i;
        const bool charged = c.kind == PaymentKind::storedValueCard
            && cards[i].value(QStringLiteral("性质")).toString() == CardKind::storedValue;
        EXPECT_EQ(cards[i].value(QStringLiteral("储值金额")).toDouble(), charged ? 1000 + 500 - c.receivable : 1000) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, SettlementPoints, ::testing::ValuesIn(kPointsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettlementTest, AStayWithoutACardNumberEarnsNoPoints)
{
    addCard(QString(), CardKind::points, 0, 7);  // an empty number matches no card
    addStay(StayPlan{});
    listRoom(QStringLiteral("201"), 380);
    ASSERT_EQ(settle().outcome, OperationOutcome::Committed);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "积分" FROM "hyzl")")).toDouble(), 7);
}

}  // namespace
