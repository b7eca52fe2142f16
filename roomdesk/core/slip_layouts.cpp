/*
 * Turns filled slip and list structures into print jobs by placing texts and rules at fixed
 * positions. The slips draw straight onto pages, while the lists and the interim bill fill bands
 * that layOutBands turns into pages. Both ways end in job, which limits the text widths and adds
 * the preview title. For the lists and the interim bill, setSummary has to run before slipJobs, or
 * fallback texts print in place of the total and the print time. The check-in slip and the
 * check-out bill give one job per page; the other slips keep their pages in one job.
 */
#include "roomdesk/core/slip_layouts.h"

#include "platform/banded_report.h"
#include "platform/page_renderer.h"
#include "platform/text_format.h"
#include "schema/date_time_text.h"

#include <algorithm>
#include <map>

namespace {

// Font sizes are in points, while positions on the page are in millimetres.
PrintFont arial(double points, bool bold = false)
{
    return {QStringLiteral("Arial"), points, bold};
}

// Titles, and the phone, address and notice lines of the check-in slip and the bill.
PrintFont song(double points, bool bold = false)
{
    return {QStringLiteral("宋体"), points, bold};
}

// The vertical position comes first, as in addText. Both are plain doubles, so a swapped pair
// compiles and merely prints in the wrong place.
struct FixedText {
    double top;
    double left;
    QString text;
    PrintFont font;
};

// Positions count from the origin of the content passed in: the paper's corner for a slip, the
// band's own top for the headings of the interim bill.
void addAll(PageContent& page, const std::vector<FixedText>& items)
{
    for (const FixedText& item : items)
        page.addText(item.top, item.left, item.text, item.font);
}

QString phoneText(const HotelHeader& hotel)
{
    return QStringLiteral("电话：") + hotel.phone;
}

QString addressText(const HotelHeader& hotel)
{
    return QStringLiteral("地址：") + hotel.address;
}

// The five slips stand on the page itself: positions from the paper's corner.
const PageSetup kSlipPage{QSizeF(210.06, 106.06), QMarginsF(2.54, 2.54, 2.54, 2.54)};
// Lists and the interim bill: margins top 1, bottom 1, left 3, right 1.
const QMarginsF kListMargins(3.0, 1.0, 1.0, 1.0);
// Only the goods, service and phone lists use this size. The interim bill brings its own page size
// and shares just the margins.
const QSizeF kListPageSize(210.6, 99.0);

// The preview's title: the slip's own name; the overprints have none and take the caption of
// the window that prints them.
QString slipTitle(const QString& name)
{
    static const std::map<QString, QString> titles = {
        {QStringLiteral("CheckInSlip"), QStringLiteral("宾客入住登记单")},
        {QStringLiteral("SignedForm"), QStringLiteral("签单宾客入住登记结算单")},
        {QStringLiteral("CheckOutBill"), QStringLiteral("宾客退房结账单")},
        {QStringLiteral("InterimBill"), QStringLiteral("退房结账单（预结单）")},
        {QStringLiteral("GoodsList"), QStringLiteral("房间商品消费清单")},
        {QStringLiteral("ServiceList"), QStringLiteral("房间服务消费清单")},
        {QStringLiteral("PhoneList"), QStringLiteral("房间话费清单")},
    };
    // Of the job names used below, SignedFormAddedRooms and SignedFormSettlement have no entry and
    // so get the empty title. A new slip needs an entry here to show a name of its own.
    const auto found = titles.find(name);
    return found == titles.end() ? QString() : found->second;
}

// Each text keeps to its own place: a long name is set smaller or cut short rather than
// printed over the field beside it.
PrintJob job(const QString& name, const PageSetup& page, PreviewZoom zoom, std::vector<PageContent> pages)
{
    // The right limit is the paper width less the right margin: 210.06 - 2.54 = 207.52 mm for the
    // slips and 210.6 - 1.0 = 209.6 mm for the lists. The pages were passed by value, so the
    // change stays in this job.
    for (PageContent& content : pages)
        limitTextWidths(content, page.size.width() - page.margins.right());
    return PrintJob{name, page, zoom, std::move(pages), slipTitle(name)};
}

// ---- Check-in slip ----

const std::vector<FixedText>& checkInSlipFixed()
{
    // The list is built on the first call and then shared by all pages. It may hold only texts
    // that do not depend on the slip.
    static const std::vector<FixedText> items = {
        {21.2, 16.9, QStringLiteral("业务单编号： "), arial(10, true)},
        {21.2, 101.6, QStringLiteral("操作员："), arial(10, true)},
        {27.5, 16.9, QStringLiteral("宾客姓名："), arial(10, true)},
        {27.5, 114.3, QStringLiteral("预付费："), arial(10, true)},
        {33.9, 22.2, QStringLiteral("房间号"), arial(9)},
        {33.9, 65.6, QStringLiteral("房间类型"), arial(9)},
        {33.9, 118.5, QStringLiteral("房价"), arial(9)},
        {33.9, 150.3, QStringLiteral("入住时间"), arial(9)},
        {79.6, 12.7,
         QStringLiteral("尊贵的宾客，感谢您的下榻 ，请您妥善保管此单，退房时凭此单一个月内退回余款。  "), song(9)},
        {84.4, 19.1, QStringLiteral("打印时间："), arial(8)},
        {84.4, 124.9, QStringLiteral("宾客签字："), arial(8)},
    };
    return items;
}

// Tops of the room rows, indexed by the row on the page and not by the room. The steps vary
// between 5.5 and 5.8 mm, so a formula with one fixed step would miss some of the rows.
constexpr double kCheckInRowTops[kSlipRoomsPerPage] = {40.2, 45.8, 51.3, 56.9, 62.4, 68.0, 73.8};

// firstRoom is the index in slip.rooms of the first room on this page, a multiple of
// kSlipRoomsPerPage. The header fields repeat on each page.
PageContent checkInSlipPage(const CheckInSlip& slip, std::size_t firstRoom, bool firstPage)
{
    PageContent page;
    addAll(page, checkInSlipFixed());
    page.addText(8.5, 55.0, slip.hotel.name + QStringLiteral("   宾 客 入 住 登 记 单"), song(18, true));
    page.addText(14.8, 10.6, slip.paymentKind, arial(10, true));
    page.addText(21.2, 42.3, slip.stayNumber, arial(10, true));
    page.addText(21.2, 122.8, slip.operatorName, arial(10, true));
    page.addText(21.2, 160.9, phoneText(slip.hotel), song(9));
    page.addText(27.5, 42.3, slip.guestName, arial(10, true));
    // The deposit amount prints once per stay. Further pages point to the first one in its place,
    // so that added-up pages do not count it twice.
    page.addText(27.5, 135.5, firstPage ? slip.deposit : QStringLiteral(" 见首页   "), arial(10, true));
    page.addText(79.6, 137.6, addressText(slip.hotel), song(9));
    page.addText(84.4, 38.1, slip.printTime, arial(8));

    // Clamping to rooms.size() keeps a short last page inside the vector. With seven rows a page,
    // nine rooms and firstRoom 7, end is min(9, 14) = 9 and two rows print. With no rooms the loop
    // does not run and the header still prints.
    const std::size_t end = std::min(slip.rooms.size(), firstRoom + kSlipRoomsPerPage);
    for (std::size_t i = firstRoom; i < end; ++i) {
        // The row restarts at 0 on each page: room 8 on a page that starts at 7 takes row 1, at
        // 45.8 mm.
        const std::size_t row = i - firstRoom;
        const CheckInSlipRoom& room = slip.rooms[i];
        const double top = kCheckInRowTops[row];
        // The seventh room number sits 0.2 mm above the rest of its row.
        page.addText(row == 6 ? 73.6 : top, 23.3, room.roomNumber, arial(10, true));
        page.addText(top, 65.6, room.roomType, arial(10, true));
        page.addText(top, 113.8, room.price, arial(10, true));
        page.addText(top, 148.2, room.checkInTime, arial(10, true));
    }

    for (double y : {26.3, 32.1, 38.6})
        page.addHorizontalRule(y, 12.7, 197.1);
    // This rule closes the room table: it lies below the last row at 73.8 mm and above the notice
    // line at 79.6 mm.
    page.addHorizontalRule(78.7, 10.6, 201.3, kHeavyPenMm);
    return page;
}

// ---- Three-part form and its overprints ----

constexpr double kSignedRowTops[kSlipRoomsPerPage] = {33.9, 39.4, 45.0, 50.5, 56.1, 61.6, 67.2};

// The headings here and the fields of addSignedFormRoom and addSettlementRoom share one set of
// columns, so moving a heading means moving its field and the vertical rules with it.
const std::vector<FixedText>& signedFormFixed()
{
    static const std::vector<FixedText> items = {
        {14.8, 16.9, QStringLiteral("业务单编号:"), arial(10, true)},
        {14.8, 86.8, QStringLiteral("接待事由:  "), arial(10, true)},
        {21.2, 16.9, QStringLiteral("宾客姓名:"), arial(10, true)},
        {21.2, 65.6, QStringLiteral("签单单位:"), arial(10, true)},
        {21.2, 146.1, QStringLiteral("签单人(签名): "), arial(10, true)},
        {27.5, 18.0, QStringLiteral("房间号"), arial(10, true)},
        {27.5, 40.2, QStringLiteral("  房 价"), arial(10, true)},
        {27.5, 61.4, QStringLiteral("时间"), arial(10, true)},
        {27.5, 76.2, QStringLiteral("房费"), arial(10, true)},
        {27.5, 88.9, QStringLiteral("商品费"), arial(10, true)},
        {27.5, 108.0, QStringLiteral("服务费"), arial(10, true)},
        {27.5, 127.0, QStringLiteral("电话费"), arial(10, true)},
        {27.5, 146.1, QStringLiteral("赔偿费"), arial(10, true)},
        {27.5, 177.8, QStringLiteral("小  计"), arial(10, true)},
        {73.0, 50.8, QStringLiteral("合计金额"), arial(10, true)},
        {73.0, 101.6, QStringLiteral("实收金额"), arial(10, true)},
        {73.0, 150.3, QStringLiteral("应收金额"), arial(10, true)},
        {79.6, 14.8, QStringLiteral("入住接待时间:"), arial(8)},
        {79.6, 99.5, QStringLiteral("入住接待操作员:"), arial(8)},
        {83.9, 14.8, QStringLiteral("结算时间:"), arial(8)},
        {83.9, 99.5, QStringLiteral("结算操作员:"), arial(8)},
        // The part marker down the right margin, one character per line.
        {28.8, 201.1, QStringLiteral("第 "), arial(8)},
        {41.5, 201.1, QStringLiteral("联"), arial(8)},
        {64.8, 201.1, QStringLiteral("联"), arial(8)},
    };
    return items;
}

// The form, the added-rooms overprint and the further settlement pages all print these two fields
// through here, which keeps them on the same spots of the paper. row indexes kSignedRowTops
// unchecked, so it must be below kSlipRoomsPerPage.
void addSignedFormRoom(PageContent& page, std::size_t row, const SignedFormRoom& room)
{
    page.addText(kSignedRowTops[row], 14.8, room.roomNumber, arial(10, true));
    page.addText(kSignedRowTops[row], 38.1, room.price, arial(8, true));
}

// The form itself with its header and part marks, as every page of it prints; a further page
// is marked "续页" on its totals line, whose totals only the first page carries.
PageContent signedFormFrame(const SignedForm& form, bool furtherPage)
{
    PageContent page;
    addAll(page, signedFormFixed());
    // Without marks from the caller the form is the first part. Read down the margin together with
    // the fixed characters, the default gives 第一联 and 存根联: 28.8 第, 35.2 一, 41.5 联, then 52.1 存,
    // 58.5 根, 64.8 联.
    const std::array<QString, 3> marks =
        form.partMarks.value_or(std::array<QString, 3>{QStringLiteral("一"), QStringLiteral("存"), QStringLiteral("根")});
    page.addText(35.2, 201.1, marks[0], arial(8));
    page.addText(52.1, 201.1, marks[1], arial(8));
    page.addText(58.5, 201.1, marks[2], arial(8));

    page.addText(5.0, 59.3, form.hotel.name + QStringLiteral("  签单宾客入住登记结算单"), song(18, true));
    page.addText(14.8, 40.2, form.stayNumber, arial(10, true));
    page.addText(14.8, 160.9, phoneText(form.hotel), arial(8));
    page.addText(21.2, 36.0, form.guestName, arial(10, true));
    page.addText(21.2, 86.8, form.signingUnit, arial(10, true));
    page.addText(79.6, 36.0, form.checkInTime, arial(8));
    page.addText(79.6, 124.9, form.checkInOperator, arial(8));
    if (furtherPage)
        page.addText(73.0, 25.4, kSignedFormContinued, arial(10, true));

    page.addHorizontalRule(20.2, 12.7, 197.1, kHeavyPenMm);
    // The rules at 25.8 and 72.2 mm bound the room table, whose last row starts at 67.2. The
    // totals line at 73.0 lies just below it.
    for (double y : {25.8, 32.0, 72.2})
        page.addHorizontalRule(y, 12.7, 197.1);
    page.addHorizontalRule(78.2, 12.7, 197.1, kHeavyPenMm);
    // Each vertical rule falls between two columns, for example 36.2 between the room number at
    // 14.8 and the price at 38.1. They end at 72.2, so the totals line stays free of them.
    for (double x : {36.2, 57.4, 72.2, 87.0, 104.5, 125.7, 145.0, 169.6})
        page.addVerticalRule(x, 25.7, 72.2);
    return page;
}

// Fills the columns to the right of the price and leaves out room number and price. On the first
// settlement page those two are already on the paper; a further page adds them through
// addSignedFormRoom.
void addSettlementRoom(PageContent& page, std::size_t row, const SettlementRoom& room)
{
    const double top = kSignedRowTops[row];
    page.addText(top, 58.7, room.time, arial(8, true));
    page.addText(top, 74.6, room.roomFee, arial(10, true));
    page.addText(top, 88.9, room.goods, arial(10, true));
    page.addText(top, 108.0, room.services, arial(10, true));
    page.addText(top, 129.1, room.phone, arial(10, true));
    page.addText(top, 150.3, room.damages, arial(10, true));
    page.addText(top, 173.6, room.subtotal, arial(10, true));
}

// ---- Check-out bill ----

const std::vector<FixedText>& billFixed()
{
    static const std::vector<FixedText> items = {
        {19.1, 16.9, QStringLiteral("业务单编号："), arial(10, true)},
        {19.1, 103.7, QStringLiteral("操作员："), arial(10, true)},
        {25.4, 16.9, QStringLiteral("宾客姓名："), arial(10, true)},
        {25.4, 95.2, QStringLiteral("结账时间："), arial(10, true)},
        {31.8, 18.0, QStringLiteral("房间号"), arial(10, true)},
        {31.8, 40.2, QStringLiteral("  房 价"), arial(10, true)},
        {31.8, 61.4, QStringLiteral("时间"), arial(10, true)},
        {31.8, 76.2, QStringLiteral("房费"), arial(10, true)},
        {31.8, 91.0, QStringLiteral("商品费"), arial(10, true)},
        {31.8, 110.1, QStringLiteral("服务费"), arial(10, true)},
        {31.8, 129.1, QStringLiteral("电话费"), arial(10, true)},
        {31.8, 152.4, QStringLiteral("赔偿费"), arial(10, true)},
        {31.8, 177.8, QStringLiteral("小  计"), arial(10, true)},
        {76.2, 23.3, QStringLiteral("预付金额："), arial(10, true)},
        {76.2, 150.3, QStringLiteral("消费金额："), arial(10, true)},
        {82.6, 8.5, QStringLiteral("尊贵的旅客，如果您对此结账单有疑议，请向总台查询消费明细。"), song(9)},
        {82.6, 158.8, QStringLiteral("打印时间:  "), arial(8)},
    };
    return items;
}

// The bill has row tops of its own, as its table starts lower than the signed form's. The last
// step is 5.0 mm, shorter than the others, and leaves the seventh row room above the rule at 75.7.
constexpr double kBillRowTops[kSlipRoomsPerPage] = {38.1, 43.7, 49.2, 54.8, 60.3, 65.9, 70.9};

// The totals do not depend on firstRoom: each page of a long bill repeats the amounts of the whole
// bill, unlike the signed form, where only the first page has them.
PageContent billPage(const CheckOutBill& bill, std::size_t firstRoom)
{
    PageContent page;
    addAll(page, billFixed());
    page.addText(6.3, 57.1, bill.hotel.name + QStringLiteral("    宾 客 退 房 结 账 单"), song(18, true));
    page.addText(12.7, 10.6, bill.paymentKind, arial(10, true));
    page.addText(19.1, 46.6, bill.stayNumber, arial(10, true));
    page.addText(19.1, 122.8, bill.operatorName, arial(10, true));
    page.addText(19.1, 160.9, phoneText(bill.hotel), song(9));
    page.addText(25.4, 40.2, bill.guestName, arial(10, true));
    page.addText(25.4, 120.7, bill.settlementTime, arial(10, true));
    page.addText(76.2, 46.6, bill.prepaid, arial(10, true));
    // The refund wording is the default; a caller with another kind of balance sets balanceWord.
    // The amount beside it prints as given, with no sign or wording derived from it here.
    page.addText(76.2, 86.8, bill.balanceWord.value_or(QStringLiteral("退 款：")), arial(10, true));
    page.addText(76.2, 103.7, bill.balanceAmount, arial(10, true));
    page.addText(76.2, 173.6, bill.totalDue, arial(10, true));
    page.addText(82.6, 101.6, addressText(bill.hotel), song(9));
    page.addText(82.6, 173.6, bill.printTime.value_or(QStringLiteral("打印时间:  ")), arial(8));

    // The last page may be short: with seven rows a page, ten rooms and firstRoom 7, end is 10 and
    // rows 0 to 2 are filled.
    const std::size_t end = std::min(bill.rooms.size(), firstRoom + kSlipRoomsPerPage);
    for (std::size_t i = firstRoom; i < end; ++i) {
        const BillRoom& room = bill.rooms[i];
        const double top = kBillRowTops[i - firstRoom];
        page.addText(top, 14.8, room.roomNumber, arial(10, true));
        page.addText(top, 38.1, room.price, arial(8, true));
        page.addText(top, 58.7, room.time, arial(8, true));
        page.addText(top, 74.6, room.roomFee, arial(10, true));
        page.addText(top, 91.0, room.goods, arial(10, true));
        page.addText(top, 110.1, room.services, arial(10, true));
        page.addText(top, 131.2, room.phone, arial(10, true));
        page.addText(top, 154.5, room.damages, arial(10, true));
        page.addText(top, 173.6, room.subtotal, arial(10, true));
    }

    page.addHorizontalRule(24.2, 8.5, 199.2);
    for (double y : {30.0, 36.2, 75.7})
        page.addHorizontalRule(y, 12.7, 197.1);
    page.addHorizontalRule(81.6, 8.5, 199.2, kHeavyPenMm);
    // The column rules stop at the rule above the totals line, which they would otherwise cross.
    for (double x : {36.2, 57.4, 72.2, 87.0, 106.6, 125.7, 149.2, 169.6})
        page.addVerticalRule(x, 29.9, 75.7);
    return page;
}

// ---- Lists ----

QString firstStayNumber(qint64 stayNumber, bool hasRows)
{
    // A list without rows has no stay to name, so the field stays blank instead of showing the 0
    // the callers pass in that case.
    return hasRows ? QString::number(stayNumber) : QString();
}

enum class ListKind { Goods, Services, Phone };

// What differs between the three lists. headings, headingLefts and fieldLefts run in parallel:
// index i is the same column in each, and also in the rows given to listJob. The values are filled
// by position, so a new member must be added in the same place in each return of listTexts.
struct ListTexts {
    QString jobName;
    QString title;
    double titleLeft;
    double firstRuleTop;
    double firstRuleEnd;
    QStringList headings;
    std::array<double, 4> headingLefts;
    std::array<double, 4> fieldLefts;
    double totalLabelLeft;
    double totalLeft;
    double addressLeft;
    double phoneLeft;
};

ListTexts listTexts(ListKind kind)
{
    switch (kind) {
    case ListKind::Goods:
        return {QStringLiteral("GoodsList"), QStringLiteral("    房间商品消费清单"), 65.6, 6.7, 207.7,
                {QStringLiteral("商品名称"), QStringLiteral("房间号"), QStringLiteral("数量"), QStringLiteral("金额")},
                {16.9, 67.7, 110.1, 163.2}, {19.1, 67.7, 112.2, 163.0}, 160.9, 173.6, 61.4, 135.5};
    // Services use the same positions as goods. Only the job name, the title and the first heading
    // differ, so a layout change to one usually belongs in the other too.
    case ListKind::Services:
        return {QStringLiteral("ServiceList"), QStringLiteral("    房间服务消费清单"), 65.6, 6.7, 207.7,
                {QStringLiteral("服务名称"), QStringLiteral("房间号"), QStringLiteral("数量"), QStringLiteral("金额")},
                {16.9, 67.7, 110.1, 163.2}, {19.1, 67.7, 112.2, 163.0}, 160.9, 173.6, 61.4, 135.5};
    // Phone leaves the switch for the return below it, which also gives the function a value on
    // every path.
    case ListKind::Phone:
        break;
    }
    return {QStringLiteral("PhoneList"), QStringLiteral("    房间话费清单"), 74.1, 7.3, 209.8,
            {QStringLiteral("分机号码"), QStringLiteral("开始时间"), QStringLiteral("时长"), QStringLiteral("金额")},
            {16.9, 76.2, 129.1, 173.8}, {21.2, 80.4, 129.1, 175.7}, 163.0, 179.9, 48.7, 131.2};
}

// The rows arrive as finished text, four fields each in heading order, so this one layout serves
// all three lists and does no number formatting.
PrintJob listJob(ListKind kind, const HotelHeader& hotel, const QString& stayNumber,
                 const std::vector<std::array<QString, 4>>& rows, const std::optional<QString>& total,
                 const std::optional<QString>& printTime)
{
    const ListTexts texts = listTexts(kind);
    BandedReport report;
    report.page = PageSetup{kListPageSize, kListMargins};

    // Positions inside a band are counted from the band, not from the page. That is why each
    // detail row below can use the same 1.1 for its text.
    Band title{20.6, {}};
    title.content.addText(2.1, texts.titleLeft, hotel.name + texts.title, song(12, true));
    title.content.addHorizontalRule(texts.firstRuleTop, 0, texts.firstRuleEnd);
    title.content.addText(8.5, 8.5, QStringLiteral("业务单编号： "), arial(8));
    title.content.addText(8.5, 38.1, stayNumber, arial(10));
    title.content.addHorizontalRule(13.6, 0, 207.7);
    for (int i = 0; i < 4; ++i)
        title.content.addText(14.8, texts.headingLefts[std::size_t(i)], texts.headings[i], arial(10, true));
    report.title = title;

    // One band per row, in the order given. An empty list adds no detail and still prints its
    // title and summary.
    for (const auto& row : rows) {
        Band detail{6.3, {}};
        for (std::size_t i = 0; i < 4; ++i)
            detail.content.addText(1.1, texts.fieldLefts[i], row[i], arial(8));
        report.details.push_back(detail);
    }

    Band summary{14.8, {}};
    summary.content.addHorizontalRule(0.9, 0, 207.7);
    summary.content.addText(2.1, texts.totalLabelLeft, QStringLiteral("合计："), arial(8, true));
    // The 0 here and the 现在 two lines down appear only while the optionals are unset, as they are
    // for a list whose setSummary has not run.
    summary.content.addText(2.1, texts.totalLeft, total.value_or(QStringLiteral("0")), arial(8, true));
    summary.content.addText(6.3, 2.1, QStringLiteral("打印时间："), arial(8));
    summary.content.addText(6.3, 19.1, printTime.value_or(QStringLiteral("现在")), arial(8));
    summary.content.addText(6.9, texts.addressLeft, addressText(hotel), arial(8));
    summary.content.addText(7.4, texts.phoneLeft, phoneText(hotel), arial(8));
    report.summary = summary;

    // The page setup goes to job as well as into the report, because job takes its right limit
    // from it.
    return job(texts.jobName, report.page, PreviewZoom::PageWidth, layOutBands(report));
}

// The field order must match the goods and services headings: name, room, quantity, amount.
std::vector<std::array<QString, 4>> consumptionFields(const ConsumptionList& list)
{
    std::vector<std::array<QString, 4>> rows;
    for (const ConsumptionRow& row : list.rows)
        rows.push_back({row.name, row.roomNumber, numberText(row.quantity), numberText(row.amount)});
    return rows;
}

PrintJob consumptionListJob(ListKind kind, const ConsumptionList& list)
{
    // The first row speaks for the whole list, so the rows are expected to belong to one stay.
    // Calling front() on an empty vector is undefined, hence the test before it.
    const QString stayNumber = firstStayNumber(list.rows.empty() ? 0 : list.rows.front().stayNumber,
                                               !list.rows.empty());
    return listJob(kind, list.hotel, stayNumber, consumptionFields(list), list.total, list.printTime);
}

}  // namespace

