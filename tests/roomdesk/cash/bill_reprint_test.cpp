// The bill reprint on a fixture database: pages and header of the cash bill, the balance, the
// reprint's own units, the signed bill, the lists behind their questions (the billing
// system's calls on a billing workstation), a document without check-out lines, No, and the
// failures; the pages through the no-printer path as PDF files.

#include "roomdesk/checkout/desk_settlement.h"
#include "tests/roomdesk/cash/reprint_fixture.h"
#include "tests/roomdesk/checkout/bill_table.h"

#include <cmath>

namespace {

// The reprint is expected to ask with these very constants of CheckoutPrintText, so a new wording
// there needs no change in the tests below.
const QString kGoodsOffer = CheckoutPrintText::offerGoods;
const QString kServicesOffer = CheckoutPrintText::offerServices;
const QString kPhoneOffer = CheckoutPrintText::offerPhone;

class BillReprintTest : public ReprintTest {
protected:
    // Eight lines inserted out of 打印位置 order; the first by print order is 王五's.
    void settleEightRooms()
    {
        // The two arrays run in parallel: the room ending in n has print place n. They are
        // inserted as 3, 1, 8 and so on, so neither insertion order nor its reverse gives the
        // expected page.
        const int places[] = {3, 1, 8, 2, 5, 4, 7, 6};
        const char* rooms[] = {"203", "201", "208", "202", "205", "204", "207", "206"};
        for (int i = 0; i < 8; ++i) {
            LineRow line;
            line.room = rooms[i];
            line.printPlace = places[i];
            line.guest = places[i] == 1 ? "王五" : "张三";
            addLine(line);
        }
        // The last three figures end in the amount prepaid. 2688 due less 3000 prepaid gives the
        // refund of -312 that the pages must show.
        addSettledDocument({"现金", "", 2688, 2688, 3000});
    }

    // The text on the same line of the page as the room, at the given left edge or after it.
    static QStringList lineOf(const PageContent& page, const QString& room)
    {
        QStringList texts;
        // A room that is not on the page gives an empty list, so the caller's expectation fails
        // instead of a null pointer being followed.
        const PrintText* anchor = page.findText(room);
        if (!anchor)
            return texts;
        // Texts count as one line when their tops differ by less than 1.0. The whole row is
        // returned, the room number included, wherever the texts stand horizontally.
        for (const PrintText& text : page.texts)
            if (std::abs(text.top - anchor->top) < 1.0)
                texts << text.text;
        return texts;
    }
};

}  // namespace

TEST_F(BillReprintTest, EightRoomsPrintTwoPagesEachWithTheWholeHeader)
{
    settleEightRooms();
    // No goods, services or calls were added, so the reprint question is the only one and needs a
    // single answer.
    answer({MessageService::Yes});

    EXPECT_EQ(bill(), OperationOutcome::Committed);

    // The name in the question is not the one on the pages: those carry the guest of the line with
    // print place 1.
    EXPECT_EQ(messages.questions,
              QStringList{QStringLiteral("是否确定补打印客人结账单？    业务单编号： 10023  客人姓名: 张三\n\r\n\r")});
    // Seven rooms fit on a page, so 201 to 207 fill the first and 208 moves to a second, which is
    // a print job of its own.
    ASSERT_EQ(printers.printed.size(), 2u);
    // Guest, clerk, times and totals must be on both pages, not only on the first or the last.
    for (std::size_t page : {0u, 1u})
        expectContains(jobTexts(page), {"王五", "钱七", "2024-03-03 11:05:00", "2024-03-05  09:30:00", "【现金】",
                                        "￥3000", "退款：", "￥-312", "￥2688"});
    const QStringList first = jobTexts(0);
    expectContains(first, {"201", "207"});
    EXPECT_FALSE(first.contains("208"));
    expectContains(jobTexts(1), {"208"});
    // A smaller top is higher on the page. 201 was inserted second and 202 fourth, and what counts
    // is that the place order holds.
    EXPECT_LT(printers.printed[0].pages[0].findText("201")->top, printers.printed[0].pages[0].findText("202")->top);

    const std::vector<QVariantMap> log = logRows();
    // The log counts reprints, not pages: two pages leave one row.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["补打印类别"].toString(), "结账单");
    EXPECT_EQ(log[0]["补打印原因"].toString(), "客人需要补打印");
}

