#include "roomdesk/checkin/check_in_slip.h"
#include "roomdesk/core/slip_print_report.h"
#include "tests/roomdesk/checkin/check_in_fixture.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

SlipStayRoom dayRoom(int i)
{
    return {QString::number(200 + i), QStringLiteral("标准间"), 168, BillingMode::byDay, 1,
            QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("王丽    "), SlipRoomType{1, 0, 0, 0}};
}

SlipStay stayOf(int rooms, const QString& kind = PaymentKind::cash)
{
    SlipStay stay{10001, QStringLiteral("张三"), kind, 300, QString(), QString(), {}};
    for (int i = 1; i <= rooms; ++i)
        stay.rooms.push_back(dayRoom(i));
    return stay;
}

const HotelHeader kHotel{QStringLiteral("西湖宾馆"), QStringLiteral("杭州市湖滨路8号"), QStringLiteral("0571-88888888")};
// Distinct copy counts, so a layout taking the other kind's count shows.
const CheckInSlipContext kContext{kHotel, PrintCopies{2, 5, 3}, QStringLiteral("2024-03-05"),
                                  QStringLiteral("09:58:30")};

void expectHotel(const HotelHeader& hotel)
{
    EXPECT_EQ(hotel.name, kHotel.name);
    EXPECT_EQ(hotel.address, kHotel.address);
    EXPECT_EQ(hotel.phone, kHotel.phone);
}

// The signed form's part marks down the right margin, which the PDF text interleaves with the
// room lines: "第 一 联 结 账 联".
QString partMarks(const QString& formText)
{
    const QString columnsEnd = QStringLiteral("小 计 ");
    const qsizetype from = formText.indexOf(columnsEnd);
    const qsizetype to = formText.indexOf(QStringLiteral(" 合计金额"));
    if (from < 0 || to < from)
        return QString();
    QString margin = formText.mid(from + columnsEnd.size(), to - from - columnsEnd.size());
    margin.remove(QRegularExpression(QStringLiteral("\\d+ ￥\\S+")));
    return margin.simplified();
}

}  // namespace

