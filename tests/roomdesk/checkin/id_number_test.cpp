/*
 * Checks the reading of 15- and 18-character identity numbers: the answer of the parse, the record
 * it leaves behind, the check character and the plain digit test. A table of cases drives one
 * parameterized test, which hands every case a record already filled with other values, so a field
 * the parse forgets to reset shows up. The expected records follow the order of the steps: form,
 * region, birth date, sex, check character. A number refused at one step keeps what the earlier
 * steps filled. Two further tests call the helper functions directly.
 */
#include "roomdesk/checkin/id_number.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* name;
    // UTF-16, because some rows need digits outside ASCII, such as full-width ones, that must be
    // refused.
    const char16_t* number;
    bool valid;
    // The record afterwards: fields read before a failing step stay filled.
    int kind;
    const char* region;
    // A null QDate stands for a date that was refused or never reached.
    QDate birth;
    // Taken from the last digit of the sequence number, the 17th of a long number and the 15th of
    // a short one: odd gives 1, even gives 2. 0 means the step was not reached.
    int sex;
    // 2 only when the 18th character agrees. Short numbers have no check character and stay at 0
    // although they are valid.
    int checkState;
};

// Short numbers carry a two-digit year that is read as 19xx: 99 becomes 1999 and 00 becomes 1900.
// As 1900 was no leap year, 000229 is refused, while 20000229 in a long number is accepted.
const ParseCase kParseCases[] = {
    {"LongWithCheckX", u"11010519491231002X", true, 1, "110105", QDate(1949, 12, 31), 2, 2},
    {"LongWithLowerCaseX", u"11010519491231002x", true, 1, "110105", QDate(1949, 12, 31), 2, 2},
    {"LongWithCheckDigit", u"440524188001010014", true, 1, "440524", QDate(1880, 1, 1), 1, 2},
    {"LongWrongCheckKeepsFields", u"110105194912310021", false, 1, "110105", QDate(1949, 12, 31), 2, 0},
    {"LongCheckXWhereDigitDue", u"44052418800101001X", false, 1, "440524", QDate(1880, 1, 1), 1, 0},
    {"Short", u"130503670401001", true, 0, "130503", QDate(1967, 4, 1), 1, 0},
    {"ShortYear99", u"110105991231002", true, 0, "110105", QDate(1999, 12, 31), 2, 0},
    {"ShortYear00Is1900", u"110105000101003", true, 0, "110105", QDate(1900, 1, 1), 1, 0},
    {"ShortYear00NoLeapDay", u"110105000229001", false, 0, "110105", QDate(), 0, 0},
    {"LongLeapDay1900", u"110105190002290017", false, 1, "110105", QDate(), 0, 0},
    {"LongLeapDay2000", u"110105200002290021", true, 1, "110105", QDate(2000, 2, 29), 2, 2},
    {"LongMonth13", u"110105199013010018", false, 1, "110105", QDate(), 0, 0},
    {"ShortMonth13", u"110105901301001", false, 0, "110105", QDate(), 0, 0},
    {"ShortDay0", u"110105900100001", false, 0, "110105", QDate(), 0, 0},
    {"ShortApril31", u"110105900431001", false, 0, "110105", QDate(), 0, 0},
    {"LongYear0", u"11010500000101001X", false, 1, "110105", QDate(), 0, 0},
    {"Empty", u"", false, 0, "", QDate(), 0, 0},
    {"Sixteen", u"1305036704010011", false, 0, "", QDate(), 0, 0},
    {"Seventeen", u"11010519491231002", false, 0, "", QDate(), 0, 0},
    {"Nineteen", u"11010519491231002X1", false, 0, "", QDate(), 0, 0},
    {"LeadingBlank", u" 11010519491231002X", false, 0, "", QDate(), 0, 0},
    {"TrailingBlank", u"130503670401001 ", false, 0, "", QDate(), 0, 0},
    {"BlankInPlaceOfCheck", u"11010519491231002 ", false, 0, "", QDate(), 0, 0},
    {"BlankInsideShort", u"1305036 0401001", false, 0, "", QDate(), 0, 0},
    {"ShortWithLetter", u"13050367040100A", false, 0, "", QDate(), 0, 0},
    {"ShortWithX", u"13050367040100X", false, 0, "", QDate(), 0, 0},
    {"XInsideLong", u"1101051949123100X2", false, 0, "", QDate(), 0, 0},
    {"LongOtherLetterAsCheck", u"11010519491231002Y", false, 0, "", QDate(), 0, 0},
    {"FullWidthDigit", u"13050367040100１", false, 0, "", QDate(), 0, 0},
    {"ArabicIndicDigit", u"11010519491231002\u0663", false, 0, "", QDate(), 0, 0},
    {"FullWidthDigitInLong", u"１1010519491231002X", false, 0, "", QDate(), 0, 0},
};

