/*
 * Drives the member-card windows as a clerk would, typing into named widgets and clicking named
 * buttons, then checks both the screen and the database. SetUp seeds card types and cards,
 * registers the windows and shows the main window last. Child windows are reached through the host
 * by window id, the main window directly. Message boxes, the clock and the print preview are test
 * doubles, so comparing a message list also shows that no further box of that sort came up.
 * Changes made by "another program" go straight to the tables by SQL and become visible at the
 * next refresh.
 */
#include "memberdesk/card_reader_port_dialog.h"
#include "memberdesk/card_types_window.h"
#include "memberdesk/card_window.h"
#include "memberdesk/member_desk_main_window.h"
#include "memberdesk/memberdesk_windows.h"
#include "memberdesk/movement_list_window.h"
#include "platform/page_renderer.h"
#include "tests/roomdesk/access/module_services_fixture.h"
#include "tests/support/cash_chain.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>

using namespace window_probe;

namespace {

// The edit emptied first: type() adds to what it holds.
void enter(const QObject& window, const char* edit, const QString& text)
{
    child<QLineEdit>(window, edit)->clear();
    type(window, edit, text);
}

// The insert leaves out 密码, so a seeded card gets no password here; points and use counts start at
// 0.
const QString kInsertCard = QStringLiteral(
    R"(INSERT INTO "hyzl" ("会员卡号", "性质", "姓名", "储值金额", "积分", "次数", "办卡时间") VALUES (?, ?, ?, ?, 0, 0, ?))");

// Members are built in the order declared and destroyed in reverse. The main window uses
// fixture.services, and fixture uses the database, clock and messages, so each must stay below
// what it depends on.
class MemberDeskWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 普通卡 goes in first and is the type the entry form starts on.
        for (const char* type : {"普通卡", "金卡"})
            execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "hyklx" ("类型") VALUES (?))"), {QString::fromUtf8(type)});
        // The points card sits between the two stored-value cards, so a sort by number really
        // moves rows: descending order is S00002, S00001, P00001.
        seedCard("S00001", "储值卡", 1000);
        seedCard("P00001", "积分卡", 0);
        seedCard("S00002", "储值卡", 20);
        registerMemberDeskWindows(fixture.services);
        // The main window was constructed before these rows existed. Showing it is what loads
        // them, so the seeding has to come first.
        mainWindow.show();
    }

    void seedCard(const char* number, const char* kind, double balance)
    {
        execOrFail(hotel.main(), kInsertCard, {QString::fromUtf8(number), QString::fromUtf8(kind), QStringLiteral("张三"),
                                               balance, QStringLiteral("2024-03-01 10:00:00")});
    }

    // Goes by number because sorts and filters move the rows. locate() gives -1 for a number that
    // is not listed; ASSERT_GE then leaves only this helper, and the calling test runs on with the
    // old current row.
    void selectCard(const char* number)
    {
        const int row = mainWindow.cards().locate(QStringLiteral("会员卡号"), QString::fromUtf8(number));
        ASSERT_GE(row, 0) << number;
        mainWindow.cards().setCurrentRow(row);
    }

    QString currentNumber() { return mainWindow.cards().currentValue(QStringLiteral("会员卡号")).toString(); }

    // Looks a window up by the id of its type and casts it, which gives null for a window of
    // another type. The host hands out hidden windows as well, so a test that means "open" must
    // also check isVisible() or isOpen().
    template <typename W>
    W* opened()
    {
        return dynamic_cast<W*>(window(fixture.host, windowId<W>()));
    }

    // Writes the latest preview to a PDF in the fixture's folder and returns its text. It uses
    // EXPECT because gtest's ASSERT needs a void function; with nothing previewed it returns an
    // empty string, so back() is not called on an empty list.
    QString writtenPdf(const char* name)
    {
        EXPECT_FALSE(fixture.preview.shown.empty());
        if (fixture.preview.shown.empty())
            return QString();
        const QString path = QDir(hotel.folder()).filePath(QString::fromUtf8(name));
        EXPECT_EQ(writePdf(fixture.preview.shown.back(), path), QString());
        return pdfText(path);
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 16:00:00")};
    RecordingMessageService messages;
    TestModuleServices fixture{hotel.db(), clock, messages};
    // Not the same window as fixture.mainWindow, which is the one that gets disabled while a
    // dialog is open.
    MemberDeskMainWindow mainWindow{fixture.services};
};