TEST_F(BillReprintTest, TheBalanceFollowsTheDocument)
{
    // The word follows due minus prepaid: above zero 补款, otherwise 退款, also when nothing is left.
    // A difference of 0.004 still counts as zero for the word, though it is printed as ￥0.004,
    // while 0.01 turns the word. An amount still unpaid or unrefunded replaces the balance with "0
    // ": 0.005 is enough for that, 0.004 is not.
    const struct {
        double prepaid;
        double due;
        double unpaid;
        double unrefunded;
        QString word;
        QString amount;
    } cases[] = {
        {300, 200, 0, 0, QStringLiteral("退款："), QStringLiteral("￥-100")},
        {200, 300, 0, 0, QStringLiteral("补款："), QStringLiteral("￥100")},
        {200, 200, 0, 0, QStringLiteral("退款："), QStringLiteral("￥0")},
        {200, 300, 100, 0, QStringLiteral("补款："), QStringLiteral("0 ")},
        {300, 200, 0, 100, QStringLiteral("退款："), QStringLiteral("0 ")},
        {200, 200.004, 0, 0, QStringLiteral("退款："), QStringLiteral("￥0.004")},
        {200, 200.01, 0, 0, QStringLiteral("补款："), QStringLiteral("￥0.01")},
        {200, 300, 0.004, 0, QStringLiteral("补款："), QStringLiteral("￥100")},
        {300, 200, 0, 0.005, QStringLiteral("退款："), QStringLiteral("0 ")},
    };
    // Each case gets its own stay number, so the lines and documents of earlier cases stay out of
    // its bill.
    qint64 stay = 30000;
    for (const auto& c : cases) {
        ++stay;
        addLine({}, stay);
        addSettledDocument({"现金", "", c.due, c.due, c.prepaid}, c.unpaid, c.unrefunded, stay);
        // Without this the jobs of earlier cases would pile up, and index 0 would keep pointing to
        // the first case.
        printers.printed.clear();
        answer({MessageService::Yes});
        EXPECT_EQ(bill(QString(), stay), OperationOutcome::Committed);
        ASSERT_EQ(printers.printed.size(), 1u);
        const PageContent& page = printers.printed[0].pages[0];
        const PrintText* word = page.findText(c.word);
        ASSERT_NE(word, nullptr) << c.word.toStdString() << " " << c.prepaid << "/" << c.due << " in "
                                 << jobTexts(0).join(QLatin1Char('|')).toStdString();
        // The amount is found by position, at the height of the word and a fixed left edge,
        // because other amounts on the page could have the same text. Moving that column in the
        // layout means changing 103.7 here.
        EXPECT_NE(page.textAt(word->top, 103.7), nullptr);
        EXPECT_EQ(page.textAt(word->top, 103.7)->text, c.amount) << c.prepaid << "/" << c.due;
    }
}

TEST_F(BillReprintTest, AnHourLineUnderAnUnknownRuleKeepsThePreviousUnits)
{
    addRoomType("特价房", 3, 0, 0, 0);
    addRoomType("钟点房", 2, 3, 4, 6);
    // The lines print in the order of their last figure, 1 to 3, so 202 follows a line charged by
    // the day. Their amounts, 336, 150 and 60, add up to the 546 of the document.
    addLine({"201", "标准间", "天", 168, 2, 336, 0, 0, 0, 0, 1});
    addLine({"202", "特价房", "小时", 50, 3, 150, 0, 0, 0, 0, 2});
    LineRow hourly{"203", "钟点房", "小时", 60, 4, 60, 0, 0, 0, 0, 3};
    addLine(hourly);
    addRecord(hourly, 4);
    addSettledDocument({"现金", "", 546, 546, 546});
    answer({MessageService::Yes});

    bill();

    const PageContent& page = printers.printed.at(0).pages[0];
    // The 202 line is charged by the hour, yet it prints with the day units of 201 before it. The
    // line after it has units of its own again, so the carry-over ends there.
    expectContains(lineOf(page, "202"), {"￥50元/天", "3天"});  // the check-out's bill: 元/小时
    expectContains(lineOf(page, "203"), {"￥60元/4小时", "4小时"});
    // The check-out's own function is asked about the same stay to pin the difference: the two
    // bills do not share this rule, and merging the code would change one of them.
    EXPECT_EQ(checkOutBillUnits(readStay().rooms[1], {}).price, QStringLiteral("元/小时"));
}

