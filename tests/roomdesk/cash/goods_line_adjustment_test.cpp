// Goods lines of a settled room corrected: what the staging shows and totals, and what a
// commit writes - the lines, the goods' counters, the difference on the room, its log row and
// its settlement - with the warnings after it, the refusals and a failure that rolls back.

#include "roomdesk/cash/goods_line_adjustment.h"
#include "roomdesk/core/stock_counters.h"
#include "schema/amounts.h"
#include "tests/roomdesk/cash/write_off_fixture.h"
#include "tests/support/stay_seed.h"

namespace {

// Separates the blocks of the multi-part messages, each newline coming before its carriage return.
// The expected texts below have to match it character for character.
const QString kGap = QStringLiteral("\n\r\n\r");
// Check-out time that addRoom stores on every room. An added goods line has no consumption time of
// its own and takes this one, which the staging and commit tests check.
const QString kCheckOut = QStringLiteral("2024-03-04 12:00:00");

// One goods row to seed. A stock equal to the warning level already counts as low: 薯片 goes from 8
// to 7 against a level of 7 and is warned about.
struct Goods {
    const char* name;
    double price;
    double stock;
    double warning;  // 预警值
};

// Each test seeds a room with addRoom, stages changes through staged(), commits them with
// context() and reads the tables back with the small readers below. The stored goods charge and
// the goods lines are seeded independently, so a test can make them disagree and see which one the
// difference is measured from.
class GoodsLineAdjustmentTest : public WriteOffTest {
protected:
    // Seeds through EXPECT, because the fatal ASSERT macros return from the function and so cannot
    // be used in a constructor.
    GoodsLineAdjustmentTest()
    {
        // The three sales counters start at 100, 10 and 4 for all goods, so a sale of 2 at 10
        // gives 120, 12 and 6. The price here may differ from the price on a line: 香烟 costs 12
        // here and 4 on the lines.
        for (const Goods& g : {Goods{"可乐", 10, 50, 5}, Goods{"薯片", 5, 8, 7}, Goods{"香烟", 12, 20, 2}})
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfspk"),
                                  {{QStringLiteral("商品名称"), QString::fromUtf8(g.name)},
                                   {QStringLiteral("所属部门"), QStringLiteral("商场")},
                                   {QStringLiteral("商品类别"), QStringLiteral("食品")},
                                   {QStringLiteral("价格"), g.price},
                                   {QStringLiteral("数量"), g.stock},
                                   {QStringLiteral("预警值"), g.warning},
                                   {QStringLiteral("总销售额"), 100.0},
                                   {QStringLiteral("总销售数量"), 10.0},
                                   {QStringLiteral("本班消费数"), 4.0}})
                            .ok());
    }

    AdjustmentContext context() { return {session.operatorTag(), clock, messages}; }

    // A settled room with its goods charge and its lines: 香烟 at 4, anything else at 10.
    qint64 addRoom(qint64 number, double charge, const std::vector<std::pair<const char*, int>>& lines,
                   const char* room = "101")
    {
        // The charge is stored as given, not summed from the lines, and the amount due is the
        // fixed room fee of 100 plus that charge.
        const auto line = insertRow(hotel.main(), DbFile::Main, QStringLiteral("tfzk"),
                                    {{QStringLiteral("业务单编号"), number},
                                     {QStringLiteral("房间号"), QString::fromUtf8(room)},
                                     {QStringLiteral("付款方式"), QStringLiteral("现金")},
                                     {QStringLiteral("退房时间"), kCheckOut},
                                     {QStringLiteral("房费"), 100.0},
                                     {QStringLiteral("房间消费商品价"), charge},
                                     {QStringLiteral("应收款"), 100.0 + charge}});
        EXPECT_TRUE(line.ok()) << line.error.toStdString();
        // The connection's last id: read before the lines are written.
        const qint64 rid = line.query.lastInsertId().toLongLong();
        for (const auto& [name, quantity] : lines) {
            // Compared as QString, since == on two char pointers would compare addresses. The 4
            // for 香烟, against 12 in the goods table, shows whether a removal takes back the line's
            // own amount or the current price.
            const double price = QString::fromUtf8(name) == QStringLiteral("香烟") ? 4 : 10;
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("spxfzk"),
                                  {{QStringLiteral("业务单编号"), number},
                                   {QStringLiteral("消费房间号"), QString::fromUtf8(room)},
                                   {QStringLiteral("商品名称"), QString::fromUtf8(name)},
                                   {QStringLiteral("所属部门"), QStringLiteral("商场")},
                                   {QStringLiteral("商品类别"), QStringLiteral("食品")},
                                   {QStringLiteral("消费价格"), price},
                                   {QStringLiteral("数量"), quantity},
                                   {QStringLiteral("消费金额"), price * quantity},
                                   {QStringLiteral("消费日期"), QStringLiteral("2024-03-03 20:00:00")},
                                   {QStringLiteral("标志"), 0}})
                            .ok());
        }
        // The rid of the room's tfzk row, which the staging loads by; the goods lines have rids of
        // their own.
        return rid;
    }

    // An empty text from load means success. A failed load is reported here but the staging is
    // still returned, so the test goes on to its own checks.
    GoodsLineStaging staged(qint64 rid)
    {
        GoodsLineStaging staging;
        EXPECT_EQ(staging.load(hotel.main(), rid), QString());
        return staging;
    }

    // The goods row must exist, because front() on an empty result is undefined. A test that
    // deletes a goods item can't read it through this or through counters().
    QVariantMap goods(const char* name)
    {
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "kfspk" WHERE "商品名称" = ?)"),
                          {QString::fromUtf8(name)})
            .front();
    }
    // Returns stock, sales amount, sold quantity and this shift's quantity, in that order; the
    // expected vectors rely on it. A sale lowers the first and raises the other three, a removal
    // does the reverse.
    std::vector<double> counters(const char* name)
    {
        const QVariantMap g = goods(name);
        std::vector<double> values;
        for (const char* column : {"数量", "总销售额", "总销售数量", "本班消费数"})
            values.push_back(g.value(QString::fromUtf8(column)).toDouble());
        return values;
    }
    // Selects by document number alone, so the lines of every room and visit under that number
    // come back together. Ordering by rid puts a newly committed line last.
    std::vector<QVariantMap> lines(qint64 number)
    {
        return rowsOrFail(hotel.main(),
                          QStringLiteral(R"(SELECT * FROM "spxfzk" WHERE "业务单编号" = ? ORDER BY "rid")"), {number});
    }
    QVariantMap line(qint64 rid)
    {
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "tfzk" WHERE "rid" = ?)"), {rid}).front();
    }
    // Reads the whole log, oldest first. back() is therefore the latest commit, while front() is
    // only meaningful in a test that commits once.
    std::vector<QVariantMap> log()
    {
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "sjtzjl" ORDER BY "rid")"));
    }
    // A column missing from the map reads as 0 without any error, so a mistyped name would let an
    // expectation of 0 pass.
    static double amount(const QVariantMap& m, const char* column) { return m.value(QString::fromUtf8(column)).toDouble(); }
};

}  // namespace