TEST_F(MemberDeskWindowsTest, EveryWindowIsRegisteredAndTheGridHidesThePassword)
{
    for (const QString& id : {windowId<CardTopUpDialog>(), windowId<CardPointsDialog>(), windowId<CardUseCountDialog>(),
                              windowId<CardPasswordDialog>(), windowId<CardTypesWindow>(),
                              windowId<StoredValueRecordsWindow>(), windowId<PointsRecordsWindow>(),
                              windowId<UseCountRecordsWindow>()})
        EXPECT_TRUE(fixture.host.isRegistered(id)) << id.toStdString();
    auto* grid = child<QTableView>(mainWindow, "cardGrid");
    EXPECT_EQ(mainWindow.cards().rowCount(), 3);
    // -1 means that the model has no such field, so the password is not read for the grid at all.
    // The rid is read, and only its column is hidden.
    EXPECT_EQ(mainWindow.cards().fieldIndex(QStringLiteral("密码")), -1);
    EXPECT_TRUE(grid->isColumnHidden(mainWindow.cards().fieldIndex(QStringLiteral("rid"))));
    // The model's 19 columns include the hidden rid.
    EXPECT_EQ(mainWindow.cards().columnCount(), 19);
    EXPECT_EQ(child<QComboBox>(mainWindow, "typeBox")->currentText(), QStringLiteral("普通卡"));
    EXPECT_EQ(child<QComboBox>(mainWindow, "kindBox")->count(), 3);
    EXPECT_EQ(child<QDoubleSpinBox>(mainWindow, "roomDiscountBox")->value(), 100);
    EXPECT_EQ(child<QLabel>(mainWindow, "noteLabel")->text(), QStringLiteral("注：新增会员卡密码为913542") + QString(46, u' '));
    // The timer must be running once the window is shown. The tests call refresh() themselves
    // instead of waiting five seconds for it.
    EXPECT_TRUE(mainWindow.refreshTimer().isActive());
    EXPECT_EQ(mainWindow.refreshTimer().interval(), 5000);
}

// The filter first leaves one of three cards, so the row count tells whether issuing switched it
// off: 1 becomes 3 after the refusal and 4 after the success.
TEST_F(MemberDeskWindowsTest, AnIssueSwitchesTheFilterOffAndResetsTheEntry)
{
    child<QCheckBox>(mainWindow, "byNumberBox")->setChecked(true);
    enter(mainWindow, "queryNumberEdit", QStringLiteral("P00001"));
    click(mainWindow, "queryButton");
    EXPECT_EQ(mainWindow.cards().rowCount(), 1);

    // A refusal switches the filter off too and keeps the fields.
    enter(mainWindow, "numberEdit", QStringLiteral("N1"));
    click(mainWindow, "issueButton");
    EXPECT_EQ(messages.infos, QStringList{MemberText::numberLength});
    EXPECT_EQ(mainWindow.cards().rowCount(), 3);
    EXPECT_EQ(child<QLineEdit>(mainWindow, "numberEdit")->text(), QStringLiteral("N1"));

    enter(mainWindow, "numberEdit", QStringLiteral("N00001"));
    enter(mainWindow, "nameEdit", QStringLiteral("李四"));
    child<QComboBox>(mainWindow, "kindBox")->setCurrentText(QStringLiteral("计次卡"));
    child<QRadioButton>(mainWindow, "femaleButton")->setChecked(true);
    click(mainWindow, "issueButton");
    // Still just the message from the refusal: a successful issue puts up no box.
    EXPECT_EQ(messages.all.size(), 1) << messages.all.join(u'|').toStdString();
    EXPECT_EQ(mainWindow.cards().rowCount(), 4);
    // Read from the table, because the form itself has gone back to male by now.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "性别" FROM "hyzl" WHERE "会员卡号" = 'N00001')")).toString(),
              QStringLiteral("女"));
    EXPECT_EQ(child<QLineEdit>(mainWindow, "numberEdit")->text(), QString());
    // The name resets to a single space, not to an empty edit.
    EXPECT_EQ(child<QLineEdit>(mainWindow, "nameEdit")->text(), QStringLiteral(" "));
    // The reset differs by field: the type moves from 普通卡 to 金卡, while the kind keeps the 计次卡 just
    // issued.
    EXPECT_EQ(child<QComboBox>(mainWindow, "typeBox")->currentText(), QStringLiteral("金卡"));
    EXPECT_EQ(child<QComboBox>(mainWindow, "kindBox")->currentText(), QStringLiteral("计次卡"));
    EXPECT_EQ(child<QDoubleSpinBox>(mainWindow, "bathDiscountBox")->value(), 0);
    EXPECT_TRUE(child<QRadioButton>(mainWindow, "maleButton")->isChecked());
    EXPECT_EQ(child<QComboBox>(mainWindow, "documentKindBox")->currentText(), QStringLiteral("身份证"));
}