std::array<QString, 3> signedFormPartMarks(int copy)
{
    // Numbers other than 1 and 2 all fall through to the third part. Copy 2 prints as 第二联 and 会计联
    // once signedFormFrame has set the marks between its fixed characters.
    if (copy == 1)
        return {QStringLiteral("一"), QStringLiteral("结"), QStringLiteral("账")};
    if (copy == 2)
        return {QStringLiteral("二"), QStringLiteral("会"), QStringLiteral("计")};
    return {QStringLiteral("三"), QStringLiteral("存"), QStringLiteral("根")};
}

// The total comes from the caller and is not summed from the rows, unlike in the two lists below.
void InterimBill::setSummary(std::optional<double> computedTotal, const QDateTime& systemNow)
{
    // Without a computed total the field is set to an empty text and not left unset, so the bill
    // prints an empty amount followed by the unit.
    total = computedTotal ? numberText(*computedTotal) : QString();
    printTime = DateTimeText::format(systemNow);
}

void ConsumptionList::setSummary(const QDateTime& systemNow)
{
    // Adds the amounts as they stand, without multiplying by the quantity: rows of 12.5 and 30
    // make 42.5. With no rows the total is the text of zero. Rows added afterwards are not counted
    // until this runs again.
    double sum = 0;
    for (const ConsumptionRow& row : rows)
        sum += row.amount;
    total = numberText(sum);
    printTime = DateTimeText::format(systemNow);
}

