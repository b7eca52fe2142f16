/*
 * Covers the life of a member card: issuing, the entry form's next state, deleting, searching and
 * changing its password, and also the list of card types and the card reader's port. Tests start
 * from a valid entry and spoil single fields, or insert rows directly where issuing would not
 * allow the state they need. The functions under test return an outcome and a text, and the
 * database is then read to confirm what was stored. Several checks depend on the order in which
 * refusals are tried, so reordering them in the code changes the expected texts.
 */
#include "memberdesk/member_cards.h"
#include "schema/password.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Writes a card without going through issueCard, so tests can store a missing kind, an empty name
// or a chosen issue time.
const QString kInsertCard = QStringLiteral(
    R"(INSERT INTO "hyzl" ("会员卡号", "性质", "姓名", "办卡时间", "密码") VALUES (?, ?, ?, ?, ?))");

class MemberCardsTest : public ::testing::Test {
protected:
    // An entry that passes the checks of issueCard as it is, so a refusal is due to what a test
    // changed. Fields not set here keep the defaults of NewCard.
    static NewCard card()
    {
        NewCard entry;
        entry.number = QStringLiteral("A00001");
        entry.kind = QStringLiteral("储值卡");
        entry.type = QStringLiteral("金卡");
        entry.name = QStringLiteral("王五");
        entry.address = QStringLiteral("北京");
        entry.documentNumber = QStringLiteral("110");
        return entry;
    }

    qint64 cards() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "hyzl")")).toLongLong(); }

    // Runs the real card list with the filter's values and returns the card numbers in the list's
    // own order. An empty string from reread means that the query succeeded.
    QStringList listed(const CardFilter& filter)
    {
        KeyedQueryModel model(hotel.main(), cardList(), cardFilterValues(filter));
        EXPECT_EQ(model.reread(), QString());
        QStringList numbers;
        for (int row = 0; row < model.rowCount(); ++row)
            numbers << model.value(row, QStringLiteral("会员卡号")).toString();
        return numbers;
    }

    HotelFixture hotel;
    // A fixed time, so the stored issue date can be compared as text.
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(14, 0));
    RecordingMessageService messages;
};

