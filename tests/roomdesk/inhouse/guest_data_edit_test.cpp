/*
 * Checks how a stay's guest data is loaded for editing and saved again across the tables that
 * repeat it. The fixture seeds two stays with a namesake, a companion and a room already checked
 * out, so a write that reaches too far shows up. Loading combines the stay row with one room row,
 * by rules that depend on the reason for the load. Saving has to change all rows of the stay
 * together or none, and it reports through the message service.
 */
#include "roomdesk/inhouse/guest_data_edit.h"
#include "tests/roomdesk/inhouse/stay_seed.h"
#include "tests/support/fakes.h"

using namespace stay_seed;

namespace {

// Set only on room 203's record in rzjl. That room gets no krrzk row, which is how it differs from
// the two rooms in house.
const QString kCheckedOut = QStringLiteral("2024-03-02 11:00:00");

class GuestDataEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stay 10021: rooms 201 and 202 in house, room 203 checked out; stay 10022 beside it.
        addStay(main(), 10021, QStringLiteral("张三"), QStringLiteral("签单"), 0,
                {{QStringLiteral("团队名称"), QStringLiteral("旅行社")}, {QStringLiteral("地址"), QStringLiteral("杭州")},
                 {QStringLiteral("性质"), QStringLiteral("团队")}, {QStringLiteral("签单单位"), QStringLiteral("A01")}});
        // Both rooms repeat the stay row's team, address and kind, so the opening test can blank
        // room 202 and keep 201 as the filled counterpart.
        for (const char* room : {"201", "202"})
            addRoom(main(), 10021, QString::fromLatin1(room), QStringLiteral("张三"), QStringLiteral("签单"), 0,
                    {{QStringLiteral("团队名称"), QStringLiteral("旅行社")}, {QStringLiteral("地址"), QStringLiteral("杭州")},
                     {QStringLiteral("性质"), QStringLiteral("团队")}});
        insertOrFail(main(), "rzjl",
                     {{QStringLiteral("业务单编号"), 10021}, {QStringLiteral("所开房间号"), QStringLiteral("203")},
                      {QStringLiteral("客人姓名"), QStringLiteral("张三")}, {QStringLiteral("退房时间"), kCheckedOut}});
        addStay(main(), 10022, QStringLiteral("李四"), QStringLiteral("现金"), 100);
        addRoom(main(), 10022, QStringLiteral("301"), QStringLiteral("李四"), QStringLiteral("现金"), 100);
        // The order of these three rows matters: the save test reads them back by rid and expects
        // the main guest, the companion and the other stay, in that order.
        addHistory(main(), 10021, QStringLiteral("张三"), QStringLiteral("ID-张三"));
        addHistory(main(), 10021, QStringLiteral("王五"), QStringLiteral("ID-王五"));  // a companion
        addHistory(main(), 10022, QStringLiteral("张三"), QStringLiteral("ID-张三"));  // another stay
        // The guest master row shares the name and document number with the main guest, yet a save
        // must not touch it. untouched() compares it in full.
        insertOrFail(main(), "lskr", {{QStringLiteral("姓名"), QStringLiteral("张三")}, {QStringLiteral("证件号码"), QStringLiteral("ID-张三")}});
    }

    QSqlDatabase main() const { return hotel.main(); }

    // Loads a stay that is expected to exist. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value, and hands back an empty record after a failure so that the
    // test can go on.
    StayGuestData load(qint64 stay, const QString& room, GuestDataLoad how)
    {
        const auto loaded = loadStayGuestData(main(), stay, room, how);
        EXPECT_TRUE(loaded.ok()) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.value.has_value());
        return loaded.value.value_or(StayGuestData{});
    }

    // Everything but the columns the save may write on stay 10021's rows.
    QStringList untouched()
    {
        // The columns a save may change. One that is missing here would make the comparison fail
        // after a correct save, and one too many would hide a stray write.
        const QStringList written{QStringLiteral("客人姓名"), QStringLiteral("国籍"),    QStringLiteral("性质"),
                                  QStringLiteral("性别"),    QStringLiteral("证件类型"), QStringLiteral("证件号码"),
                                  QStringLiteral("地址"),    QStringLiteral("开房备注")};
        QStringList out;
        for (const char* table : {"zzkrk", "krrzk", "rzjl", "lsrzkr", "lskr", "tfzk", "ywdbh"}) {
            // Each row is taken by value because columns are removed from it before it is turned
            // into text.
            for (QVariantMap row : rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "rid")").arg(QLatin1String(table)))) {
                const bool ours = row.value(QStringLiteral("业务单编号")).toLongLong() == 10021;
                // The history and guest tables keep all their columns here. The one history row
                // that may change is handled separately below.
                if (ours && QByteArray(table) != "lsrzkr" && QByteArray(table) != "lskr")
                    for (const QString& column : written)
                        row.remove(column);
                // The main guest's history row takes the new name and number (checked apart).
                const QString name = row.value(QStringLiteral("姓名")).toString();
                // Accepts the name before and after the save, so the same row is trimmed in both
                // snapshots. The companion's row has another name and stays in full, which catches
                // a save that renames everyone on the stay.
                if (ours && QByteArray(table) == "lsrzkr" && (name == QStringLiteral("张三") || name == QStringLiteral("张珊"))) {
                    row.remove(QStringLiteral("姓名"));
                    row.remove(QStringLiteral("证件号码"));
                }
                QStringList parts;
                // QVariantMap iterates in key order, so equal rows always give equal text.
                for (auto it = row.begin(); it != row.end(); ++it)
                    parts << it.key() + QLatin1Char('=') + it.value().toString();
                out << QString::fromLatin1(table) + QLatin1Char(':') + parts.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    RecordingMessageService messages;
};

// The corrected values, given by position: name, origin, kind, sex, document type, document
// number, address, remark. The expected list in the save test repeats them in this order.
StayGuestData corrected()
{
    return {QStringLiteral("张珊"), QStringLiteral("浙江"), QStringLiteral("散客"), QStringLiteral("女"),
            QStringLiteral("护照"), QStringLiteral("E123"), QStringLiteral("宁波"), QStringLiteral("新备注")};
}

TEST_F(GuestDataEditTest, SaveWritesEveryRoomRowRecordTheStayRowAndTheMainGuestsHistoryAndNothingElse)
{
    load(10021, QStringLiteral("202"), GuestDataLoad::Opening);
    // Has to be taken before the save, as the comparison afterwards rests on it.
    const QStringList before = untouched();

    const GuestDataSaveResult result = saveStayGuestData(main(), 10021, corrected(), messages);

    ASSERT_EQ(result.outcome, GuestDataSaveOutcome::Committed) << result.error.toStdString();
    // Exactly one message, the success text, may have been shown.
    EXPECT_EQ(messages.all, QStringList{GuestDataText::saved});
    EXPECT_EQ(untouched(), before);
    const QVariantList expected{QStringLiteral("张珊"), QStringLiteral("浙江"), QStringLiteral("散客"), QStringLiteral("女"),
                                QStringLiteral("护照"), QStringLiteral("E123"), QStringLiteral("宁波"), QStringLiteral("新备注")};
    // Runs parallel to the expected values. The remark must stay last, because the loop stops
    // after seven columns for zzkrk and so does not check the remark there.
    const char* columns[] = {"客人姓名", "国籍", "性质", "性别", "证件类型", "证件号码", "地址", "开房备注"};
    for (const char* table : {"krrzk", "rzjl", "zzkrk"}) {
        const auto rows = rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "%1" WHERE "业务单编号" = 10021)").arg(QLatin1String(table)));
        // Three records in rzjl include room 203, so a room already checked out is corrected too.
        // Only the two rooms in house have krrzk rows, and the stay itself has one row.
        ASSERT_EQ(rows.size(), QByteArray(table) == "rzjl" ? 3u : QByteArray(table) == "krrzk" ? 2u : 1u) << table;
        for (const QVariantMap& row : rows)
            for (int i = 0; i < (QByteArray(table) == "zzkrk" ? 7 : 8); ++i)
                EXPECT_EQ(row.value(QString::fromUtf8(columns[i])), expected[i]) << table << " " << columns[i];
    }
    // The history window finds the stay under the corrected name; the companion and the
    // other stay's row keep theirs.
    const auto history = rowsOrFail(main(), QStringLiteral(R"(SELECT "业务单编号", "姓名", "证件号码" FROM "lsrzkr"
                                                                ORDER BY "rid")"));
    ASSERT_EQ(history.size(), 3u);
    // In seeding order. The third row has the main guest's old name and number but belongs to stay
    // 10022, so a save that matched by name alone would change it.
    const QStringList names{QStringLiteral("张珊"), QStringLiteral("王五"), QStringLiteral("张三")};
    const QStringList numbers{QStringLiteral("E123"), QStringLiteral("ID-王五"), QStringLiteral("ID-张三")};
    for (size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i].value(QStringLiteral("姓名")).toString(), names[qsizetype(i)]) << i;
        EXPECT_EQ(history[i].value(QStringLiteral("证件号码")).toString(), numbers[qsizetype(i)]) << i;
    }
}

