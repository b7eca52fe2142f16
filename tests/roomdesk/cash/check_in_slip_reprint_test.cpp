// The check-in slip reprint on a fixture database: pages and header of the cash slip, copies,
// the signed form's marks, the unit memory across copies, midnight, the log row after every run
// that finds its number, and the failures.

#include "tests/roomdesk/cash/reprint_fixture.h"

#include <cmath>

namespace {

// The tests share one pattern: add stay records, queue the answer to the confirmation, call
// slip(), then read what the fake printers, the messages and the log table received.
class CheckInSlipReprintTest : public ReprintTest {
protected:
    // Eight rooms inserted out of 打印位置 order; the located record is the first inserted.
    void addEightRooms()
    {
        // The two arrays run in parallel, so 203 gets place 3 and 201 gets place 1; sorting by
        // place gives 201 to 208. Keep them in step when adding a room.
        const int places[] = {3, 1, 8, 2, 5, 4, 7, 6};
        const char* rooms[] = {"203", "201", "208", "202", "205", "204", "207", "206"};
        for (int i = 0; i < 8; ++i) {
            RecordRow row;
            row.room = rooms[i];
            row.printPlace = places[i];
            // The names differ from the other seven rows, so a header taken from any other record,
            // such as the one first in print order, would show 孙八 or 别人 and fail the test.
            row.checkInOperator = i == 0 ? "赵六" : "孙八";
            row.guest = i == 0 ? "张三" : "别人";
            addStayRecord(row);
        }
    }
};

}  // namespace

TEST_F(CheckInSlipReprintTest, EightRoomsPrintTwoPagesPerCopyInPrintOrderWithTheLocatedRecordsHeader)
{
    addEightRooms();
    copies.cashCheckInSlip = 2;
    answer({MessageService::Yes});

    EXPECT_EQ(slip(), OperationOutcome::Committed);

    EXPECT_EQ(messages.questions,
              QStringList{QStringLiteral("是否确定补打印客人入住单?    业务单编号: 10023  客人姓名: 张三\n\r\n\r")});
    ASSERT_EQ(printers.printed.size(), 4u);
    // With seven rooms to a page, eight rooms make two pages, and two copies make four jobs. Jobs
    // 0 and 2 are the first pages, and copy + 1 is the second page of the same copy.
    for (std::size_t copy : {0u, 2u}) {
        const QStringList first = jobTexts(copy);
        const QStringList second = jobTexts(copy + 1);
        expectContains(first, {"201", "202", "203", "204", "205", "206", "207", " ￥500", "张三", "赵六",
                               "2024-03-05       09:30:00", "【现金】"});
        EXPECT_FALSE(first.contains("208"));
        expectContains(second, {"208", " 见首页   ", "张三", "赵六"});
        // The amount is printed on the first page only; the second refers back to it with 见首页, so
        // nobody can add the two pages together.
        EXPECT_FALSE(second.contains(" ￥500"));
    }
    // Rooms down the page by 打印位置.
    const PageContent& page = printers.printed[0].pages[0];
    EXPECT_LT(page.findText("201")->top, page.findText("202")->top);
    // This pair is the telling one: 207 was inserted before 206, so rows printed in insertion
    // order would fail here, while 201 and 202 would still pass.
    EXPECT_LT(page.findText("206")->top, page.findText("207")->top);

    const std::vector<QVariantMap> log = logRows();
    // The run leaves one row, although it printed two copies of two pages.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["补打印类别"].toString(), "入住单");
    EXPECT_EQ(log[0]["补打印业务单号"].toString(), "10023");
    EXPECT_EQ(log[0]["补打印原因"].toString(), "客人遗失补打印");
    EXPECT_EQ(log[0]["补打印操作员"].toString(), "李四    ");
    EXPECT_EQ(log[0]["补打印时间"].toString(), "2024-03-03 11:06:30");
}

TEST_F(CheckInSlipReprintTest, SevenRoomsPrintOnePagePerCopyAndNoCopiesPrintNothing)
{
    // Seven is the largest number of rooms that fits one page; the eight rooms of the test above
    // are the first to need a second.
    for (int place = 1; place <= 7; ++place) {
        // The array owns the text that constData() points to, so it has to live until
        // addStayRecord has used it.
        const QByteArray room = QByteArray::number(300 + place);
        addStayRecord({room.constData(), place});
    }
    // Zero and negative copy counts print nothing but still commit and log, which is why three
    // runs leave three log rows. The printed list is emptied each time because it collects the
    // jobs of all runs.
    for (const auto& [count, jobs] : std::vector<std::pair<int, std::size_t>>{{0, 0}, {2, 2}, {-1, 0}}) {
        printers.printed.clear();
        copies.cashCheckInSlip = count;
        answer({MessageService::Yes});
        EXPECT_EQ(slip(), OperationOutcome::Committed) << count;
        EXPECT_EQ(printers.printed.size(), jobs) << count;
    }
    EXPECT_EQ(logRows().size(), 3u);
}

