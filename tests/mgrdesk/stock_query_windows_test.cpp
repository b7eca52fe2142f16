/*
 * Runs the supplier accounts, stock query, cost analysis, goods sales, movement and stock-taking
 * windows through their widgets, against a seeded database. SetUp leaves three stores, two goods
 * types, one supplier and three goods; tests that need documents register them through
 * StockDocument before opening a window. Windows are opened by type through the fixture's host,
 * criteria are set in named child widgets, and results are read from the grid, the count message
 * and the text of a printed PDF. The clock stands still, so default dates and print dates are
 * known.
 */
#include "mgrdesk/mgrdesk_windows.h"
#include "mgrdesk/stock_documents.h"
#include "mgrdesk/stock_queries.h"
#include "mgrdesk/stock_query_window.h"
#include "mgrdesk/stock_taking.h"
#include "mgrdesk/stock_taking_window.h"
#include "mgrdesk/supplier_accounts.h"
#include "mgrdesk/supplier_accounts_window.h"
#include "platform/page_renderer.h"
#include "platform/query_grid.h"
#include "schema/database.h"
#include "schema/transaction_guard.h"
#include "tests/roomdesk/access/module_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace window_probe;

namespace {

class StockQueryWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptying these tables first makes the row counts in the tests exact, whatever data the
        // test database comes with.
        for (const char* table : {"kfspk", "gyszl", "bmmc", "cgd", "cgdmx", "splb", "spxfzk", "sppdk"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        for (const char* store : {"A", "B", "C"})
            execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"bmmc\" (\"部门名称\") VALUES (?)"), {QString::fromUtf8(store)});
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"splb\" (\"商品类别\") VALUES ('饮品'), ('酒水')"));
        // The supplier starts with zero totals, so any balance seen later comes from the test's
        // own documents and payments.
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"gyszl\" (\"名称\", \"供货商应收金额\", \"供货商实收金额\", \"欠款\") "
                                                "VALUES ('S', 0, 0, 0)"));
        // The goods are inserted as 02, 01, 03, so a list in code order can be told from one in
        // table order.
        goods("02", "茶", "A", "饮品", 12, 100, 2, 30);
        goods("01", "水", "B", "饮品", 3.5, 45, 0, 0);
        goods("03", "茶", "B", "饮品", 7, 0, 0, 0);
        registerMgrDeskWindows(fixture.services);
    }

    void goods(const char* code, const char* name, const char* store, const char* type, double quantity, double cost,
               double sold, double takings)
    {
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"kfspk\" (\"代码\", \"商品名称\", \"所属部门\", \"商品类别\", \"数量\", \"总成本\", "
                                  "\"总销售数量\", \"总销售额\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(store), QString::fromUtf8(type),
                    quantity, cost, sold, takings});
    }

    // Registers a document with one line, for store A and supplier S. The Yes must be queued
    // before registerDocument, which takes it as the answer to its question. A failed ASSERT
    // leaves this helper only and the calling test goes on, so the failure appears here first.
    void document(StockKindId kind, double price, double quantity)
    {
        StockDocument doc(hotel.main(), stockKind(kind));
        ASSERT_EQ(doc.open(), QString());
        ASSERT_TRUE(doc.addLine(1, price, quantity).ok());
        StockRegistration input;
        input.store = QStringLiteral("A");
        input.supplier = QStringLiteral("S");
        input.handler = QStringLiteral("张三");
        input.operatorName = QStringLiteral("admin");
        messages.answerNext(MessageService::Yes);
        ASSERT_EQ(doc.registerDocument(input, messages, clock), OperationOutcome::Committed);
    }

    // The window id follows from the type. If the host shows nothing or a window of another type,
    // the cast gives null, which the callers check before going on.
    template <typename W>
    W* opened()
    {
        EXPECT_TRUE(fixture.host.open(windowId<W>()));
        return dynamic_cast<W*>(window(fixture.host, windowId<W>()));
    }

    // The print of the window's grid, read back from a PDF.
    QString printed(QWidget* shown, const char* file)
    {
        // The count is taken before the click so that a new preview can be told from those of
        // earlier prints.
        const size_t before = fixture.preview.shown.size();
        click(shown, "printButton");
        EXPECT_EQ(fixture.preview.shown.size(), before + 1);
        // The check above does not stop the helper. Without this return, back() would read an
        // older preview, or an element of an empty list.
        if (fixture.preview.shown.size() == before)
            return {};
        const QString path = QDir(hotel.folder()).filePath(QString::fromUtf8(file));
        EXPECT_EQ(writePdf(fixture.preview.shown.back(), path), QString());
        return pdfText(path);
    }

    // The date line comes from the fake clock, and records must equal the number of rows listed at
    // that moment. The page text holds only for lists that fit on one page.
    void expectPrint(QWidget* shown, const char* file, const QString& title, int records)
    {
        const QString text = printed(shown, file);
        for (const QString& part : {title, QStringLiteral("第 1/1 页"), QStringLiteral("打印日期: 2024-06-15 10:00:00"),
                                    QStringLiteral("共有 %1 条记录").arg(records)})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    }

    // The order of these members matters: the services are built on the database, clock and
    // messages, and are destroyed before them.
    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-06-15 10:00:00")};
    RecordingMessageService messages;
    TestModuleServices fixture{hotel.db(), clock, messages};
};

