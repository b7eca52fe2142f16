// AddFee on a stay still in house (checked in by the check-in's own confirm) and on settled
// documents, the goods staged for it, the refusals and a forced failure.

#include "roomdesk/core/stock_counters.h"
#include "roomdesk/inhouse/fee_addition.h"
#include "tests/roomdesk/inhouse/in_house_stay_fixture.h"
#include "tests/support/consumption_rows.h"

namespace {

// Stays under this number are put straight into ywdzk by addSettled instead of going through
// checkIn. The message expected in WorkOutWhatIsStillOpen spells 10500 out as text, so both have
// to change together.
constexpr qint64 kSettledStay = 10500;

// Wraps addFee and the table reads for the tests below. Each test builds a stay with checkIn or
// addSettled, hangs a check-out line on it with addCheckOutLine, queues the answer to the
// question, calls add with that line's rid, and then compares messages and rows.
class FeeAdditionTest : public InHouseStayTest {
protected:
    ChangeResult add(qint64 line, const QString& category, double amount, std::vector<StagedGoodsLine> staged = {})
    {
        // The remark is fixed here, and the fyzj check in the first test reads the same text back.
        return addFee(hotel.main(), {line, category, amount, QStringLiteral("补录"), std::move(staged)},
                      changeContext());
    }

    // Writes one settled document. Both open amounts start at 5, a value no cash or card case
    // expects, so a column that addFee sets to 0 can be told from one it leaves alone. The default
    // write-off mark is the open one, the same text as kOpen.
    void addSettled(double due, double paid, const QString& kind, const QString& signedWriteOff = QStringLiteral("  ?"))
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ywdzk"),
                              {{QStringLiteral("业务单编号"), kSettledStay},
                               {QStringLiteral("付款方式"), kind},
                               {QStringLiteral("应收金额"), due},
                               {QStringLiteral("实收金额"), paid},
                               {QStringLiteral("挂账金额"), 5.0},
                               {QStringLiteral("呆账金额"), 5.0},
                               {QStringLiteral("签单核销"), signedWriteOff}})
                        .ok());
    }

    QVariantMap settled()
    {
        // There is no stay filter, so this relies on addSettled's row being the first one in
        // ywdzk. Call it only after that row exists, because front() needs a row.
        return rows(QStringLiteral(R"(SELECT "应收金额", "实收金额", "挂账金额", "挂账核销", "呆账金额", "呆账核销"
                                      FROM "ywdzk")"))
            .front();
    }

    // Returns the amounts of one check-out line, found by the rid that addCheckOutLine gave. That
    // line must exist, since front() is taken unchecked.
    QVariantMap line(qint64 rid)
    {
        return rows(QStringLiteral(R"(SELECT "房费", "服务费", "房间消费商品价", "电话费", "房间设施损坏赔偿", "应收款"
                                      FROM "tfzk" WHERE "rid" = ?)"),
                    {rid})
            .front();
    }

    // Gathers the deposit of every row of the stay in a fixed order: rzjl, krrzk, then zzkrk, by
    // rid within each. A stay checked in with two rooms gives 2 + 2 + 1 = 5 values, and one with a
    // single room gives 3.
    std::vector<double> deposits(qint64 stay)
    {
        std::vector<double> values;
        for (const char* table : {"rzjl", "krrzk", "zzkrk"}) {
            for (const QVariantMap& row :
                 rows(QStringLiteral("SELECT \"预收款\" FROM \"%1\" WHERE \"业务单编号\" = ? ORDER BY \"rid\"")
                          .arg(QLatin1String(table)),
                      {stay}))
                values.push_back(row.first().toDouble());
        }
        return values;
    }
};