TEST_F(CheckInSlipReprintTest, SignedStayCarriesEachCopysMarksAndTheLocatedRecordsCheckIn)
{
    // Nine rooms would need two pages on the cash slip, yet the signed form gives one job per
    // copy. Only place 1 has its own check-in time and operator, so the header shows which record
    // it was read from.
    for (int place = 1; place <= 9; ++place) {
        const QByteArray room = QByteArray::number(400 + place);
        RecordRow row{room.constData(), place};
        row.kind = "签单";
        row.checkIn = place == 1 ? "2024-03-01 10:00:00" : "2024-03-02 12:00:00";
        row.checkInOperator = place == 1 ? "赵六" : "孙八";
        addStayRecord(row);
    }
    copies.signedBillSlips = 4;
    answer({MessageService::Yes});

    EXPECT_EQ(slip(), OperationOutcome::Committed);

    ASSERT_EQ(printers.printed.size(), 4u);
    // A fourth copy has no marks of its own and repeats those of the third.
    const QStringList marks[] = {{"一", "结", "账"}, {"二", "会", "计"}, {"三", "存", "根"}, {"三", "存", "根"}};
    for (std::size_t copy = 0; copy < 4; ++copy) {
        const QStringList texts = jobTexts(copy);
        expectContains(texts, marks[copy]);
        expectContains(texts, {"401", "407", "华东公司", "2024-03-01 10:00:00", "赵六"});
        EXPECT_FALSE(texts.contains("2024-03-02 12:00:00"));
        EXPECT_FALSE(texts.contains("孙八"));
    }
}

TEST_F(CheckInSlipReprintTest, TheCardLabelNamesTheCardOfTheTwoCardKindsOnly)
{
    // Every case stores a card number, so the last two rows prove that the number is left out
    // because of the kind and not because it is missing.
    const struct {
        const char* kind;
        const char* card;
        QString label;
    } cases[] = {
        {"储值卡", "0001", QStringLiteral("【储值卡  0001】")},
        {"积分卡", "0002", QStringLiteral("【积分卡  0002】")},
        {"现金", "0003", QStringLiteral("【现金】")},
        {"信用卡", "0004", QStringLiteral("【信用卡】")},
    };
    qint64 stay = 20000;
    for (const auto& c : cases) {
        RecordRow row;
        row.kind = c.kind;
        row.card = c.card;
        // Each case gets a business number of its own, 20001 to 20004, so that slip() finds that
        // case's record and no earlier one.
        addStayRecord(row, ++stay);
        printers.printed.clear();
        answer({MessageService::Yes});
        EXPECT_EQ(slip(QString(), stay), OperationOutcome::Committed);
        expectContains(jobTexts(0), {c.label});
    }
}

TEST_F(CheckInSlipReprintTest, UnitsFollowTheTableAndCarryAcrossCopies)
{
    // The first number is the rule and the next three are hour blocks. Under rule 2 a planned stay
    // of 4 hours matches the block of 4, while 5 matches none and falls back to the first block,
    // 3.
    addRoomType("钟点房", 2, 3, 4, 6);
    addRoomType("计时房", 1, 0, 0, 0);
    addRoomType("特价房", 3, 0, 0, 0);
    // The unit is remembered from row to row and from copy to copy. Room 501 has nothing to
    // remember in the first copy and prints a bare ￥100; in the second it takes 元/小时, left behind
    // by room 508 at the end of the first.
    const struct {
        const char* room;
        const char* mode;
        const char* type;
        double planned;
        const char* firstCopy;
        const char* secondCopy;
    } rows[] = {
        {"501", "包月", "标准间", 1, "￥100", "￥100元/小时"},  // unknown mode first: the memory
        {"502", "小时", "钟点房", 4, "￥100元/4小时", "￥100元/4小时"},
        {"503", "小时", "钟点房", 5, "￥100元/3小时", "￥100元/3小时"},  // no match: 计时1
        {"504", "天", "标准间", 1, "￥100元/天", "￥100元/天"},
        {"505", "小时", "特价房", 1, "￥100元/天", "￥100元/天"},  // rule 3 keeps the previous
        {"506", "小时", "无此房型", 1, "￥100元/天", "￥100元/天"},  // no room type keeps it
        {"507", "包月", "标准间", 1, "￥100元/天", "￥100元/天"},  // unknown mode later
        {"508", "小时", "计时房", 1, "￥100元/小时", "￥100元/小时"},
    };
    int place = 0;
    for (const auto& r : rows)
        addStayRecord({r.room, ++place, r.mode, 100, r.type, r.planned});
    copies.cashCheckInSlip = 2;
    answer({MessageService::Yes});

    EXPECT_EQ(slip(), OperationOutcome::Committed);

    ASSERT_EQ(printers.printed.size(), 4u);
    for (std::size_t copy : {0u, 2u}) {
        for (const auto& r : rows) {
            // Eight rows spread over two pages, so the room is looked up on both pages of the
            // copy.
            const PageContent* page = nullptr;
            for (std::size_t job = copy; job < copy + 2 && !page; ++job)
                if (printers.printed[job].pages[0].findText(r.room))
                    page = &printers.printed[job].pages[0];
            ASSERT_NE(page, nullptr) << r.room;
            const PrintText* room = page->findText(r.room);
            bool found = false;
            // Several rows print the same price text, so finding it somewhere on the page proves
            // nothing; it has to stand within 1.0 of the room number's height.
            for (const PrintText& text : page->texts)
                found = found || (std::abs(text.top - room->top) < 1.0 && text.text == (copy == 0 ? r.firstCopy : r.secondCopy));
            EXPECT_TRUE(found) << r.room << " copy " << copy;
        }
    }
}

