// Every mgrdesk entry that takes a typed money figure holds it to what the entry boxes take,
// before anything is written: no number, ±1e300 and a fen past the limit are refused with
// "数据库操作失败：金额无效" and every row stays as it was; the limit itself passes that rule.

#include "mgrdesk/service_items.h"
#include "mgrdesk/stock_documents.h"
#include "mgrdesk/stock_taking.h"
#include "mgrdesk/supplier_accounts.h"
#include "mgrdesk/targets.h"
#include "schema/amounts.h"
#include "schema/catalogue.h"
#include "schema/database.h"
#include "schema/sql_run.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/typed_amount_values.h"

#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// Records like the recording service and declines every question: an entry that passes the
// rule reaches the question and stops there.
class DecliningMessages : public RecordingMessageService {
public:
    // Keeping the text lets a test tell a refusal made before the question from one made after it.
    Answer question(const QString& text) override
    {
        questions << text;
        return No;
    }
};

// The members are public because the lambdas in the operation table are not members and reach the
// fixture through a reference.
class MgrTypedAmountsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        for (const char* table : {"kfspk", "gyszl", "bmmc", "cgd", "cgdmx", "fwxm", "sppdk"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"bmmc\" (\"部门名称\") VALUES ('A')"));
        // The sums agree with each other, 100 - 40 = 60, and match the one purchase of 100 below.
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "gyszl" ("名称", "供货商应收金额", "供货商实收金额", "欠款"))"
                                                R"( VALUES ('S', 100, 40, 60))"));
        goods = execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "kfspk" ("所属部门", "商品名称", "代码", "数量"))"
                                                        R"( VALUES ('A', '茶', 'T1', 10))"))
                    .lastInsertId()
                    .toLongLong();
        document = execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "cgd" ("采购单号", "供货商名称", "应付账款"))"
                                                           R"( VALUES (1, 'S', 100))"))
                       .lastInsertId()
                       .toLongLong();
    }

    // Every row of the main and the targets databases, to tell that a refusal wrote nothing.
    std::vector<QVariantMap> allRows()
    {
        std::vector<QVariantMap> all;
        // Walking the catalogue brings in each table of the two databases, so a write to an
        // unexpected table shows up too.
        for (const TableDef& table : tableCatalogue()) {
            if (table.file != DbFile::Main && table.file != DbFile::Targets)
                continue;
            // The fixed order by row key makes two snapshots comparable element by element.
            const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                    .arg(quoteIdentifier(QString::fromUtf8(table.name)),
                                         quoteIdentifier(rowKeyColumn(table)));
            auto part = rowsOrFail(hotel.db().connection(table.file), sql);
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // Empty when nothing was shown, which the checks read as not refused.
    QString lastText() const { return messages.infos.isEmpty() ? QString() : messages.infos.last(); }

    // A stock document of the kind with its lines being assembled.
    StockDocument& stockDocument(StockKindId kind)
    {
        // emplace() destroys the previous document, so each figure meets a new one. A reference
        // returned earlier is dead after this call.
        stock.emplace(hotel.main(), stockKind(kind));
        EXPECT_EQ(stock->open(), QString());
        return *stock;
    }

    // Price 1 and quantity 1 are within range, so the paid amount remains the only figure that can
    // be refused.
    void addOneLine(StockKindId kind) { EXPECT_TRUE(stockDocument(kind).addLine(goods, 1, 1).ok()); }

    // The document of addOneLine registered with the paid (or received) amount.
    QString registerPaid(double paid)
    {
        StockRegistration input;
        input.store = QStringLiteral("A");
        input.supplier = QStringLiteral("S");
        input.paid = paid;
        // Needs a document from addOneLine() first. The outcome is dropped because the callers
        // judge the text that was shown.
        stock->registerDocument(input, messages, clock);
        return lastText();
    }

    QString saveTargets(const Targets& targets)
    {
        // save() hands back the bare error, so it is wrapped here to compare with the text that
        // the other entries show.
        const QString error = TargetStore(hotel.db().connection(DbFile::Targets)).save(targets);
        return error.isEmpty() ? QString() : databaseFailureText(error);
    }

    QString saveItem(ServiceItemInput input) { return saveServiceItem(hotel.main(), input, messages).text; }

    // A complete item with acceptable figures; each operation replaces one figure, so a refusal
    // can only come from that one.
    ServiceItemInput timedItem() const
    {
        ServiceItemInput input;
        input.name = QStringLiteral("台球");
        input.serviceClass = QStringLiteral("洗浴");
        input.timed = true;
        input.minutes = 60;
        input.timedPrice = 20;
        input.rounding = 5;
        return input;
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 10:00:00")};
    DecliningMessages messages;
    std::optional<StockDocument> stock;
    qint64 goods = 0;
    qint64 document = 0;
};

// What an entry showed for the figure; none when it takes no such figure (a whole number
// and a fraction or no number).
using AmountRun = std::optional<QString> (*)(MgrTypedAmountsTest&, double);

std::optional<qint64> wholeNumber(double value)
{
    // 1e300 equals its own floor, so the size has to be tested as well. Up to 1e15 a double holds
    // whole numbers exactly and the cast to qint64 cannot overflow. -3.0 gives -3, while 12.5
    // gives nothing.
    if (!std::isfinite(value) || std::fabs(value) > 1e15 || value != std::floor(value))
        return std::nullopt;
    return qint64(value);
}

// One entry point with one figure left open. The members are plain function pointers, so the
// lambdas may not capture anything and get the fixture as an argument.
struct AmountOperation {
    const char* name;
    AmountRun run;
    void (*prepare)(MgrTypedAmountsTest&) = nullptr;  // what the clerk did before typing the figure
    bool checksItsRows = false;  // writes before the figure's step and tells what that step wrote
};

const AmountOperation kAmountOperations[] = {
    {"StockLinePrice", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         // Relies on prepare having opened the document.
         return t.stock->addLine(t.goods, v, 1).refusal; },
     [](MgrTypedAmountsTest& t) { t.stockDocument(StockKindId::Purchase); }},
    {"StockLineAmount", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         // Tests the product, not the unit price. Dividing by 4 and multiplying back is exact in
         // binary, so the line comes to v, while a fen past the limit still has a unit price well
         // inside the range.
         return t.stock->addLine(t.goods, v / 4, 4).refusal; },
     [](MgrTypedAmountsTest& t) { t.stockDocument(StockKindId::Issue); }},
    {"StockDocumentTotal", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         // Two lines of half the figure each: the second is refused when their sum is.
         StockDocument& doc = t.stockDocument(StockKindId::LossOverflow);
         // NaN or 1e300 is refused already as the first half. The sum is then never reached, and
         // the figure is skipped.
         if (!doc.addLine(t.goods, v / 2, 1).ok())
             return std::nullopt;
         // The first line is already in, so the snapshot has to be taken here and not before the
         // run.
         const std::vector<QVariantMap> before = t.allRows();
         const QString refusal = doc.addLine(t.goods, v / 2, 1).refusal;
         if (!refusal.isEmpty()) {
             EXPECT_EQ(t.allRows(), before);
         }
         // A refused second line must leave the total at the first half.
         EXPECT_DOUBLE_EQ(doc.amount(), refusal.isEmpty() ? v : v / 2);
         return refusal; }, nullptr, true},
    {"PurchasePaid", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> { return t.registerPaid(v); },
     [](MgrTypedAmountsTest& t) { t.addOneLine(StockKindId::Purchase); }},
    {"ReturnReceived", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> { return t.registerPaid(v); },
     [](MgrTypedAmountsTest& t) { t.addOneLine(StockKindId::Return); }},
    {"SupplierPayment", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         // A successful payment shows nothing, so the text is empty for an accepted figure.
         supplierPayment(t.hotel.main(), t.document, v, t.messages);
         return t.lastText(); }},
    {"StockCount", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         const std::optional<qint64> count = wholeNumber(v);
         if (!count)
             return std::nullopt;
         // The shown figure of 10 matches the stock, so the count is not turned down as out of
         // date before its own range matters.
         recordStockCount(t.hotel.main(), {QStringLiteral("A"), QStringLiteral("茶"), 10, *count, QStringLiteral("经理")},
                          t.clock, t.messages);
         return t.lastText(); }},
    {"RoomMonthTarget", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         return t.saveTargets({v, 1, 1, 1}); }},
    {"RoomYearTarget", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         return t.saveTargets({1, v, 1, 1}); }},
    {"CateringMonthTarget", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         return t.saveTargets({1, 1, v, 1}); }},
    {"CateringYearTarget", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         return t.saveTargets({1, 1, 1, v}); }},
    {"ServicePrice", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         ServiceItemInput input = t.timedItem();
         input.timed = false;
         input.price = v;
         return t.saveItem(input); }},
    {"ServiceCommission", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         ServiceItemInput input = t.timedItem();
         input.commission2 = v;
         return t.saveItem(input); }},
    {"ServiceMinutes", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         ServiceItemInput input = t.timedItem();
         input.minutes = v;
         return t.saveItem(input); }},
    {"ServiceTimedPrice", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         ServiceItemInput input = t.timedItem();
         input.timedPrice = v;
         return t.saveItem(input); }},
    {"ServiceRounding", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         ServiceItemInput input = t.timedItem();
         input.rounding = v;
         return t.saveItem(input); }},
    {"ServiceHiddenTimedInput", [](MgrTypedAmountsTest& t, double v) -> std::optional<QString> {
         // The per-use mode writes the hidden timed inputs too.
         ServiceItemInput input = t.timedItem();
         input.timed = false;
         // A valid price for the mode in use leaves the hidden figure as the only possible reason
         // for a refusal.
         input.price = 10;
         input.timedPrice = v;
         return t.saveItem(input); }},
};

