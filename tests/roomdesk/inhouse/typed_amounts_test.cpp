// Every operation that takes a typed money entry or quantity holds it to what the entry boxes
// take, before its question: no number, ±1e300 and one fen past the limit are refused with the
// cash book's text and nothing is written; the limit itself passes that rule. The windows keep
// such figures out; the operations are what guarantees it.

#include "platform/desk_clock.h"
#include "roomdesk/checkin/check_in.h"
#include "roomdesk/checkin/deposit_top_up.h"
#include "roomdesk/checkout/check_out_desk.h"
#include "roomdesk/checkout/damage_entry.h"
#include "roomdesk/checkout/desk_settlement.h"
#include "roomdesk/checkout/settlement.h"
#include "roomdesk/inhouse/billing_standard_change.h"
#include "roomdesk/inhouse/desk_sale.h"
#include "roomdesk/inhouse/fee_addition.h"
#include "roomdesk/inhouse/room_order.h"
#include "roomdesk/settings/room_settings.h"
#include "schema/amounts.h"
#include "schema/catalogue.h"
#include "tests/roomdesk/inhouse/in_house_stay_fixture.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/typed_amount_values.h"

#include <climits>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Passed as the operator's text to the operations that take one. The four trailing blanks are part
// of the value.
const QString kTag = QStringLiteral("王丽    ");

// Records like the recording service and declines every question: an entry that passes the
// rule reaches the question and stops there.
class DecliningMessages : public RecordingMessageService {
public:
    // Each question goes into both lists: questions tells whether an operation got as far as
    // asking, and all keeps the order of everything shown, which lastText() depends on.
    Answer question(const QString& text) override
    {
        questions << text;
        all << text;
        return No;
    }
};

// Prepares one valid target for each operation in the tables: a stay in room 201, an article, a
// service, a damage kind, a check-out line and a picked room 202. A run then differs from a valid
// entry only in the figure under test. The using lines make base members public, because the
// tables' lambdas are not members of this class and could not reach them otherwise.
class TypedAmountsTest : public InHouseStayTest {
public:
    // For the operations' table below.
    using InHouseStayTest::cashRequest;
    using InHouseStayTest::clock;
    using InHouseStayTest::hotel;
    using InHouseStayTest::slip;

    void SetUp() override
    {
        InHouseStayTest::SetUp();
        stay = checkIn({QStringLiteral("201")}, PaymentKind::cash, 500);
        goods = addGoods(hotel.main(), GoodsRow{});
        addService(hotel.main(), ServiceRow{});
        SqlResult kind = insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfyswpk"),
                                   {{QStringLiteral("损坏现象"), QStringLiteral("烟灰缸")},
                                    {QStringLiteral("参考赔偿金额"), 20}});
        ASSERT_TRUE(kind.ok()) << kind.error.toStdString();
        // addDamage() is given the kind by this row id, so it is kept from the insert.
        damageKind = kind.query.lastInsertId().toLongLong();
        checkOutLine = addCheckOutLine(stay, QStringLiteral("201"), PaymentKind::cash);
        pick(QStringLiteral("202"), QStringLiteral("标准间"), 168);  // for a check-in's deposit
    }

    // Every row of the main database, to tell that a refusal wrote nothing.
    std::vector<QVariantMap> mainRows()
    {
        // Collects the tables listed in the catalogue for the main file, in catalogue order and
        // each by rowid, so two calls without a write between them are equal. Changes in other
        // database files do not show here.
        std::vector<QVariantMap> all;
        for (const TableDef& table : tableCatalogue()) {
            if (table.file != DbFile::Main)
                continue;
            auto part = rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteIdentifier(QString::fromUtf8(table.name))));
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // Gives a null string when nothing was shown. That never equals the refusal text, so an
    // operation that stays silent on a bad figure fails its test.
    QString lastText() const { return asked.all.isEmpty() ? QString() : asked.all.last(); }

    // Places an order for room 201 of the seeded stay. The tables vary the price or the quantity
    // and keep the other one valid, so a refusal can be put down to one figure.
    OrderResult order(OrderKind kind, double price, int quantity)
    {
        OrderRequest request;
        // The query has no filter and so relies on the service added in SetUp being the row it
        // returns.
        request.itemId = kind == OrderKind::Goods ? goods : scalarOrFail(hotel.main(), QStringLiteral(
                                                                R"(SELECT "ID" FROM "fwxm")")).toLongLong();
        request.price = price;
        request.quantity = quantity;
        const RoomOrderContext context{stay, QStringLiteral("201"), {}};
        return kind == OrderKind::Goods ? orderGoods(hotel.main(), context, request, {clock, kTag, asked})
                                        : orderService(hotel.main(), context, request, {clock, kTag, asked});
    }

    // A desk sale belongs to no stay and names its article by group and name instead of an id. The
    // tables leave the result aside and read the outcome from lastText().
    SaleResult sell(OrderKind kind, double price, int quantity)
    {
        SaleRequest request;
        request.group = kind == OrderKind::Goods ? QStringLiteral("总台") : QStringLiteral("洗衣服务");
        request.name = kind == OrderKind::Goods ? QStringLiteral("矿泉水") : QStringLiteral("洗衣");
        request.price = price;
        request.quantity = quantity;
        return DeskSale(hotel.main(), kind, request, {clock, kTag, asked});
    }

    // Takes the amount as a whole number, so callers with a double have to go through wholeYuan()
    // first.
    DamageResult damage(qint64 amount, qint64 quantity)
    {
        return addDamage(hotel.main(), {stay, QStringLiteral("201"), {}}, {damageKind, amount, quantity, QString()},
                         {clock, kTag, asked});
    }

    // The fee's own amount is 0, which leaves the price and quantity of the staged line as the
    // only figures that can be refused.
    ChangeResult addGoodsFee(double price, int quantity)
    {
        const StagedGoodsLine line{stay, QStringLiteral("201"), QStringLiteral("矿泉水"), QStringLiteral("总台"), price,
                                   quantity};
        return addFee(hotel.main(), {checkOutLine, FeeCategory::goods, 0, QStringLiteral("补录"), {line}},
                      {clock, kTag, asked});
    }

    // The check-out desk needs a stay on display before a figure is typed, so its table entries
    // call this in their prepare step.
    void showDesk() { desk.show({0, std::nullopt, stay, QStringLiteral("201")}); }

    // The order of these members matters: asked and deskClock are handed to the constructor of
    // desk and must be constructed before it.
    DecliningMessages asked;
    // The parsed value is dereferenced without a check, so the text has to be a valid date and
    // time.
    DeskClock deskClock{*DateTimeText::parse(QStringLiteral("2024-03-06 10:00:00"))};
    CheckOutDesk desk{hotel.main(), hotel.db().settings(), clock, deskClock, asked};
    qint64 stay = 0;
    qint64 goods = 0;
    qint64 damageKind = 0;
    qint64 checkOutLine = 0;
};

