// The keyed ledger model against the same rows ordered in memory: the rows each position
// shows, read page by page from wherever the view jumps; the look-up's first match in every
// order (ties, NULLs, both directions, table order); the current row kept by key across
// re-reads, sorts and rows added or gone; and never more than the pages asked for held.

#include "platform/keyed_ledger_model.h"

#include "platform/grid_sort.h"
#include "platform/query_grid.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int kRows = 1000;
// Every row up to a group: group 9 lists them all.
constexpr auto kLedger = R"(SELECT "rid", "号", "名", "金额" FROM "ledger" WHERE "组" <= ?)";

struct Line {
    qint64 rid;
    qint64 number;
    std::optional<QString> name;  // NULL every seventh row
    double amount;
    int group;
};

// Numbers three to a value and names thirteen, scattered over the table; amounts in quarters.
Line line(int i)
{
    return {i + 1, 10000 + (i * 37 % kRows) / 3,
            i % 7 == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("客%1").arg(i % 13)),
            (i * 53 % kRows) / 4.0, i % 10};
}

QVariant fieldOf(const Line& l, const QString& field)
{
    if (field == QStringLiteral("号"))
        return l.number;
    if (field == QStringLiteral("名"))
        return l.name ? QVariant(*l.name) : QVariant();
    return l.amount;
}

// NULL below every value, as the model orders.
bool less(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

class KeyedLedgerModelTest : public ::testing::Test {
protected:
    KeyedLedgerModelTest()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("keyed_ledger_test"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral(R"(CREATE TABLE "ledger" ("rid" INTEGER PRIMARY KEY, "号" INTEGER, "名" TEXT,
                                                       "金额" REAL, "组" INTEGER))"));
        db.transaction();
        for (int i = 0; i < kRows; ++i)
            add(line(i));
        db.commit();
    }
    ~KeyedLedgerModelTest() override
    {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("keyed_ledger_test"));
    }

    void add(const Line& l)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(R"(INSERT INTO "ledger" ("rid", "号", "名", "金额", "组") VALUES (?, ?, ?, ?, ?))"));
        for (const QVariant& v : {QVariant(l.rid), QVariant(l.number), l.name ? QVariant(*l.name) : QVariant(),
                                  QVariant(l.amount), QVariant(l.group)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
        lines.push_back(l);
    }

    // The rids of the group's rows in the order, worked out here.
    std::vector<qint64> expected(const std::optional<SortChoice>& order, int group = 9) const
    {
        std::vector<Line> shown;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(shown), [group](const Line& l) { return l.group <= group; });
        std::stable_sort(shown.begin(), shown.end(), [&order](const Line& a, const Line& b) {
            if (order) {
                const QVariant x = fieldOf(a, order->field), y = fieldOf(b, order->field);
                if (order->ascending ? less(x, y) : less(y, x))
                    return true;
                if (order->ascending ? less(y, x) : less(x, y))
                    return false;
            }
            return a.rid < b.rid;
        });
        std::vector<qint64> rids;
        for (const Line& l : shown)
            rids.push_back(l.rid);
        return rids;
    }

    qint64 ridAt(const KeyedLedgerModel& model, int row) { return model.value(row, QStringLiteral("rid")).toLongLong(); }

    QSqlDatabase db;
    std::vector<Line> lines;
};

const std::vector<std::optional<SortChoice>> kOrders{
    std::nullopt,
    SortChoice{QStringLiteral("号"), true},
    SortChoice{QStringLiteral("号"), false},
    SortChoice{QStringLiteral("名"), true},
    SortChoice{QStringLiteral("名"), false},
    SortChoice{QStringLiteral("金额"), false},
};

std::string named(const std::optional<SortChoice>& order)
{
    return (order ? order->text() : QStringLiteral("table order")).toStdString();
}

TEST_F(KeyedLedgerModelTest, ShowsEveryRowInOrderReadingOnlyThePagesAskedFor)
{
    for (const std::optional<SortChoice>& order : kOrders) {
        KeyedLedgerModel model(db, {kLedger, order, QStringLiteral("rid"), {}}, {9});
        ASSERT_EQ(model.reread(), QString());
        const std::vector<qint64> rids = expected(order);
        EXPECT_EQ(model.rowCount(), kRows) << named(order);
        EXPECT_LT(model.rowsHeld(), kRows / 4) << named(order) << ": the first page only";
        EXPECT_EQ(model.currentRow(), 0);
        // Jumps as a scroll bar or the keys make them: to the end, to the middle and beside it,
        // back to the start, between pages already read.
        for (int row : {999, 500, 501, 499, 383, 384, 640, 255, 256, 0, 998, 127, 128, 700})
            EXPECT_EQ(ridAt(model, row), rids[std::size_t(row)]) << named(order) << " row " << row;
        EXPECT_EQ(model.index(999, 0).data(), QVariant(rids.back()));
        EXPECT_LT(model.rowsHeld(), kRows) << named(order);
    }
}