TEST_F(StockQueryWindowsTest, SupplierAccountsListQueryPayAndPrint)
{
    // The purchase comes to 10 × 3 = 30 and the return to 4 × 1 = 4. The issue is there to be left
    // out: the window lists two documents.
    document(StockKindId::Purchase, 10, 3);
    document(StockKindId::Return, 4, 1);
    document(StockKindId::Issue, 1, 1);
    // Clears what the registrations may have reported, so the later checks see this window's
    // messages alone.
    messages.infos.clear();
    auto* accounts = opened<SupplierAccountsWindow>();
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->windowTitle(), QStringLiteral("往来账务"));
    EXPECT_EQ(accounts->documents().rows(), 2);
    EXPECT_EQ(child<QSpinBox>(accounts, "numberBox")->value(), 1000);
    // The opening list holds a return too, although this box reads 采购单. The kind takes effect when
    // the query button is clicked, and its check box cannot be switched off.
    EXPECT_EQ(child<QComboBox>(accounts, "kindBox")->currentText(), QStringLiteral("采购单"));
    EXPECT_TRUE(child<QCheckBox>(accounts, "kindCheck")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(accounts, "kindCheck")->isEnabled());
    EXPECT_EQ(child<QComboBox>(accounts, "supplierBox")->currentText(), QStringLiteral("S"));
    EXPECT_EQ(child<QComboBox>(accounts, "storeBox")->count(), 3);
    EXPECT_EQ(child<QDoubleSpinBox>(accounts, "amountBox")->value(), 0);
    EXPECT_EQ(accounts->suppliers().rowCount(), 1);

    // The lines follow the current document.
    ASSERT_EQ(accounts->lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(gridValue(accounts->lines(), 0, QStringLiteral("金额")).toDouble(), 30);
    // Moves from the purchase to the return. The payment below is booked on this current document.
    selectGridRow(*accounts->documents().view(), 1);
    ASSERT_EQ(accounts->lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(gridValue(accounts->lines(), 0, QStringLiteral("金额")).toDouble(), 4);

    // A refund of 2.5 against the return: the supplier's balance moves the other way.
    child<QDoubleSpinBox>(accounts, "amountBox")->setValue(2.5);
    click(accounts, "paymentButton");
    // Money on a return counts as received, so it goes to 已收账款.
    EXPECT_EQ(accounts->documents().current(QStringLiteral("已收账款")).toDouble(), 2.5);
    // Owed 30 − 4, nothing paid yet.
    EXPECT_DOUBLE_EQ(gridValue(accounts->suppliers(), 0, QStringLiteral("供货商实收金额")).toDouble(), -2.5);
    // The debt is what is due less what was paid: 26 - (-2.5) = 28.5.
    EXPECT_DOUBLE_EQ(gridValue(accounts->suppliers(), 0, QStringLiteral("欠款")).toDouble(), 26 + 2.5);
    // The amount stays in the box after a payment. The later click on the empty list therefore
    // still has 2.5 to pay, and it is the missing document that stops it.
    EXPECT_EQ(child<QDoubleSpinBox>(accounts, "amountBox")->value(), 2.5);
    EXPECT_TRUE(messages.infos.isEmpty());

    // Only the returns, then the handler typed as a staff number.
    child<QComboBox>(accounts, "kindBox")->setCurrentIndex(1);
    click(accounts, "queryButton");
    EXPECT_EQ(messages.infos.back(), queryCountText(1));
    // The number and name are read from the staff table, so the test depends on no particular
    // person being there.
    const QString number = scalarOrFail(hotel.main(), QStringLiteral("SELECT \"工号\" FROM \"czyglk\" LIMIT 1")).toString();
    const QString name = scalarOrFail(hotel.main(), QStringLiteral("SELECT \"姓名\" FROM \"czyglk\" LIMIT 1")).toString();
    type(*accounts, "handlerEdit", number);
    QTest::keyClick(child<QLineEdit>(accounts, "handlerEdit"), Qt::Key_Return);
    // Return has replaced the typed staff number with the name that belongs to it.
    EXPECT_EQ(child<QLineEdit>(accounts, "handlerEdit")->text(), name);
    child<QLineEdit>(accounts, "handlerEdit")->clear();
    type(*accounts, "handlerEdit", QStringLiteral("无此人"));
    child<QCheckBox>(accounts, "handlerCheck")->setChecked(true);
    click(accounts, "queryButton");
    EXPECT_EQ(messages.infos.back(), queryCountText(0));
    // An empty list: the payment does nothing.
    click(accounts, "paymentButton");
    // The sum runs over every document and still shows the one refund of 2.5.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT SUM(\"已付账款\" + \"已收账款\") FROM \"cgd\"")).toDouble(), 2.5);
    saveWindowShot(*accounts, "mgrdesk_supplier_accounts");

    // The unknown name stays in the edit, but unchecked it no longer counts, so the return is
    // listed again and the print has one record.
    child<QCheckBox>(accounts, "handlerCheck")->setChecked(false);
    click(accounts, "queryButton");
    expectPrint(accounts, "supplier_accounts.pdf", QStringLiteral("往来账务"), 1);
    accounts->close();
    EXPECT_TRUE(fixture.mainWindow.isEnabled());
}

// The stock is 12, 3.5 and 7, and the criteria are tightened step by step on the same open window.
TEST_F(StockQueryWindowsTest, StockQueryOpensByCodeAndCountsStrictBounds)
{
    auto* query = opened<StockQueryWindow>();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), QStringLiteral("库存查询"));
    EXPECT_EQ(query->focusWidget(), child<QLineEdit>(query, "nameEdit"));
    // Code 01 was inserted second, so finding it in the first row shows the order by code.
    EXPECT_EQ(query->grid().model().value(0, QStringLiteral("代码")).toString(), QStringLiteral("01"));
    EXPECT_EQ(child<QComboBox>(query, "typeBox")->currentText(), QStringLiteral("饮品"));
    child<QCheckBox>(query, "aboveCheck")->setChecked(true);
    child<QSpinBox>(query, "aboveBox")->setValue(3);
    child<QCheckBox>(query, "belowCheck")->setChecked(true);
    child<QSpinBox>(query, "belowBox")->setValue(12);
    click(query, "queryButton");
    // Above 3 and below 12 keeps 3.5 and 7; the 12 lies on the bound and is left out.
    EXPECT_EQ(messages.infos.back(), queryCountText(2));
    child<QCheckBox>(query, "storeCheck")->setChecked(true);
    child<QComboBox>(query, "storeBox")->setCurrentText(QStringLiteral("B"));
    click(query, "queryButton");
    // Both remaining goods are in store B, so the count does not change.
    EXPECT_EQ(messages.infos.back(), queryCountText(2));
    child<QSpinBox>(query, "aboveBox")->setValue(4);
    click(query, "queryButton");
    // Above 4 drops the 3.5 and leaves the 7.
    EXPECT_EQ(messages.infos.back(), queryCountText(1));
    saveWindowShot(*query, "mgrdesk_stock_query");
    expectPrint(query, "stock_query.pdf", QStringLiteral("库存查询"), 1);

    // Opened again: every row, in code order.
    query->close();
    // The row count and the bound back at 0 show that neither the criteria nor the narrowed list
    // outlive the close.
    query = opened<StockQueryWindow>();
    EXPECT_EQ(query->grid().rows(), 3);
    EXPECT_EQ(child<QSpinBox>(query, "aboveBox")->value(), 0);
}