TEST_F(GoodsLineAdjustmentTest, StagingShowsAndTotalsTheRoomsLines)
{
    // Lines of 10 and 20 that agree with the stored charge of 30, so the first total is the same
    // whichever of the two it comes from.
    const qint64 rid = addRoom(9001, 30, {{"可乐", 1}, {"可乐", 2}});
    GoodsLineStaging staging = staged(rid);
    EXPECT_EQ(staging.totalText(), QStringLiteral("30"));
    ASSERT_EQ(staging.shownLines().size(), 2u);
    EXPECT_FALSE(staging.hasStaged());

    EXPECT_EQ(staging.add(QStringLiteral("可乐"), QStringLiteral("商场"), 10, 2), QString());
    EXPECT_EQ(staging.add(QStringLiteral("薯片"), QStringLiteral("商场"), 5, 1), QString());
    // 30 stored, plus 2 at 10 and 1 at 5, makes 55. The additions are shown after the stored
    // lines, at indexes 2 and 3.
    EXPECT_EQ(staging.totalText(), QStringLiteral("55"));
    const auto shown = staging.shownLines();
    ASSERT_EQ(shown.size(), 4u);
    // Without a rid the line is not in the database yet; this is what tells a staged addition from
    // a stored line.
    EXPECT_FALSE(shown[3].rid);
    EXPECT_EQ(shown[3].goodsName, QStringLiteral("薯片"));
    EXPECT_EQ(shown[3].consumedAt, kCheckOut);

    // A stored line is staged for removal; a staged one leaves the staging.
    staging.remove(0);
    // Indexes refer to the list as shown at the moment. Removing index 0 left three lines, so the
    // staged 薯片 has moved from 3 to 2.
    staging.remove(2);
    EXPECT_EQ(staging.removals().size(), 1u);
    ASSERT_EQ(staging.additions().size(), 1u);
    EXPECT_EQ(staging.additions().front().goodsName, QStringLiteral("可乐"));
    // The remaining stored line of 20 plus the staged 2 at 10.
    EXPECT_EQ(staging.totalText(), QStringLiteral("40"));

    // A refused quantity adds nothing; the figures beyond the boxes are refused too.
    EXPECT_EQ(staging.add(QStringLiteral("可乐"), QStringLiteral("商场"), 10, 0), QStringLiteral("商品的数量不能小于1！\n\r\n\r"));
    EXPECT_EQ(staging.add(QStringLiteral("可乐"), QStringLiteral("商场"), 1e9, 1), databaseFailureText(AmountText::invalid));
    EXPECT_EQ(staging.shownLines().size(), 2u);

    // A refused quantity alone still turns the total into the lines' sum.
    const qint64 odd = addRoom(9002, 45.5, {{"可乐", 3}});
    // The stored charge of 45.5 disagrees with the single line of 3 at 10. The total shows the
    // charge until the first edit attempt, then the sum of the lines.
    GoodsLineStaging other = staged(odd);
    EXPECT_EQ(other.totalText(), QStringLiteral("45.5"));
    other.add(QStringLiteral("可乐"), QStringLiteral("商场"), 10, 0);
    EXPECT_EQ(other.totalText(), QStringLiteral("30"));
    // Loading again discards the recomputed sum and returns to the stored charge.
    EXPECT_EQ(other.load(hotel.main(), odd), QString());
    EXPECT_EQ(other.totalText(), QStringLiteral("45.5"));
}

