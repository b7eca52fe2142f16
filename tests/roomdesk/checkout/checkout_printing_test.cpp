// The printing after a check-out: questions in order, the bill, the overprint and the lists
// through the printing layer's no-printer path (PDF files read back), and a failing printer.

#include "schema/date_time_text.h"
#include "tests/roomdesk/checkout/settled_stay_fixture.h"

namespace {

// The tests put the rows of an already settled stay straight into the tables, queue the answers
// and run the printing step alone. What it did is read from three places: the questions and
// notices in order, the PDF files, and a text copy of the tables that must not change.
class CheckoutPrintingTest : public SettledStayTest {
protected:
    // Two rooms of a whole cash stay: D = 500, S = 380, the refund box shown.
    void settleCashStay()
    {
        addRoom("201", "8201");
        // The line adds up to 336 + 12.5 + 0 + 1.5 + 0 = 350, and with the 30 of room 202 this
        // makes the 380 of the document. The last number is the room's place in the print order.
        addLine({"201", "标准间", "天", 168, 2, 336, 12.5, 0, 1.5, 0, 1});
        addLine({"202", "标准间", "天", 30, 1, 30, 0, 0, 0, 0, 2});
        addDocument({"现金", "", 380, 380, kDeposit});
    }

    CheckoutPrintRequest wholeCashStay() const
    {
        CheckoutPrintRequest request;
        request.stayNumber = kStay;
        request.paymentKind = PaymentKind::cash;
        request.deposit = 500;
        request.settledAmount = 380;
        // Equal counts stand for a whole stay leaving, which is when the bill is offered. The
        // partial stay further down sets {1, 2} and gets no such offer.
        request.cashPanel = {2, 2};
        request.unrefundedBox = {true, false};
        return request;
    }

    // The signed counterpart of wholeCashStay(). It carries no deposit or settled amount, and its
    // counts go into the signed panel.
    CheckoutPrintRequest wholeSignedStay() const
    {
        CheckoutPrintRequest request;
        request.stayNumber = kStay;
        request.paymentKind = PaymentKind::signedBill;
        request.signedPanelVisible = true;
        request.signedPanel = {2, 2};
        return request;
    }

    // Builds a new printing step on each call, so whatever a test changed in the context
    // beforehand is in effect.
    CheckoutPrintOutcome print(const CheckoutPrintRequest& request)
    {
        return CheckoutPrinting(hotel.main(), context).run(request);
    }

    // Answers are used up in the order given, so they must follow the order of the questions:
    // bill, goods, services, phone, leaving out those that are not asked.
    void answer(std::initializer_list<MessageService::Answer> answers)
    {
        for (MessageService::Answer a : answers)
            messages.answerNext(a);
    }

    // Every row of the tables the step reads: it writes none of them.
    QString ledgers() const
    {
        QStringList rows;
        for (const char* table : {"tfzk", "ywdzk", "rzjl", "spxfzk", "fwzk", "hfzk"}) {
            // Sorting by "rid" keeps the text the same between two calls, so a difference means a
            // changed row and not a changed order. The columns are already in order, since
            // QVariantMap iterates by key.
            for (const QVariantMap& row :
                 rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "rid")").arg(table))) {
                QStringList values;
                for (auto it = row.begin(); it != row.end(); ++it)
                    values << it.key() + QLatin1Char('=') + it.value().toString();
                rows << values.join(QLatin1Char(','));
            }
        }
        return rows.join(QLatin1Char('\n'));
    }

    // Prints the full text of the document on a miss, which shows what was really printed.
    static void expectContains(const QString& text, const QStringList& parts)
    {
        for (const QString& part : parts)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " not in " << text.toStdString();
    }

    static constexpr double kDeposit = 500;  // K, written by the settlement
};