// P00001 is a points card, so the top-up and use-count buttons each refuse it with their own text.
TEST_F(MemberDeskWindowsTest, OpenersRefuseAWrongKindAndAnEmptyList)
{
    selectCard("P00001");
    click(mainWindow, "topUpButton");
    click(mainWindow, "useCountButton");
    EXPECT_EQ(messages.infos, QStringList({MemberText::notStoredValue, MemberText::notUseCounts}));
    EXPECT_FALSE(opened<CardTopUpDialog>()->isVisible());

    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "hyzl")"));
    // Until this refresh the grid still holds the deleted rows, and the buttons would find a
    // current card.
    mainWindow.refresh();
    messages.infos.clear();
    for (const char* button : {"topUpButton", "pointsButton", "useCountButton", "passwordButton"})
        click(mainWindow, button);
    // Four equal texts, one per button: with no card at all, that is reported instead of a wrong
    // kind.
    EXPECT_EQ(messages.infos, QStringList(4, MemberText::noCard));
}

TEST_F(MemberDeskWindowsTest, ATopUpKeepsTheCardCurrentAndItsListShowsIt)
{
    selectCard("S00002");
    click(mainWindow, "topUpButton");
    CardTopUpDialog* dialog = opened<CardTopUpDialog>();
    ASSERT_TRUE(isOpen(fixture.host, windowId<CardTopUpDialog>()));
    EXPECT_FALSE(fixture.mainWindow.isEnabled());
    EXPECT_EQ(child<QLabel>(dialog, "numberLabel")->text(), QStringLiteral("S00002"));
    EXPECT_EQ(child<QLabel>(dialog, "valueLabel")->text(), QStringLiteral("20"));

    // roomdesk charged the card meanwhile: the change counts from the stored balance.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "hyzl" SET "储值金额" = 10 WHERE "会员卡号" = 'S00002')"));
    // The label still says 20 while the table says 10. Adding 0.1 must give 10.1; 20.1 would mean
    // that the dialog wrote back its old figure and undid the other charge.
    child<QDoubleSpinBox>(dialog, "amountBox")->setValue(0.1);
    click(dialog, "applyButton");
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("充值成功！  当前储值余额：  10.1   元")});
    EXPECT_EQ(child<QLabel>(dialog, "valueLabel")->text(), QStringLiteral("10.1"));
    // The dialog stays open after a success, so the amount goes back to 0 and is not left standing
    // for a second click.
    EXPECT_EQ(child<QDoubleSpinBox>(dialog, "amountBox")->value(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "操作员" FROM "dqxjk")")).toString(), QStringLiteral("admin"));
    EXPECT_FALSE(firstBrokenCashRow(hotel.main()));

    click(dialog, "cancelButton");
    EXPECT_TRUE(fixture.mainWindow.isEnabled());
    // Closing the dialog has reread the grid, which last held 20, and the card is still current
    // after the reload.
    EXPECT_EQ(currentNumber(), QStringLiteral("S00002"));
    EXPECT_DOUBLE_EQ(mainWindow.cards().currentValue(QStringLiteral("储值金额")).toDouble(), 10.1);

    click(mainWindow, "storedValueRecordsButton");
    auto* list = opened<StoredValueRecordsWindow>();
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_EQ(list->rows().rowCount(), 1);
    // The list opens on the fake clock's day, not on the machine's date.
    EXPECT_EQ(child<QDateEdit>(list, "fromDateEdit")->date(), QDate(2024, 3, 1));
}

