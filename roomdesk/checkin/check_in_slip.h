#pragma once
// The guest's check-in slip, as plain pages: the cash slip for every payment kind but 签单
// (seven rooms a page, every page of each copy), and the signed form for 签单 (one page a copy,
// at most seven rooms, its part marks per copy). The pages are filled from the stay as it
// now is, so adding rooms, topping up and reprinting fill the same pages.

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

inline constexpr int kSlipRoomsPerPage = 7;

struct SlipRoomLine {
    QString roomNumber;
    QString roomType;
    QString price;        // "￥" + price + unit: "￥168元/天"
    QString checkInTime;  // "yyyy-MM-dd HH:mm:ss"
};

struct CheckInSlipPage {
    QString title;        // hotel name + "   宾 客 入 住 登 记 单"
    QString address;      // "地址：" + address
    QString phone;        // "电话：" + phone
    QString paymentKind;  // "【现金】", "【储值卡  0001】"
    QString stayNumber;
    QString guestName;
    QString deposit;      // " ￥" + D on the first page of a copy, " 见首页   " after
    QString operatorTag;
    QString printTime;    // desk date + seven blanks + desk time
    std::vector<SlipRoomLine> rooms;  // 1 to 7
};

struct SignedSlipRoomLine {
    QString roomNumber;
    QString price;
};

struct SignedSlipPage {
    QString title;  // hotel name + "  签单宾客入住登记结算单"
    QString phone;  // "电话：" + phone
    QString stayNumber;
    QString guestName;
    QString signingUnit;
    QString checkInTime;      // of the stay's last room row
    QString checkInOperator;  // of the same row
    std::array<QString, 3> partMarks;  // 一结账, 二会计, then 三存根
    std::vector<SignedSlipRoomLine> rooms;  // the first seven rooms
};

// Everything one "print the slip" prints, in print order: every page of copy 1, then of copy 2
// and so on. At most one of the two lists is filled.
struct CheckInSlipPrintout {
    std::vector<CheckInSlipPage> cashPages;
    std::vector<SignedSlipPage> signedPages;
    bool empty() const { return cashPages.empty() && signedPages.empty(); }
};

// Prints or previews the pages (the printing layer decides which, page by page). Returns the
// failure text, empty on success.
using CheckInSlipPrinter = std::function<QString(const CheckInSlipPrintout&)>;

// The desk's process-wide values the slip carries.
struct CheckInSlipContext {
    QString hotelName;
    QString hotelAddress;
    QString hotelPhone;
    int cashSlipCopies = 1;    // 现金入住单份数
    int signedSlipCopies = 1;  // 签单票据打印份数
    // The desk clock's captions, frozen while the window is open.
    QString deskDate;
    QString deskTime;
};

// A room type's hourly figures that the unit text needs.
struct SlipRoomType {
    int rule = 0;  // 计费规则
    double hours1 = 0;
    double hours3 = 0;
    double hours5 = 0;
};

struct SlipStayRoom {
    QString roomNumber;
    QString roomType;
    double price = 0;
    QString billingMode;
    double plannedStay = 0;
    QString checkInTime;
    QString checkInOperator;
    std::optional<SlipRoomType> type;  // none when the type has no row
};

struct SlipStay {
    qint64 stayNumber = 0;
    QString guestName;
    QString paymentKind;
    double deposit = 0;
    QString memberCard;
    QString signingUnit;
    std::vector<SlipStayRoom> rooms;  // table order
};

// "元/天" by the day; by the hour "元/" + H + "小时" under rule 2 (H: the first of the type's
// 计时1, 计时3, 计时5 equal to the planned stay, else 计时1) and "元/小时" under rule 1. Any
// other room keeps the previous room's text.
QString slipUnitText(const SlipStayRoom& room, const QString& previous);

// The pages of the stay for its payment kind; no pages for copies below 1.
CheckInSlipPrintout checkInSlipPages(const SlipStay& stay, const CheckInSlipContext& context,
                                     const QString& operatorTag);

struct SlipStayResult {
    SlipStay stay;
    QString error;  // the driver's text, or the missing stay row
    bool ok() const { return error.isEmpty(); }
};
// The stay row and its room rows in table order, with their room types.
SlipStayResult readSlipStay(const QSqlDatabase& main, qint64 stayNumber);
