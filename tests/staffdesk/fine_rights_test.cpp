/*
 * Checks the fine rights of an operator, a text of 71 characters in which each position is one box
 * to tick. The first test turns stored texts into boxes and back, the second compares the table of
 * positions with the front desk's RightsMap, and the third reads and writes the text in a czyglk
 * row. Positions count from 1, while texts, boxes and the table are indexed from 0, so position n
 * sits at index n - 1 throughout. A change to the table or to RightsMap has to keep the two in
 * agreement.
 */
#include "roomdesk/core/rights_map.h"
#include "staffdesk/fine_rights.h"
#include "tests/support/hotel_fixture.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString kAllOnes(71, QLatin1Char('1'));

// Returns a copy with the character at a position counted from 1 replaced, so withAt(text, 5, 'x')
// changes text[4]. The position must lie within the text; nothing here checks it.
QString withAt(QString text, int position, QChar c)
{
    text[position - 1] = c;
    return text;
}

TEST(FineRightsBoxes, LoadAndSave)
{
    struct Case {
        const char* name;
        QString stored;
        QString written;  // after a close without changes
    };
    // An even index gives 1, so the odd positions 1, 3, up to 71 are ticked.
    const QString alternating = [] {
        QString text;
        for (int i = 0; i < 71; ++i)
            text += i % 2 ? QLatin1Char('0') : QLatin1Char('1');
        return text;
    }();
    // Anything other than 0 loads as a tick and is saved as 1, at hidden positions too. The saved
    // text is 71 characters long whatever came in: "101" gains 68 zeros, and four characters
    // beyond the end are dropped.
    const Case cases[] = {
        {"all 1", kAllOnes, kAllOnes},
        {"alternating", alternating, alternating},
        {"an odd character ticks and is written as 1", withAt(QString(71, QLatin1Char('0')), 5, QLatin1Char('x')),
         withAt(QString(71, QLatin1Char('0')), 5, QLatin1Char('1'))},
        {"hidden positions keep 0", withAt(withAt(kAllOnes, 50, QLatin1Char('0')), 51, QLatin1Char('0')),
         withAt(withAt(kAllOnes, 50, QLatin1Char('0')), 51, QLatin1Char('0'))},
        {"an odd character at a hidden position becomes 1", withAt(QString(71, QLatin1Char('0')), 51, QLatin1Char('?')),
         withAt(QString(71, QLatin1Char('0')), 51, QLatin1Char('1'))},
        {"short: missing positions unticked", QStringLiteral("101"),
         QStringLiteral("101") + QString(68, QLatin1Char('0'))},
        {"empty", QString(), QString(71, QLatin1Char('0'))},
        {"too long: the rest dropped", kAllOnes + QStringLiteral("0000"), kAllOnes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading and saving with no change between is what closing the editor untouched comes
        // down to, so a well-formed text must come back as it was.
        EXPECT_EQ(fineRightsText(fineRightsBoxes(c.stored)), c.written);
    }
}

TEST(FineRightsPositions, OneCaptionPerPositionAndTheFrontDeskAgrees)
{
    const auto positions = fineRightsPositions();
    // An assertion that ends the test, because the spot checks below index the table directly by
    // position.
    ASSERT_EQ(positions.size(), 71u);
    QSet<int> hidden;
    QSet<int> drivingNothing;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const FineRightsPosition& p = positions[i];
        EXPECT_EQ(p.position, static_cast<int>(i) + 1);
        EXPECT_FALSE(p.caption.trimmed().isEmpty());
        if (p.hidden)
            hidden.insert(p.position);
        if (RightsMap::commandsAt(p.position).isEmpty())
            drivingNothing.insert(p.position);
    }
    // 71 is missing from this set but present in the next one: it has a visible box though no
    // front desk command hangs on it.
    EXPECT_EQ(hidden, (QSet<int>{50, 51}));
    // Every position the front desk tests is shown; 50, 51 and 71 drive nothing there.
    EXPECT_EQ(drivingNothing, (QSet<int>{50, 51, 71}));

    // Captions that name what the position switches at the front desk, as spot checks over
    // both panels.
    struct Named {
        int position;
        const char* caption;
        const char* command;
        FinePanel panel;
    };
    const Named named[] = {
        {1, "入  住", "CheckInWindow", FinePanel::Usual},
        {22, "营业审核", "BusinessAuditWindow", FinePanel::Important},
        {49, "客人资料修改    ", "GuestDataEditWindow", FinePanel::Usual},
        {70, "查房登记", "RoomInspectionWindow", FinePanel::Usual},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.position);
        const FineRightsPosition& p = positions[n.position - 1];
        // The caption is compared with its blanks, those inside and those at the end.
        EXPECT_EQ(p.caption, QString::fromUtf8(n.caption));
        EXPECT_EQ(p.panel, n.panel);
        EXPECT_TRUE(RightsMap::commandsAt(n.position).contains(QString::fromLatin1(n.command)))
            << RightsMap::commandsAt(n.position).join(QLatin1Char(' ')).toStdString();
    }
}

TEST(FineRightsWrite, OnlyTheFineRightsOfThatRowChangeAndAGoneOperatorIsTold)
{
    HotelFixture hotel;
    // The new operator's text is only "1", so the write below also has to bring a short text to
    // full length.
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"czyglk\" (\"用户名\", \"姓名\", \"客房细化权限\") "
                                            "VALUES ('clerk', '张三', '1')"));
    // Whole rows are read, so that a change to any other column would show. Ordered by rid, the
    // fixture's operator comes first and the clerk second.
    const auto read = [&] { return rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"czyglk\" ORDER BY \"rid\"")); };
    const auto before = read();
    ASSERT_EQ(before.size(), 2u);
    const qint64 clerkKey = before[1].value(QStringLiteral("rid")).toLongLong();

    const FineRightsRead loaded = readFineRightsOperator(hotel.main(), clerkKey);
    ASSERT_EQ(loaded.outcome, OperationOutcome::Committed);
    EXPECT_EQ(fineRightsOperatorLabel(loaded.op),
              QStringLiteral("用户名:    clerk       姓名:     张三           "));
    FineRightsBoxes boxes = fineRightsBoxes(loaded.op.fineRights);
    // Index 70 is position 71, the last box.
    boxes[70] = true;
    EXPECT_EQ(writeFineRights(hotel.main(), clerkKey, boxes).outcome, OperationOutcome::Committed);

    auto after = read();
    EXPECT_EQ(after[0], before[0]);
    // The 1 from before, 69 zeros for the missing positions and the new 1 make 71 characters.
    EXPECT_EQ(after[1].value(QStringLiteral("客房细化权限")).toString(),
              QStringLiteral("1") + QString(69, QLatin1Char('0')) + QStringLiteral("1"));
    // With the one changed column put back, the rows must be equal, which proves that nothing else
    // in the clerk's row was touched.
    after[1][QStringLiteral("客房细化权限")] = before[1].value(QStringLiteral("客房细化权限"));
    EXPECT_EQ(after[1], before[1]);

    // The key and the boxes are still held while the row is gone, as when someone deletes the
    // operator with the editor open. Writing and reading must both refuse.
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"czyglk\" WHERE \"rid\" = ?"), {clerkKey});
    const FineRightsWritten gone = writeFineRights(hotel.main(), clerkKey, boxes);
    EXPECT_EQ(gone.outcome, OperationOutcome::Refused);
    EXPECT_EQ(gone.text, QStringLiteral("该操作员已被删除！\n\r\n\r"));
    EXPECT_EQ(readFineRightsOperator(hotel.main(), clerkKey).outcome, OperationOutcome::Refused);
}

}  // namespace