// Each answer is queued before its click, since the question is asked while the click runs. No
// leaves 3 rows, Yes leaves 2, and both clicks ask.
TEST_F(MemberDeskWindowsTest, DeleteAsksAndRemovesTheCurrentCardOnly)
{
    selectCard("P00001");
    messages.answerNext(MessageService::No);
    click(mainWindow, "deleteButton");
    EXPECT_EQ(mainWindow.cards().rowCount(), 3);
    messages.answerNext(MessageService::Yes);
    click(mainWindow, "deleteButton");
    EXPECT_EQ(messages.questions, QStringList(2, MemberText::deleteQuestion));
    EXPECT_EQ(mainWindow.cards().rowCount(), 2);
    EXPECT_EQ(mainWindow.cards().locate(QStringLiteral("会员卡号"), QStringLiteral("P00001")), -1);
}

// The dialog has already loaded P00001 when the row disappears, so applying the change must
// discover the loss from the table.
TEST_F(MemberDeskWindowsTest, ACardDeletedWhileItsWindowIsOpen)
{
    selectCard("P00001");
    click(mainWindow, "pointsButton");
    CardPointsDialog* dialog = opened<CardPointsDialog>();
    ASSERT_TRUE(dialog->isVisible());
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "hyzl" WHERE "会员卡号" = 'P00001')"));
    child<QSpinBox>(dialog, "changeBox")->setValue(5);
    click(dialog, "applyButton");
    EXPECT_EQ(messages.infos, QStringList{MemberText::cardGone});
    // A movement written now would belong to a card that no longer exists, so none may be stored.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "jfbdjl")")).toInt(), 0);
    click(dialog, "cancelButton");
    // With its card gone, the grid falls back to the first row rather than to no current card.
    EXPECT_EQ(mainWindow.cards().currentRow(), 0);
}

// The trigger makes the cash insert fail inside the database. The balance staying at 1000 instead
// of 1050, with no row in czjl, shows that the writes of a top-up stand or fall together.
TEST_F(MemberDeskWindowsTest, AFailedCashEntryIsReportedAndWritesNothing)
{
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_cash" BEFORE INSERT ON "dqxjk"
                                                BEGIN SELECT RAISE(ABORT, 'cash row refused'); END)"));
    selectCard("S00001");
    click(mainWindow, "topUpButton");
    CardTopUpDialog* dialog = opened<CardTopUpDialog>();
    child<QDoubleSpinBox>(dialog, "amountBox")->setValue(50);
    click(dialog, "applyButton");
    ASSERT_EQ(messages.infos.size(), 1);
    // The database's own error text has to reach the clerk, whatever words stand around it.
    EXPECT_TRUE(messages.infos.front().contains(QStringLiteral("cash row refused"))) << messages.infos.front().toStdString();
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "储值金额" FROM "hyzl" WHERE "会员卡号" = 'S00001')")).toDouble(),
              1000);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "czjl")")).toInt(), 0);
    EXPECT_EQ(child<QLabel>(dialog, "valueLabel")->text(), QStringLiteral("1000"));
}