TEST_F(MemberCardsTest, IssueRefusesInOrder)
{
    // Takes the number and kind that card() uses, so an entry left with both is refused as a
    // duplicate.
    execOrFail(hotel.main(), kInsertCard, {QStringLiteral("A00001"), QStringLiteral("储值卡"), QStringLiteral("甲"),
                                           QStringLiteral("2024-01-01 10:00:00"), QString()});
    // The spoiling step is a plain function pointer, which is enough because the lambdas capture
    // nothing.
    struct Case {
        const char* name;
        void (*spoil)(NewCard&);
        QString text;
    };
    // Where the order matters, an entry breaks a later rule as well, and the text shows which rule
    // came first: with a room discount of 0 and no name, the discount is reported. Later cases use
    // B00001 to get past the duplicate check. The length is counted in bytes, two for a Chinese
    // character, so 会员 has 4 and is refused where 6 are needed.
    const Case cases[] = {
        {"same number and kind, before every other check", [](NewCard& c) { c.name.clear(); c.type.clear(); },
         MemberText::numberTaken},
        {"913542 before the length", [](NewCard& c) { c.number = QStringLiteral("913542"); c.name.clear(); },
         MemberText::numberIsDefaultPassword},
        {"empty", [](NewCard& c) { c.number.clear(); }, MemberText::numberEmpty},
        {"five bytes", [](NewCard& c) { c.number = QStringLiteral("12345"); }, MemberText::numberLength},
        {"seven bytes", [](NewCard& c) { c.number = QStringLiteral("1234567"); }, MemberText::numberLength},
        {"two Chinese characters are four bytes", [](NewCard& c) { c.number = QStringLiteral("会员"); },
         MemberText::numberLength},
        {"no type", [](NewCard& c) { c.number = QStringLiteral("B00001"); c.type.clear(); }, MemberText::typeEmpty},
        {"room discount 0", [](NewCard& c) { c.number = QStringLiteral("B00001"); c.roomDiscount = 0; c.name.clear(); },
         MemberText::roomDiscount},
        {"catering discount negative", [](NewCard& c) { c.number = QStringLiteral("B00001"); c.cateringDiscount = -1; },
         MemberText::cateringDiscount},
        {"bath discount 0", [](NewCard& c) { c.number = QStringLiteral("B00001"); c.bathDiscount = 0; },
         MemberText::bathDiscount},
        {"no name", [](NewCard& c) { c.number = QStringLiteral("B00001"); c.name.clear(); }, MemberText::nameEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewCard entry = card();
        c.spoil(entry);
        const CardResult result = issueCard(hotel.main(), entry, now);
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(result.text, c.text);
    }
    // Only the card inserted at the top is left, so none of the refusals stored anything.
    EXPECT_EQ(cards(), 1);
}

TEST_F(MemberCardsTest, IssueStoresTheCardWithAHashedPassword)
{
    struct Case {
        const char* number;
        const char* kind;
    };
    // Three Chinese characters are six GBK bytes; a number may repeat under another kind.
    const Case cases[] = {{"会员卡", "储值卡"}, {"A00001", "储值卡"}, {"A00001", "积分卡"}, {"A00001", "计次卡"}};
    // A00001 is issued three times under three kinds, and each must commit, since only number and
    // kind together have to be unique.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        NewCard entry = card();
        entry.number = QString::fromUtf8(c.number);
        entry.kind = QString::fromUtf8(c.kind);
        // Differs from what the stored text would be for a man, so the 女 checked below must come
        // from this entry.
        entry.male = false;
        const CardResult result = issueCard(hotel.main(), entry, now);
        ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.text.toStdString();
        EXPECT_TRUE(result.text.isEmpty());
    }
    // The highest rid belongs to the last case, the 计次卡.
    const auto rows = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "hyzl" ORDER BY "rid" DESC LIMIT 1)"));
    const QVariantMap& row = rows.front();
    EXPECT_EQ(row["性质"].toString(), QStringLiteral("计次卡"));
    EXPECT_EQ(row["性别"].toString(), QStringLiteral("女"));
    // The entry sets neither the employer nor the remark; both are stored as one space, not as
    // NULL or empty text.
    EXPECT_EQ(row["工作单位"].toString(), QStringLiteral(" "));
    EXPECT_EQ(row["备注"].toString(), QStringLiteral(" "));
    EXPECT_EQ(row["办卡时间"].toString(), QStringLiteral("2024-03-01 14:00:00"));
    EXPECT_EQ(row["客房折扣"].toDouble(), 100);
    EXPECT_EQ(row["储值金额"].toDouble(), 0);
    EXPECT_EQ(row["次数"].toDouble(), 0);
    EXPECT_EQ(row["证件类型"].toString(), QStringLiteral("身份证"));
    // The stored text must differ from the password and yet verify against it, so both checks are
    // needed: the first alone would also pass for a wrong hash.
    EXPECT_NE(row["密码"].toString(), MemberText::defaultCardPassword);
    EXPECT_TRUE(verifyPassword(MemberText::defaultCardPassword, row["密码"].toString()));
}

TEST_F(MemberCardsTest, AClashCommittedMeanwhileRollsBack)
{
    // Another program's own connection (on a server, in the main database's schema).
    ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, QStringLiteral("other-memberdesk")), QString());
    // The false returns the connection as it is instead of trying to open it again.
    QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other-memberdesk"), false);
    // The callback runs during issueCard and commits the same card from outside. The table was
    // empty before the call, so the clash can only be found by a check made after the callback.
    const CardResult result = issueCard(hotel.main(), card(), now, [&] {
        execOrFail(other, kInsertCard, {QStringLiteral("A00001"), QStringLiteral("储值卡"), QStringLiteral("别人"),
                                        QStringLiteral("2024-01-01 10:00:00"), QString()});
    });
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(result.text, MemberText::numberTaken);
    // The one row is the other program's; the card issued here must not have been kept.
    EXPECT_EQ(cards(), 1);
    // Qt wants no copy of a QSqlDatabase left when its connection is removed, so this one is let
    // go first.
    other = QSqlDatabase();
    closeSqliteConnection(QStringLiteral("other-memberdesk"));
}