// GoogleTest finds this by argument type and prints the name; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const AmountOperation& operation, std::ostream* os) { *os << operation.name; }

class MgrTypedAmounts : public MgrTypedAmountsTest, public ::testing::WithParamInterface<AmountOperation> {};

TEST_P(MgrTypedAmounts, AreHeldToTheBoxesRange)
{
    const AmountOperation& operation = GetParam();
    const QString invalid = databaseFailureText(AmountText::invalid);
    // The figures run one after another in the same database, and an accepted one may leave rows
    // behind, so messages and snapshot are renewed for each.
    for (const AmountValue& amount : kAmountValues) {
        SCOPED_TRACE(amount.name);
        messages.infos.clear();
        messages.questions.clear();
        if (operation.prepare)
            operation.prepare(*this);
        // Taken after prepare, so that whatever it wrote belongs to the starting state.
        const std::vector<QVariantMap> before = allRows();

        const std::optional<QString> shown = operation.run(*this, amount.value);
        if (!shown)
            continue;  // the entry takes no such figure
        if (amount.valid) {
            // An accepted figure only has to avoid this refusal. The entry may still stop for
            // another reason, such as the declined question.
            EXPECT_NE(*shown, invalid);
            EXPECT_FALSE(messages.infos.contains(invalid)) << messages.infos.join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(*shown, invalid) << messages.infos.join(u'|').toStdString();
        EXPECT_TRUE(messages.questions.isEmpty()) << "refused before the question";
        if (!operation.checksItsRows) {
            EXPECT_EQ(allRows(), before);
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names and needs them unique,
// which binds the names in the table.
INSTANTIATE_TEST_SUITE_P(Entries, MgrTypedAmounts, ::testing::ValuesIn(kAmountOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// A line's quantity: above 0 (the kind's own text first), finite and within the quantity boxes'
// range; nothing is written for a refused one.
TEST_F(MgrTypedAmountsTest, StockLineQuantitiesAreHeldToTheQuantityRange)
{
    const QString invalid = databaseFailureText(AmountText::invalid);
    const QString notAboveZero = stockKind(StockKindId::Purchase).quantityText;
    // The test for above 0 comes first, so negative infinity gets the kind's own text. NaN gets
    // the range text instead, as every ordered comparison with it is false. The limit itself and
    // 0.001 are accepted, and the step just past the limit is not.
    const struct {
        double quantity;
        QString refusal;
    } cases[] = {
        {kNaN, invalid},
        {kInf, invalid},
        {-kInf, notAboveZero},
        {1e300, invalid},
        {kQuantityLimit + 0.001, invalid},
        {20000, invalid},
        {0, notAboveZero},
        {kQuantityLimit, QString()},
        {0.001, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        // A new document for each case, so an accepted line cannot add to the amount checked after
        // a refusal.
        StockDocument& doc = stockDocument(StockKindId::Purchase);
        const std::vector<QVariantMap> before = allRows();
        const StockAddResult added = doc.addLine(goods, 1, c.quantity);
        EXPECT_EQ(added.refusal, c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(allRows(), before);
            EXPECT_EQ(doc.amount(), 0);
        }
    }
}

// The line the stock checks found first: 20,000 × 6,000 was shown clamped and stored in full.
TEST_F(MgrTypedAmountsTest, APurchaseBeyondTheMoneyRangeIsRefusedWhereItIsTyped)
{
    StockDocument& doc = stockDocument(StockKindId::Purchase);
    // 9999 is an allowed quantity, so the money range decides. One line comes to 59,994,000 and
    // passes; a second would bring the document to 119,988,000 and is refused, although each line
    // alone is acceptable.
    EXPECT_EQ(doc.addLine(goods, 6000, 9999).refusal, QString());
    EXPECT_EQ(doc.addLine(goods, 6000, 9999).refusal, databaseFailureText(AmountText::invalid));
    EXPECT_DOUBLE_EQ(doc.amount(), 59994000);
    // The refused line must leave no key behind, just as it leaves the amount unchanged.
    EXPECT_EQ(doc.lineKeys().size(), 1u);
}

}  // namespace