TEST_F(MemberDeskWindowsTest, TheRefreshKeepsFilterSortAndCurrentCard)
{
    child<QCheckBox>(mainWindow, "byKindBox")->setChecked(true);
    child<QComboBox>(mainWindow, "queryKindBox")->setCurrentText(QStringLiteral("储值卡"));
    click(mainWindow, "queryButton");
    // S00001 and S00002 pass the kind filter; P00001 does not.
    ASSERT_EQ(mainWindow.cards().rowCount(), 2);
    selectCard("S00001");

    // Another program changes the balance: it shows, the filter and the card kept.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "hyzl" SET "储值金额" = 700 WHERE "会员卡号" = 'S00001')"));
    seedCard("S00003", "储值卡", 5);
    mainWindow.refresh();
    // Two filtered cards plus the new S00003. A count of 4 would mean that the refresh had dropped
    // the filter and let P00001 in.
    EXPECT_EQ(mainWindow.cards().rowCount(), 3);
    EXPECT_EQ(currentNumber(), QStringLiteral("S00001"));
    EXPECT_DOUBLE_EQ(mainWindow.cards().currentValue(QStringLiteral("储值金额")).toDouble(), 700);

    // Nothing happens while a box is open.
    messages.setShowing(true);
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "hyzl" SET "储值金额" = 1 WHERE "会员卡号" = 'S00001')"));
    mainWindow.refresh();
    // The table holds 1 by now, so a grid still at 700 proves that this refresh read nothing.
    EXPECT_DOUBLE_EQ(mainWindow.cards().currentValue(QStringLiteral("储值金额")).toDouble(), 700);
    // Without this, the refresh below would be skipped as well.
    messages.setShowing(false);

    // A vanished card leaves the first current.
    selectCard("S00003");
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "hyzl" WHERE "会员卡号" = 'S00003')"));
    mainWindow.refresh();
    EXPECT_EQ(mainWindow.cards().currentRow(), 0);
    EXPECT_EQ(currentNumber(), QStringLiteral("S00001"));
}

// While the cards cannot be read (here their table is away, as the server is in an outage),
// the refresh says so once per time away, without a box it would then wait on, and reads
// them again by itself when they are back.
TEST_F(MemberDeskWindowsTest, ARefreshThatCannotReadSaysSoOnceAndResumesByItself)
{
    // A box stays open until someone clicks it, and nobody does.
    messages.onInfo = [&](const QString&) { messages.setShowing(true); };
    // If a refresh put up a box, the showing flag set above would stay on, later refreshes would
    // do nothing, and the checks after the outage would fail.
    auto* notice = child<QLabel>(mainWindow, "refreshFailureLabel");
    EXPECT_FALSE(notice->isVisible());
    selectCard("S00002");
    // The second round shows that the notice works again after a recovery and is not used up by
    // the first outage.
    for (int outage = 0; outage < 2; ++outage) {
        SCOPED_TRACE(outage);
        execOrFail(hotel.main(), QStringLiteral(R"(ALTER TABLE "hyzl" RENAME TO "hyzl_away")"));
        // The second failure in a row must neither bring up a box nor clear the notice.
        mainWindow.refresh();
        mainWindow.refresh();
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->text().startsWith(QStringLiteral("数据库操作失败："))) << notice->text().toStdString();

        execOrFail(hotel.main(), QStringLiteral(R"(ALTER TABLE "hyzl_away" RENAME TO "hyzl")"));
        // The balances 30 and then 31 differ from the seeded 20 and from each other, so a match
        // proves a fresh read in each round.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "hyzl" SET "储值金额" = ? WHERE "会员卡号" = 'S00002')"),
                   {outage + 30});
        mainWindow.refresh();
        EXPECT_FALSE(notice->isVisible());
        EXPECT_EQ(mainWindow.cards().rowCount(), 3);
        EXPECT_EQ(currentNumber(), QStringLiteral("S00002")) << "the current card kept across the outage";
        EXPECT_DOUBLE_EQ(mainWindow.cards().currentValue(QStringLiteral("储值金额")).toDouble(), outage + 30);
    }
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
}

