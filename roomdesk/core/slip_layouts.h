#pragma once
// The nine printed layouts of the front desk: slips, bills, overprints onto the three-part
// form, the interim bill and the consumption lists. A printer fills a fresh struct of the
// layout and hands it to SlipPrintReport; nothing of one print survives into the next.
//
// Fields are the texts that the printer writes into the layout's places. A field left empty
// prints nothing; a std::optional field left unset prints the layout's own design text.
// The layouts themselves compose the titles (hotel name + the slip's title), "电话：" + phone
// and "地址：" + address, page the rooms by seven, and take the lists' document number from
// their first row.

#include "platform/page_model.h"
#include "roomdesk/core/hotel_header.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// Rows per slip page; the three-part form and its overprints show no more than this.
inline constexpr int kSlipRoomsPerPage = 7;

// Guest check-in slip: the rooms paged by seven, the header on every page.
struct CheckInSlipRoom {
    QString roomNumber;
    QString roomType;
    QString price;  // with its unit: "￥180元/天"
    QString checkInTime;
};

struct CheckInSlip {
    HotelHeader hotel;
    QString paymentKind;  // "【现金】", "【储值卡  0001】"
    QString stayNumber;
    QString operatorName;
    QString guestName;
    QString deposit;  // first page; every further page reads " 见首页   "
    QString printTime;
    std::vector<CheckInSlipRoom> rooms;
};

// Three-part check-in and settlement form of a signed (签单) stay; the settlement columns stay
// blank for SignedFormSettlement to print into later. The form has seven room lines: later
// rooms continue on further pages of the form (its header, part marks and "续页"), so that
// every room the total counts is printed.
struct SignedFormRoom {
    QString roomNumber;
    QString price;
};

struct SignedForm {
    HotelHeader hotel;
    QString stayNumber;
    QString guestName;
    QString signingUnit;
    QString checkInTime;
    QString checkInOperator;
    std::vector<SignedFormRoom> rooms;  // seven to a page
    // The part marks down the right margin ("第一联结账联"); SlipPrintReport sets them per copy.
    std::optional<std::array<QString, 3>> partMarks;  // design: "一", "存", "根"
};

// The mark of a further page of the signed form.
inline const QString kSignedFormContinued = QStringLiteral("续页");

// 一结账 for copy 1, 二会计 for copy 2, 三存根 for copy 3 and every later one.
std::array<QString, 3> signedFormPartMarks(int copy);

// Rooms added to a signed stay, printed onto the form printed at check-in: only the lines set.
struct SignedFormAddedRooms {
    std::array<std::optional<SignedFormRoom>, kSlipRoomsPerPage> lines;
};

// Check-out bill: the rooms paged by seven, the header and totals on every page.
struct BillRoom {
    QString roomNumber;
    QString price;  // with its unit
    QString time;   // with its unit
    QString roomFee;
    QString goods;
    QString services;
    QString phone;
    QString damages;
    QString subtotal;
};

struct CheckOutBill {
    HotelHeader hotel;
    QString paymentKind;
    QString stayNumber;
    QString operatorName;
    QString guestName;
    QString settlementTime;
    QString prepaid;
    std::optional<QString> balanceWord;  // "补款：" or "退款："; design: "退 款："
    QString balanceAmount;
    QString totalDue;
    std::optional<QString> printTime;  // design: "打印时间:  "
    std::vector<BillRoom> rooms;
};

// Settlement of a signed stay, printed onto its three-part form: the first seven rooms, then the
// later ones on further pages of the form, which print its header and those rooms' lines too.
struct SettlementRoom {
    QString time;
    QString roomFee;
    QString goods;
    QString services;
    QString phone;
    QString damages;
    QString subtotal;
};

struct SignedFormSettlement {
    std::vector<SettlementRoom> rooms;  // every room, in the order of form.rooms
    SignedForm form;  // header, part marks and the rooms' numbers and prices of the further pages
    QString totalAmount;     // after "合计金额"
    QString receivedAmount;  // after "实收金额"
    QString dueAmount;       // after "应收金额"
    QString settlementTime;
    QString settlementOperator;
};

// Interim bill: one band per line of the interim computation.
struct InterimBillRow {
    qint64 stayNumber = 0;
    QString roomNumber;
    QString checkInTime;
    double roomFee = 0;
    double phone = 0;
    double goods = 0;
    double damages = 0;
    double subtotal = 0;
};

struct InterimBill {
    HotelHeader hotel;
    std::vector<InterimBillRow> rows;
    std::optional<QString> total;  // printed with "  元" after it; design: "元"
    std::optional<QString> printTime;  // design: "现在"
    QSizeF pageSize{209.81, 45.24};  // millimetres; its printer may size the page to the rows

    // total: the computed total, or nullopt before any computation (a blank total).
    void setSummary(std::optional<double> computedTotal, const QDateTime& systemNow);
};

// Goods and service lists of a stay: one band per ledger row.
struct ConsumptionRow {
    qint64 stayNumber = 0;
    QString name;
    QString roomNumber;
    double quantity = 0;
    double amount = 0;
};

struct ConsumptionList {
    HotelHeader hotel;
    std::vector<ConsumptionRow> rows;
    std::optional<QString> total;      // design: "0"
    std::optional<QString> printTime;  // design: "现在"

    // The total of the rows' amounts and the print time, as every list prints them.
    void setSummary(const QDateTime& systemNow);
};
struct GoodsList : ConsumptionList {};
struct ServiceList : ConsumptionList {};

// Phone-call list: the end time prints under the heading "开始时间".
struct PhoneListRow {
    qint64 stayNumber = 0;
    QString extension;
    QString endTime;
    std::optional<double> duration;  // seconds; none prints an empty cell (a time unreadable)
    double charge = 0;
};

struct PhoneList {
    HotelHeader hotel;
    std::vector<PhoneListRow> rows;
    std::optional<QString> total;      // design: "0"
    std::optional<QString> printTime;  // design: "现在"

    void setSummary(const QDateTime& systemNow);
};

// The print jobs of one copy, in print order: one job per page for the check-in slip and the
// bill (each page is its own print or preview), one job for every other layout.
std::vector<PrintJob> slipJobs(const CheckInSlip& slip);
std::vector<PrintJob> slipJobs(const SignedForm& form);
std::vector<PrintJob> slipJobs(const SignedFormAddedRooms& overprint);
std::vector<PrintJob> slipJobs(const CheckOutBill& bill);
std::vector<PrintJob> slipJobs(const SignedFormSettlement& overprint);
std::vector<PrintJob> slipJobs(const InterimBill& bill);
std::vector<PrintJob> slipJobs(const GoodsList& list);
std::vector<PrintJob> slipJobs(const ServiceList& list);
std::vector<PrintJob> slipJobs(const PhoneList& list);