// What an operation showed last for the figure; none when it takes no such figure (a whole
// yuan field and a fraction or no number).
using AmountRun = std::optional<QString> (*)(TypedAmountsTest&, double);

// Refuses what a whole yuan field cannot hold: 20 gives 20, while 20.5, 1e300, infinity and no
// number give nothing. The bound of 1e15 lies well inside both the exact whole numbers of a double
// and the range of qint64, so the cast at the end is always defined.
std::optional<qint64> wholeYuan(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e15 || value != std::floor(value))
        return std::nullopt;
    return qint64(value);
}

QString figureText(double value)
{
    // Seventeen significant digits bring a double back unchanged. With the default of six,
    // 1234567.89 would become 1.23457e+06, and a figure one fen past a limit could turn into the
    // limit itself.
    return QString::number(value, 'g', 17);
}

// One way to enter a money figure. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores. The functions are plain pointers, so the lambdas in
// the table cannot capture and get everything through the fixture argument.
struct AmountOperation {
    const char* name;
    AmountRun run;
    bool negativeRefused = false;  // a negative figure is no valid entry either
    void (*prepare)(TypedAmountsTest&) = nullptr;  // what the clerk did before typing the figure
};

// Operations whose result carries a text return that text; the others return the last message
// shown. Either way the test compares one string with the refusal text.
const AmountOperation kAmountOperations[] = {
    {"GoodsOrderPrice", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         return t.order(OrderKind::Goods, v, 1).text; }},
    {"ServiceOrderPrice", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         return t.order(OrderKind::Services, v, 1).text; }},
    {"DamageAmount", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         // A figure that is no whole number cannot even be passed to the operation, so the entry
         // reports that it does not apply instead of rounding it to another figure.
         const std::optional<qint64> amount = wholeYuan(v);
         if (!amount)
             return std::nullopt;
         return t.damage(*amount, 1).text; }},
    {"DeskGoodsSalePrice", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         t.sell(OrderKind::Goods, v, 1);
         return t.lastText(); }},
    {"DeskServiceSalePrice", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         t.sell(OrderKind::Services, v, 1);
         return t.lastText(); }},
    {"FeeAddition", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         // The amount is entered directly as a room fee with no goods lines, unlike the next
         // entry, where the price sits on a staged line.
         addFee(t.hotel.main(), {t.checkOutLine, FeeCategory::roomFee, v, QStringLiteral("补录"), {}},
                {t.clock, kTag, t.asked});
         return t.lastText(); }},
    {"FeeAdditionGoodsPrice", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         t.addGoodsFee(v, 1);
         return t.lastText(); }},
    {"TopUp", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         // The last member is the print function. It prints nothing and returns an empty string.
         TopUpContext context{t.clock, kTag, t.asked, t.slip, [](const CheckInSlipPrintout&) { return QString(); }};
         topUpDeposit(t.hotel.db(), {t.stay, v, QStringLiteral(" ")}, context);
         return t.lastText(); }},
    {"CheckInDeposit", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         // Starts from a complete cash request for the room picked in SetUp and replaces only the
         // deposit.
         CheckInRequest request = t.cashRequest();
         request.deposit = v;
         const CheckInContext context{t.clock, kTag, t.asked, [] {}, t.slip,
                                      [](const CheckInSlipPrintout&) { return QString(); }};
         confirmCheckIn(t.hotel.db(), request, context);
         return t.lastText(); }},
    {"BillingChangePrice", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         changeBillingStandard(t.hotel.main(), QStringLiteral("201"), {BillingMode::byDay, v, false, -1},
                               QStringLiteral("2024-03-05 19:00:00"), {t.clock, kTag, t.asked});
         return t.lastText(); }},
    {"CheckOutDeskFee", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         // Typing and adding are two steps, and the text is read after both, so it does not matter
         // which of them refuses the figure.
         t.desk.typeFee(v);
         t.desk.add();
         return t.lastText(); }, false, [](TypedAmountsTest& t) { t.showDesk(); }},
    {"CheckOutDeskPhone", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         t.desk.typePhone(v);
         t.desk.add();
         return t.lastText(); }, false, [](TypedAmountsTest& t) { t.showDesk(); }},
    {"SettlementDeposit", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         // The request is built from the desk, which is why prepare first shows the stay and adds
         // to it. The deposit is handed over as text, so the figure goes through figureText() to
         // arrive unchanged.
         SettlementRequest request = settlementRequestOf(t.desk);
         request.depositText = figureText(v);
         settleStay(t.hotel.main(), request, {t.deskClock, t.clock, kTag, t.asked});
         return t.lastText(); }, false, [](TypedAmountsTest& t) {
         t.showDesk();
         t.desk.add(); }},
    {"RoomSettingsDayPrice", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         // Saving a room returns its text directly and involves neither the messages nor a clock.
         // The tested figure is the day price, and the other money fields are 0.
         RoomEntry entry{QStringLiteral("999"), QStringLiteral("标准间"), v, 0, 0, QStringLiteral("8999"),
                         RoomState::clean, QString(), 0};
         return saveRoom(t.hotel.main(), entry).text; }},
    {"RoomSettingsEarlyPrice", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         // The day price stays at a valid 168, so only the early price can be refused. The closing
         // true marks that a negative figure is refused too, as with the cleaning fee below.
         RoomEntry entry{QStringLiteral("999"), QStringLiteral("标准间"), 168, 60, v, QStringLiteral("8999"),
                         RoomState::clean, QString(), 0};
         return saveRoom(t.hotel.main(), entry).text; }, true},
    {"RoomSettingsCleaningFee", [](TypedAmountsTest& t, double v) -> std::optional<QString> {
         RoomEntry entry{QStringLiteral("999"), QStringLiteral("标准间"), 168, 60, 0, QStringLiteral("8999"),
                         RoomState::clean, QString(), v};
         return saveRoom(t.hotel.main(), entry).text; }, true},
};