// More goods than a grid reads at once: the list holds no statement open on mgrdesk's
// connection, so what another program writes reaches mgrdesk's reads and its next write
// commits, with the list open and after it is closed (kept hidden).
TEST_F(StockQueryWindowsTest, ALongStockListLeavesTheProgramSeeingAndWritingWhatOthersWrite)
{
    // An unfinished SELECT keeps a SQLite read transaction open. Depending on the journal mode,
    // that pins an old view of the data or blocks the other writer. A list longer than one read is
    // what would leave such a statement behind.
    constexpr int kGoods = 300;
    const QString addGoods = QStringLiteral(R"(INSERT INTO "kfspk" ("代码", "商品名称", "所属部门", "商品类别", "数量") VALUES (?, ?, 'A', '饮品', 1))");
    {
        // One transaction turns the 300 inserts into a single commit, and the block ends it before
        // the second connection opens. The codes are padded to three digits after the 1: 7 becomes
        // 1007.
        TransactionGuard seed(hotel.main());
        for (int i = 0; i < kGoods; ++i)
            execOrFail(hotel.main(), addGoods, {QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("货")});
        ASSERT_TRUE(seed.commit()) << seed.error().toStdString();
    }
    const QString name = QStringLiteral("another program");
    ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, name), QString());
    {
        // The handle lives in this inner block because Qt wants no QSqlDatabase copies left when a
        // connection is removed. Passing false keeps database() from opening the connection by
        // itself.
        QSqlDatabase other = QSqlDatabase::database(name, false);
        auto* query = opened<StockQueryWindow>();
        ASSERT_NE(query, nullptr);
        ASSERT_EQ(query->grid().rows(), kGoods + 3);
        int goods = kGoods + 3;
        // Both sides write once per round, so the expected total goes from 303 to 305 with the
        // list open and to 307 after it is closed.
        for (const bool listOpen : {true, false}) {
            if (!listOpen)
                query->close();
            const std::string when = listOpen ? "list open" : "list closed";
            execOrFail(other, addGoods, {QStringLiteral("other"), QStringLiteral("新货")});
            ++goods;
            // The other connection's insert commits by itself, so this connection must see it at
            // once.
            EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "kfspk")")).toInt(), goods) << when;
            TransactionGuard write(hotel.main());
            EXPECT_TRUE(write.begun()) << when << ": " << write.error().toStdString();
            // The total grows only if the transaction began, so one failure does not upset the
            // counts that follow.
            if (write.begun()) {
                execOrFail(hotel.main(), addGoods, {QStringLiteral("own"), QStringLiteral("新货")});
                EXPECT_TRUE(write.commit()) << when << ": " << write.error().toStdString();
                ++goods;
            }
            // Now the other way round: the other connection must see this program's committed row.
            EXPECT_EQ(scalarOrFail(other, QStringLiteral(R"(SELECT COUNT(*) FROM "kfspk")")).toInt(), goods) << when;
        }
    }
    // Comes after the block, when the handle to this connection is gone.
    closeSqliteConnection(name);
}

