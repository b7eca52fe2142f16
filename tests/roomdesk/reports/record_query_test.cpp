// The filter of a record query from its definition and the inputs: the pieces in definition
// order, each by its gate; the bounds as full texts; values bound, never pasted; the fixed
// pieces; the result message and the total text.

#include "roomdesk/reports/record_query.h"
#include "roomdesk/reports/record_query_defs.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace RecordQuery;

namespace {

// Leaves both bounds empty and the number at 0; a case that needs a number sets it afterwards.
Entry on(const QString& text = {}) { return Entry{true, {}, {}, 0, text}; }
// The bounds are full date and time texts, in the form in which the filter is expected to bind
// them.
Entry range(const char* lower, const char* upper)
{
    return Entry{true, QString::fromUtf8(lower), QString::fromUtf8(upper), 0, {}};
}

// One definition with its inputs and the filter expected from them. The values stand in the order
// of the question marks in the text.
struct FilterCase {
    const char* name;
    QueryDef def;
    Entries entries;
    QString where;
    QVariantList values;
};

// gtest finds this by argument-dependent lookup and prints the case's name; without it a failure
// would dump the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

class FilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, PiecesInOrderEachByItsGate)
{
    const FilterCase& c = GetParam();
    // Takes the pieces of the first action, so a case covers what the first button of its window
    // would ask. The definition must have at least one action.
    const Filter filter = buildFilter(c.def, c.entries, c.def.actions.front().pieces);
    EXPECT_EQ(filter.where.toStdString(), c.where.toStdString());
    EXPECT_EQ(filter.values, c.values);
}

// The keys are the captions of the inputs, not column names: 入住时间 ends up as bounds on 开房时间. The
// room number is filled in but unchecked, so 101 must leave no trace in the filter.
Entries checkInEntries()
{
    Entries entries;
    entries[QStringLiteral("入住时间")] = range("2024-05-01 00:00:00", "2024-05-03 23:59:59");
    entries[QStringLiteral("业务单编号")] = on();
    entries[QStringLiteral("业务单编号")].number = 10000;
    entries[QStringLiteral("客人姓名")] = on(QStringLiteral("O'Neil"));
    entries[QStringLiteral("客房号")] = Entry{false, {}, {}, 0, QStringLiteral("101")};
    entries[QStringLiteral("付款方式")] = on(QStringLiteral("会员卡"));
    return entries;
}

// The list's text is there in both cases; just the checked flag differs, which shows that the gate
// decides and not the text.
Entries category(int kindOn)
{
    Entries entries;
    entries[QStringLiteral("记账时间")] = range("2024-05-01 00:00:01", "2024-05-01 23:59:59");
    entries[QStringLiteral("代收类别")] = Entry{kindOn != 0, {}, {}, 0, QStringLiteral("餐饮消费")};
    return entries;
}