TEST_F(GoodsLineAdjustmentTest, ACommitOnASettledDocumentMovesLinesStockAndMoney)
{
    // The charge of 30 is deliberately 2 below the lines' sum. Measured from the lines the
    // difference would be 40 - 32 = 8; the expected 10 proves the stored charge is the base.
    const qint64 rid = addRoom(9101, 30, {{"香烟", 3}, {"可乐", 1}, {"可乐", 1}});  // 12 + 10 + 10 = 32
    addDocument({9101, "2024-03-04 12:00:00", "现金", 130, 130});
    GoodsLineStaging staging = staged(rid);
    staging.remove(0);
    ASSERT_EQ(staging.add(QStringLiteral("可乐"), QStringLiteral("商场"), 10, 2), QString());
    // 32 less the removed 香烟 at 12, plus 2 at 10.
    ASSERT_EQ(staging.totalText(), QStringLiteral("40"));

    const AdjustmentResult r = CommitGoodsLines(hotel.main(), staging, QStringLiteral("漏记"), context());
    ASSERT_EQ(r.outcome, OperationOutcome::Committed);
    // F = 40 - 30, measured against the stored charge.
    EXPECT_EQ(messages.infos, QStringList{AdjustmentText::succeeded(FeeKind::Goods)
                                          + QStringLiteral("调整对象业务单编号：     9101       房间号：    101") + kGap
                                          + QStringLiteral("该客人已退完所有在住房间    【离 店】 ") + kGap
                                          + QStringLiteral("调整项目：     商品费     调整金额：     10  元 ") + kGap
                                          + QStringLiteral("该业务单(现金)费用调整后产生挂账金额（非签单客人欠酒店款项）：  10  元!")
                                          + kGap + QStringLiteral("向客人收回该笔款项时，请执行【挂账核销】功能消除此笔账务。")
                                          + kGap});
    // The expected text above takes its opening from AdjustmentText::succeeded, so it would follow
    // a change there. This check pins the opening to its literal wording.
    EXPECT_TRUE(messages.infos.front().startsWith(
        QStringLiteral("商品费调整数据已成功更新至数据库！    商品费调整详细信息： \n\r\n\r调整对象")));
    const auto rows = lines(9101);
    ASSERT_EQ(rows.size(), 3u);
    const QVariantMap added = rows.back();
    EXPECT_EQ(added.value(QStringLiteral("商品名称")).toString(), QStringLiteral("可乐"));
    EXPECT_EQ(added.value(QStringLiteral("消费房间号")).toString(), QStringLiteral("101"));
    EXPECT_EQ(added.value(QStringLiteral("消费日期")).toString(), kCheckOut);
    EXPECT_DOUBLE_EQ(amount(added, "消费金额"), 20);
    EXPECT_EQ(added.value(QStringLiteral("数量")).toInt(), 2);
    EXPECT_EQ(added.value(QStringLiteral("标志")).toInt(), 0);
    // The staging is given a name, department, price and quantity but no category, so an added
    // line is stored with an empty one, unlike the seeded lines.
    EXPECT_EQ(added.value(QStringLiteral("商品类别")).toString(), QString());
    // Three given back at the line's price of 4: stock 20 + 3, sales 100 - 12, sold 10 - 3, shift
    // 4 - 3. At the goods table's price of 12 the sales would have fallen to 64.
    EXPECT_EQ(counters("香烟"), (std::vector<double>{23, 88, 7, 1}));
    // Only the two added are counted, 50 - 2 and 100 + 20; the two untouched 可乐 lines move
    // nothing.
    EXPECT_EQ(counters("可乐"), (std::vector<double>{48, 120, 12, 6}));
    const QVariantMap l = line(rid);
    EXPECT_DOUBLE_EQ(amount(l, "房间消费商品价"), 40);
    EXPECT_DOUBLE_EQ(amount(l, "应收款"), 140);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log().front().value(QStringLiteral("调整项目")).toString(), QStringLiteral("商品费"));
    EXPECT_DOUBLE_EQ(amount(log().front(), "调整金额"), 10);
    EXPECT_EQ(log().front().value(QStringLiteral("调整备注")).toString(), QStringLiteral("漏记"));
    const QVariantMap d = document(9101);
    // The document began balanced at 130 and 130. The amount due rises by 10 to 140 and, with
    // nothing more received, those 10 become the outstanding amount.
    EXPECT_DOUBLE_EQ(amount(d, "应收金额"), 140);
    EXPECT_DOUBLE_EQ(amount(d, "挂账金额"), 10);
}

