/*
 * Exercises saving, deleting and filtering service items in "fwxm", and adding and deleting goods
 * types in "splb", against a real database. A test seeds rows with plain SQL, calls the function
 * under test, then compares the returned outcome and text with the expected ones and reads the
 * table back through rows(). Questions go to a recording message service, so an answer has to be
 * queued before the call that asks. KeyedQueryModel supplies the row keys that the delete
 * functions take. Functions that return a bare QString report an error in it, so an empty string
 * means success.
 */
#include "mgrdesk/goods_types.h"
#include "mgrdesk/service_items.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Names neither the time nor the commission columns, so they take the table's defaults, which read
// back as 0 in kSeeded.
constexpr auto kSeedItem = R"(INSERT INTO "fwxm" ("代码", "服务名称", "服务类别", "价格", "收费类别")
 VALUES (?, ?, ?, ?, '次数'))";

class ServiceItemsTest : public ::testing::Test {
protected:
    // Empties both tables so that rows already in the fixture's database cannot disturb the exact
    // row lists. The save test also calls it by hand between its cases.
    void SetUp() override
    {
        // A table name cannot be a bound parameter, so it is put into the SQL text.
        for (const char* table : {"fwxm", "splb"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
    }

    // Writes past saveServiceItem and its checks, which lets a test set up two rows of one name.
    void seed(const QString& code, const QString& name, double price, const QString& cls = QStringLiteral("洗浴"))
    {
        execOrFail(hotel.main(), kSeedItem, {code, name, cls, price});
    }

    // The rows as "代码/服务名称/价格/收费类别/时间/计时价格/取舍时间/提成1/提成2/提成3", by ID.
    QStringList rows(const char* table = "fwxm") const
    {
        QStringList out;
        if (QString::fromUtf8(table) == QStringLiteral("splb")) {
            QSqlQuery q = execOrFail(hotel.main(), QStringLiteral("SELECT \"商品类别\" FROM \"splb\" ORDER BY \"rid\""));
            while (q.next())
                out << q.value(0).toString();
            return out;
        }
        // Sorting by ID gives insertion order, which the tests rely on when they say which of two
        // rows was rewritten.
        QSqlQuery q = execOrFail(hotel.main(), QStringLiteral(
            "SELECT \"代码\", \"服务名称\", \"价格\", \"收费类别\", \"时间\", \"计时价格\", \"取舍时间\", \"提成金额1\", "
            "\"提成金额2\", \"提成金额3\", \"服务类别\" FROM \"fwxm\" ORDER BY \"ID\""));
        while (q.next()) {
            QStringList fields;
            // Eleven columns are joined, with 服务类别 last, so an expected string ends in the class,
            // for example "/洗浴".
            for (int i = 0; i < 11; ++i)
                fields << q.value(i).toString();
            out << fields.join(QLatin1Char('/'));
        }
        return out;
    }

    HotelFixture hotel;
    RecordingMessageService messages;
};

ServiceItemInput perUse(const QString& name, const QString& code, double price, double c1 = 0)
{
    ServiceItemInput input;
    input.name = name;
    input.code = code;
    input.serviceClass = QStringLiteral("洗浴");
    input.price = price;
    input.commission1 = c1;
    return input;
}

// Starts from a per-use item with no code and price 0. A saved one therefore shows code 999, and
// its price has to come from timedPrice.
ServiceItemInput timed(const QString& name, double minutes, double timedPrice, double rounding, double c2 = 0)
{
    ServiceItemInput input = perUse(name, QString(), 0);
    input.timed = true;
    input.minutes = minutes;
    input.timedPrice = timedPrice;
    input.rounding = rounding;
    input.commission2 = c2;
    return input;
}

// One call of saveServiceItem with the table contents before and after it. Refused and declined
// cases list the untouched rows, which proves that nothing was written.
struct SaveCase {
    const char* label;
    const char* seedCode;  // a row "桑拿" at price 30 under this code; none when null
    ServiceItemInput input;
    // Empty means that the case must finish without asking anything; the loop checks the recorded
    // questions against this.
    std::optional<MessageService::Answer> answer;
    OperationOutcome outcome;
    QString text;
    bool moveToLast;
    QStringList rows;  // every row afterwards
};

const QString kSeeded = QStringLiteral("A1/桑拿/30/次数/0/0/0/0/0/0/洗浴");

// The cases pin the order of the checks by breaking two rules at once and expecting the text of
// the earlier one: commission, then name, then code, then minutes and rounding. A name already
// stored leads to the replace question, while a new name with price 0 is refused. Replacing may
// set the price to 0, but the code check comes first and counts the row's own code as taken.
TEST_F(ServiceItemsTest, SaveChecksInOrderAsksThenWrites)
{
    using O = OperationOutcome;
    const auto Y = MessageService::Yes;
    const auto N = MessageService::No;
    ServiceItemInput badCommissionNoName = perUse(QString(), QStringLiteral("B"), 10, 10.01);
    ServiceItemInput negative = perUse(QStringLiteral("足疗"), QStringLiteral("B"), 10);
    negative.commission3 = -0.01;
    // Against price 10, the commissions 10 and 10.004 pass, and 10.004 is stored unrounded. The
    // first case uses 10.01, which is refused, so the tolerance lies between 0.004 and 0.01.
    ServiceItemInput allCommissions = perUse(QStringLiteral("足疗"), QStringLiteral("B"), 10, 10);
    allCommissions.commission2 = 10.004;
    allCommissions.commission3 = 0;
    // Breaks two rules, a code in use and no rounding. The expected text is codeTaken, which shows
    // that the code is looked at first.
    ServiceItemInput timedNoRounding = timed(QStringLiteral("台球"), 60, 20, 0);
    timedNoRounding.code = QStringLiteral("A1");
    const SaveCase cases[] = {
        {"a commission above the price, with an empty name", nullptr, badCommissionNoName, {}, O::Refused,
         ServiceItemText::commission, false, {}},
        {"a negative commission", nullptr, negative, {}, O::Refused, ServiceItemText::commission, false, {}},
        {"no name", nullptr, perUse(QString(), QStringLiteral("B"), 10), {}, O::Refused, ServiceItemText::nameMissing,
         false, {}},
        {"a code in use (before the timed checks)", "A1", timedNoRounding, {}, O::Refused, ServiceItemText::codeTaken,
         false, {kSeeded}},
        {"a typed 999 once a row has it", "999", perUse(QStringLiteral("足疗"), QStringLiteral("999"), 10), {},
         O::Refused, ServiceItemText::codeTaken, false, {QStringLiteral("999/桑拿/30/次数/0/0/0/0/0/0/洗浴")}},
        {"timed without minutes", nullptr, timed(QStringLiteral("台球"), 0, 20, 5), {}, O::Refused,
         ServiceItemText::minutesMissing, false, {}},
        {"timed without rounding", nullptr, timed(QStringLiteral("台球"), 60, 20, 0), {}, O::Refused,
         ServiceItemText::roundingMissing, false, {}},
        {"commissions equal to the price, within half a fen", nullptr, allCommissions, {}, O::Committed, QString(),
         true, {QStringLiteral("B/足疗/10/次数/0/0/0/10/10.004/0/洗浴")}},
        {"a new item at price 0", nullptr, perUse(QStringLiteral("足疗"), QStringLiteral("B"), 0), {}, O::Refused,
         ServiceItemText::priceZero, true, {}},
        {"replace with Yes, code included, price 0 allowed", "A1", perUse(QStringLiteral("桑拿"), QStringLiteral("C"), 0),
         Y, O::Committed, QString(), false, {QStringLiteral("C/桑拿/0/次数/0/0/0/0/0/0/洗浴")}},
        {"replace with No", "A1", perUse(QStringLiteral("桑拿"), QStringLiteral("C"), 50), N, O::Declined, QString(),
         false, {kSeeded}},
        {"replace under its own code", "A1", perUse(QStringLiteral("桑拿"), QStringLiteral("A1"), 50), {}, O::Refused,
         ServiceItemText::codeTaken, false, {kSeeded}},
        {"a timed item takes its price from 计时价格", nullptr, timed(QStringLiteral("台球"), 60, 20, 5, 20), {},
         O::Committed, QString(), true, {QStringLiteral("999/台球/20/时间/60/20/5/0/20/0/洗浴")}},
        {"a timed commission above 计时价格", nullptr, timed(QStringLiteral("台球"), 60, 20, 5, 20.01), {}, O::Refused,
         ServiceItemText::commission, false, {}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one fixture object, so the tables are emptied again here; otherwise a
        // row saved by one case would make a later name or code count as taken.
        SetUp();
        if (c.seedCode)
            seed(QString::fromUtf8(c.seedCode), QStringLiteral("桑拿"), 30);
        if (c.answer)
            messages.answerNext(*c.answer);
        // The recorder keeps questions from earlier cases, and the comparison below is meant for
        // this case alone.
        messages.questions.clear();
        const ServiceItemResult result = saveServiceItem(hotel.main(), c.input, messages);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.moveToLast, c.moveToLast);
        EXPECT_EQ(messages.questions, c.answer ? QStringList{ServiceItemText::replaceQuestion} : QStringList{});
        EXPECT_EQ(rows(), c.rows);
    }
}

// An empty code is stored as 999 without being checked for use, so a second item gets the same
// code. A typed 999 is treated like any other code and refused once a row has it, as the save
// cases show.
TEST_F(ServiceItemsTest, EmptyCodesAreStoredAs999AndPassAgain)
{
    for (const char* name : {"足疗", "搓背"})
        EXPECT_EQ(saveServiceItem(hotel.main(), perUse(QString::fromUtf8(name), QString(), 8), messages).outcome,
                  OperationOutcome::Committed);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("999/足疗/8/次数/0/0/0/0/0/0/洗浴"),
                                   QStringLiteral("999/搓背/8/次数/0/0/0/0/0/0/洗浴")}));
}

