/*
 * Checks three small text rules of the desk: the operator's caption, the tag cut from it, and the
 * month key for room use.
 */
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/operator_tag.h"

#include <gtest/gtest.h>

namespace {

TEST(OperatorTag, FirstEightCharactersOfTheNameAndFourBlanks)
{
    struct Case { const char16_t* name; const char16_t* tag; };
    // The tag is the first eight characters of the caption, which is the name with four blanks. So
    // admin makes nine characters and keeps three blanks. The last case has nine characters of two
    // UTF-16 units each, so the cut must count whole characters and not units.
    const Case cases[] = {
        {u"张三", u"张三    "},                  // two characters: six, blanks kept
        {u"admin", u"admin   "},
        {u"欧阳小明同学", u"欧阳小明同学  "},       // six characters: two blanks
        {u"ABCDEFGH", u"ABCDEFGH"},
        {u"上官云飞燕子李四王", u"上官云飞燕子李四"},  // nine characters: the first eight
        {u"0123456789", u"01234567"},
        {u"", u"    "},
        {u"\U00020000\U00020001\U00020002\U00020003\U00020004\U00020005\U00020006\U00020007\U00020008",
         u"\U00020000\U00020001\U00020002\U00020003\U00020004\U00020005\U00020006\U00020007"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(OperatorTag(operatorCaption(name)), QString::fromUtf16(c.tag)) << name.toStdString();
    }

    DeskSession session;
    session.setOperator(QStringLiteral("张三"), QStringLiteral("操作员"));
    EXPECT_EQ(session.operatorCaption(), QStringLiteral("张三    "));
    EXPECT_EQ(session.operatorTag(), QStringLiteral("张三    "));
    EXPECT_EQ(session.operatorLevel(), QStringLiteral("操作员"));
}

TEST(RoomUseMonthKey, ZeroBeforeTheMonthsOneToTen)
{
    // October also gets the zero and becomes 2008-010, while November and December do not. The
    // list is indexed by month - 1.
    const char* keys[] = {"2008-01", "2008-02", "2008-03", "2008-04", "2008-05", "2008-06",
                          "2008-07", "2008-08", "2008-09", "2008-010", "2008-11", "2008-12"};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(roomUseMonthKey(QDate(2008, month, 15)), QLatin1String(keys[month - 1])) << month;
}

}  // namespace