TEST_F(GoodsLineAdjustmentTest, AnOpenStayPaysFromItsDepositUnlessItSigns)
{
    // Each tuple ends with the deposit expected afterwards: 500 - 20 = 480 for cash, and an
    // unchanged 500 for the signing guest.
    for (const auto& [number, kind, deposit] :
         std::vector<std::tuple<qint64, const char*, double>>{{9201, "现金", 480}, {9202, "签单", 500}}) {
        SCOPED_TRACE(kind);
        // Room 102 stays occupied and no settled document is added, so the stay counts as open and
        // the difference has to go against the deposit.
        seedStay(hotel.main(), {number,
                                {{QStringLiteral("付款方式"), QString::fromUtf8(kind)}, {QStringLiteral("预收款"), 500.0}},
                                ColumnValues{},
                                {{QStringLiteral("102"), {}, {}, ColumnValues{}}}});
        // No charge and no lines, which makes the added 20 the whole difference.
        const qint64 rid = addRoom(number, 0, {});
        GoodsLineStaging staging = staged(rid);
        staging.add(QStringLiteral("可乐"), QStringLiteral("商场"), 10, 2);
        ASSERT_EQ(CommitGoodsLines(hotel.main(), staging, QStringLiteral("漏记"), context()).outcome,
                  OperationOutcome::Committed);
        // Messages pile up across both passes of the loop, so only the last one belongs to this
        // commit.
        EXPECT_TRUE(messages.infos.last().endsWith(QStringLiteral("调整项目：     商品费       调整金额：     20  元 ")
                                                   + kGap + QStringLiteral("调整后该客人剩余预付款为:     ")
                                                   + QString::number(deposit) + QStringLiteral("  元 ") + kGap));
        // The deposit is held in three tables and has to stay equal in all of them.
        for (const char* table : {"zzkrk", "krrzk", "rzjl"})
            EXPECT_DOUBLE_EQ(scalarOrFail(hotel.main(),
                                          QStringLiteral(R"(SELECT "预收款" FROM "%1" WHERE "业务单编号" = ?)")
                                              .arg(QString::fromUtf8(table)),
                                          {number})
                                 .toDouble(),
                             deposit);
    }
}