// With two rows named 桑拿, Yes rewrites the one with the lower ID and leaves A2 at 40. The empty
// input code replaces A1 by 999, so the old code is not kept.
TEST_F(ServiceItemsTest, ReplacementRewritesTheFirstRowOfTheName)
{
    seed(QStringLiteral("A1"), QStringLiteral("桑拿"), 30);
    seed(QStringLiteral("A2"), QStringLiteral("桑拿"), 40);
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(saveServiceItem(hotel.main(), perUse(QStringLiteral("桑拿"), QString(), 35), messages).outcome,
              OperationOutcome::Committed);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("999/桑拿/35/次数/0/0/0/0/0/0/洗浴"),
                                   QStringLiteral("A2/桑拿/40/次数/0/0/0/0/0/0/洗浴")}));
}

TEST_F(ServiceItemsTest, DeleteAsksAndEmptyTableAsksNothing)
{
    // An invalid key stands for a list with no current row; the refusal comes before any question.
    EXPECT_EQ(deleteServiceItem(hotel.main(), QVariant(), QString(), messages).outcome, OperationOutcome::Refused);
    EXPECT_TRUE(messages.questions.isEmpty());

    seed(QStringLiteral("A1"), QStringLiteral("桑拿"), 30);
    KeyedQueryModel list(hotel.main(), serviceItemList(), serviceItemFilter());
    ASSERT_EQ(list.reread(), QString());
    // After a reread the model has a current row, here the only one, so its key can be used
    // without selecting anything.
    const QVariant id = list.currentKey();
    const QString question = QStringLiteral("确定删除服务项目: 桑拿 ？ \n\r\n\r 警告：删除后该服务项目的设置将不可恢复！  \n\r\n\r");
    messages.answerNext(MessageService::No);
    EXPECT_EQ(deleteServiceItem(hotel.main(), id, QStringLiteral("桑拿"), messages).outcome, OperationOutcome::Declined);
    EXPECT_EQ(rows().size(), 1);
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(deleteServiceItem(hotel.main(), id, QStringLiteral("桑拿"), messages).outcome, OperationOutcome::Committed);
    // Both calls asked, the declined one and the committed one, and the name passed in appears in
    // the question.
    EXPECT_EQ(messages.questions, (QStringList{question, question}));
    EXPECT_TRUE(rows().isEmpty());
}