TEST_F(CheckoutPrintingTest, AWholeCashStayAnsweredYesPrintsTheBillOnceThenTheListsAsked)
{
    settleCashStay();
    addGoods("201", "矿泉水", 5, 12.5);
    addCall("201", "2024-03-02 09:10:00", 125, 1.5);
    const QString before = ledgers();
    // Set to 3 to show that this count has no effect here: the bill still comes out once.
    context.copies.cashBill = 3;
    // Yes to the bill, No to the goods list, Yes to the phone list. Services are not asked about,
    // because the stay has no service rows.
    answer({MessageService::Yes, MessageService::No, MessageService::Yes});

    EXPECT_EQ(print(wholeCashStay()), CheckoutPrintOutcome::Done);

    EXPECT_EQ(messages.questions,
              QStringList({CheckoutPrintText::offerBill, CheckoutPrintText::offerGoods, CheckoutPrintText::offerPhone}));
    ASSERT_EQ(pdfs().size(), 2) << "the bill once, whatever the cash-bill copies";
    // The refund is the settled amount less the deposit, 380 - 500 = -120. Room 201 prints its own
    // sum of 350.
    expectContains(pdfText(pdfOf("CheckOutBill")),
                   {QStringLiteral("西湖宾馆 宾 客 退 房 结 账 单"), QStringLiteral("【现金】"),
                    QStringLiteral("业务单编号： 10023"), QStringLiteral("操作员： 王丽"),
                    QStringLiteral("宾客姓名： 张三"), QStringLiteral("结账时间： 2024-03-03 11:05:00"),
                    QStringLiteral("201 ￥168元/天 2天 ￥336 ￥12.5 ￥0 ￥1.5 ￥0 ￥350"),
                    QStringLiteral("202 ￥30元/天 1天 ￥30"), QStringLiteral("预付金额： ￥500"),
                    QStringLiteral("退款： ￥-120"), QStringLiteral("消费金额： ￥380"),
                    QStringLiteral("2024-03-03 11:02:00")});
    expectContains(pdfText(pdfOf("PhoneList")),
                   {QStringLiteral("西湖宾馆 房间话费清单"), QStringLiteral("10023"),
                    QStringLiteral("201 2024-03-02 09:10:00 125 1.5"), QStringLiteral("合计： 1.5"),
                    QStringLiteral("打印时间： 2024-03-03 11:06:30")});
    EXPECT_EQ(messages.infos, QStringList({savedPdfMessage({pdfOf("CheckOutBill")}), savedPdfMessage({pdfOf("PhoneList")})}));
    EXPECT_EQ(ledgers(), before) << "合计预收款 stays K; nothing is written";
}

// The line of room 201 carries goods of 12.5 and calls of 1.5, but there are no goods or call
// rows. The lists are offered by those rows, so declining the bill ends the step without another
// question.
TEST_F(CheckoutPrintingTest, AWholeCashStayAnsweredNoPrintsNothingAndWritesNothing)
{
    settleCashStay();
    const QString before = ledgers();
    answer({MessageService::No});

    EXPECT_EQ(print(wholeCashStay()), CheckoutPrintOutcome::Done);

    EXPECT_EQ(messages.all, QStringList({CheckoutPrintText::offerBill}));
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(ledgers(), before);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "合计预收款" FROM "ywdzk")")).toDouble(), kDeposit);
}

TEST_F(CheckoutPrintingTest, NineRoomsPrintOnTwoPagesInPrintOrder)
{
    // Rows are inserted from the ninth place down to the first, so a bill that followed insertion
    // order would start with 309 and fail.
    for (int place = 9; place >= 1; --place) {
        // Kept in a named variable because addLine gets a bare pointer into it, which must stay
        // valid during the call.
        const QByteArray room = QByteArray::number(300 + place);
        addLine({room.constData(), "标准间", "天", 100, 1, 100, 0, 0, 0, 0, place});
    }
    addDocument({"现金", "", 900, 900, 1000});
    answer({MessageService::Yes});
    CheckoutPrintRequest request = wholeCashStay();
    request.cashPanel = {9, 9};

    EXPECT_EQ(print(request), CheckoutPrintOutcome::Done);

    const QStringList files = pdfs();
    // Seven rooms fit on a page, so 301 to 307 fill the first file and 308 and 309 go to the
    // second. The totals are repeated on both.
    ASSERT_EQ(files.size(), 2);
    const QString first = pdfText(files[0]);
    const QString second = pdfText(files[1]);
    expectContains(first, {QStringLiteral("301 ￥100元/天"), QStringLiteral("307 ￥100元/天"),
                           QStringLiteral("消费金额： ￥900")});
    EXPECT_FALSE(first.contains(QStringLiteral("308"))) << first.toStdString();
    // The 1020 agrees with the 900 spent plus the 120 that the request leaves over (500 - 380); it
    // is not the 1000 given to the document.
    expectContains(second, {QStringLiteral("308 ￥100元/天"), QStringLiteral("309 ￥100元/天"),
                            QStringLiteral("消费金额： ￥900"), QStringLiteral("预付金额： ￥1020")});
    EXPECT_FALSE(second.contains(QStringLiteral("307"))) << second.toStdString();
}