TEST_F(MemberCardsTest, ACardWithoutKindClashesWithAnEmptyKind)
{
    // The empty QVariant stores NULL. In SQL, NULL = '' is not true, so a plain comparison of
    // kinds would miss this clash.
    execOrFail(hotel.main(), kInsertCard, {QStringLiteral("A00001"), QVariant(), QStringLiteral("甲"),
                                           QStringLiteral("2024-01-01 10:00:00"), QString()});
    NewCard entry = card();
    entry.kind = QStringLiteral("");
    EXPECT_EQ(issueCard(hotel.main(), entry, now).text, MemberText::numberTaken);
}

// Kind and type carry over to the next card, since cards are often issued in a row. The number is
// emptied, the personal fields become one space, and sex and document kind go back to their
// defaults.
TEST_F(MemberCardsTest, TheEntryAfterAnIssue)
{
    NewCard issued = card();
    // Kind, sex and document kind are moved off their usual values, so that keeping a field can be
    // told from resetting it.
    issued.kind = QStringLiteral("积分卡");
    issued.male = false;
    issued.documentKind = QStringLiteral("驾驶证");
    const NewCard next = entryAfterIssue(issued);
    EXPECT_TRUE(next.number.isEmpty());
    EXPECT_EQ(next.kind, QStringLiteral("积分卡"));
    EXPECT_EQ(next.type, QStringLiteral("金卡"));
    EXPECT_EQ(next.roomDiscount + next.cateringDiscount + next.bathDiscount, 0);
    for (const QString& text : {next.name, next.phone, next.address, next.documentNumber})
        EXPECT_EQ(text, QStringLiteral(" "));
    EXPECT_TRUE(next.male);
    EXPECT_EQ(next.documentKind, QStringLiteral("身份证"));
    // The discounts of 0 refuse a second issue; the blank name would pass.
    NewCard again = next;
    // Without a number the entry would be refused for that before the discounts are looked at.
    again.number = QStringLiteral("C00001");
    EXPECT_EQ(issueCard(hotel.main(), again, now).text, MemberText::roomDiscount);
}

TEST_F(MemberCardsTest, DeleteAsksAndKeepsTheMovements)
{
    ASSERT_EQ(issueCard(hotel.main(), card(), now).outcome, OperationOutcome::Committed);
    // Movements refer to the card by its number, not its rid, so this row stays behind when the
    // card goes.
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "czjl" ("会员卡号", "充值金额") VALUES ('A00001', 5))"));
    const qint64 rid = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "rid" FROM "hyzl")")).toLongLong();
    // The answer is queued before the call, because deleteCard asks while it runs.
    messages.answerNext(MessageService::No);
    EXPECT_EQ(deleteCard(hotel.main(), rid, messages).outcome, OperationOutcome::Declined);
    EXPECT_EQ(cards(), 1);
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(deleteCard(hotel.main(), rid, messages).outcome, OperationOutcome::Committed);
    EXPECT_EQ(cards(), 0);
    // Each call asks once, also the one that was declined.
    EXPECT_EQ(messages.questions, QStringList({MemberText::deleteQuestion, MemberText::deleteQuestion}));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "czjl")")).toInt(), 1);
}