TEST_F(GuestDataEditTest, AFailureOrASettledStayRollsEverythingBack)
{
    // lsrzkr is included so that a half-finished save would show in the history as well as in the
    // room rows.
    const QStringList before = tablesText(main(), {"zzkrk", "krrzk", "rzjl", "lsrzkr"});
    // The stay row is written after the room rows and records.
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE UPDATE ON "zzkrk" BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    EXPECT_EQ(saveStayGuestData(main(), 10021, corrected(), messages).outcome, GuestDataSaveOutcome::Failed);
    EXPECT_EQ(tablesText(main(), {"zzkrk", "krrzk", "rzjl", "lsrzkr"}), before);
    // Without the trigger, the second failure can only come from the missing stay row.
    execOrFail(main(), QStringLiteral(R"(DROP TRIGGER "fail")"));

    // Settled by another desk: the stay row is gone, its room rows are left to the check-out.
    execOrFail(main(), QStringLiteral(R"(DELETE FROM "zzkrk" WHERE "业务单编号" = 10021)"));
    // Taken after the delete. A save that finds no stay row must leave the remaining room rows and
    // records exactly as they are.
    const QStringList settled = tablesText(main(), {"zzkrk", "krrzk", "rzjl", "lsrzkr"});
    EXPECT_EQ(saveStayGuestData(main(), 10021, corrected(), messages).outcome, GuestDataSaveOutcome::Failed);
    EXPECT_EQ(tablesText(main(), {"zzkrk", "krrzk", "rzjl", "lsrzkr"}), settled);
    // Both attempts told the user, each with one failure message and no success text.
    EXPECT_EQ(messages.all, QStringList({GuestDataText::failed, GuestDataText::failed}));
}

