#include "platform/query_grid.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A ledger of 1000 rows over two years, 600 of them in 2025.
constexpr auto kLedger = R"(SELECT "rid", "年份", "金额" FROM "ledger" WHERE "年份" = ?)";

class QueryGridTest : public ::testing::Test {
protected:
    QueryGridTest()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("query_grid_test"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral(R"(CREATE TABLE "ledger" ("rid" INTEGER PRIMARY KEY, "年份" TEXT, "金额" REAL))"));
        db.transaction();
        q.prepare(QStringLiteral(R"(INSERT INTO "ledger" ("年份", "金额") VALUES (?, ?))"));
        for (int i = 0; i < 1000; ++i) {
            q.addBindValue(i % 5 < 3 ? QStringLiteral("2025") : QStringLiteral("2024"));
            q.addBindValue(i);
            q.exec();
        }
        db.commit();
    }
    ~QueryGridTest() override
    {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("query_grid_test"));
    }

    QSqlDatabase db;
};

TEST_F(QueryGridTest, AnOnDemandGridCountsEveryRowButFetchesOnlyTheFirst)
{
    OnDemandQueryModel model(db, kLedger, QStringLiteral(R"("金额" DESC)"));
    ASSERT_EQ(model.show({QStringLiteral("2025")}), QString());
    EXPECT_EQ(model.totalRows(), 600);
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LT(model.rowCount(), 600) << "the first page must not fetch the ledger";
    EXPECT_EQ(gridValue(model, 0, QStringLiteral("金额")).toInt(), 997) << "in the given order";

    while (model.canFetchMore())
        model.fetchMore();
    EXPECT_EQ(model.rowCount(), model.totalRows());

    ASSERT_EQ(model.show({QStringLiteral("2024")}), QString());
    EXPECT_EQ(model.totalRows(), 400);
}

TEST_F(QueryGridTest, AFailedShowKeepsTheRowsAndTheCount)
{
    OnDemandQueryModel model(db, kLedger, QString());
    ASSERT_EQ(model.show({QStringLiteral("2025")}), QString());
    const int shown = model.rowCount();
    EXPECT_FALSE(model.show({QStringLiteral("2024"), QStringLiteral("a value too many")}).isEmpty());
    EXPECT_EQ(model.totalRows(), 600);
    EXPECT_EQ(model.rowCount(), shown);
}

TEST_F(QueryGridTest, AColumnIsHiddenByItsFieldName)
{
    OnDemandQueryModel model(db, kLedger, QString());
    ASSERT_EQ(model.show({QStringLiteral("2025")}), QString());
    QTableView* grid = queryGrid(nullptr, "ledgerGrid", model);
    hideGridField(*grid, QStringLiteral("年份"));
    hideGridField(*grid, QStringLiteral("no such field"));
    EXPECT_FALSE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_FALSE(grid->isColumnHidden(2));
    delete grid;
}

}  // namespace