TEST_F(FeeAdditionTest, OpenCashStayPaysFromEveryDepositRow)
{
    const qint64 stay = checkIn({QStringLiteral("201"), QStringLiteral("202")}, PaymentKind::cash, 500);
    const qint64 rid = addCheckOutLine(stay, QStringLiteral("203"), PaymentKind::cash);
    // Counted after the check-in, so that only a row added by addFee itself could change the
    // number.
    const int cashRows = scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"dqxjk\"")).toInt();
    // The question is asked inside addFee, so the answer has to be queued before the call.
    messages.answerNext(MessageService::Yes);

    ASSERT_EQ(add(rid, FeeCategory::phone, 30).outcome, OperationOutcome::Committed);

    const QString number = QString::number(stay);
    // Comparing the whole list also proves that exactly one question was asked.
    EXPECT_EQ(messages.questions,
              QStringList{QStringLiteral("确定为业务单编号: %1 的 203 房间追加 电话费 30 元？\n\r\n\r").arg(number)});
    EXPECT_EQ(messages.infos,
              QStringList{QStringLiteral("追加数据已成功更新至数据库！    费用追加详细信息： \n\r\n\r"
                                         "追加对象业务单编号：     %1       房间号：    203\n\r\n\r"
                                         "该客人尚有在住房间    【在 店】 \n\r\n\r"
                                         "追加项目：     电话费       追加金额：     30  元 \n\r\n\r"
                                         "付款方式：     现金\n\r\n\r"
                                         "追加后该客人剩余预付款为:     470  元 \n\r\n\r")
                              .arg(number)});
    // The line starts with a room fee of 168, so the phone fee of 30 lifts the receivable to 198
    // and leaves the other fee columns as they were.
    EXPECT_EQ(line(rid), (QVariantMap{{"房费", 168.0}, {"服务费", 0.0}, {"房间消费商品价", 0.0}, {"电话费", 30.0},
                                      {"房间设施损坏赔偿", 0.0}, {"应收款", 198.0}}));
    // Each row carries the full deposit, not a share of it, so 30 comes off every one: 500 - 30 =
    // 470. Missing one table would leave a 500 in the list.
    EXPECT_EQ(deposits(stay), std::vector<double>({470, 470, 470, 470, 470}));
    // Paying from the deposit must not book a new row in dqxjk.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"dqxjk\"")).toInt(), cashRows);

    const auto log = rows(QStringLiteral("SELECT * FROM \"fyzj\""));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["业务单编号"].toLongLong(), stay);
    EXPECT_EQ(log[0]["房间号"], QStringLiteral("203"));
    EXPECT_EQ(log[0]["追加类别"], QStringLiteral("电话费"));
    EXPECT_EQ(log[0]["追加对象付款方式"], QStringLiteral("现金"));
    EXPECT_EQ(log[0]["追加金额"].toDouble(), 30);
    EXPECT_EQ(log[0]["备注"], QStringLiteral("补录"));
    // The comparison is exact, so the blanks after the operator's name are part of the expected
    // value.
    EXPECT_EQ(log[0]["操作员"], QStringLiteral("王丽    "));
    // The log's time differs from the one on goods ledger lines: the staged goods test expects
    // 2024-03-06 11:00:00 there, with the same change context.
    EXPECT_EQ(log[0]["追加时间"], QStringLiteral("2024-03-05 18:30:00"));
}

TEST_F(FeeAdditionTest, OpenSignedStayKeepsItsDepositAndServiceFeeBooksAsRoomFee)
{
    const qint64 stay = checkIn({QStringLiteral("201")}, PaymentKind::signedBill);
    const qint64 rid = addCheckOutLine(stay, QStringLiteral("203"), PaymentKind::signedBill);
    messages.answerNext(MessageService::Yes);

    // A service fee is turned into a room fee before anything is shown or stored. The question,
    // the line and the log therefore all have to say room fee: 168 + 20 = 188 on the line, with
    // the service column still 0.
    ASSERT_EQ(add(rid, FeeCategory::service, 20).outcome, OperationOutcome::Committed);

    EXPECT_TRUE(messages.questions.front().contains(QStringLiteral(" 房间追加 房费 20 元？")));
    EXPECT_TRUE(messages.infos.front().endsWith(QStringLiteral("付款方式：     签单\n\r\n\r")));
    EXPECT_EQ(line(rid)["房费"].toDouble(), 188);
    EXPECT_EQ(line(rid)["服务费"].toDouble(), 0);
    // The signed stay was checked in without a deposit. Three zeros show that the 20 was not
    // deducted, as it would be for a cash stay.
    EXPECT_EQ(deposits(stay), std::vector<double>({0, 0, 0}));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "追加类别" FROM "fyzj")")), QStringLiteral("房费"));
}

// One settled document before the addition, the fee added to it, and what must be stored and said
// afterwards. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique.
struct SettledCase {
    const char* name;
    QString kind;
    // The amount due before the addition. What decides the outcome is due + amount set against
    // paid.
    double due;   // A
    double paid;  // R
    QString category;
    double amount;
    // Only the columns listed here are compared, so a case that leaves one out does not check it.
    // EqualWithinHalfAFen does this with the amount paid.
    QVariantMap after;
    QString sentence;  // the detail's last part
};