// GoogleTest finds this by the argument's type, so it has to be in the same namespace as the
// struct. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const AmountOperation& operation, std::ostream* os) { *os << operation.name; }

using AmountParam = std::tuple<AmountOperation, AmountValue>;

// Each pair of operation and figure runs on a fixture of its own, so what one run leaves behind
// cannot influence the next.
class TypedAmounts : public TypedAmountsTest, public ::testing::WithParamInterface<AmountParam> {};

TEST_P(TypedAmounts, AreHeldToTheBoxesRange)
{
    const auto& [operation, amount] = GetParam();
    const QString invalid = databaseFailureText(AmountText::invalid);
    // A figure may be valid in general and still be refused by one operation: a negative amount
    // within the limit is accepted as a correction elsewhere but not as a room's cleaning fee.
    const bool valid = amount.valid && !(operation.negativeRefused && amount.value < 0);
    if (operation.prepare)
        operation.prepare(*this);
    // Read after prepare, because showing the desk and adding to it may write. Only what the run
    // itself writes would make a difference.
    const std::vector<QVariantMap> before = mainRows();

    const std::optional<QString> shown = operation.run(*this, amount.value);
    if (!shown)
        return;  // the field takes no such figure (a whole yuan field and no number)

    if (valid) {
        // A valid figure only has to pass the range rule. The operation may still stop at the
        // declined question or show another message, so the test merely rules out the range text
        // among everything shown.
        EXPECT_FALSE(asked.all.contains(invalid)) << asked.all.join(u'|').toStdString();
        return;
    }
    EXPECT_EQ(*shown, invalid) << asked.all.join(u'|').toStdString();
    // The refusal has to come first: a clerk must not be asked to confirm a figure that cannot be
    // accepted.
    EXPECT_TRUE(asked.questions.isEmpty()) << "refused before the question";
    EXPECT_EQ(mainRows(), before);
}