// The apostrophes in name, code and class would end a quoted SQL literal early, so these searches
// work only if the values are bound. Criteria given together must all match: 足疗 with 保健 finds A3
// but not A2.
TEST_F(ServiceItemsTest, QueryBindsQuotedCriteriaInOrder)
{
    seed(QStringLiteral("A'1"), QStringLiteral("老王's 桑拿"), 30, QStringLiteral("洗'浴"));
    seed(QStringLiteral("A2"), QStringLiteral("足疗"), 20, QStringLiteral("洗'浴"));
    seed(QStringLiteral("A3"), QStringLiteral("足疗"), 20, QStringLiteral("保健"));
    KeyedQueryModel list(hotel.main(), serviceItemList(), serviceItemFilter());
    ASSERT_EQ(list.reread(), QString());
    EXPECT_EQ(list.rowCount(), 3);

    // A criterion left as {} is not applied, whereas a name given as an empty string is applied
    // and matches no row. That is why the last two cases differ, with no codes against all three.
    const struct {
        ServiceItemFilter filter;
        QStringList codes;
    } cases[] = {
        {{QStringLiteral("老王's 桑拿"), {}, {}}, {QStringLiteral("A'1")}},
        {{{}, QStringLiteral("A'1"), {}}, {QStringLiteral("A'1")}},
        {{{}, {}, QStringLiteral("洗'浴")}, {QStringLiteral("A'1"), QStringLiteral("A2")}},
        {{QStringLiteral("足疗"), {}, QStringLiteral("保健")}, {QStringLiteral("A3")}},
        {{QString(), {}, {}}, {}},
        {{}, {QStringLiteral("A'1"), QStringLiteral("A2"), QStringLiteral("A3")}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(list.refilter(serviceItemFilter(c.filter)), QString());
        QStringList codes;
        for (int row = 0; row < list.rowCount(); ++row)
            codes << list.value(row, QStringLiteral("代码")).toString();
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_EQ(ServiceItemText::countText(3), QStringLiteral("查询完成！   共找到符合条件的记录  3  条！  \n\r\n\r"));
}

// Types are compared without trimming, so " 饮料" is stored beside "饮料", and a single blank counts
// as a type while an empty string is refused.
TEST_F(ServiceItemsTest, GoodsTypesAreComparedExactly)
{
    // The order matters: the tables are not emptied between these cases, and the second is refused
    // because the first stored its type.
    const struct {
        QString type;
        OperationOutcome outcome;
        QString text;
    } cases[] = {
        {QStringLiteral("饮料"), OperationOutcome::Committed, QStringLiteral("新增商品类型：饮料成功!   \n\r\n\r")},
        {QStringLiteral("饮料"), OperationOutcome::Refused, GoodsTypeText::taken},
        {QStringLiteral(" 饮料"), OperationOutcome::Committed, QStringLiteral("新增商品类型： 饮料成功!   \n\r\n\r")},
        {QStringLiteral(" "), OperationOutcome::Committed, QStringLiteral("新增商品类型： 成功!   \n\r\n\r")},
        {QString(), OperationOutcome::Refused, GoodsTypeText::missing},
    };
    for (const auto& c : cases) {
        const GoodsTypeResult result = addGoodsType(hotel.main(), c.type);
        EXPECT_EQ(result.outcome, c.outcome) << c.type.toStdString();
        EXPECT_EQ(result.text, c.text);
    }
    EXPECT_EQ(rows("splb"), (QStringList{QStringLiteral("饮料"), QStringLiteral(" 饮料"), QStringLiteral(" ")}));

    KeyedQueryModel list(hotel.main(), goodsTypeList());
    ASSERT_EQ(list.reread(), QString());
    // The current row after the reread is the first one, 饮料; the type that differs by a leading
    // blank has to survive.
    EXPECT_EQ(deleteGoodsType(hotel.main(), list.currentKey()).outcome, OperationOutcome::Committed);
    EXPECT_EQ(rows("splb"), (QStringList{QStringLiteral(" 饮料"), QStringLiteral(" ")}));
    EXPECT_EQ(deleteGoodsType(hotel.main(), QVariant()).outcome, OperationOutcome::Refused);
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(ServiceItemsTest, TwoProgramsAddingOneGoodsTypeStoreItOnce)
{
    // Another program's own connection (on a server, in the main database's schema).
    ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, QStringLiteral("other-mgrdesk")), QString());
    QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other-mgrdesk"), false);
    // The callback runs inside addGoodsType and lets the other connection store the same type
    // first. The outer call must still notice it, so its test for the type has to see what was
    // committed during the callback. The inner add must also be able to commit at that point.
    const GoodsTypeResult result = addGoodsType(hotel.main(), QStringLiteral("饮料"), [&] {
        EXPECT_EQ(addGoodsType(other, QStringLiteral("饮料")).outcome, OperationOutcome::Committed);
    });
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(result.text, GoodsTypeText::taken);
    EXPECT_EQ(rows("splb"), QStringList{QStringLiteral("饮料")});
    // Drops this handle before the connection is closed, because Qt expects no QSqlDatabase copy
    // to be in use when a connection is removed.
    other = QSqlDatabase();
    closeSqliteConnection(QStringLiteral("other-mgrdesk"));
}

}  // namespace