// The write-off marks for open and done, compared as exact text including the leading blanks. They
// stand above kSettledCases because that table copies them during start-up, which runs in order of
// definition.
const QString kOpen = QStringLiteral("  ?");
const QString kDone = QStringLiteral("\u3000\u221a");

// For cash and card, a new due above paid goes to the guest's debt: 300 + 50 - 300 = 50. A new due
// below paid leaves money to refund: 101.5 - 100.3 = 1.2, which matches exactly only after
// rounding, as the raw difference of doubles is slightly off. Equal sums clear both amounts and
// mark both as done, and a gap of 0.004 still counts as equal. A signed bill only has its due
// raised, so the seeded 5s and the open marks stay.
const SettledCase kSettledCases[] = {
    {"GuestOwes", PaymentKind::cash, 300, 300, FeeCategory::roomFee, 50,
     {{"应收金额", 350.0}, {"实收金额", 300.0}, {"挂账金额", 50.0}, {"挂账核销", kOpen}, {"呆账金额", 0.0}, {"呆账核销", kOpen}},
     QStringLiteral("该业务单(现金)费用追加后产生挂账金额（非签单客人欠酒店款项）：  50  元!\n\r\n\r"
                    "向客人收回该笔款项时，请执行【挂账核销】功能消除此笔账务。\n\r\n\r")},
    {"Equal", PaymentKind::cash, 300, 400, FeeCategory::damage, 100,
     {{"应收金额", 400.0}, {"实收金额", 400.0}, {"挂账金额", 0.0}, {"挂账核销", kDone}, {"呆账金额", 0.0}, {"呆账核销", kDone}},
     QString()},
    {"EqualWithinHalfAFen", PaymentKind::cash, 300, 400.004, FeeCategory::damage, 100,
     {{"应收金额", 400.0}, {"挂账金额", 0.0}, {"挂账核销", kDone}, {"呆账金额", 0.0}, {"呆账核销", kDone}},
     QString()},
    {"HotelOwesInFen", PaymentKind::creditCard, 100.1, 101.5, FeeCategory::phone, 0.2,
     {{"应收金额", 100.3}, {"实收金额", 101.5}, {"挂账金额", 0.0}, {"挂账核销", kOpen}, {"呆账金额", 1.2}, {"呆账核销", kOpen}},
     QStringLiteral("该业务单(信用卡)费用追加后仍还有呆账金额（客人未退的预付款剩余款项）：  1.2  元\n\r\n\r"
                    "当客人凭入住单退取该笔款项时，请执行【呆账核销】功能消除此笔账务。\n\r\n\r")},
    {"SignedOnlyOwesMore", PaymentKind::signedBill, 300, 0, FeeCategory::roomFee, 50,
     {{"应收金额", 350.0}, {"实收金额", 0.0}, {"挂账金额", 5.0}, {"挂账核销", kOpen}, {"呆账金额", 5.0}, {"呆账核销", kOpen}},
     QStringLiteral("该业务单(签单)费用追加后签单金额（与酒店签有协议，定期结付款项）：  350  元\n\r\n\r"
                    "当该协议单位结付该款项时，请执行【签单核销】功能消除此笔账务。\n\r\n\r")},
};

// Joins the helpers of FeeAdditionTest with the parameter access that TEST_P needs.
class SettledAdditions : public FeeAdditionTest, public ::testing::WithParamInterface<SettledCase> {};

TEST_P(SettledAdditions, WorkOutWhatIsStillOpen)
{
    const SettledCase& c = GetParam();
    addSettled(c.due, c.paid, c.kind);
    const qint64 rid = addCheckOutLine(kSettledStay, QStringLiteral("301"), c.kind);
    messages.answerNext(MessageService::Yes);

    ASSERT_EQ(add(rid, c.category, c.amount).outcome, OperationOutcome::Committed);

    const QVariantMap after = settled();
    // Walks the expected map, not the stored row, so unlisted columns are skipped. Amounts are
    // compared as doubles and marks as they are stored.
    for (auto it = c.after.begin(); it != c.after.end(); ++it) {
        if (it.value().typeId() == QMetaType::Double)
            EXPECT_EQ(after[it.key()].toDouble(), it.value().toDouble()) << it.key().toStdString();
        else
            EXPECT_EQ(after[it.key()], it.value()) << it.key().toStdString();
    }
    // With no room left in house the detail says the guest has departed. It also drops the payment
    // and remaining deposit lines of an open stay, and the case's own sentence takes their place.
    // That sentence is empty when nothing is left open.
    const QString head = QStringLiteral("追加对象业务单编号：     10500       房间号：    301\n\r\n\r"
                                        "该客人已退完所有在住房间    【离 店】 \n\r\n\r"
                                        "追加项目：     %1       追加金额：     %2  元 \n\r\n\r")
                             .arg(c.category, QString::number(c.amount));
    EXPECT_EQ(messages.infos,
              QStringList{QStringLiteral("追加数据已成功更新至数据库！    费用追加详细信息： \n\r\n\r") + head + c.sentence});
}