TEST_F(KeyedLedgerModelTest, LocatesTheFirstMatchInTheOrderShown)
{
    for (const std::optional<SortChoice>& order : kOrders) {
        KeyedLedgerModel model(db, {kLedger, order, QStringLiteral("rid"), {}}, {9});
        ASSERT_EQ(model.reread(), QString());
        const std::vector<qint64> rids = expected(order);
        for (int i : {0, 1, 400, 712, 999}) {
            const Line& wanted = lines[std::size_t(i)];
            const Result<int> found = model.locate(QStringLiteral("号"), wanted.number);
            ASSERT_TRUE(found.ok()) << found.error.toStdString();
            const auto first = std::find_if(rids.begin(), rids.end(), [this, &wanted](qint64 rid) {
                return lines[std::size_t(rid - 1)].number == wanted.number;
            });
            EXPECT_EQ(found.value, int(first - rids.begin())) << named(order) << " 号 " << wanted.number;
            // The rows around it, read from it.
            for (int row = std::max(found.value - 3, 0); row < std::min(found.value + 4, kRows); ++row)
                EXPECT_EQ(ridAt(model, row), rids[std::size_t(row)]) << named(order) << " row " << row;
        }
        EXPECT_EQ(model.locate(QStringLiteral("号"), 99999).value, -1);
        EXPECT_EQ(model.locate(QStringLiteral("no such field"), 1).value, -1);
        EXPECT_LT(model.rowsHeld(), kRows) << named(order);
    }
}

TEST_F(KeyedLedgerModelTest, KeepsTheCurrentRowByKeyAcrossReadsSortsAndChanges)
{
    const std::optional<SortChoice> byNumber = SortChoice{QStringLiteral("号"), true};
    KeyedLedgerModel model(db, {kLedger, byNumber, QStringLiteral("rid"), {}}, {9});
    QSignalSpy moved(&model, &KeyedLedgerModel::currentRowChanged);
    ASSERT_EQ(model.reread(), QString());
    const Result<int> found = model.locate(QStringLiteral("号"), 10200);
    model.setCurrentRow(found.value);
    const QVariant key = model.currentKey();
    EXPECT_EQ(model.currentValue(QStringLiteral("号")).toLongLong(), 10200);

    // Rows added before it in the order move it down.
    for (int i = 0; i < 5; ++i)
        add({2000 + i, 10001, QStringLiteral("新"), 1, 0});
    ASSERT_EQ(model.reread(), QString());
    EXPECT_EQ(model.currentKey(), key);
    EXPECT_EQ(model.currentRow(), found.value + 5);
    EXPECT_EQ(model.rowCount(), kRows + 5);

    // A title-click sort keeps it until the next re-read, which goes back to the list's order.
    ASSERT_EQ(model.sortBy({QStringLiteral("名"), false}), QString());
    EXPECT_TRUE(model.isSorted());
    EXPECT_EQ(model.currentKey(), key);
    EXPECT_EQ(ridAt(model, model.currentRow()), key.toLongLong());
    ASSERT_EQ(model.reread(), QString());
    EXPECT_FALSE(model.isSorted());
    EXPECT_EQ(model.currentRow(), found.value + 5);

    // Gone: the row now at its position.
    QSqlQuery(db).exec(QStringLiteral(R"(DELETE FROM "ledger" WHERE "rid" = %1)").arg(key.toLongLong()));
    std::erase_if(lines, [&key](const Line& l) { return l.rid == key.toLongLong(); });
    ASSERT_EQ(model.reread(), QString());
    EXPECT_EQ(model.currentRow(), found.value + 5);
    EXPECT_NE(model.currentKey(), key);

    // A list that follows a search: its own values read again keep the row, a sort ends.
    model.setCurrentRow(700);
    const QVariant seventh = model.currentKey();
    ASSERT_EQ(model.sortBy({QStringLiteral("金额"), true}), QString());
    ASSERT_EQ(model.rereadOn({9}), QString());
    EXPECT_FALSE(model.isSorted());
    EXPECT_EQ(model.currentKey(), seventh);
    EXPECT_EQ(model.currentRow(), 700);

    // Another filter starts from its first row; none left, no current row.
    ASSERT_EQ(model.rereadOn({0}), QString());
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(model.rowCount(), int(expected(std::nullopt, 0).size()));
    ASSERT_EQ(model.refilter({-1}), QString());
    EXPECT_EQ(model.currentRow(), -1);
    EXPECT_FALSE(model.currentKey().isValid());

    // Another select in another order: the order holds as a sort does.
    const std::optional<SortChoice> down = SortChoice{QStringLiteral("号"), false};
    ASSERT_EQ(model.relist(QString::fromUtf8(kLedger), down, {9}), QString());
    EXPECT_TRUE(model.isSorted());
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(ridAt(model, 0), expected(down).front());
    EXPECT_EQ(moved.count(), 12);
}

TEST_F(KeyedLedgerModelTest, FailuresKeepTheRowsAndAreReportedOnce)
{
    KeyedLedgerModel model(db, {kLedger, std::nullopt, QStringLiteral("rid"), {{QStringLiteral("号"), QStringLiteral("单号")}}},
                           {9});
    ASSERT_EQ(model.reread(), QString());
    EXPECT_FALSE(model.refilter({9, QStringLiteral("a value too many")}).isEmpty());
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(model.filterValues(), QVariantList{9});

    // The titles, and the grid's field names for hiding and sorting.
    QTableView grid;
    grid.setModel(&model);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("单号"));
    EXPECT_EQ(gridFieldName(model, 1), QStringLiteral("号"));
    hideGridField(grid, QStringLiteral("rid"));
    EXPECT_TRUE(grid.isColumnHidden(0));

    // A page the view asks for after the table went away: empty cells, one report.
    QSignalSpy failed(&model, &KeyedLedgerModel::readFailed);
    QSqlQuery(db).exec(QStringLiteral(R"(DROP TABLE "ledger")"));
    EXPECT_FALSE(model.index(700, 1).data().isValid());
    EXPECT_FALSE(model.index(900, 1).data().isValid());
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 1);
}

}  // namespace