TEST_F(MemberDeskWindowsTest, OneSortFlagForTheFourGrids)
{
    auto* cards = child<QTableView>(mainWindow, "cardGrid");
    const int numberColumn = mainWindow.cards().fieldIndex(QStringLiteral("会员卡号"));
    emit cards->horizontalHeader()->sectionClicked(numberColumn);
    // The first click turns the flag to true and lists the numbers in descending order: S00002,
    // S00001, P00001.
    EXPECT_EQ(mainWindow.cards().value(0, QStringLiteral("会员卡号")).toString(), QStringLiteral("S00002"));
    EXPECT_TRUE(fixture.session.sortAscending);

    // The refresh keeps the sort.
    mainWindow.refresh();
    EXPECT_EQ(mainWindow.cards().value(0, QStringLiteral("会员卡号")).toString(), QStringLiteral("S00002"));

    click(mainWindow, "pointsRecordsButton");
    auto* list = opened<PointsRecordsWindow>();
    // This click lands on another grid, yet it turns the same flag back to false.
    emit child<QTableView>(list, "movementGrid")->horizontalHeader()->sectionClicked(1);
    EXPECT_FALSE(fixture.session.sortAscending);
    list->close();
    // With the shared flag this click gives descending order again. With a flag per grid it would
    // be the card grid's second click, and P00001 would come first.
    emit cards->horizontalHeader()->sectionClicked(numberColumn);
    EXPECT_TRUE(fixture.session.sortAscending);
    EXPECT_EQ(mainWindow.cards().value(0, QStringLiteral("会员卡号")).toString(), QStringLiteral("S00002"));
}

// Years of stored-value movements: the list counts them all and reads only the rows its grid
// shows, at opening and at the last row.
TEST_F(MemberDeskWindowsTest, MovementListReadsOnlyTheRowsTheGridShows)
{
    // Counts from 0 to 1999 in one statement, which gives 2000 rows with the numbers S0 to S1999.
    execOrFail(hotel.main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 1999)
        INSERT INTO "czjl" ("会员卡号", "事项", "充值金额", "时间") SELECT 'S' || "i", '充值', 10, '2024-03-01 10:00:00' FROM "n")"));
    click(mainWindow, "storedValueRecordsButton");
    auto* list = opened<StoredValueRecordsWindow>();
    auto* grid = child<QTableView>(list, "movementGrid");
    EXPECT_EQ(grid->model()->rowCount(), 2000);
    // The limit leaves room for several screenfuls but is far below 2000, so loading the whole
    // list fails here.
    EXPECT_LT(window_probe::rowsRead(*grid->model()), 500);
    grid->setFocus();
    // Ctrl+End jumps to the last row, which must be fetched without reading all those in between.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), QStringLiteral("S1999"));
    EXPECT_LT(window_probe::rowsRead(*grid->model()), 500);
    list->close();
}