TEST_F(GoodsLineAdjustmentTest, LowStockWarningsFollowTheLinesThenTheAdditions)
{
    // 香烟 back to 20 + 1 stays above 2; 薯片 8 - 1 = 7 is at its level; 可乐 and 香烟 given back
    // still low when their stock was short.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfspk" SET "数量" = 2 WHERE "商品名称" = '可乐')"));
    // Stock is not reset between the passes. 可乐 goes 2, 3, 4 and stays under its level of 5; 薯片
    // goes 8, 7, 6 against 7. Only 香烟 changes sides: 21 is above its level of 2, while 0 + 1 is
    // not.
    for (const bool cigarettesShort : {false, true}) {
        SCOPED_TRACE(cigarettesShort);
        messages.infos.clear();
        if (cigarettesShort)
            execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfspk" SET "数量" = 0 WHERE "商品名称" = '香烟')"));
        const qint64 number = cigarettesShort ? 9302 : 9301;
        const qint64 rid = addRoom(number, 24, {{"可乐", 1}, {"香烟", 1}, {"可乐", 1}});
        addDocument({number, "2024-03-04 12:00:00", "现金", 124, 124});
        GoodsLineStaging staging = staged(rid);
        // Staged against the lines' order: the warnings still come line by line.
        staging.remove(1);
        staging.add(QStringLiteral("薯片"), QStringLiteral("商场"), 5, 1);
        // Index 0 is the first 可乐 line, staged after 香烟 although it is stored before it. Warnings
        // in staging order would put 香烟 first.
        staging.remove(0);
        ASSERT_EQ(CommitGoodsLines(hotel.main(), staging, QStringLiteral("x"), context()).outcome,
                  OperationOutcome::Committed);
        QStringList expected{StockText::lowStock(QStringLiteral("可乐"))};
        if (cigarettesShort)
            expected << StockText::lowStock(QStringLiteral("香烟"));
        expected << StockText::lowStock(QStringLiteral("薯片"));
        // One more than the warnings, for the success message that closes the list.
        ASSERT_EQ(messages.infos.size(), expected.size() + 1);
        EXPECT_EQ(messages.infos.mid(0, expected.size()), expected);
        EXPECT_TRUE(messages.infos.last().startsWith(AdjustmentText::succeeded(FeeKind::Goods)));
    }
}