TEST_F(CheckInSlipReprintTest, ACheckInAtMidnightPrintsTheDateAlone)
{
    RecordRow row;
    row.checkIn = "2024-03-01 00:00:00";
    addStayRecord(row);
    answer({MessageService::Yes});

    slip();

    const QStringList texts = jobTexts(0);
    expectContains(texts, {"2024-03-01"});
    EXPECT_FALSE(texts.contains("2024-03-01 00:00:00"));
}

TEST_F(CheckInSlipReprintTest, NoAndAnUnknownKindPrintNothingButLogANumberNotFoundLogsNothing)
{
    addStayRecord({});
    RecordRow unknown;
    unknown.kind = "";
    addStayRecord(unknown, 10024);

    // Declining stops the printing but not the log: this run accounts for the first of the two
    // rows, with the empty reason it was given.
    answer({MessageService::No});
    EXPECT_EQ(slip(QString()), OperationOutcome::Declined);
    answer({MessageService::Yes});
    EXPECT_EQ(slip(QStringLiteral("内部需要补打印"), 10024), OperationOutcome::Committed);
    EXPECT_TRUE(printers.printed.empty());
    ASSERT_EQ(logRows().size(), 2u);
    EXPECT_EQ(logRows()[0]["补打印原因"].toString(), "");

    // The count stays at 2 because the number is looked up before anything is logged.
    EXPECT_EQ(slip(QString(), 99999), OperationOutcome::Refused);
    EXPECT_EQ(messages.infos.last(), QStringLiteral("在入住记录中无此业务单编号客人，请重新输入！\n\r\n\r"));
    EXPECT_EQ(logRows().size(), 2u);
}

TEST_F(CheckInSlipReprintTest, AFailedLogRowIsRolledBackAndShown)
{
    addStayRecord({});
    // The trigger aborts the insert, so the failure strikes after the slip has gone to the
    // printer.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "refuse_log" BEFORE INSERT ON "bdyjlk"
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    answer({MessageService::Yes});

    EXPECT_EQ(slip(), OperationOutcome::Failed);

    EXPECT_EQ(printers.printed.size(), 1u);  // printed before, and stays printed
    EXPECT_TRUE(messages.infos.last().startsWith(QStringLiteral("操作失败，数据已恢复！\n\r\n\r")));
    EXPECT_TRUE(logRows().empty());
}

TEST_F(CheckInSlipReprintTest, AFailedPrintIsShownOnceAndTheRowIsStillWritten)
{
    addEightRooms();
    copies.cashCheckInSlip = 2;
    printers.failWith = QStringLiteral("paper jam");
    answer({MessageService::Yes});

    // A print failure does not change the outcome. Two copies of two pages could fail several
    // times, but the message may appear only once.
    EXPECT_EQ(slip(), OperationOutcome::Committed);

    EXPECT_EQ(messages.infos.count(kSlipPrintFailureText), 1);
    EXPECT_EQ(logRows().size(), 1u);
}

TEST_F(CheckInSlipReprintTest, WithoutAPrinterEachPageIsAPdfFile)
{
    addEightRooms();
    printers.available = false;
    answer({MessageService::Yes});

    slip();

    const QStringList files = pdfs();
    ASSERT_EQ(files.size(), 2);
    // The two pages are joined because the test asks only that each text is printed, not on which
    // page.
    const QString first = pdfText(files[0]) + pdfText(files[1]);
    for (const char* part : {"201", "208", "张三", "赵六", "见首页", "西湖宾馆"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(part))) << part;
}