// Names each run after its case, so a failure reads as GuestOwes or Equal instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, SettledAdditions, ::testing::ValuesIn(kSettledCases),
                         [](const ::testing::TestParamInfo<SettledCase>& info) { return info.param.name; });

TEST_F(FeeAdditionTest, AWrittenOffSignedBillIsRefusedBeforeTheQuestionAndANegativeAmountAfterIt)
{
    addSettled(300, 0, PaymentKind::signedBill, kDone);
    const qint64 rid = addCheckOutLine(kSettledStay, QStringLiteral("301"), PaymentKind::signedBill);
    // Taken while the bill carries the done mark. The test changes that mark later and has to put
    // it back before comparing.
    const auto before = everything();
    EXPECT_EQ(add(rid, FeeCategory::roomFee, 50).outcome, OperationOutcome::Refused);
    // No answer was queued, and the refusal is the only message of any kind, which proves that the
    // check runs before the question.
    EXPECT_EQ(messages.all, QStringList{FeeAdditionText::writtenOffAddition});
    ASSERT_TRUE(signedBillWrittenOff(hotel.main(), kSettledStay).value);

    // Reopens the bill so that the second call gets past the write-off check and reaches the check
    // of the amount.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdzk" SET "签单核销" = '  ?')"));
    forgetMessages();
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(add(rid, FeeCategory::roomFee, -5).outcome, OperationOutcome::Refused);
    // The first message is the question and the second the refusal, so the sign of the amount is
    // tested only after the clerk has agreed.
    ASSERT_EQ(messages.all.size(), 2);
    EXPECT_EQ(messages.all[1], FeeAdditionText::negativeAmount);
    // Restores the mark so that the snapshot can match. Any other difference was written by one of
    // the two refused calls.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdzk" SET "签单核销" = ?)"), {kDone});
    EXPECT_EQ(everything(), before);
}