TEST(CheckInSlipFiller, EachPaymentKindGetsItsLayoutCaptionAndCopies)
{
    enum class Layout { CashSlip, SignedForm, None };
    struct Case {
        QString kind;
        Layout layout;
        QString caption;
        int copies;
    };
    const Case cases[] = {
        {PaymentKind::cash, Layout::CashSlip, QStringLiteral("【现金】"), 2},
        {PaymentKind::creditCard, Layout::CashSlip, QStringLiteral("【信用卡】"), 2},
        {PaymentKind::cheque, Layout::CashSlip, QStringLiteral("【支票】"), 2},
        {PaymentKind::storedValueCard, Layout::CashSlip, QStringLiteral("【储值卡  C001】"), 2},
        {PaymentKind::pointsCard, Layout::CashSlip, QStringLiteral("【积分卡  C001】"), 2},
        {PaymentKind::signedBill, Layout::SignedForm, QString(), 3},
        {QStringLiteral("月结"), Layout::None, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        SlipStay stay = stayOf(1, c.kind);
        stay.memberCard = QStringLiteral("C001");
        const CheckInSlipPrintout printout = fillCheckInSlip(stay, kContext, QStringLiteral("王丽    "));
        EXPECT_EQ(printout.slip.has_value(), c.layout == Layout::CashSlip);
        EXPECT_EQ(printout.signedForm.has_value(), c.layout == Layout::SignedForm);
        EXPECT_EQ(printout.empty(), c.layout == Layout::None);
        EXPECT_EQ(printout.copies, c.copies);
        if (printout.slip) {
            EXPECT_EQ(printout.slip->paymentKind, c.caption);
        }
    }
}

TEST(CheckInSlipFiller, CashSlipCarriesTheStayAndEveryRoom)
{
    SlipStay stay = stayOf(9);
    stay.rooms[1].billingMode = BillingMode::byHour;
    stay.rooms[1].plannedStay = 6;
    stay.rooms[1].type = SlipRoomType{2, 2, 6, 12};
    stay.rooms[1].price = 60;
    stay.rooms[8].price = 158.5;

    const CheckInSlipPrintout printout = fillCheckInSlip(stay, kContext, QStringLiteral("王丽    "));

    ASSERT_TRUE(printout.slip);
    const CheckInSlip& slip = *printout.slip;
    expectHotel(slip.hotel);
    EXPECT_EQ(slip.stayNumber, QStringLiteral("10001"));
    EXPECT_EQ(slip.operatorName, QStringLiteral("王丽    "));
    EXPECT_EQ(slip.guestName, QStringLiteral("张三"));
    EXPECT_EQ(slip.deposit, QStringLiteral(" ￥300"));
    EXPECT_EQ(slip.printTime, QStringLiteral("2024-03-05       09:58:30"));
    // Every room: the layout pages them.
    ASSERT_EQ(slip.rooms.size(), 9u);
    EXPECT_EQ(slip.rooms[0].roomNumber, QStringLiteral("201"));
    EXPECT_EQ(slip.rooms[0].roomType, QStringLiteral("标准间"));
    EXPECT_EQ(slip.rooms[0].checkInTime, QStringLiteral("2024-03-05 10:00:00"));
    EXPECT_EQ(slip.rooms[0].price, QStringLiteral("￥168元/天"));
    EXPECT_EQ(slip.rooms[1].price, QStringLiteral("￥60元/6小时"));
    EXPECT_EQ(slip.rooms[8].roomNumber, QStringLiteral("209"));
    EXPECT_EQ(slip.rooms[8].price, QStringLiteral("￥158.5元/天"));

    struct DepositCase {
        double deposit;
        QString text;
    };
    const DepositCase deposits[] = {
        {0, QStringLiteral(" ￥0")},
        {158.5, QStringLiteral(" ￥158.5")},
        {0.1 + 0.2, QStringLiteral(" ￥0.3")},
    };
    for (const DepositCase& d : deposits) {
        stay.deposit = d.deposit;
        EXPECT_EQ(fillCheckInSlip(stay, kContext, QString()).slip->deposit, d.text) << d.deposit;
    }
}

TEST(CheckInSlipFiller, SignedFormTakesTimeAndOperatorFromTheLastRoomRow)
{
    SlipStay stay = stayOf(8, PaymentKind::signedBill);
    stay.signingUnit = QStringLiteral("西湖集团");
    stay.rooms.front().checkInOperator = QStringLiteral("赵六    ");
    stay.rooms.back().checkInTime = QStringLiteral("2024-03-05 10:00:07");
    stay.rooms.back().checkInOperator = QStringLiteral("李明    ");
    stay.rooms[6].price = 99.5;

    const CheckInSlipPrintout printout = fillCheckInSlip(stay, kContext, QStringLiteral("王丽    "));

    ASSERT_TRUE(printout.signedForm);
    const SignedForm& form = *printout.signedForm;
    expectHotel(form.hotel);
    EXPECT_EQ(form.stayNumber, QStringLiteral("10001"));
    EXPECT_EQ(form.guestName, QStringLiteral("张三"));
    EXPECT_EQ(form.signingUnit, QStringLiteral("西湖集团"));
    EXPECT_EQ(form.checkInTime, QStringLiteral("2024-03-05 10:00:07"));
    EXPECT_EQ(form.checkInOperator, QStringLiteral("李明    "));
    // The form's seven lines are the layout's to keep; the report marks each copy.
    ASSERT_EQ(form.rooms.size(), 8u);
    EXPECT_EQ(form.rooms[6].roomNumber, QStringLiteral("207"));
    EXPECT_EQ(form.rooms[6].price, QStringLiteral("￥99.5元/天"));
    EXPECT_FALSE(form.partMarks.has_value());
}

TEST(CheckInSlipUnitText, FollowsTheBillingModeAndTheRoomTypesRule)
{
    const SlipRoomType rule2{2, 2, 6, 12};
    struct Case {
        const char* name;
        QString mode;
        double plannedStay;
        std::optional<SlipRoomType> type;
        QString unit;
    };
    const Case cases[] = {
        {"ByDay", BillingMode::byDay, 3, std::nullopt, QStringLiteral("元/天")},
        {"Rule2FirstHours", BillingMode::byHour, 2, rule2, QStringLiteral("元/2小时")},
        {"Rule2ThirdHours", BillingMode::byHour, 6, rule2, QStringLiteral("元/6小时")},
        {"Rule2FifthHours", BillingMode::byHour, 12, rule2, QStringLiteral("元/12小时")},
        {"Rule2FourthHoursIsNotTested", BillingMode::byHour, 8, SlipRoomType{2, 2, 6, 12}, QStringLiteral("元/2小时")},
        {"Rule2NoMatchTakesTheFirst", BillingMode::byHour, 5, SlipRoomType{2, 1.5, 6, 12}, QStringLiteral("元/1.5小时")},
        {"Rule1", BillingMode::byHour, 3, SlipRoomType{1, 2, 6, 12}, QStringLiteral("元/小时")},
        {"OtherRuleKeepsThePrevious", BillingMode::byHour, 3, SlipRoomType{0, 2, 6, 12}, QStringLiteral("元/前")},
        {"NoTypeRowKeepsThePrevious", BillingMode::byHour, 3, std::nullopt, QStringLiteral("元/前")},
        {"OtherModeKeepsThePrevious", QStringLiteral("月"), 3, rule2, QStringLiteral("元/前")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlipStayRoom room = dayRoom(1);
        room.billingMode = c.mode;
        room.plannedStay = c.plannedStay;
        room.type = c.type;
        EXPECT_EQ(slipUnitText(room, QStringLiteral("元/前")), c.unit);
    }
}

TEST(CheckInSlipUnitText, ARoomWithoutItsOwnUnitTakesThePreviousRoomsOnTheSlip)
{
    SlipStay stay = stayOf(3);
    stay.rooms[1].billingMode = BillingMode::byHour;
    stay.rooms[1].type = SlipRoomType{1, 2, 6, 12};
    stay.rooms[2].billingMode = BillingMode::byHour;
    stay.rooms[2].type = std::nullopt;
    const CheckInSlipPrintout printout = fillCheckInSlip(stay, kContext, QString());
    ASSERT_TRUE(printout.slip);
    EXPECT_EQ(printout.slip->rooms[2].price, QStringLiteral("￥168元/小时"));
}

// The confirm through the real printing path: SlipPrintReport printing straight away, to the
// recording printer or, where there is none, to PDF files in a temporary folder.
class CheckInSlipPrintTest : public CheckInTest {
protected:
    void SetUp() override
    {
        CheckInTest::SetUp();
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 0)"));
        printThrough = [this](const CheckInSlipPrintout& p) { return printCheckInSlip(report, p); };
    }

    // The PDF files written, in the order they were written.
    QStringList pdfs() const
    {
        QStringList files;
        for (const QString& name : QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << QDir(pdfFolder).filePath(name);
        return files;
    }

    // Picks rooms 201..20n of the sample hotel at the day price.
    void pickFloorTwo(int rooms)
    {
        for (int i = 1; i <= rooms; ++i)
            pick(QString::number(200 + i), i <= 4 ? QStringLiteral("标准间") : QStringLiteral("大床房"), 168);
    }

    void answerYesToCheckInAndSlip()
    {
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::Yes);
    }

    QTemporaryDir dir;
    FakePrinterAccess printers;  // none until a test says so: PDF files
    RecordingPrintPreview preview;
    QString pdfFolder = dir.filePath(QStringLiteral("prints"));
    PrintOutput output{printers, preview, messages, clock, pdfFolder};
    SlipPrintReport report{hotel.main(), output};
};

TEST_F(CheckInSlipPrintTest, TheSlipIsFilledFromTheCommittedStay)
{
    printers.available = true;
    slip.copies.cashCheckInSlip = 2;
    const struct {
        const char* room;
        const char* type;
        double price;
        const QString& mode;
        double planned;
    } picks[] = {
        {"201", "标准间", 168, BillingMode::byDay, 1},   {"205", "大床房", 60, BillingMode::byHour, 6},
        {"206", "大床房", 60, BillingMode::byHour, 5},   {"508", "豪华套房", 150, BillingMode::byHour, 3},
        {"202", "标准间", 168, BillingMode::byDay, 2},   {"203", "标准间", 168, BillingMode::byDay, 1},
        {"204", "标准间", 168, BillingMode::byDay, 1},   {"301", "标准间", 168, BillingMode::byDay, 1},
        {"302", "标准间", 158.5, BillingMode::byDay, 1},
    };
    for (const auto& p : picks)
        pick(QString::fromUtf8(p.room), QString::fromUtf8(p.type), p.price, p.mode, p.planned);
    answerYesToCheckInAndSlip();

    ASSERT_EQ(confirm(cashRequest()).outcome, OperationOutcome::Committed);

    EXPECT_TRUE(messages.infos.isEmpty());
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_TRUE(printed[0].slip);
    EXPECT_EQ(printed[0].copies, 2);
    const CheckInSlip& filled = *printed[0].slip;
    expectHotel(filled.hotel);
    EXPECT_EQ(filled.paymentKind, QStringLiteral("【现金】"));
    EXPECT_EQ(filled.stayNumber, QString::number(stayNumber));
    EXPECT_EQ(filled.guestName, QStringLiteral("张三"));
    EXPECT_EQ(filled.deposit, QStringLiteral(" ￥300"));
    EXPECT_EQ(filled.operatorName, QStringLiteral("王丽    "));
    EXPECT_EQ(filled.printTime, QStringLiteral("2024-03-05       09:58:30"));
    ASSERT_EQ(filled.rooms.size(), 9u);
    const QStringList prices{QStringLiteral("￥168元/天"), QStringLiteral("￥60元/6小时"), QStringLiteral("￥60元/2小时"),
                             QStringLiteral("￥150元/小时"), QStringLiteral("￥168元/天")};
    for (int i = 0; i < prices.size(); ++i)
        EXPECT_EQ(filled.rooms[size_t(i)].price, prices[i]) << i;
    EXPECT_EQ(filled.rooms[0].roomNumber, QStringLiteral("201"));
    EXPECT_EQ(filled.rooms[0].roomType, QStringLiteral("标准间"));
    EXPECT_EQ(filled.rooms[0].checkInTime, QStringLiteral("2024-03-05 10:00:00"));

    // Two pages a copy, each copy starting again with the deposit.
    ASSERT_EQ(printers.printed.size(), 4u);
    const PageContent& second = printers.printed[1].pages.at(0);
    EXPECT_NE(second.findText(QStringLiteral(" 见首页   ")), nullptr);
    EXPECT_EQ(second.findText(QStringLiteral(" ￥300")), nullptr);
    EXPECT_NE(second.findText(QStringLiteral("301")), nullptr);
    EXPECT_NE(second.findText(QStringLiteral("￥158.5元/天")), nullptr);
    EXPECT_EQ(second.findText(QStringLiteral("204")), nullptr);
    EXPECT_NE(second.findText(QStringLiteral("西湖宾馆   宾 客 入 住 登 记 单")), nullptr);
    EXPECT_NE(printers.printed[2].pages.at(0).findText(QStringLiteral(" ￥300")), nullptr);
    EXPECT_NE(printers.printed[3].pages.at(0).findText(QStringLiteral("302")), nullptr);
}

TEST_F(CheckInSlipPrintTest, ACashStayOfNineRoomsPrintsTwoPagesACopy)
{
    pickFloorTwo(8);
    pick(QStringLiteral("301"), QStringLiteral("标准间"), 158.5);
    slip.copies.cashCheckInSlip = 2;
    answerYesToCheckInAndSlip();

    ASSERT_EQ(confirm(cashRequest()).outcome, OperationOutcome::Committed);

    const QStringList files = pdfs();
    ASSERT_EQ(files.size(), 4);
    // Only the message naming the files: no print failure.
    EXPECT_EQ(messages.infos, QStringList{savedPdfMessage(files)});
    const QString number = QString::number(stayNumber);
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        const QString first = pdfText(files[copy * 2]);
        const QString second = pdfText(files[copy * 2 + 1]);
        EXPECT_EQ(pdfInfo(files[copy * 2]).pages, 1);
        for (const QString& expected :
             {QStringLiteral("西湖宾馆 宾 客 入 住 登 记 单 【现金】"), QStringLiteral("业务单编号： ") + number,
              QStringLiteral("操作员： 王丽"), QStringLiteral("宾客姓名： 张三 预付费： ￥300"),
              QStringLiteral("201 标准间 ￥168元/天 2024-03-05 10:00:00"),
              QStringLiteral("207 大床房 ￥168元/天 2024-03-05 10:00:00"), QStringLiteral("地址：杭州市湖滨路8号"),
              QStringLiteral("打印时间： 2024-03-05 09:58:30")})
            EXPECT_TRUE(first.contains(expected)) << expected.toStdString() << " not in " << first.toStdString();
        EXPECT_FALSE(first.contains(QStringLiteral("208 "))) << first.toStdString();
        for (const QString& expected :
             {QStringLiteral("业务单编号： ") + number, QStringLiteral("宾客姓名： 张三 预付费： 见首页"),
              QStringLiteral("208 大床房 ￥168元/天"), QStringLiteral("301 标准间 ￥158.5元/天"),
              QStringLiteral("打印时间： 2024-03-05 09:58:30")})
            EXPECT_TRUE(second.contains(expected)) << expected.toStdString() << " not in " << second.toStdString();
        EXPECT_FALSE(second.contains(QStringLiteral("￥300"))) << second.toStdString();
        EXPECT_FALSE(second.contains(QStringLiteral("207 "))) << second.toStdString();
    }
}