void PhoneList::setSummary(const QDateTime& systemNow)
{
    // Each call counts by its charge, including one whose duration is unset.
    double sum = 0;
    for (const PhoneListRow& row : rows)
        sum += row.charge;
    total = numberText(sum);
    printTime = DateTimeText::format(systemNow);
}

std::vector<PrintJob> slipJobs(const CheckInSlip& slip)
{
    std::vector<PrintJob> jobs;
    std::size_t first = 0;
    // The body runs before the test, so a slip without rooms still gives one page. With seven rows
    // a page, seven rooms stop after the first page because 7 < 7 is false, and eight give a
    // second page starting at index 7.
    do {
        // Each page is a job of its own, so the caller gets as many jobs as pages and must print
        // them all.
        jobs.push_back(job(QStringLiteral("CheckInSlip"), kSlipPage, PreviewZoom::WholePage,
                           {checkInSlipPage(slip, first, first == 0)}));
        first += kSlipRoomsPerPage;
    } while (first < slip.rooms.size());
    return jobs;
}

std::vector<PrintJob> slipJobs(const SignedForm& form)
{
    std::vector<PageContent> pages;
    // The test on 0 lets the first page through even without rooms. With seven rows a page and
    // fifteen rooms, first takes 0, 7 and 14, which makes three pages within one job.
    for (std::size_t first = 0; first == 0 || first < form.rooms.size(); first += kSlipRoomsPerPage) {
        PageContent page = signedFormFrame(form, first > 0);
        const std::size_t end = std::min(form.rooms.size(), first + kSlipRoomsPerPage);
        // i - first turns the room's index into its row on this page: room 9 on the page starting
        // at 7 goes to row 2.
        for (std::size_t i = first; i < end; ++i)
            addSignedFormRoom(page, i - first, form.rooms[i]);
        pages.push_back(page);
    }
    return {job(QStringLiteral("SignedForm"), kSlipPage, PreviewZoom::PageWidth, pages)};
}