// The name of a case becomes part of the test's name, so it has to be unique and made of letters
// and digits. An input missing from the entries counts as unchecked, which is why an empty set of
// entries leaves no piece but the fixed one. Blanks at the end of a caption belong to its key.
INSTANTIATE_TEST_SUITE_P(
    RecordQuery, FilterTable,
    ::testing::Values(
        // Unchecked boxes add nothing; a checked one with a quote is just a value; a member
        // card pays from its stored value; a midnight bound keeps its time.
        FilterCase{"CheckedBoxesInDefinitionOrder", checkInRecordsQuery(), checkInEntries(),
                   QStringLiteral(R"(("开房时间" >= ? AND "开房时间" <= ?) AND "业务单编号" = ? AND "客人姓名" = ? AND "付款方式" = ?)"),
                   {QStringLiteral("2024-05-01 00:00:00"), QStringLiteral("2024-05-03 23:59:59"), qint64(10000),
                    QStringLiteral("O'Neil"), QStringLiteral("储值卡")}},
        FilterCase{"NoBoxCheckedListsEveryRow", checkInRecordsQuery(), {}, QString(), {}},
        // The fixed piece joins after the date, and alone without it.
        FilterCase{"FixedPieceAfterTheDate", goodsRetailQuery(),
                   {{QStringLiteral("消费时间"), range("2024-05-01 00:00:01", "2024-05-01 23:59:59")},
                    {QStringLiteral("部门仓库"), on(QStringLiteral("一楼"))}},
                   QStringLiteral(R"(("消费日期" >= ? AND "消费日期" <= ?) AND "业务单编号" = ? AND "所属部门" = ?)"),
                   {QStringLiteral("2024-05-01 00:00:01"), QStringLiteral("2024-05-01 23:59:59"), 888,
                    QStringLiteral("一楼")}},
        FilterCase{"FixedPieceAlone", cashServiceQuery(), {}, QStringLiteral(R"("业务单编号" = ?)"), {777}},
        FilterCase{"FixedPieceOfARangeMember", stayFeeChangeQuery(),
                   {{QStringLiteral("退房时间"), range("2024-05-01 00:00:01", "2024-05-01 23:59:59")}},
                   QStringLiteral(R"(("退房时间" >= ? AND "退房时间" <= ?) AND "费用改动" = ?)"),
                   {QStringLiteral("2024-05-01 00:00:01"), QStringLiteral("2024-05-01 23:59:59"), QStringLiteral("是")}},
        // A list on its first item adds no piece.
        FilterCase{"ListOnItsFirstItem", deskCollectedChargesQuery(), category(0),
                   QStringLiteral(R"(("记账时间" >= ? AND "记账时间" <= ?))"),
                   {QStringLiteral("2024-05-01 00:00:01"), QStringLiteral("2024-05-01 23:59:59")}},
        FilterCase{"ListOnAnotherItem", deskCollectedChargesQuery(), category(1),
                   QStringLiteral(R"(("记账时间" >= ? AND "记账时间" <= ?) AND "代收类别" = ?)"),
                   {QStringLiteral("2024-05-01 00:00:01"), QStringLiteral("2024-05-01 23:59:59"),
                    QStringLiteral("餐饮消费")}},
        // Of two radios only the checked one counts.
        FilterCase{"CheckedRadio", depositTopUpQuery(),
                   {{QStringLiteral("按续费日期查询        "), Entry{false, QStringLiteral("a"), QStringLiteral("b"), 0, {}}},
                    {QStringLiteral("按业务单号查询        "), Entry{true, {}, {}, 10000, {}}}},
                   QStringLiteral(R"("业务单编号" = ?)"), {qint64(10000)}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(RecordQuery, EveryMemberSelectsItsColumnsAndTheFixedPiecesAtOpening)
{
    const QueryDef def = goodsRetailQuery();
    // With no inputs to read, the filter at opening is the fixed piece alone; the date and
    // department pieces stay out.
    EXPECT_EQ(fixedFilter(def), (Filter{QStringLiteral(R"("业务单编号" = ?)"), {888}}));
    // The row id comes first, and each column is aliased to its own name, so that the fields of
    // the result can be found by the column names.
    EXPECT_EQ(selectText(def, fixedFilter(def)),
              QStringLiteral(R"(SELECT "rid" AS "rid", "商品名称" AS "商品名称", "所属部门" AS "所属部门", "数量" AS "数量", )"
                             R"("消费价格" AS "消费价格", "消费金额" AS "消费金额", "消费日期" AS "消费日期", "商品类别" AS "商品类别" )"
                             R"(FROM "spxfzk" WHERE "业务单编号" = ?)"));
}

TEST(RecordQuery, MessageAndTotalTexts)
{
    // The line ends are compared exactly, with the line feed before the carriage return.
    EXPECT_EQ(resultMessage(QStringLiteral("查询完成！   共找到符合条件的记录  "), 3),
              QStringLiteral("查询完成！   共找到符合条件的记录  3  条！  \n\r\n\r"));
    EXPECT_EQ(totalText(2468.5), QStringLiteral("合计金额：  2468.5   元"));
    EXPECT_EQ(totalText(0), QStringLiteral("合计金额：  0   元"));
    // The sum is 0.30000000000000004 in binary, so the text must be cut to fewer digits than a
    // double can give. The lines above show that no decimals are padded either.
    EXPECT_EQ(totalText(0.1 + 0.2), QStringLiteral("合计金额：  0.3   元"));
}

}  // namespace