// The name criterion is set first to show that the computation lists every row again, not just the
// two it had left.
TEST_F(StockQueryWindowsTest, CostAnalysisComputesAndShowsEveryRow)
{
    auto* costs = opened<CostAnalysisWindow>();
    ASSERT_NE(costs, nullptr);
    EXPECT_EQ(costs->windowTitle(), QStringLiteral("成本分析"));
    child<QCheckBox>(costs, "nameCheck")->setChecked(true);
    type(*costs, "nameEdit", QStringLiteral("茶"));
    click(costs, "queryButton");
    EXPECT_EQ(costs->grid().rows(), 2);
    // The box stands over every row with its new figures.
    qint64 rowsUnderBox = 0;
    QVariant costUnderBox;
    // The recording service calls this while the message is being given, so it captures what the
    // grid shows at that moment. A grid refreshed only after the message would still have two rows
    // here.
    messages.onInfo = [&](const QString&) {
        rowsUnderBox = costs->grid().rows();
        costUnderBox = costs->grid().model().value(costs->grid().model().locate(QStringLiteral("代码"), QStringLiteral("02")).value,
                                                   QStringLiteral("平均成本"));
    };
    click(costs, "costButton");
    // The callback refers to local variables, while the message service outlives them, so it is
    // taken off right after the click.
    messages.onInfo = nullptr;
    EXPECT_EQ(messages.infos.back(), StockQueryText::costDone);
    EXPECT_EQ(rowsUnderBox, 3);
    EXPECT_EQ(costUnderBox.toDouble(), 7);
    // The name box was checked before the click, yet all three goods are still listed after it.
    EXPECT_EQ(costs->grid().rows(), 3);
    // 茶 in A: 100 / (12 + 2) = 7.14 → 7; 30 / 2 = 15; 30 − 2 × 7 = 16.
    const int row = costs->grid().model().locate(QStringLiteral("代码"), QStringLiteral("02")).value;
    EXPECT_EQ(costs->grid().model().value(row, QStringLiteral("平均成本")).toDouble(), 7);
    EXPECT_EQ(costs->grid().model().value(row, QStringLiteral("平均售价")).toDouble(), 15);
    EXPECT_EQ(costs->grid().model().value(row, QStringLiteral("毛利")).toDouble(), 16);
    saveWindowShot(*costs, "mgrdesk_cost_analysis");
    expectPrint(costs, "cost_analysis.pdf", QStringLiteral("成本分析"), 3);
}