// A partial settlement gets no bill, but its lists cover the whole stay, including the room that
// left earlier.
TEST_F(CheckoutPrintingTest, APartialStayOffersOnlyTheListsWithEveryLineOfTheStay)
{
    // 201 left at an earlier partial settlement, 202 leaves now; 203 stays.
    addLine({"201", "标准间", "天", 168, 1, 168, 10, 20, 0, 0, 1, "2024-03-01 10:00:00", "2024-03-02 11:00:00"});
    addLine({"202", "标准间", "天", 168, 2, 336, 5, 0, 0, 0, 2});
    addGoods("201", "矿泉水", 2, 10);
    addGoods("202", "啤酒", 1, 5);
    // Two rows that must stay off the list: this one has a zero amount, and the next belongs to
    // another stay. The total is therefore 10 + 5 = 15.
    addGoods("202", "赠品", 1, 0);
    addGoods("301", "别家的", 1, 99, kStay + 1);
    addService("201", "洗衣", 1, 20);
    answer({MessageService::Yes, MessageService::Yes});
    CheckoutPrintRequest request = wholeCashStay();
    request.cashPanel = {1, 2};
    // Equal counts in the signed panel do not make this a whole stay: the panel is not marked
    // visible and the payment is cash.
    request.signedPanel = {1, 1};

    EXPECT_EQ(print(request), CheckoutPrintOutcome::Done);

    EXPECT_EQ(messages.questions, QStringList({CheckoutPrintText::offerGoods, CheckoutPrintText::offerServices}));
    const QString goods = pdfText(pdfOf("GoodsList"));
    expectContains(goods, {QStringLiteral("西湖宾馆 房间商品消费清单"), QStringLiteral("业务单编号： 10023"),
                           QStringLiteral("矿泉水 201 2 10"), QStringLiteral("啤酒 202 1 5"),
                           QStringLiteral("合计： 15"), QStringLiteral("地址：西湖路1号"),
                           QStringLiteral("电话：0571-8888")});
    EXPECT_FALSE(goods.contains(QStringLiteral("赠品"))) << goods.toStdString();
    EXPECT_FALSE(goods.contains(QStringLiteral("别家的"))) << goods.toStdString();
    expectContains(pdfText(pdfOf("ServiceList")),
                   {QStringLiteral("西湖宾馆 房间服务消费清单"), QStringLiteral("洗衣 201 1 20"), QStringLiteral("合计： 20")});
}

// The offer and the list use different conditions. Any goods row is enough for the question, but
// zero amounts are dropped when printing, so a Yes gives a list without lines and with a total of
// 0.
TEST_F(CheckoutPrintingTest, ZeroAmountGoodsAreOfferedAndPrintAnEmptyListWhileNoLinesAskNothing)
{
    settleCashStay();
    addGoods("201", "赠品", 1, 0);
    answer({MessageService::No, MessageService::Yes});

    EXPECT_EQ(print(wholeCashStay()), CheckoutPrintOutcome::Done);

    EXPECT_EQ(messages.questions, QStringList({CheckoutPrintText::offerBill, CheckoutPrintText::offerGoods}));
    const QString goods = pdfText(pdfOf("GoodsList"));
    EXPECT_TRUE(goods.contains(QStringLiteral("合计： 0"))) << goods.toStdString();
    EXPECT_FALSE(goods.contains(QStringLiteral("赠品"))) << goods.toStdString();
    EXPECT_FALSE(goods.contains(QStringLiteral("10023"))) << "no line carries the number: " << goods.toStdString();
}

// A signed stay is printed onto forms that are already filled in. The user is asked to load them
// once, and then each copy is printed; the room numbers are left out of the overprint.
TEST_F(CheckoutPrintingTest, ASignedStayAsksForTheFormsOnceThenOverprintsEachCopy)
{
    for (int place = 1; place <= 8; ++place) {
        const QByteArray room = QByteArray::number(300 + place);
        addLine({room.constData(), "标准间", "天", 100, 1, 100, 0, 0, 0, 0, place, "2024-03-01 10:00:00",
                 "2024-03-03 11:00:00", "签单"});
    }
    addDocument({"签单", "", 800, 0});
    context.copies.signedBillSlips = 3;
    answer({MessageService::Yes});
    CheckoutPrintRequest request = wholeSignedStay();
    request.signedPanel = {8, 8};

    EXPECT_EQ(print(request), CheckoutPrintOutcome::Done);

    EXPECT_EQ(messages.questions, QStringList({CheckoutPrintText::offerBill}));
    const QStringList files = pdfs();
    // The eight rooms fit on one page, so three files mean three copies.
    ASSERT_EQ(files.size(), 3);
    // The request for the forms comes before printing, and one notice then names the three files
    // together. The cash bill and its lists each get a notice of their own.
    EXPECT_EQ(messages.infos, QStringList({CheckoutPrintText::loadSignedForm(kStay), savedPdfMessage(files)}));
    // Pins the exact wording, spaces and line ends included, with the stay number filled in.
    EXPECT_EQ(CheckoutPrintText::loadSignedForm(kStay),
              QStringLiteral("      此业务单为签单客户，请装入旅客入住时所打印的三联单后按OK按钮！"
                             "                         提示:该业务单编号为:10023\n\r\n\r"));
    const QString text = pdfText(files[2]);
    expectContains(text, {QStringLiteral("1天 ￥100 ￥0 ￥0 ￥0 ￥0 ￥100"), QStringLiteral("￥800 ￥0 ￥800"),
                          QStringLiteral("2024-03-03 11:02:00"), QStringLiteral("王丽")});
    EXPECT_FALSE(text.contains(QStringLiteral("301"))) << "no room number: " << text.toStdString();
}

