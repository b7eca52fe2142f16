// Adding and deleting signing units: the refusals in their order with nothing written, "无" for
// an empty parent, a name with a quote, two units sharing a code read back by code, and a
// delete at once that leaves the documents naming the unit alone.

#include "roomdesk/cash/signing_unit_list.h"
#include "roomdesk/core/signing_units.h"
#include "tests/roomdesk/cash/write_off_fixture.h"

namespace {

// Runs the calls under test on the database of WriteOffTest and with its recorded messages, so a
// test can compare the returned outcome, the text shown and the rows left in "qddw".
class SigningUnitListTest : public WriteOffTest {
protected:
    // The defaults matter to the tests: an empty parent is what gets stored as "无", and a rate of
    // 100 keeps the other cases short.
    ListResult add(const char* name, const char* code, double rate = 100, const char* parent = "")
    {
        return AddSigningUnit(hotel.main(),
                              {QString::fromUtf8(name), QString::fromUtf8(code), rate, QString::fromUtf8(parent)},
                              messages);
    }

    int units() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "qddw")")).toInt(); }

    // An invalid scalar becomes nullopt, the key a delete gets when no unit is chosen. The name is
    // a bound parameter, so quotes in it need no escaping.
    std::optional<qint64> ridOf(const char* name)
    {
        const QVariant rid = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "rid" FROM "qddw" WHERE "签单单位名称" = ?)"),
                                          {QString::fromUtf8(name)});
        return rid.isValid() ? std::optional<qint64>(rid.toLongLong()) : std::nullopt;
    }
};

TEST_F(SigningUnitListTest, RefusalsComeInTheirOrder)
{
    ASSERT_EQ(add("华东公司", "HD1").outcome, OperationOutcome::Committed);
    struct Case {
        const char* name;
        const char* code;
        QString text;
    };
    // Several cases break two rules at once to fix the order: an empty name is reported before an
    // empty code, and a taken name before an empty code. The last case has a free name, so the
    // code is what stops it.
    const std::vector<Case> cases{{"", "", SigningUnitText::emptyName},
                                  {"", "ABC", SigningUnitText::emptyName},
                                  {"华东公司", "", SigningUnitText::duplicate},
                                  {"华东公司", "XYZ", SigningUnitText::duplicate},
                                  {"华南公司", "", SigningUnitText::noCode}};
    for (const Case& c : cases) {
        const ListResult result = add(c.name, c.code);
        EXPECT_EQ(result.outcome, OperationOutcome::Refused) << c.name << c.code;
        EXPECT_EQ(result.text, c.text) << c.name << c.code;
        EXPECT_EQ(messages.infos.last(), c.text);
    }
    // The one row is the unit added at the start, so the five refusals inserted nothing.
    EXPECT_EQ(units(), 1);
}

TEST_F(SigningUnitListTest, AddedUnitsReadBackByNameAndSharedCode)
{
    ASSERT_EQ(add("O'Neil公司", "ONL", 85.5).outcome, OperationOutcome::Committed);
    ASSERT_EQ(add("华东二部", "ONL", 90, "华东集团").outcome, OperationOutcome::Committed);

    const auto byName = signingUnitByName(hotel.main(), QStringLiteral("O'Neil公司"));
    ASSERT_TRUE(byName.ok() && byName.value);
    // add() passed "" as the parent here.
    EXPECT_EQ(byName.value->parentUnit, QStringLiteral("无"));
    EXPECT_DOUBLE_EQ(byName.value->discountRate, 85.5);
    EXPECT_EQ(signingUnitByName(hotel.main(), QStringLiteral("华东二部")).value->parentUnit, QStringLiteral("华东集团"));
    // Codes may repeat: the first unit by table order wins.
    const auto byCode = signingUnitByCode(hotel.main(), QStringLiteral("ONL"));
    ASSERT_TRUE(byCode.ok() && byCode.value);
    EXPECT_EQ(byCode.value->name, QStringLiteral("O'Neil公司"));
}

TEST_F(SigningUnitListTest, ADeleteGoesAtOnceAndLeavesTheDocuments)
{
    ASSERT_EQ(add("华东公司", "HD1").outcome, OperationOutcome::Committed);
    addDocument({1001, "2024-03-01 10:00:00", "签单", 800, 0, 0, 0, "", "华东公司"});

    // The rid is looked up before the delete runs.
    EXPECT_EQ(DeleteSigningUnit(hotel.main(), ridOf("华东公司"), messages).outcome, OperationOutcome::Committed);
    EXPECT_EQ(units(), 0);
    // Also covers the add above, as the recorder is never cleared: neither step shows anything
    // when it succeeds.
    EXPECT_TRUE(messages.all.isEmpty());
    // The document holds the unit's name as text, so it stays readable once the unit's row is
    // gone.
    EXPECT_EQ(document(1001)["签单单位"].toString(), QStringLiteral("华东公司"));
    // An empty list: nothing to delete, nothing shown.
    EXPECT_EQ(DeleteSigningUnit(hotel.main(), std::nullopt, messages).outcome, OperationOutcome::Refused);
    EXPECT_TRUE(messages.all.isEmpty());
}

}  // namespace