TEST_F(StockQueryWindowsTest, GoodsSalesQueryOverToday)
{
    // Two sales fall within the clock's day, the second in its last second; the third lies at the
    // next midnight.
    for (const char* when : {"2024-06-15 00:00:01", "2024-06-15 23:59:59", "2024-06-16 00:00:00"})
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"spxfzk\" (\"业务单编号\", \"商品名称\", \"所属部门\", \"商品类别\", "
                                                "\"消费日期\") VALUES (888, '茶', 'A', '饮品', ?)"),
                   {QString::fromUtf8(when)});
    auto* sales = opened<GoodsSalesQueryWindow>();
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->windowTitle(), QStringLiteral("商品销售查询"));
    // The period is not applied on opening, so the sale of the next day is listed too.
    EXPECT_EQ(sales->grid().rows(), 3);
    // The default date follows the fake clock, not the day the test is run.
    EXPECT_EQ(child<QDateEdit>(sales, "periodFromDate")->date(), QDate(2024, 6, 15));
    EXPECT_EQ(child<QTimeEdit>(sales, "periodToTime")->time(), QTime(23, 59, 59));
    EXPECT_EQ(child<QComboBox>(sales, "nameBox")->count(), 3);  // a name once per store
    child<QCheckBox>(sales, "periodCheck")->setChecked(true);
    click(sales, "queryButton");
    // With the period on, 23:59:59 still counts and the following midnight does not.
    EXPECT_EQ(messages.infos.back(), queryCountText(2));
    saveWindowShot(*sales, "mgrdesk_goods_sales_query");
    expectPrint(sales, "goods_sales.pdf", QStringLiteral("商品销售查询"), 2);
}

TEST_F(StockQueryWindowsTest, MovementQueryCouplesKindAndNumberAndShowsTheHeader)
{
    document(StockKindId::Purchase, 10, 3);
    document(StockKindId::Issue, 1, 1);
    auto* moves = opened<StockMovementQueryWindow>();
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->windowTitle(), QStringLiteral("库存非销售变动查询"));
    EXPECT_EQ(moves->grid().rows(), 2);
    EXPECT_EQ(child<QSpinBox>(moves, "numberBox")->value(), 1000);
    // The header labels are filled on opening, from the document behind the current line, without
    // a click.
    EXPECT_EQ(child<QLabel>(moves, "handlerText")->text(), QStringLiteral("张三"));
    EXPECT_EQ(child<QLabel>(moves, "operatorText")->text(), QStringLiteral("admin"));

    auto* kind = child<QCheckBox>(moves, "kindCheck");
    auto* number = child<QCheckBox>(moves, "numberCheck");
    number->setChecked(true);
    // A number is looked up within a kind, so checking the number also checks the kind.
    EXPECT_TRUE(kind->isChecked());
    click(moves, "queryButton");
    EXPECT_EQ(messages.infos.back(), queryCountText(0));  // no purchase 1000
    // With no current line the labels must be emptied, or they would show the header of a line no
    // longer listed.
    EXPECT_TRUE(child<QLabel>(moves, "handlerText")->text().isEmpty());
    kind->setChecked(false);
    // The coupling works both ways: without the kind, the number goes off too.
    EXPECT_FALSE(number->isChecked());
    kind->setChecked(true);
    child<QComboBox>(moves, "kindBox")->setCurrentText(QStringLiteral("领料单"));
    click(moves, "queryButton");
    // Checking the kind again does not bring the number back. Had it done so, the 1000 still in
    // the box would have given no rows.
    EXPECT_EQ(messages.infos.back(), queryCountText(1));
    EXPECT_EQ(moves->grid().current(QStringLiteral("领料单号")).toInt(), 1);
    saveWindowShot(*moves, "mgrdesk_stock_movement_query");
    expectPrint(moves, "stock_movements.pdf", QStringLiteral("库存非销售变动查询"), 1);
}