std::vector<PrintJob> slipJobs(const SignedFormAddedRooms& overprint)
{
    PageContent page;
    for (std::size_t row = 0; row < overprint.lines.size(); ++row) {
        // The index in lines is the row on the printed form, so an empty entry must be skipped and
        // not closed up. If only lines[3] is set, one room prints at 50.5 mm and the rows above
        // stay untouched.
        if (overprint.lines[row])
            addSignedFormRoom(page, row, *overprint.lines[row]);
    }
    return {job(QStringLiteral("SignedFormAddedRooms"), kSlipPage, PreviewZoom::PageWidth, {page})};
}

std::vector<PrintJob> slipJobs(const CheckOutBill& bill)
{
    std::vector<PrintJob> jobs;
    std::size_t first = 0;
    // Pages as the check-in slip does: at least one page, and a separate job for each.
    do {
        jobs.push_back(job(QStringLiteral("CheckOutBill"), kSlipPage, PreviewZoom::WholePage, {billPage(bill, first)}));
        first += kSlipRoomsPerPage;
    } while (first < bill.rooms.size());
    return jobs;
}

std::vector<PrintJob> slipJobs(const SignedFormSettlement& overprint)
{
    // The first page prints onto the form printed at check-in; a further page is a whole form.
    std::vector<PageContent> pages;
    for (std::size_t first = 0; first == 0 || first < overprint.rooms.size(); first += kSlipRoomsPerPage) {
        // PageContent() starts blank because headings and rules are already on the paper; printing
        // the frame again would double them. A further page starts on empty paper and needs the
        // frame, with its 续页 mark.
        PageContent page = first == 0 ? PageContent() : signedFormFrame(overprint.form, true);
        const std::size_t end = std::min(overprint.rooms.size(), first + kSlipRoomsPerPage);
        for (std::size_t i = first; i < end; ++i) {
            // A further page also needs room number and price, which the first page's paper
            // already has. Room i of the form must be the same room as room i of the settlement.
            // The size test covers a form that lists fewer rooms than the settlement; such a row
            // prints its fees alone.
            if (first > 0 && i < overprint.form.rooms.size())
                addSignedFormRoom(page, i - first, overprint.form.rooms[i]);
            addSettlementRoom(page, i - first, overprint.rooms[i]);
        }
        // The totals cover the whole stay and go on the first page only. Further pages use the
        // same line, at 73.0, for their 续页 mark.
        if (first == 0) {
            page.addText(73.0, 74.1, overprint.totalAmount, arial(10, true));
            page.addText(73.0, 124.9, overprint.receivedAmount, arial(10, true));
            page.addText(73.0, 173.6, overprint.dueAmount, arial(10, true));
        }
        // Time and operator of the settlement go on each page, beside the labels at 83.9 that the
        // form carries.
        page.addText(83.9, 36.0, overprint.settlementTime, arial(8));
        page.addText(83.9, 124.9, overprint.settlementOperator, arial(8));
        pages.push_back(page);
    }
    return {job(QStringLiteral("SignedFormSettlement"), kSlipPage, PreviewZoom::PageWidth, pages)};
}