// Combines each operation with each figure, so a new row in either table is tested against the
// whole other table without further code.
INSTANTIATE_TEST_SUITE_P(Operations, TypedAmounts,
                         ::testing::Combine(::testing::ValuesIn(kAmountOperations), ::testing::ValuesIn(kAmountValues)),
                         [](const auto& info) {
                             // Joins both names, such as TopUp and the name of the figure, so a
                             // failing test tells the operation and the value at once.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- Quantities ----

using QuantityRun = QString (*)(TypedAmountsTest&, int);

// The counterpart of AmountOperation for counts. It needs no empty result, since each of its
// operations can take any int.
struct QuantityOperation {
    const char* name;
    QuantityRun run;
};

// The prices are fixed at valid values, 5 for goods and 20 for services and damage, so only the
// quantity can cause a refusal.
const QuantityOperation kQuantityOperations[] = {
    {"GoodsOrder", [](TypedAmountsTest& t, int q) { return t.order(OrderKind::Goods, 5, q).text; }},
    {"ServiceOrder", [](TypedAmountsTest& t, int q) { return t.order(OrderKind::Services, 20, q).text; }},
    {"Damage", [](TypedAmountsTest& t, int q) { return t.damage(20, q).text; }},
    {"DeskGoodsSale", [](TypedAmountsTest& t, int q) {
         t.sell(OrderKind::Goods, 5, q);
         return t.lastText(); }},
    {"DeskServiceSale", [](TypedAmountsTest& t, int q) {
         t.sell(OrderKind::Services, 20, q);
         return t.lastText(); }},
    {"FeeAdditionGoods", [](TypedAmountsTest& t, int q) {
         t.addGoodsFee(5, q);
         return t.lastText(); }},
};

// The two flags are separate because there are two kinds of refusal. Zero has both false: nothing
// may be written, but the text may be the operation's own.
struct QuantityValue {
    const char* name;
    int value;
    bool writes;  // may be written; else refused (by the operation's own count rule or the range)
    bool invalid; // refused with the range's text
};

// The limit and the number right after it pin down the boundary from both sides. INT_MAX is the
// largest count the int parameter can carry.
const QuantityValue kQuantityValues[] = {
    {"Zero", 0, false, false},
    {"MinusOne", -1, false, false},
    {"BoxMaximum", kQuantityLimit, true, false},
    {"BeyondTheBox", kQuantityLimit + 1, false, true},
    {"IntMaximum", INT_MAX, false, true},
};

void PrintTo(const QuantityOperation& operation, std::ostream* os) { *os << operation.name; }
void PrintTo(const QuantityValue& quantity, std::ostream* os) { *os << quantity.name; }

using QuantityParam = std::tuple<QuantityOperation, QuantityValue>;

// Keeps the quantity runs in a suite of their own, as a parameterised fixture has one parameter
// type.
class TypedQuantities : public TypedAmountsTest, public ::testing::WithParamInterface<QuantityParam> {};

TEST_P(TypedQuantities, AreHeldToTheBoxesRange)
{
    const auto& [operation, quantity] = GetParam();
    const QString invalid = databaseFailureText(AmountText::invalid);
    // There is no prepare step here, so the state left by SetUp is the one to compare with.
    const std::vector<QVariantMap> before = mainRows();

    const QString shown = operation.run(*this, quantity.value);

    if (quantity.invalid) {
        EXPECT_EQ(shown, invalid) << asked.all.join(u'|').toStdString();
        EXPECT_TRUE(asked.questions.isEmpty()) << "refused before the question";
    } else {
        EXPECT_FALSE(asked.all.contains(invalid)) << asked.all.join(u'|').toStdString();
    }
    // Checked apart from the text above, so it covers 0 and -1 as well as the two figures past the
    // limit. For the limit itself the tables are left unchecked, since that quantity may be
    // written.
    if (!quantity.writes) {
        EXPECT_EQ(mainRows(), before);
    }
}

// Six operations with five quantities give thirty tests, named like GoodsOrder_Zero.
INSTANTIATE_TEST_SUITE_P(Operations, TypedQuantities,
                         ::testing::Combine(::testing::ValuesIn(kQuantityOperations),
                                            ::testing::ValuesIn(kQuantityValues)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