// The steps share one window, and each record stays in the list, so later row counts and current
// rows build on earlier ones.
TEST_F(StockQueryWindowsTest, StockTakingFollowsTheStoreAndRecords)
{
    auto* taking = opened<StockTakingWindow>();
    ASSERT_NE(taking, nullptr);
    EXPECT_EQ(taking->windowTitle(), QStringLiteral("库存盘点"));
    auto* booked = child<QSpinBox>(taking, "bookedBox");
    auto* counted = child<QSpinBox>(taking, "countBox");
    auto* goodsBox = child<QComboBox>(taking, "entryGoodsBox");
    EXPECT_EQ(goodsBox->count(), 3);
    // The goods box starts in table order, so its first entry is 02 with 12 in stock, not code 01.
    EXPECT_EQ(booked->value(), 12);  // 茶 of any store: the first row, in A
    EXPECT_TRUE(booked->isReadOnly());

    // Store B: the figures follow its first goods at once (水 3.5 shows 4).
    child<QComboBox>(taking, "entryStoreBox")->setCurrentText(QStringLiteral("B"));
    EXPECT_EQ(goodsBox->count(), 2);
    EXPECT_EQ(booked->value(), 4);
    // The count starts at the booked figure, so confirming it unchanged records no difference.
    EXPECT_EQ(counted->value(), 4);
    goodsBox->setCurrentIndex(1);  // 茶 in B
    EXPECT_EQ(booked->value(), 7);
    counted->setValue(3);
    click(taking, "confirmButton");
    EXPECT_EQ(messages.infos.back(), StockTakingText::recorded);
    EXPECT_EQ(taking->counts().rows(), 1);
    // A new record becomes the current row, which lets the next line read its difference.
    EXPECT_EQ(currentGridRow(*taking->counts().view()), 0);
    // The difference is counted less booked: 3 - 7 = -4.
    EXPECT_EQ(taking->counts().current(QStringLiteral("误差")).toDouble(), -4);

    // A typed name store B does not carry is refused at the confirmation.
    goodsBox->setEditText(QStringLiteral("咖啡"));
    click(taking, "confirmButton");
    // The goods box accepts free text, so the name is checked against the store's goods when it is
    // confirmed.
    EXPECT_EQ(messages.infos.back(), StockTakingText::unknownGoods(QStringLiteral("B"), QStringLiteral("咖啡")));
    EXPECT_EQ(taking->counts().rows(), 1);

    // The query goods list resets the entry's count too; the same count again: no difference.
    goodsBox->setCurrentIndex(0);
    counted->setValue(1);
    child<QComboBox>(taking, "queryGoodsBox")->setCurrentIndex(2);
    // The 1 set just before is gone: the count is back at the booked figure of 水, so no false
    // difference gets recorded.
    EXPECT_EQ(counted->value(), 4);
    click(taking, "confirmButton");
    EXPECT_EQ(currentGridRow(*taking->counts().view()), 1);

    // A store without goods: nothing recorded, nothing shown.
    child<QComboBox>(taking, "entryStoreBox")->setCurrentText(QStringLiteral("C"));
    EXPECT_EQ(booked->value(), 0);
    // The number of messages is remembered because the click below must stay silent, unlike the
    // refusal of an unknown name.
    const qsizetype shown = messages.infos.size();
    click(taking, "confirmButton");
    EXPECT_EQ(messages.infos.size(), shown);

    child<QCheckBox>(taking, "differingCheck")->setChecked(true);
    click(taking, "queryButton");
    // Two counts are recorded and one differs, the 茶 with -4. The 水 entered as 4 is not listed,
    // although its stock was seeded as 3.5.
    EXPECT_EQ(messages.infos.back(), queryCountText(1));
    saveWindowShot(*taking, "mgrdesk_stock_taking");
    expectPrint(taking, "stock_taking.pdf", QStringLiteral("库存盘点"), 1);
}

}  // namespace