std::vector<PrintJob> slipJobs(const InterimBill& bill)
{
    BandedReport report;
    // The page size comes from the bill and the margins are those of the lists. The same setup is
    // handed to job at the end for the right limit.
    report.page = PageSetup{bill.pageSize, kListMargins};

    Band title{22.8, {}};
    title.content.addText(2.1, 67.7, bill.hotel.name + QStringLiteral("    退房结账单（预结单）"), song(12, true));
    title.content.addText(8.5, 2.1, QStringLiteral("业务单编号： "), arial(8));
    // As in the lists, the first row gives the stay number, and the emptiness test keeps front()
    // from being called on an empty vector.
    title.content.addText(8.5, 21.2, firstStayNumber(bill.rows.empty() ? 0 : bill.rows.front().stayNumber,
                                                     !bill.rows.empty()),
                          arial(10));
    title.content.addText(8.5, 101.6, phoneText(bill.hotel), arial(8));
    const std::vector<FixedText> headings = {
        {14.8, 6.3, QStringLiteral("房间号"), arial(8)},    {14.8, 33.9, QStringLiteral("入住时间"), arial(8)},
        {14.8, 65.6, QStringLiteral("房费"), arial(8)},     {14.8, 86.8, QStringLiteral("电话费"), arial(8)},
        {14.8, 112.2, QStringLiteral("商品费用"), arial(8)}, {14.8, 141.8, QStringLiteral("损坏赔偿"), arial(8)},
        {14.8, 175.7, QStringLiteral("小  计"), arial(8, true)},
    };
    // The headings go into the title band, so their 14.8 counts from the top of that band.
    addAll(title.content, headings);
    title.content.addHorizontalRule(7.3, 0, 205.6);
    title.content.addHorizontalRule(13.6, 0, 205.6);
    title.content.addHorizontalRule(20.0, 6.3, 192.9);
    report.title = title;

    // The subtotal prints as the row holds it. Nothing is added up here, so the row must arrive
    // complete.
    for (const InterimBillRow& row : bill.rows) {
        Band detail{8.5, {}};
        detail.content.addText(2.1, 6.3, row.roomNumber, arial(10));
        detail.content.addText(2.1, 29.6, row.checkInTime, arial(8));
        detail.content.addText(2.1, 65.6, numberText(row.roomFee), arial(10));
        detail.content.addText(2.1, 86.8, numberText(row.phone), arial(10));
        detail.content.addText(2.1, 112.2, numberText(row.goods), arial(10));
        detail.content.addText(2.1, 143.9, numberText(row.damages), arial(10));
        detail.content.addText(2.1, 175.7, numberText(row.subtotal), arial(10, true));
        report.details.push_back(detail);
    }

    Band summary{8.5, {}};
    summary.content.addText(2.1, 2.1, QStringLiteral("打印时间："), arial(8));
    summary.content.addText(2.1, 16.9, bill.printTime.value_or(QStringLiteral("现在")), arial(8));
    summary.content.addText(2.1, 52.9, addressText(bill.hotel), arial(8));
    summary.content.addText(2.1, 133.3, QStringLiteral("合计金额："), arial(10, true));
    // An unset total leaves the bare unit. A set one is followed by two spaces and the unit, so
    // 128 prints as "128  元".
    summary.content.addText(2.1, 160.9, bill.total ? *bill.total + QStringLiteral("  元") : QStringLiteral("元"),
                            arial(10, true));
    report.summary = summary;

    return {job(QStringLiteral("InterimBill"), report.page, PreviewZoom::PageWidth, layOutBands(report))};
}

std::vector<PrintJob> slipJobs(const GoodsList& list)
{
    // Goods and services share the row type and the summing of ConsumptionList, so the kind passed
    // here is what selects title and headings.
    return {consumptionListJob(ListKind::Goods, list)};
}

std::vector<PrintJob> slipJobs(const ServiceList& list)
{
    return {consumptionListJob(ListKind::Services, list)};
}

std::vector<PrintJob> slipJobs(const PhoneList& list)
{
    std::vector<std::array<QString, 4>> rows;
    // An unset duration leaves its column blank, which keeps it apart from a recorded duration of
    // zero. The charge prints in either case.
    for (const PhoneListRow& row : list.rows)
        rows.push_back({row.extension, row.endTime, row.duration ? numberText(*row.duration) : QString(),
                        numberText(row.charge)});
    const QString stayNumber = firstStayNumber(list.rows.empty() ? 0 : list.rows.front().stayNumber,
                                               !list.rows.empty());
    return {listJob(ListKind::Phone, list.hotel, stayNumber, rows, list.total, list.printTime)};
}