TEST_F(BillReprintTest, ASignedDocumentAsksForTheFormsWhateverTheCopies)
{
    // With 0 no slip is printed, with 1 there is one; the message, the questions and the log must
    // be the same for both.
    for (int count : {0, 1}) {
        const qint64 stay = 40000 + count;
        LineRow line;
        line.kind = "签单";
        addLine(line, stay);
        addSettledDocument({"签单", "", 336, 0, 0}, 0, 0, stay);
        // There have to be goods on the stay, or no list would be offered after the slip. The
        // second answer, No, keeps that list out of the job count.
        addGoods("201", "啤酒", 1, 10, stay);
        copies.signedBillSlips = count;
        printers.printed.clear();
        messages.infos.clear();
        answer({MessageService::Yes, MessageService::No});

        EXPECT_EQ(bill(QString(), stay), OperationOutcome::Committed);

        const QString loading = QStringLiteral("      此业务单为签单客户，请装入旅客入住时所打印的三联单后按OK按钮！") +
                                QString(25, QLatin1Char(' ')) + QStringLiteral("提示：该业务单编号为：") +
                                QString::number(stay) + QStringLiteral("\n\r\n\r");
        // The request to load the forms appears exactly once, even when the number of copies is 0.
        EXPECT_EQ(messages.infos, QStringList{loading});
        EXPECT_EQ(messages.questions.last(), kGoodsOffer);
        ASSERT_EQ(printers.printed.size(), std::size_t(count));
        if (count == 1) {
            // The prefix is 20 characters long; the rest of the job name is left open.
            EXPECT_EQ(printers.printed[0].name.left(20), QStringLiteral("SignedFormSettlement"));
            expectContains(jobTexts(0), {"￥336", "￥0", "2天", "钱七", "2024-03-03 11:05:00"});
        }
    }
    // One row per reprint, including the one that printed no slip.
    EXPECT_EQ(logRows().size(), 2u);
}

TEST_F(BillReprintTest, ListsAreOfferedByNumberAndTotalledExactly)
{
    addLine({});
    addSettledDocument({"现金", "", 336, 336, 336});
    addGoods("201", "矿泉水", 1, 0);  // only zero amounts: offered even so
    addService("201", "洗衣", 1, 0.5);
    addService("201", "熨烫", 1, 0.5);
    addService("201", "擦鞋", 1, 1.5);
    addCall("8201", "2024-03-02 09:10:00", 125, 1.5);
    // Belongs to the next stay number, so it must not appear in this stay's service list; the last
    // check of this test looks for it.
    addService("202", "他人", 1, 9, kStay + 1);
    // Yes to the bill, then goods yes, services no, phone yes. The No in the middle shows that
    // declining one list does not end the questions.
    answer({MessageService::Yes, MessageService::Yes, MessageService::No, MessageService::Yes});

    EXPECT_EQ(bill(), OperationOutcome::Committed);

    // mid(1) drops the question about the bill itself; the offers must come in this fixed order.
    EXPECT_EQ(messages.questions.mid(1), QStringList({kGoodsOffer, kServicesOffer, kPhoneOffer}));
    ASSERT_EQ(printers.printed.size(), 3u);  // bill, goods, phone
    EXPECT_TRUE(printers.printed[1].name.startsWith(QStringLiteral("GoodsList")));
    // The row with amount zero is enough to have the list offered, but it is left off the printed
    // list.
    EXPECT_FALSE(jobTexts(1).contains("矿泉水"));
    EXPECT_TRUE(printers.printed[2].name.startsWith(QStringLiteral("PhoneList")));
    // The lists belong to the reprint and add no log rows of their own.
    EXPECT_EQ(logRows().size(), 1u);

    // The service list alone: 2.5, where rounding after every row would give 2.
    printers.printed.clear();
    answer({MessageService::Yes, MessageService::No, MessageService::Yes, MessageService::No});
    bill();
    ASSERT_EQ(printers.printed.size(), 2u);
    const QStringList services = jobTexts(1);
    // Rounding halves to even after every row would make 0.5, 0.5 and 1.5 into 0, 0 and 2. The
    // exact sum is 2.5.
    expectContains(services, {"洗衣", "擦鞋", "2.5"});
    EXPECT_FALSE(services.contains("他人"));
}

