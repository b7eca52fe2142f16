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

// A grid query is read whole, so that no statement is left open on the connection; its
// columns are hidden by field name.
TEST_F(QueryGridTest, AGridQueryIsReadWholeAndAColumnIsHiddenByItsFieldName)
{
    QSqlQueryModel model;
    ASSERT_EQ(showGridQuery(model, runSql(db, kLedger, {QStringLiteral("2025")})), QString());
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_FALSE(model.canFetchMore());
    QTableView* grid = queryGrid(nullptr, "ledgerGrid", model);
    hideGridField(*grid, QStringLiteral("年份"));
    hideGridField(*grid, QStringLiteral("no such field"));
    EXPECT_FALSE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_FALSE(grid->isColumnHidden(2));
    delete grid;
}

}  // namespace