TEST_F(MemberDeskWindowsTest, MovementListQueriesReplaceEachOtherAndSurviveAReopen)
{
    const QString insert = QStringLiteral(R"(INSERT INTO "ccjl" ("会员卡号", "事项", "时间", "金额") VALUES (?, '会次修改', ?, 1))");
    execOrFail(hotel.main(), insert, {QStringLiteral("C00001"), QStringLiteral("2024-03-01 00:00:00")});
    execOrFail(hotel.main(), insert, {QStringLiteral("C00001"), QStringLiteral("2024-03-01 00:00:01")});
    execOrFail(hotel.main(), insert, {QStringLiteral("C00002"), QStringLiteral("2024-03-01 23:59:59")});
    execOrFail(hotel.main(), insert, {QStringLiteral("C00002"), QStringLiteral("2024-03-02 00:00:00")});

    click(mainWindow, "useCountRecordsButton");
    auto* list = opened<UseCountRecordsWindow>();
    EXPECT_EQ(list->rows().rowCount(), 4);
    // Both midnight rows fall outside the day queried. The rows at 00:00:01 and 23:59:59 are left,
    // one for each card.
    click(list, "dateQueryButton");
    EXPECT_EQ(list->rows().rowCount(), 2);
    enter(*list, "cardNumberEdit", QStringLiteral("C00001"));
    click(list, "cardQueryButton");
    // The midnight row of C00001 is back, so the card query replaces the date query. If the two
    // were combined, the count would be 1.
    EXPECT_EQ(list->rows().rowCount(), 2);
    // This is a prefix of both card numbers and finds nothing: the number has to match as a whole.
    enter(*list, "cardNumberEdit", QStringLiteral("C0000"));
    click(list, "cardQueryButton");
    EXPECT_EQ(list->rows().rowCount(), 0);
    enter(*list, "cardNumberEdit", QStringLiteral("C00002"));
    click(list, "cardQueryButton");
    // Return hides the window but does not destroy it, so list is still valid after the reopening
    // below.
    click(list, "returnButton");
    EXPECT_TRUE(fixture.mainWindow.isEnabled());

    click(mainWindow, "useCountRecordsButton");
    EXPECT_EQ(child<QLineEdit>(list, "cardNumberEdit")->text(), QString());
    EXPECT_EQ(list->rows().rowCount(), 2);  // the card filter still holds
    click(list, "printButton");
    const QString text = writtenPdf("use_counts.pdf");
    // The printout follows the filter that is in force: 2 records of the 4.
    for (const char* part : {"会员卡可使用次数变动记录", "C00002", "共有 2 条记录", "第 1/1 页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
    list->close();
}

TEST_F(MemberDeskWindowsTest, TheCardListPrintsTitledWithTheCaption)
{
    click(mainWindow, "printButton");
    const QString text = writtenPdf("cards.pdf");
    for (const char* part : {"会员管理", "S00001", "P00001", "共有 3 条记录"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
}

// The card is issued through the form because issuing gives it its starting password. A card from
// seedCard() has none that could be typed as the old one.
TEST_F(MemberDeskWindowsTest, PasswordWindow)
{
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "hyzl")"));
    enter(mainWindow, "numberEdit", QStringLiteral("K00001"));
    enter(mainWindow, "nameEdit", QStringLiteral("李四"));
    click(mainWindow, "issueButton");
    ASSERT_EQ(mainWindow.cards().rowCount(), 1);
    mainWindow.cards().setCurrentRow(0);
    click(mainWindow, "passwordButton");
    auto* dialog = opened<CardPasswordDialog>();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(child<QLabel>(dialog, "numberLabel")->text(), QStringLiteral("K00001"));
    enter(*dialog, "oldPasswordEdit", QStringLiteral("913542"));
    enter(*dialog, "newPasswordEdit", QStringLiteral("1"));
    enter(*dialog, "confirmationEdit", QStringLiteral("2"));
    click(dialog, "changeButton");
    EXPECT_EQ(messages.infos, QStringList{MemberText::passwordsDiffer});
    // Only the confirmation is typed again: the refusal left the dialog open with the other two
    // fields filled.
    enter(*dialog, "confirmationEdit", QStringLiteral("1"));
    click(dialog, "changeButton");
    EXPECT_EQ(messages.infos.last(), MemberText::passwordChanged);
    EXPECT_FALSE(dialog->isVisible());
    click(mainWindow, "passwordButton");
    // The same dialog object is shown again, so opening it must clear what was typed before.
    EXPECT_EQ(child<QLineEdit>(dialog, "oldPasswordEdit")->text(), QString());
    dialog->close();
}

TEST_F(MemberDeskWindowsTest, CardTypesRefillTheMainWindowsList)
{
    click(mainWindow, "cardTypesButton");
    auto* types = opened<CardTypesWindow>();
    ASSERT_TRUE(types->isVisible());
    click(types, "addButton");
    EXPECT_EQ(messages.infos, QStringList{MemberText::typeMissing});
    enter(*types, "typeEdit", QStringLiteral("银卡"));
    click(types, "addButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("新增会员卡类型：银卡成功!   "));
    types->types().setCurrentRow(0);
    click(types, "deleteButton");
    // Two seeded types, one added and one deleted make 2.
    EXPECT_EQ(types->types().rowCount(), 2);
    // The main window's box has to follow the changes once this window closes: 普通卡, current until
    // now, gives way to 金卡.
    click(types, "closeButton");
    auto* typeBox = child<QComboBox>(mainWindow, "typeBox");
    EXPECT_EQ(typeBox->count(), 2);
    EXPECT_EQ(typeBox->currentText(), QStringLiteral("金卡"));
}

// The stored port is one below the shown one: 2 in the table appears as 3, and choosing 6 stores
// 5.
TEST_F(MemberDeskWindowsTest, ReaderPortShowsTheStoredOneAndStoresTheShownMinusOne)
{
    const QSqlDatabase settings = hotel.db().settings();
    // Leaves a single settings row, so the value read back at the end can come from no other.
    execOrFail(settings, QStringLiteral(R"(DELETE FROM "sjk")"));
    execOrFail(settings, QStringLiteral(R"(INSERT INTO "sjk" ("读卡器端口") VALUES (2))"));
    // SetUp has already shown the window with the earlier setting. Hiding and showing it makes it
    // read the port again.
    mainWindow.hide();
    mainWindow.show();
    click(mainWindow, "readerPortButton");
    // The main window hands out this dialog itself, not through the host, and fixture.mainWindow
    // stays enabled, unlike with the top-up dialog.
    CardReaderPortDialog& dialog = mainWindow.readerPortDialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(fixture.mainWindow.isEnabled());
    EXPECT_EQ(child<QSpinBox>(dialog, "portBox")->value(), 3);
    child<QSpinBox>(dialog, "portBox")->setValue(6);
    click(dialog, "okButton");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(scalarOrFail(settings, QStringLiteral(R"(SELECT "读卡器端口" FROM "sjk")")).toInt(), 5);
    // The running window takes over the new port at once, without being shown again.
    EXPECT_EQ(mainWindow.readerPortIndex(), 5);
}

// Saves pictures and compares nothing. The current card has to suit the window: S00001 for the
// top-up, which refuses a points card, then P00001 for the points and password windows. Each
// dialog is closed before the next one opens.
TEST_F(MemberDeskWindowsTest, Pictures)
{
    saveWindowShot(mainWindow, "memberdesk_main_window");
    selectCard("S00001");
    click(mainWindow, "topUpButton");
    saveWindowShot(*opened<CardTopUpDialog>(), "memberdesk_top_up");
    opened<CardTopUpDialog>()->close();
    selectCard("P00001");
    click(mainWindow, "pointsButton");
    saveWindowShot(*opened<CardPointsDialog>(), "memberdesk_points");
    opened<CardPointsDialog>()->close();
    click(mainWindow, "passwordButton");
    saveWindowShot(*opened<CardPasswordDialog>(), "memberdesk_password");
    opened<CardPasswordDialog>()->close();
    click(mainWindow, "cardTypesButton");
    saveWindowShot(*opened<CardTypesWindow>(), "memberdesk_card_types");
    opened<CardTypesWindow>()->close();
    click(mainWindow, "storedValueRecordsButton");
    saveWindowShot(*opened<StoredValueRecordsWindow>(), "memberdesk_stored_value_records");
    opened<StoredValueRecordsWindow>()->close();
    click(mainWindow, "readerPortButton");
    saveWindowShot(mainWindow.readerPortDialog(), "memberdesk_reader_port");
    mainWindow.readerPortDialog().close();
}

}  // namespace