TEST_F(BillReprintTest, OnABillingWorkstationThePhoneListListsTheBillingTablesCalls)
{
    const QString folder = dir.filePath(QStringLiteral("billing"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Three billed calls, of which the first alone may be listed. The second is on the same
    // extension but is expected to be left out by its time; the third is on 8999, not the
    // extension 8201 given to room 201 below.
    writeBill(folder, {{QStringLiteral("8201"), QStringLiteral("2024-03-02 09:02:05"), QStringLiteral("1.5")},
                       {QStringLiteral("8201"), QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("9")},
                       {QStringLiteral("8999"), QStringLiteral("2024-03-02 09:00:00"), QStringLiteral("7")}});
    execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否调用计费系统" = 1, "计费系统路径" = ?)"),
               {folder});
    // Has to come after the update above, since the reader is made from the settings as they stand
    // at this moment.
    billedCalls = billedCallsReaderOf(hotel.db().settings()).value;
    ASSERT_TRUE(bool(billedCalls));
    addRoom("201", "8201");
    addLine({});
    addSettledDocument({"现金", "", 336, 336, 336});
    addCall("201", "2024-03-02 09:10:00", 60, 4);  // the hfzk line is not listed here
    // Sends the list to a PDF file, whose text the checks below can search.
    printers.available = false;
    answer({MessageService::Yes, MessageService::Yes});

    EXPECT_EQ(bill(), OperationOutcome::Committed);

    EXPECT_EQ(messages.questions.last(), kPhoneOffer);
    const QString text = pdfText(pdfOf("PhoneList"));
    EXPECT_TRUE(text.contains(QStringLiteral("8201"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1.5"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("8999"))) << text.toStdString();
    // The spaces around the 9 matter, since the digit also occurs inside dates and times.
    EXPECT_FALSE(text.contains(QStringLiteral(" 9 "))) << text.toStdString();
}

TEST_F(BillReprintTest, ADocumentWithoutCheckOutLinesIsNamedAndPrintedFromItself)
{
    // No line is added for the stay, so the guest's name has to come from the document, both in
    // the question and on the page.
    addSettledDocument({"信用卡", "", 100, 100, 100}, 0, 0, kStay, "周九");
    answer({MessageService::Yes});

    EXPECT_EQ(bill(), OperationOutcome::Committed);

    EXPECT_EQ(messages.questions,
              QStringList{QStringLiteral("是否确定补打印客人结账单？    业务单编号： 10023  客人姓名: 周九\n\r\n\r")});
    ASSERT_EQ(printers.printed.size(), 1u);
    expectContains(jobTexts(0), {"周九", "【信用卡】", "钱七"});
    EXPECT_EQ(logRows().size(), 1u);
}

TEST_F(BillReprintTest, NoAtTheQuestionAndAnUnknownNumberLogNothing)
{
    addLine({});
    addSettledDocument({"现金", "", 336, 336, 336});
    // The first call uses up this answer. The second, with a number that has no document, is to be
    // refused with a message instead.
    answer({MessageService::No});

    EXPECT_EQ(bill(), OperationOutcome::Declined);
    EXPECT_EQ(bill(QString(), 99999), OperationOutcome::Refused);

    // A single message for both calls: declining is silent, and only the unknown number is
    // explained.
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("在已结算业务单库中无此业务单编号客人，请重新输入！\n\r\n\r")});
    EXPECT_TRUE(printers.printed.empty());
    EXPECT_TRUE(logRows().empty());
}

TEST_F(BillReprintTest, AFailedPrintIsShownOnceAsksNoListAndStillLogs)
{
    settleEightRooms();
    // Gives the stay a list that could be offered, so the single question counted below proves
    // that the failure kept the offer back.
    addGoods("201", "啤酒", 1, 10);
    printers.failWith = QStringLiteral("paper jam");
    answer({MessageService::Yes});

    EXPECT_EQ(bill(), OperationOutcome::Committed);

    // The bill has two pages, but the failure is announced once and not per page.
    EXPECT_EQ(messages.infos.count(kSlipPrintFailureText), 1);
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(logRows().size(), 1u);
}

TEST_F(BillReprintTest, AFailedLogRowIsShown)
{
    addLine({});
    addSettledDocument({"现金", "", 336, 336, 336});
    // Makes SQLite itself reject the log row, so the failure comes from a real insert into bdyjlk
    // while the other tables keep working.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "refuse_log" BEFORE INSERT ON "bdyjlk"
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    answer({MessageService::Yes});

    EXPECT_EQ(bill(), OperationOutcome::Failed);

    // Only the opening of the message is fixed; whatever follows it is left open.
    EXPECT_TRUE(messages.infos.last().startsWith(QStringLiteral("操作失败，数据已恢复！\n\r\n\r")));
    EXPECT_TRUE(logRows().empty());
}

TEST_F(BillReprintTest, WithoutAPrinterEachPageAndListIsAPdfFile)
{
    settleEightRooms();
    addGoods("201", "啤酒", 2, 16);
    printers.available = false;
    answer({MessageService::Yes, MessageService::Yes});

    bill();

    // The goods list is a PDF file too, so the bills are picked out by name. Two pages give two
    // files, and the checks rely on the first page's file coming first.
    const QStringList bills = pdfs().filter(QStringLiteral("CheckOutBill"));
    ASSERT_EQ(bills.size(), 2);
    const QString first = pdfText(bills[0]);
    for (const char* part : {"201", "王五", "钱七", "西湖宾馆", "退款"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(part))) << part << first.toStdString();
    // The eighth room is in the second file, the same page break as on a printer.
    EXPECT_TRUE(pdfText(bills[1]).contains(QStringLiteral("208")));
    const QString goods = pdfText(pdfOf("GoodsList"));
    EXPECT_TRUE(goods.contains(QStringLiteral("啤酒"))) << goods.toStdString();
    EXPECT_EQ(pdfInfo(pdfOf("GoodsList")).widthPt > 590, true);
}