TEST_F(CheckInSlipPrintTest, ASignedStayPrintsTheFormWithTheMarksOfEachCopy)
{
    pickFloorTwo(7);
    pick(QStringLiteral("301"), QStringLiteral("标准间"), 168, BillingMode::byHour, 6);
    slip.copies.signedBillSlips = 3;
    CheckInRequest request = cashRequest();
    request.paymentKind = PaymentKind::signedBill;
    request.signingUnit = QStringLiteral("西湖集团");
    answerYesToCheckInAndSlip();

    ASSERT_EQ(confirm(request).outcome, OperationOutcome::Committed);

    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].copies, 3);
    const QStringList files = pdfs();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(messages.infos, QStringList{savedPdfMessage(files)});
    const QStringList marks{QStringLiteral("第 一 联 结 账 联"), QStringLiteral("第 二 联 会 计 联"),
                            QStringLiteral("第 三 联 存 根 联")};
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy);
        ASSERT_EQ(pdfInfo(files[copy]).pages, 2);
        const QString text = pdfText(files[copy], 1);
        for (const QString& expected :
             {QStringLiteral("西湖宾馆 签单宾客入住登记结算单"), QStringLiteral("业务单编号: ") + QString::number(stayNumber),
              QStringLiteral("宾客姓名: 张三"), QStringLiteral("签单单位: 西湖集团"), QStringLiteral("201 ￥168元/天"),
              QStringLiteral("207 ￥168元/天"), QStringLiteral("入住接待时间: 2024-03-05 10:00:00"),
              QStringLiteral("入住接待操作员: 王丽")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
        // The stationery's seven lines: the eighth room continues on a further page of the form.
        EXPECT_FALSE(text.contains(QStringLiteral("301"))) << text.toStdString();
        EXPECT_EQ(partMarks(text), marks[copy]) << text.toStdString();
        const QString further = pdfText(files[copy], 2);
        for (const QString& expected : {QStringLiteral("西湖宾馆 签单宾客入住登记结算单"), QStringLiteral("签单单位: 西湖集团"),
                                        QStringLiteral("301"), QStringLiteral("续页")})
            EXPECT_TRUE(further.contains(expected)) << expected.toStdString() << " not in " << further.toStdString();
        EXPECT_FALSE(further.contains(QStringLiteral("207"))) << further.toStdString();
        EXPECT_EQ(partMarks(further).remove(QStringLiteral(" 续页")), marks[copy]) << further.toStdString();
    }
}