// Test names, not bytes, in the test list.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdNumberParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(IdNumberParseCases, AnswersAndFillsRecord)
{
    // A case is one table row; its name also becomes the last part of the test's name.
    const ParseCase& c = GetParam();
    // Left over from an earlier number: every call must start from a cleared record.
    TIDNumInfo info{1, QStringLiteral("999999"), QStringLiteral("某地"), QDate(2001, 1, 1), 1, 2};

    EXPECT_EQ(IdNumberParse(QString::fromUtf16(c.number), info), c.valid);
    EXPECT_EQ(info.Kind, c.kind);
    EXPECT_EQ(info.RegionCode, QString::fromLatin1(c.region));
    // No row expects a region name, yet the record starts with one, so this proves that the parse
    // clears it on success and on failure.
    EXPECT_TRUE(info.RegionName.isEmpty());
    EXPECT_EQ(info.BirthDate, c.birth);
    EXPECT_EQ(info.Sex, c.sex);
    EXPECT_EQ(info.CheckState, c.checkState);
}

// gtest allows only letters, digits and underscores in these names and wants each one unique
// within the suite; a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(Numbers, IdNumberParseCases, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdCheckChar, GivesTheCheckCharacterOfEighteenOnly)
{
    // The weighted sum of the first 17 digits is 167, which leaves 2 when divided by 11, and
    // remainder 2 stands for X.
    EXPECT_EQ(IdCheckChar(QStringLiteral("11010519491231002X")), QLatin1Char('X'));
    EXPECT_EQ(IdCheckChar(QStringLiteral("110105194912310021")), QLatin1Char('X'));  // the 18th is not read
    EXPECT_EQ(IdCheckChar(QStringLiteral("440524188001010014")), QLatin1Char('4'));
    EXPECT_EQ(IdCheckChar(QStringLiteral("440305198405075673")), QLatin1Char('3'));
    // A blank is the answer when there is no check character; it can't be mistaken for a real one,
    // which is a digit or X.
    EXPECT_EQ(IdCheckChar(QStringLiteral("130503670401001")), QLatin1Char(' '));
    // The 17 digits would be enough for the sum, yet any length other than 18 gets the blank.
    EXPECT_EQ(IdCheckChar(QStringLiteral("11010519491231002")), QLatin1Char(' '));
    EXPECT_EQ(IdCheckChar(QString()), QLatin1Char(' '));
    // No check character exists for a number with a letter among the first 17.
    EXPECT_EQ(IdCheckChar(QStringLiteral("1101051949123100A2")), QLatin1Char(' '));
}

TEST(IsAllDigits, OnlyAsciiDigitsAndNotEmpty)
{
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123456789")));
    EXPECT_FALSE(IsAllDigits(QString()));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12 3")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12/")));  // '/' and ':' border the digits
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12:")));
    // The last character is a full-width 3, which Unicode counts as a digit; a test built on
    // QChar::isDigit would let it through.
    EXPECT_FALSE(IsAllDigits(QString::fromUtf16(u"12３")));
}

}  // namespace