TEST_F(MemberCardsTest, QueryCriteriaAreBoundAndCombined)
{
    // The issue times lie on the edges of the date filter. For 1 to 2 March, C00001 at 00:00:00 is
    // just too early and C00002 one second later is the first inside. C00003 at 23:59:59 is the
    // last inside, and C00004 at midnight on the 3rd is too late.
    const struct {
        const char* number;
        const char* kind;
        const char* name;
        const char* issued;
    } seeded[] = {
        {"C00001", "储值卡", "张三", "2024-03-01 00:00:00"},
        {"C00002", "积分卡", "张三", "2024-03-01 00:00:01"},
        {"C00003", "储值卡", "O'Brien", "2024-03-02 23:59:59"},
        {"C00004", "计次卡", "", "2024-03-03 00:00:00"},
    };
    for (const auto& s : seeded)
        execOrFail(hotel.main(), kInsertCard, {QString::fromUtf8(s.number), QString::fromUtf8(s.kind),
                                               QString::fromUtf8(s.name), QString::fromUtf8(s.issued), QString()});
    const QDate first(2024, 3, 1), second(2024, 3, 2);
    struct Case {
        const char* name;
        CardFilter filter;
        QStringList numbers;
    };
    // These helpers take a filter by value and return it with one more criterion, so nesting the
    // calls combines criteria.
    const auto dates = [](QDate from, QDate to) { CardFilter f; f.byIssueDate = true; f.from = from; f.to = to; return f; };
    const auto name = [](CardFilter f, const QString& text) { f.byName = true; f.name = text; return f; };
    const auto kind = [](CardFilter f, const QString& text) { f.byKind = true; f.kind = text; return f; };
    const auto number = [](CardFilter f, const QString& text) { f.byNumber = true; f.number = text; return f; };
    // Ticked criteria must all hold: in the last case C00001 fits the name, kind and number, but
    // its time lies before the range, so nothing is listed. A ticked empty name matches cards with
    // an empty name, while an unticked one does not restrict the list. The name with a quote would
    // break a query that pasted it into the SQL text.
    const Case cases[] = {
        {"nothing ticked lists all", {}, {"C00001", "C00002", "C00003", "C00004"}},
        {"issue dates: from 00:00:01 to 23:59:59", dates(first, second), {"C00002", "C00003"}},
        {"a name", name({}, QStringLiteral("张三")), {"C00001", "C00002"}},
        {"a quote in a name", name({}, QStringLiteral("O'Brien")), {"C00003"}},
        {"an empty name matches the empty name", name({}, QString()), {"C00004"}},
        {"a kind", kind({}, QStringLiteral("储值卡")), {"C00001", "C00003"}},
        {"a number, exact", number({}, QStringLiteral("C00004")), {"C00004"}},
        {"a number's part matches nothing", number({}, QStringLiteral("C0000")), {}},
        {"name and kind", kind(name({}, QStringLiteral("张三")), QStringLiteral("积分卡")), {"C00002"}},
        {"dates and name", name(dates(first, first), QStringLiteral("张三")), {"C00002"}},
        {"all four", number(kind(name(dates(first, first), QStringLiteral("张三")), QStringLiteral("储值卡")),
                            QStringLiteral("C00001")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.filter), c.numbers);
    }
}

TEST_F(MemberCardsTest, CardTypes)
{
    // An empty name is refused before anything is stored; the list checked below contains no blank
    // entry.
    EXPECT_EQ(addCardType(hotel.main(), QString()).text, MemberText::typeMissing);
    const CardResult added = addCardType(hotel.main(), QStringLiteral("银卡"));
    EXPECT_EQ(added.outcome, OperationOutcome::Committed);
    EXPECT_EQ(added.text, QStringLiteral("新增会员卡类型：银卡成功!   "));
    ASSERT_EQ(addCardType(hotel.main(), QStringLiteral("金卡")).outcome, OperationOutcome::Committed);
    // The same name may be added twice. The duplicate is wanted here, to show that deleting goes
    // by rid.
    ASSERT_EQ(addCardType(hotel.main(), QStringLiteral("银卡")).outcome, OperationOutcome::Committed);
    // Names come in the order they were added, with repeats kept.
    EXPECT_EQ(cardTypeNames(hotel.main()).value, QStringList({"银卡", "金卡", "银卡"}));
    const qint64 first = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT MIN("rid") FROM "hyklx")")).toLongLong();
    EXPECT_EQ(deleteCardType(hotel.main(), first).outcome, OperationOutcome::Committed);
    // Deleting by rid removes the first 银卡 and leaves its namesake, which now follows 金卡.
    EXPECT_EQ(cardTypeNames(hotel.main()).value, QStringList({"金卡", "银卡"}));
}