TEST_F(GoodsLineAdjustmentTest, TheDifferenceInItsSpecialCases)
{
    struct Case {
        const char* name;
        double charge;  // stored, against lines of 10 + 10
        std::function<void(GoodsLineStaging&)> stage;
        double f;
        int lines;  // afterwards
    };
    // In the first case 10 is left against a stored 25, giving -15 although the removed line was
    // only 10. In the second the lines sum to 20, yet with nothing staged the difference is 0
    // rather than -5, and a log row is still written.
    const std::vector<Case> cases{
        {"a charge off its lines moves by the gap too", 25,
         [](GoodsLineStaging& s) { s.remove(0); }, -15, 1},
        {"nothing staged logs the charge as it is", 25, [](GoodsLineStaging&) {}, 0, 2},
        {"added then removed writes nothing of it", 20,
         [](GoodsLineStaging& s) {
             s.add(QStringLiteral("可乐"), QStringLiteral("商场"), 10, 1);
             // Index 2 is the line just added, behind the two stored ones.
             s.remove(2);
         },
         0, 2},
    };
    qint64 number = 9400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh number for each case keeps its lines and its document apart from those of the
        // earlier cases.
        ++number;
        const qint64 rid = addRoom(number, c.charge, {{"可乐", 1}, {"可乐", 1}});
        addDocument({number, "2024-03-04 12:00:00", "现金", 100 + c.charge, 100 + c.charge});
        GoodsLineStaging staging = staged(rid);
        c.stage(staging);
        const auto before = counters("可乐");
        ASSERT_EQ(CommitGoodsLines(hotel.main(), staging, QStringLiteral("x"), context()).outcome,
                  OperationOutcome::Committed);
        EXPECT_DOUBLE_EQ(amount(log().back(), "调整金额"), c.f);
        EXPECT_DOUBLE_EQ(amount(line(rid), "房间消费商品价"), c.charge + c.f);
        EXPECT_EQ(int(lines(number).size()), c.lines);
        EXPECT_DOUBLE_EQ(amount(document(number), "应收金额"), 100 + c.charge + c.f);
        // Two lines left means nothing was added or removed in the end, so the counters must not
        // move. The first case gives one 可乐 back and is left out.
        if (c.lines == 2) {
            EXPECT_EQ(counters("可乐"), before);
        }
    }
}

TEST_F(GoodsLineAdjustmentTest, ARoomTwiceInAStaySettlesOnlyWhatChanged)
{
    // Both visits' lines show together (20 + 10); this visit's stored charge is only 10.
    addRoom(9501, 20, {{"可乐", 2}}, "103");
    const qint64 second = addRoom(9501, 10, {{"可乐", 1}}, "103");
    addDocument({9501, "2024-03-04 12:00:00", "现金", 230, 230});
    GoodsLineStaging staging = staged(second);
    // Loaded for the second visit, yet the first visit's line shows as well, because both have the
    // same number and room.
    ASSERT_EQ(staging.shownLines().size(), 2u);
    staging.remove(1);
    staging.add(QStringLiteral("薯片"), QStringLiteral("商场"), 5, 3);
    ASSERT_EQ(CommitGoodsLines(hotel.main(), staging, QStringLiteral("x"), context()).outcome,
              OperationOutcome::Committed);
    // 15 added less 10 removed. Setting the shown total of 35 against this visit's charge of 10
    // would give 25 and bill the first visit's 20 again.
    EXPECT_DOUBLE_EQ(amount(log().back(), "调整金额"), 5);
    EXPECT_DOUBLE_EQ(amount(line(second), "房间消费商品价"), 15);
}