// The copy count is applied after the request for the forms. With zero copies the user still sees
// that request, but no file is made and no saved notice follows.
TEST_F(CheckoutPrintingTest, NoSignedCopiesStillAsksForTheForms)
{
    addLine({"301", "标准间", "天", 100, 1, 100, 0, 0, 0, 0, 1, "2024-03-01 10:00:00", "2024-03-03 11:00:00", "签单"});
    addDocument({"签单", "", 100, 0});
    context.copies.signedBillSlips = 0;
    answer({MessageService::Yes});
    CheckoutPrintRequest request = wholeSignedStay();
    request.signedPanel = {1, 1};

    EXPECT_EQ(print(request), CheckoutPrintOutcome::Done);

    EXPECT_EQ(messages.infos, QStringList({CheckoutPrintText::loadSignedForm(kStay)}));
    EXPECT_TRUE(pdfs().isEmpty());
}

// The lines of one stay may carry different payment kinds, so the kind is taken from the request.
// The No also shows that the forms are asked for after a Yes, not before.
TEST_F(CheckoutPrintingTest, TheKindOfThisSettlementDecides)
{
    // An earlier line still carries the kind before a mid-stay change to 签单.
    addLine({"201", "标准间", "天", 168, 1, 168, 0, 0, 0, 0, 1, "2024-03-01 10:00:00", "2024-03-02 11:00:00"});
    addLine({"202", "标准间", "天", 168, 1, 168, 0, 0, 0, 0, 2, "2024-03-01 10:00:00", "2024-03-03 11:00:00", "签单"});
    addDocument({"签单", "", 336, 0});
    CheckoutPrintRequest request = wholeSignedStay();
    request.cashPanel = {1, 1};  // the cash panel's counts are not the signed stay's
    answer({MessageService::No});

    EXPECT_EQ(print(request), CheckoutPrintOutcome::Done);
    EXPECT_EQ(messages.all, QStringList({CheckoutPrintText::offerBill}));
    EXPECT_TRUE(pdfs().isEmpty());
}

// With a billing lookup in the context, the phone list is built from its calls and the hotel's own
// call rows are ignored. The lookup is made once for each room, by the room's phone code.
TEST_F(CheckoutPrintingTest, OnABillingWorkstationThePhoneListShowsTheBillingSystemsCalls)
{
    settleCashStay();
    addRoom("202", "8202");
    addCall("201", "2024-03-02 09:10:00", 125, 1.5);  // not shown: the billing table is
    // Records the arguments of each lookup so that the code and both time limits can be checked
    // afterwards.
    struct Asked {
        QString code;
        QDateTime checkIn;
        QDateTime bound;
    };
    std::vector<Asked> asked;
    // Captures the record by reference, which works because the lookup runs inside print(), while
    // the record is still alive.
    context.billedCalls = [&asked](const QString& code, const QDateTime& checkIn, const QDateTime& bound) {
        asked.push_back({code, checkIn, bound});
        BilledCalls calls;
        if (code == QStringLiteral("8201")) {
            // From 09:00:00 to 09:02:05 is 125 seconds, the duration printed for this call.
            calls.push_back({code, *DateTimeText::parse(QStringLiteral("2024-03-02 09:00:00")),
                             *DateTimeText::parse(QStringLiteral("2024-03-02 09:02:05")), 1.5});
            // A call without a start time still counts. It prints with neither time nor duration,
            // just the code and 0.7, and the total becomes 1.5 + 0.7 = 2.2.
            calls.push_back({code, QDateTime(), *DateTimeText::parse(QStringLiteral("2024-03-02 20:00:00")), 0.7});
        }
        // Room 202 returns an empty list inside a filled optional, meaning no calls. An empty
        // optional means the table could not be read, as in the next test.
        return std::optional<BilledCalls>(calls);
    };
    answer({MessageService::No, MessageService::Yes});

    EXPECT_EQ(print(wholeCashStay()), CheckoutPrintOutcome::Done);

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].code, QStringLiteral("8201"));
    EXPECT_EQ(DateTimeText::format(asked[0].checkIn), QStringLiteral("2024-03-01 10:00:00"));
    EXPECT_EQ(DateTimeText::format(asked[0].bound), QStringLiteral("2024-03-03 11:00:00"));
    EXPECT_EQ(asked[1].code, QStringLiteral("8202"));
    EXPECT_EQ(messages.questions, QStringList({CheckoutPrintText::offerBill, CheckoutPrintText::offerPhone}));
    const QString text = pdfText(pdfOf("PhoneList"));
    expectContains(text, {QStringLiteral("业务单编号： 10023"), QStringLiteral("8201 2024-03-02 09:00:00 125 1.5"),
                          QStringLiteral("8201 0.7"), QStringLiteral("合计： 2.2")});
    EXPECT_FALSE(text.contains(QStringLiteral("09:10:00"))) << text.toStdString();
}