TEST_F(MemberCardsTest, PasswordChange)
{
    ASSERT_EQ(issueCard(hotel.main(), card(), now).outcome, OperationOutcome::Committed);
    const qint64 rid = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "rid" FROM "hyzl")")).toLongLong();
    struct Case {
        const char* name;
        const char* old;
        const char* next;
        const char* confirmation;
        QString text;
    };
    // The old password is checked first, then whether the new one and its confirmation agree, then
    // whether the new one is empty. The second case breaks the first two rules and must report the
    // old password. In the last, two empty texts agree and so get as far as the third rule.
    const Case cases[] = {
        {"wrong old", "123456", "1", "1", MemberText::wrongPassword},
        {"wrong old, before the mismatch", "", "1", "2", MemberText::wrongPassword},
        {"mismatch", "913542", "1", "2", MemberText::passwordsDiffer},
        {"empty new", "913542", "", "", MemberText::passwordEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardResult result = changeCardPassword(hotel.main(), rid, QString::fromUtf8(c.old),
                                                     QString::fromUtf8(c.next), QString::fromUtf8(c.confirmation));
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(result.text, c.text);
    }
    // The old password given is still the one set at issue, so this success also shows that the
    // refused tries changed nothing.
    const CardResult changed = changeCardPassword(hotel.main(), rid, QStringLiteral("913542"),
                                                  QStringLiteral("246810"), QStringLiteral("246810"));
    EXPECT_EQ(changed.outcome, OperationOutcome::Committed);
    EXPECT_EQ(changed.text, MemberText::passwordChanged);
    const QString stored = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "密码" FROM "hyzl")")).toString();
    // Verified through the hash, as the stored text may not be the password itself, which the next
    // line checks.
    EXPECT_TRUE(verifyPassword(QStringLiteral("246810"), stored));
    EXPECT_NE(stored, QStringLiteral("246810"));

    // Removes the card but keeps its rid in hand, as when another program deletes it while the
    // window is open.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "hyzl")"));
    EXPECT_EQ(changeCardPassword(hotel.main(), rid, QStringLiteral("246810"), QStringLiteral("1"), QStringLiteral("1")).text,
              MemberText::cardGone);
}

TEST_F(MemberCardsTest, ReaderPortIsStoredZeroBased)
{
    const QSqlDatabase settings = hotel.db().settings();
    // The fixture may already have a settings row, so the table is emptied to leave exactly the
    // one inserted below.
    execOrFail(settings, QStringLiteral(R"(DELETE FROM "sjk")"));
    execOrFail(settings, QStringLiteral(R"(INSERT INTO "sjk" ("读卡器端口") VALUES (3))"));
    // Reading returns the stored number as it is, without adding one.
    EXPECT_EQ(readReaderPort(settings).value, 3);
    // Writing takes a port counted from one and stores it less one, so 5 is read back as 4.
    EXPECT_EQ(writeReaderPort(settings, 5).outcome, OperationOutcome::Committed);
    EXPECT_EQ(readReaderPort(settings).value, 4);
    // 0 is accepted too and stored as −1, so callers of readReaderPort have to expect a negative
    // value.
    EXPECT_EQ(writeReaderPort(settings, 0).outcome, OperationOutcome::Committed);
    EXPECT_EQ(readReaderPort(settings).value, -1);
}

}  // namespace
