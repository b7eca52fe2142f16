/*
 * Runs addMemberCard, memberCardList and deleteMemberCard against databases built by HotelFixture
 * and reads the "hyzl" table directly to see what they stored. Adding is tested first: a refused
 * entry must name the first failed check and leave the table empty, while an accepted one is
 * compared column by column. Listing and deleting then work on cards put in through addMemberCard,
 * so they rely on the add path working.
 */
#include "roomdesk/settings/legacy_member_list.h"
#include "schema/date_time_text.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

TEST(LegacyMemberList, AddChecksInOrderThenTheCardWithTheSystemTime)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can't capture anything; each one gets the
        // entry to damage as its argument.
        void (*spoil)(MemberCardEntry&);
        QString text;
        MemberField field;
    };
    // The first three rows break two neighbouring fields at once and expect the earlier one to be
    // reported. Chained together they fix the order: number, type, discount, name. A discount of 0
    // and one of -5 get the same text, so the limit is strictly above 0.
    const Case cases[] = {
        {"number before type", [](MemberCardEntry& e) { e.cardNumber.clear(); e.cardType.clear(); },
         QStringLiteral("会员卡号输入不能为空！\n\r\n\r"), MemberField::CardNumber},
        {"type before discount", [](MemberCardEntry& e) { e.cardType.clear(); e.discount = 0; },
         QStringLiteral("会员卡类型输入不能为空！\n\r\n\r"), MemberField::CardType},
        {"discount 0 before name", [](MemberCardEntry& e) { e.discount = 0; e.name.clear(); },
         QStringLiteral("折扣必须大于 0 ！\n\r\n\r"), MemberField::Discount},
        {"negative discount", [](MemberCardEntry& e) { e.discount = -5; }, QStringLiteral("折扣必须大于 0 ！\n\r\n\r"),
         MemberField::Discount},
        {"name", [](MemberCardEntry& e) { e.name.clear(); }, QStringLiteral("会员姓名输入不能为空！\n\r\n\r"),
         MemberField::Name},
    };
    const MemberCardEntry valid{QStringLiteral("000123"), QStringLiteral("金卡"), 88, QStringLiteral("陈静"),
                                QStringLiteral("女"), QStringLiteral("13800000000"), QStringLiteral("杭州"),
                                QStringLiteral("身份证"), QStringLiteral("330106199001011234"), QStringLiteral("西湖公司"),
                                QStringLiteral("老客户")};
    const QDateTime now = *DateTimeText::parse(QStringLiteral("2024-03-01 14:05:09"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own database, so the count of 0 below speaks for that case alone.
        HotelFixture hotel;
        MemberCardEntry entry = valid;
        c.spoil(entry);
        const auto result = addMemberCard(hotel.main(), entry, now);
        EXPECT_EQ(result.outcome, SettingsOutcome::Refused);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.field, c.field);
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"hyzl\"")).toInt(), 0);
    }

    HotelFixture hotel;
    ASSERT_EQ(addMemberCard(hotel.main(), valid, now).outcome, SettingsOutcome::Added);
    QSqlQuery row = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"会员卡号\", \"会员卡类型\", \"折扣\", \"姓名\", \"性别\", \"电话\", \"地址\", \"证件类型\", \"证件号码\","
        " \"工作单位\", \"备注\", \"办卡时间\", \"性质\", \"密码\" FROM \"hyzl\""));
    ASSERT_TRUE(row.next());
    const QStringList expected{QStringLiteral("000123"), QStringLiteral("金卡"), QStringLiteral("88"),
                               QStringLiteral("陈静"), QStringLiteral("女"), QStringLiteral("13800000000"),
                               QStringLiteral("杭州"), QStringLiteral("身份证"), QStringLiteral("330106199001011234"),
                               QStringLiteral("西湖公司"), QStringLiteral("老客户"), QStringLiteral("2024-03-01 14:05:09")};
    // Covers columns 0 to 11 as text, the last being the time passed in as now. Columns 12 and 13
    // are tested with isNull instead, because toString gives an empty text for NULL and for ''
    // alike.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row.value(i).toString(), expected[i]) << "column " << i;
    EXPECT_TRUE(row.value(12).isNull()) << "no card kind";
    EXPECT_TRUE(row.value(13).isNull()) << "no password";
}

TEST(LegacyMemberList, ListFiltersByABoundTypeAndNeverShowsThePassword)
{
    HotelFixture hotel;
    const QDateTime now = *DateTimeText::parse(QStringLiteral("2024-03-01 14:00:00"));
    // All three cards carry the number 1 and are all accepted, so a card number may repeat. The
    // apostrophe in the third type would end a quoted SQL text if the filter were pasted into the
    // statement.
    for (const char* type : {"金卡", "银卡", "O'Brien卡"}) {
        MemberCardEntry entry;
        entry.cardNumber = QStringLiteral("1");
        entry.cardType = QString::fromUtf8(type);
        entry.discount = 90;
        entry.name = QStringLiteral("甲");
        ASSERT_TRUE(addMemberCard(hotel.main(), entry, now).done());
    }
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"hyzl\" SET \"密码\" = 'secret-hash'"));

    SqlResult all = memberCardList(hotel.main());
    ASSERT_TRUE(all.ok());
    // The column is looked for by name; indexOf gives -1 when the record has no such field.
    EXPECT_EQ(all.query.record().indexOf(QStringLiteral("密码")), -1);
    int rows = 0;
    while (all.query.next())
        ++rows;
    EXPECT_EQ(rows, 3);

    SqlResult quoted = memberCardList(hotel.main(), QStringLiteral("O'Brien卡"));
    ASSERT_TRUE(quoted.ok()) << quoted.error.toStdString();
    ASSERT_TRUE(quoted.query.next());
    EXPECT_EQ(quoted.query.value(quoted.query.record().indexOf(QStringLiteral("会员卡类型"))).toString(),
              QStringLiteral("O'Brien卡"));
    // A second step must fail: the filter lets through one card of the three.
    EXPECT_FALSE(quoted.query.next());

    // Deletion goes by rid, since the shared card number couldn't single out a row. Three cards
    // less one leaves two.
    const qint64 rid = scalarOrFail(hotel.main(), QStringLiteral("SELECT MIN(\"rid\") FROM \"hyzl\"")).toLongLong();
    ASSERT_EQ(deleteMemberCard(hotel.main(), rid).outcome, SettingsOutcome::Deleted);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"hyzl\"")).toInt(), 2);
}