// The step does not fall back on the hotel's own call row, which is there. The phone list is left
// out without a message, and the outcome is still Done.
TEST_F(CheckoutPrintingTest, AnUnreadableBillingTableOffersNoPhoneList)
{
    settleCashStay();
    addCall("201", "2024-03-02 09:10:00", 125, 1.5);
    context.billedCalls = [](const QString&, const QDateTime&, const QDateTime&) {
        return std::optional<BilledCalls>();
    };
    answer({MessageService::No});

    EXPECT_EQ(print(wholeCashStay()), CheckoutPrintOutcome::Done);
    EXPECT_EQ(messages.all, QStringList({CheckoutPrintText::offerBill}));
}

// One Yes is enough, because the failure at the bill ends the step: the goods and phone lists have
// rows but are not offered. The user sees the fixed failure text, not the printer's own.
TEST_F(CheckoutPrintingTest, AFailingPrinterIsReportedOnceAndAsksNothingMore)
{
    settleCashStay();
    addGoods("201", "矿泉水", 5, 12.5);
    addCall("201", "2024-03-02 09:10:00", 125, 1.5);
    const QString before = ledgers();
    // An available printer takes the step off the PDF path, so the failure text set next comes
    // from the print job.
    printers.available = true;
    printers.failWith = QStringLiteral("缺纸");
    answer({MessageService::Yes});

    EXPECT_EQ(print(wholeCashStay()), CheckoutPrintOutcome::PrintFailed);

    EXPECT_EQ(messages.all, QStringList({CheckoutPrintText::offerBill, CheckoutPrintText::failed}));
    EXPECT_EQ(ledgers(), before) << "the settlement stands";
}

// Declining the bill makes the goods list the first thing printed. When it fails, the services
// list is not offered although the stay has a service row.
TEST_F(CheckoutPrintingTest, AFailureAtAListEndsThePrintingThere)
{
    settleCashStay();
    addGoods("201", "矿泉水", 5, 12.5);
    addService("201", "洗衣", 1, 20);
    printers.available = true;
    printers.failWith = QStringLiteral("缺纸");
    answer({MessageService::No, MessageService::Yes});

    EXPECT_EQ(print(wholeCashStay()), CheckoutPrintOutcome::PrintFailed);
    EXPECT_EQ(messages.all, QStringList({CheckoutPrintText::offerBill, CheckoutPrintText::offerGoods,
                                         CheckoutPrintText::failed}));
}

// Here a read fails, not the printer, and it is reported in the same way. The failure is met after
// the bill question, when the step looks for service rows.
TEST_F(CheckoutPrintingTest, AReadThatFailsAfterTheCommitIsReportedAsAFailedPrint)
{
    settleCashStay();
    // The tables cannot be compared through ledgers() in this test, since that helper reads the
    // dropped table too.
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TABLE "fwzk")"));
    answer({MessageService::No});

    EXPECT_EQ(print(wholeCashStay()), CheckoutPrintOutcome::PrintFailed);
    EXPECT_EQ(messages.all, QStringList({CheckoutPrintText::offerBill, CheckoutPrintText::failed}));
}

}  // namespace