TEST_F(FeeAdditionTest, StagedGoodsBecomeLedgerLinesAndMoveTheCountersWithTheWarningAfterTheCommit)
{
    const qint64 stay = checkIn({QStringLiteral("201")}, PaymentKind::cash, 500);
    const qint64 rid = addCheckOutLine(stay, QStringLiteral("203"), PaymentKind::cash);
    const qint64 water = addGoods(hotel.main(), {.name = "矿泉水", .price = 8, .stock = 10, .threshold = 1});
    // One bottle sold leaves 2 - 1 = 1, which equals the threshold and is already enough for a
    // warning. Water ends at 10 - 5 = 5, well above its threshold of 1, and gives none.
    const qint64 beer = addGoods(hotel.main(), {.code = "002", .name = "啤酒", .price = 12, .stock = 2, .threshold = 1});
    StagedGoods staged;
    // stage returns the text of a refusal, or an empty string when the line was taken.
    auto stage = [&](const char* name, double price, int quantity) {
        return staged.stage({stay, QStringLiteral("203"), QString::fromUtf8(name), QStringLiteral("总台"), price, quantity});
    };
    EXPECT_EQ(stage("矿泉水", 8, 0), QStringLiteral("商品的数量不能小于1！\n\r\n\r"));
    EXPECT_TRUE(stage("矿泉水", 8, 2).isEmpty());
    EXPECT_TRUE(stage("啤酒", 12, 1).isEmpty());
    // The same goods at another price. They stay a line of their own, as the three ledger rows
    // show further down.
    EXPECT_TRUE(stage("矿泉水", 5, 3).isEmpty());
    EXPECT_TRUE(staged.stage({stay, QStringLiteral("202"), QStringLiteral("啤酒"), QStringLiteral("总台"), 12, 1}).isEmpty());
    // 2 × 8 + 1 × 12 + 3 × 5 = 43. The beer staged for room 202 is left out, because totals go by
    // stay and room together.
    EXPECT_EQ(staged.totalOf(stay, QStringLiteral("203")), 43);
    messages.answerNext(MessageService::Yes);

    // The typed amount does not count: the staged lines are the goods.
    ASSERT_EQ(add(rid, FeeCategory::goods, 999, staged.linesOf(stay, QStringLiteral("203"))).outcome,
              OperationOutcome::Committed);

    // The stock warning comes first and the detail second, and the detail names the staged total
    // of 43 instead of the typed 999.
    ASSERT_EQ(messages.infos.size(), 2);
    EXPECT_EQ(messages.infos[0], StockText::lowStock(QStringLiteral("啤酒")));
    EXPECT_TRUE(messages.infos[1].contains(QStringLiteral("追加项目：     商品费       追加金额：     43  元 ")));
    EXPECT_EQ(line(rid)["房间消费商品价"].toDouble(), 43);
    // 168 for the room plus 43 for the goods.
    EXPECT_EQ(line(rid)["应收款"].toDouble(), 211);
    const auto ledger = rows(QStringLiteral(R"(SELECT "业务单编号", "消费房间号", "商品名称", "所属部门", "消费价格", "数量",
                                                  "消费金额", "消费日期", "标志" FROM "spxfzk" ORDER BY "rid")"));
    // Sorting by rid gives the order of staging, so index 2 is the water at price 5, with 3 × 5 =
    // 15.
    ASSERT_EQ(ledger.size(), 3u);
    EXPECT_EQ(ledger[0], (QVariantMap{{"业务单编号", stay}, {"消费房间号", "203"}, {"商品名称", "矿泉水"}, {"所属部门", "总台"},
                                      {"消费价格", 8.0}, {"数量", 2}, {"消费金额", 16.0},
                                      {"消费日期", "2024-03-06 11:00:00"}, {"标志", 0}}));
    EXPECT_EQ(ledger[2]["消费金额"].toDouble(), 15);
    auto goods = [this](qint64 id) {
        return rows(QStringLiteral(R"(SELECT "数量", "总销售额", "总销售数量", "本班消费数" FROM "kfspk" WHERE "ID" = ?)"),
                    {id})
            .front();
    };
    // Both water lines add up on the one goods row: 10 - 2 - 3 = 5 in stock, 16 + 15 = 31 in sales
    // and 5 pieces sold.
    EXPECT_EQ(goods(water), (QVariantMap{{"数量", 5.0}, {"总销售额", 31.0}, {"总销售数量", 5.0}, {"本班消费数", 5.0}}));
    EXPECT_EQ(goods(beer)["数量"].toDouble(), 1);
    // The staged total comes off the deposit too, 500 - 43 = 457 on each of the three rows.
    EXPECT_EQ(deposits(stay), std::vector<double>({457, 457, 457}));

    // Dropping the lines of one room must leave those staged for another room of the same stay.
    staged.dropLinesOf(stay, QStringLiteral("203"));
    EXPECT_EQ(staged.linesOf(stay, QStringLiteral("202")).size(), 1u);
    EXPECT_EQ(staged.totalOf(stay, QStringLiteral("203")), 0);
}

TEST_F(FeeAdditionTest, AForcedFailureWritesNothing)
{
    const qint64 stay = checkIn({QStringLiteral("201")}, PaymentKind::cash, 500);
    const qint64 rid = addCheckOutLine(stay, QStringLiteral("203"), PaymentKind::cash);
    addGoods(hotel.main(), {});
    // Makes the insert of the log row fail, so whatever addFee wrote before it in the same call
    // has to be undone.
    execOrFail(hotel.main(),
               QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE INSERT ON "fyzj" BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    // Taken after the trigger and the seeding, so only writes by addFee can make a difference.
    const auto before = everything();
    messages.answerNext(MessageService::Yes);

    const ChangeResult result =
        add(rid, FeeCategory::goods, 0,
            {{stay, QStringLiteral("203"), QStringLiteral("矿泉水"), QStringLiteral("总台"), 5, 9}});

    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    // The failure text stands alone: neither a stock warning nor the detail may appear for goods
    // that were not booked.
    EXPECT_EQ(messages.infos, QStringList{FeeAdditionText::failed});
    EXPECT_EQ(everything(), before);
}

}  // namespace
