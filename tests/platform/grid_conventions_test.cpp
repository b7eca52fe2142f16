/*
 * Checks the habits shared by the grids: a click on a column title sorts, and rows are coloured by
 * position and selection. Sorting runs from the header's signal through installTitleClickSort to a
 * handler that receives the column and a SortChoice; the direction lives in a flag outside the
 * grid, so grids given the same flag influence each other. The colour tests call rowColours
 * directly and need no view.
 */
#include "platform/grid_sort.h"
#include "platform/row_colour_delegate.h"
#include "schema/database.h"
#include "tests/support/hotel_fixture.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A grid whose model sorts itself, with the room numbers 102, 101, 103.
struct Grid {
    explicit Grid(bool& sortAscending)
    {
        model.setHorizontalHeaderLabels({QStringLiteral("客房号"), QStringLiteral("房间类型")});
        for (const char* room : {"102", "101", "103"})
            model.appendRow({new QStandardItem(QString::fromLatin1(room)), new QStandardItem(QStringLiteral("标准间"))});
        view.setModel(&model);
        // The handler captures this, so a Grid must stay where it was built. It records each
        // choice before sorting the model by it.
        installTitleClickSort(view, sortAscending, [this](int column, const SortChoice& choice) {
            texts << choice.text();
            model.sort(column, choice.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        });
    }
    // Emits the header's signal directly, so the view need not be shown or receive a mouse click.
    void clickTitle(int column) { emit view.horizontalHeader()->sectionClicked(column); }
    QString firstRoom() const { return model.item(0, 0)->text(); }

    QStandardItemModel model;
    QTableView view;
    QStringList texts;
};

TEST(TitleClickSort, OneDirectionFlagForAllGrids)
{
    // A click uses the flag and then flips it. The four clicks below sort ASC, DESC, ASC and, on
    // the second grid, DESC, which leaves the flag true again.
    bool sortAscending = true;  // as the main window sets it
    Grid first(sortAscending);
    Grid second(sortAscending);

    first.clickTitle(0);
    EXPECT_EQ(first.firstRoom(), QStringLiteral("101"));
    first.clickTitle(0);
    EXPECT_EQ(first.firstRoom(), QStringLiteral("103"));
    EXPECT_EQ(first.texts, QStringList({"客房号   ASC", "客房号   DESC"}));

    // One click on the first grid: the second grid's first click sorts descending.
    first.clickTitle(0);
    second.clickTitle(0);
    EXPECT_EQ(second.texts, QStringList({"客房号   DESC"}));
    EXPECT_EQ(second.firstRoom(), QStringLiteral("103"));
    EXPECT_TRUE(sortAscending);
}

TEST(TitleClickSort, FieldNameOfAQueryGridAndItsOrderBy)
{
    HotelFixture hotel;
    QSqlQueryModel query;
    QSqlQuery q(hotel.main());
    ASSERT_TRUE(q.exec(QStringLiteral(R"(SELECT "时间", "类别" FROM "dqxjk")")));
    query.setQuery(std::move(q));
    // Gives the column a title that differs from its field, so that the checks can tell which of
    // the two was taken.
    query.setHeaderData(1, Qt::Horizontal, QStringLiteral("收支类别"));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&query);

    EXPECT_EQ(gridFieldName(proxy, 1), QStringLiteral("类别")) << "the field, not the shown title";
    // Starting from false, the first choice is descending.
    bool sortAscending = false;
    const SortChoice choice = titleClickSort(gridFieldName(query, 1), sortAscending);
    EXPECT_EQ(choice.text(), QStringLiteral("类别   DESC"));
    // The text shown to the user has three spaces and a bare name; the SQL form quotes the field
    // and uses one space.
    EXPECT_EQ(choice.orderBy(), QStringLiteral("\"类别\" DESC"));
}

TEST(RowColours, OddWhiteEvenGreenSelectedOrangeWithRedText)
{
    // Rows count from 0, so row 0 is the first, odd row and white, and row 1 is the green one. An
    // invalid QColor() means that no text colour is set.
    struct Case { int row; bool selected; QColor background; QColor text; };
    const Case cases[] = {
        {0, false, QColor(0xFF, 0xFF, 0xFF), QColor()},
        {1, false, QColor(0xD1, 0xFE, 0xE7), QColor()},
        {2, false, QColor(0xFF, 0xFF, 0xFF), QColor()},
        {1, true, QColor(0xFC, 0xDF, 0xA5), QColor(0xFF, 0, 0)},
    };
    for (const Case& c : cases) {
        const CellColours colours = rowColours(c.row, c.selected);
        EXPECT_EQ(colours.background, c.background) << c.row << c.selected;
        EXPECT_EQ(colours.text, c.text) << c.row << c.selected;
    }
}

TEST(RowColours, AListWithItsOwnEvenRowAndSelectedCell)
{
    // staffdesk's operators: light blue even rows, the selected cell pale yellow with red text.
    const SelectedCellColours selected{0xD1F2FC, 0x0000FF};
    // The numbers hold blue in the high byte and red in the low one: 0xFFF0E1 is red 0xE1 = 225,
    // green 0xF0 = 240, blue 0xFF = 255. In the same way 0x0000FF is pure red.
    EXPECT_EQ(rowColours(1, false, 0xFFF0E1, selected).background, QColor(225, 240, 255));
    EXPECT_EQ(rowColours(0, false, 0xFFF0E1, selected).background, QColor(255, 255, 255));
    const CellColours cell = rowColours(1, true, 0xFFF0E1, selected);
    EXPECT_EQ(cell.background, QColor(252, 242, 209));
    EXPECT_EQ(cell.text, QColor(255, 0, 0));
}

}  // namespace