TEST_F(GoodsLineAdjustmentTest, AGoodsItemGoneMovesNoStock)
{
    const qint64 rid = addRoom(9601, 10, {{"可乐", 1}});
    addDocument({9601, "2024-03-04 12:00:00", "现金", 110, 110});
    GoodsLineStaging staging = staged(rid);
    staging.remove(0);
    staging.add(QStringLiteral("可乐"), QStringLiteral("商场"), 10, 3);
    // Deleted after staging and before the commit, so the commit meets both a removal and an
    // addition whose goods row is gone.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kfspk" WHERE "商品名称" = '可乐')"));
    ASSERT_EQ(CommitGoodsLines(hotel.main(), staging, QStringLiteral("x"), context()).outcome,
              OperationOutcome::Committed);
    // Only the success message: with no stock row there is no level to warn about. The line itself
    // is still replaced, from 1 to 3.
    EXPECT_EQ(messages.infos.size(), 1);
    ASSERT_EQ(lines(9601).size(), 1u);
    EXPECT_EQ(lines(9601).front().value(QStringLiteral("数量")).toInt(), 3);
}

TEST_F(GoodsLineAdjustmentTest, RefusalsAndAFailureWriteNothing)
{
    const qint64 rid = addRoom(9701, 20, {{"可乐", 2}});
    // A signed document already marked as written off, which is what blocks changes to it; the
    // cash document below has no such mark.
    addDocument({9701, "2024-03-04 12:00:00", "签单", 120, 0, 0, 0, "", "华东公司", "", "张三", "签单核销"});
    const qint64 open = addRoom(9702, 20, {{"可乐", 2}});
    addDocument({9702, "2024-03-04 12:00:00", "现金", 120, 120});

    EXPECT_TRUE(refuseWrittenOffSigned(hotel.main(), 9701, messages));
    EXPECT_FALSE(refuseWrittenOffSigned(hotel.main(), 9702, messages));
    GoodsLineStaging signedStaging = staged(rid);
    signedStaging.remove(0);
    EXPECT_EQ(CommitGoodsLines(hotel.main(), signedStaging, QStringLiteral("x"), context()).outcome,
              OperationOutcome::Refused);
    GoodsLineStaging staging = staged(open);
    staging.remove(0);
    staging.add(QStringLiteral("可乐"), QStringLiteral("商场"), 10, 1);
    EXPECT_EQ(CommitGoodsLines(hotel.main(), staging, QString(), context()).outcome, OperationOutcome::Refused);
    // A staging that was never loaded has no room behind it and is refused without a message,
    // which is why three texts are expected below and not four. A loaded staging with no changes
    // does commit.
    EXPECT_EQ(CommitGoodsLines(hotel.main(), GoodsLineStaging(), QStringLiteral("x"), context()).outcome,
              OperationOutcome::Refused);
    EXPECT_EQ(messages.infos,
              (QStringList{AdjustmentText::signedDone, AdjustmentText::signedDone, AdjustmentText::remarkMissing}));

    const auto before = counters("可乐");
    // Every update of ywdzk now aborts, so the commit breaks at the settlement, and anything it
    // had already written must be undone.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "locked" BEFORE UPDATE ON "ywdzk"
                                               BEGIN SELECT RAISE(ABORT, 'locked'); END)"));
    // Uses the staging refused earlier for its empty remark. With a remark it gets past the
    // checks, so this failure comes from the database.
    const AdjustmentResult failed = CommitGoodsLines(hotel.main(), staging, QStringLiteral("x"), context());
    EXPECT_EQ(failed.outcome, OperationOutcome::Failed);
    EXPECT_EQ(failed.text,
              QStringLiteral("数据有错，调整商品费失败，请检查所进行的操作是否有误并重新进行费用调整！\n\r\n\r"));
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(lines(9701).size(), 1u);
    ASSERT_EQ(lines(9702).size(), 1u);
    // Quantity 2 identifies the original line; the staged replacement had quantity 1.
    EXPECT_EQ(lines(9702).front().value(QStringLiteral("数量")).toInt(), 2);
    EXPECT_EQ(counters("可乐"), before);
    EXPECT_DOUBLE_EQ(amount(line(open), "房间消费商品价"), 20);
}