TEST_F(CheckInSlipPrintTest, NoCopiesPrintNothingAndAFailedPrintLeavesTheStay)
{
    struct Case {
        const char* name;
        QString kind;
        int cashCopies;
        int signedCopies;
        QString printerError;  // the default printer fails with it; empty: no printer
        QStringList infos;
    };
    const Case cases[] = {
        {"NoCashCopies", PaymentKind::cash, 0, 3, QString(), {}},
        {"NoSignedCopies", PaymentKind::signedBill, 3, 0, QString(), {}},
        {"PrinterFails", PaymentKind::cash, 1, 1, QStringLiteral("no paper"), {kSlipPrintFailureText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kflsk\""));
        pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
        slip.copies.cashCheckInSlip = c.cashCopies;
        slip.copies.signedBillSlips = c.signedCopies;
        printers.available = !c.printerError.isEmpty();
        printers.failWith = c.printerError;
        printed.clear();
        messages.infos.clear();
        answerYesToCheckInAndSlip();
        CheckInRequest request = cashRequest();
        request.stayNumber = reserveStayNumber(hotel.main()).value;
        request.paymentKind = c.kind;
        request.signingUnit = QStringLiteral("西湖集团");

        EXPECT_EQ(confirm(request).outcome, OperationOutcome::Committed);
        EXPECT_EQ(printed.size(), 1u);
        EXPECT_TRUE(pdfs().isEmpty());
        EXPECT_TRUE(printers.printed.empty());
        EXPECT_EQ(messages.infos, c.infos);
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"zzkrk\" WHERE \"业务单编号\" = ?"),
                               {request.stayNumber})
                      .toInt(),
                  1);
    }
}