TEST_F(GuestDataEditTest, OpeningReplacesOnTheRoomRowsEmptinessAStayChangeDoesNot)
{
    // Room 202's guest kind, address and remark are empty; the stay row's are not.
    execOrFail(main(), QStringLiteral(R"(UPDATE "krrzk" SET "性质" = '', "地址" = '', "开房备注" = '' WHERE "所开房间号" = '202')"));
    // An empty kind on the room row becomes the default for individual guests, and an empty
    // address or remark becomes a single blank, even though the stay row holds a team and an
    // address. Name and document number are not affected.
    const StayGuestData opened = load(10021, QStringLiteral("202"), GuestDataLoad::Opening);
    EXPECT_EQ(opened.guestKind, QStringLiteral("散客"));
    EXPECT_EQ(opened.address, QStringLiteral(" "));
    EXPECT_EQ(opened.remark, QStringLiteral(" "));
    EXPECT_EQ(opened.guestName, QStringLiteral("张三"));
    EXPECT_EQ(opened.documentNumber, QStringLiteral("ID-张三"));

    // For the same room, a stay change takes kind and address from the stay row. The remark still
    // comes from the room row and stays empty.
    const StayGuestData changed = load(10021, QStringLiteral("202"), GuestDataLoad::StayChange);
    EXPECT_EQ(changed.guestKind, QStringLiteral("团队"));
    EXPECT_EQ(changed.address, QStringLiteral("杭州"));
    EXPECT_EQ(changed.remark, QString());

    // Room 201 is filled: the stay row's values; an unknown room falls to the first room row.
    const StayGuestData filled = load(10021, QStringLiteral("201"), GuestDataLoad::Opening);
    EXPECT_EQ(filled.guestKind, QStringLiteral("团队"));
    EXPECT_EQ(filled.address, QStringLiteral("杭州"));
    EXPECT_EQ(filled.remark, QStringLiteral("备注201"));
    // An empty room number matches no room, so the remark comes from the stay's first room row,
    // that of 201.
    EXPECT_EQ(load(10021, QString(), GuestDataLoad::StayChange).remark, QStringLiteral("备注201"));

    // An unknown stay gives no value at all, which callers have to tell apart from a record with
    // empty fields.
    EXPECT_FALSE(loadStayGuestData(main(), 10099, QString(), GuestDataLoad::Opening).value.has_value());
}

TEST_F(GuestDataEditTest, SexIsMaleOnlyForExactlyMale)
{
    // The stored value beside the one shown. An empty value, or the male sign followed by a blank,
    // is shown as female because the match is exact.
    const std::pair<QString, QString> cases[] = {{QStringLiteral("男"), QStringLiteral("男")},
                                                 {QStringLiteral("女"), QStringLiteral("女")},
                                                 {QString(), QStringLiteral("女")},
                                                 {QStringLiteral("男 "), QStringLiteral("女")}};
    for (const auto& [stored, shown] : cases) {
        // Only the stay row is changed, so the sex shown is taken from there and not from the room
        // rows.
        execOrFail(main(), QStringLiteral(R"(UPDATE "zzkrk" SET "性别" = ? WHERE "业务单编号" = 10021)"), {stored});
        EXPECT_EQ(load(10021, QString(), GuestDataLoad::StayChange).sex, shown) << stored.toStdString();
    }
}

}  // namespace
