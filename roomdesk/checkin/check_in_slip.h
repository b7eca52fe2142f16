#pragma once
// The guest's check-in slip: the stay as it now is, filled into the printing layer's layouts.
// Every payment kind but 签单 prints the check-in slip, 签单 the three-part signed form; the
// layouts page the rooms and SlipPrintReport prints the copies. The filler reads the stay
// afresh, so adding rooms, topping up and reprinting fill the same layouts.

#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/slip_layouts.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class SlipPrintReport;

// The desk's process-wide values the slip carries.
struct CheckInSlipContext {
    HotelHeader hotel;
    PrintCopies copies;
    // The desk clock's captions, frozen while the window is open.
    QString deskDate;
    QString deskTime;
};

// What one "print the slip" prints: one of the two layouts, with its copy count.
struct CheckInSlipPrintout {
    std::optional<CheckInSlip> slip;        // every payment kind but 签单
    std::optional<SignedForm> signedForm;   // 签单
    std::optional<SignedFormAddedRooms> addedRooms;  // rooms added to a 签单 stay
    int copies = 0;  // 现金入住单份数 for the slip, 签单票据打印份数 for the form
    bool empty() const { return !slip && !signedForm && !addedRooms; }
};

// Prints or previews the printout. Returns the failure text for the log, empty on success;
// the operator is shown kSlipPrintFailureText.
using CheckInSlipPrinter = std::function<QString(const CheckInSlipPrintout&)>;

// The real printer: the printout through SlipPrintReport. Copies below 1 print nothing.
QString printCheckInSlip(SlipPrintReport& report, const CheckInSlipPrintout& printout);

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

// The stay's layout for its payment kind; empty for a kind the desk does not know. The unit
// memory, when given, is the unit the first room may keep and is left at the last room's
// unit, so that copies filled one after another carry it; without it every fill starts empty.
CheckInSlipPrintout fillCheckInSlip(const SlipStay& stay, const CheckInSlipContext& context,
                                    const QString& operatorTag, QString* unitMemory = nullptr);

// A room added to a stay and the line of the signed form it belongs on (rzjl.打印位置).
struct AddedRoomLine {
    QString roomNumber;
    int printPlace = 0;
};
// The signed stay's overprint, 签单票据打印份数 copies: each added room on the line of its
// 打印位置 when that is 7 or less, with the price text of the stay's room row. Empty for
// another payment kind.
CheckInSlipPrintout fillAddedRoomsOverprint(const SlipStay& stay, const std::vector<AddedRoomLine>& added,
                                            const CheckInSlipContext& context);

// The stay row and its room rows in table order, with their room types; the driver's text, or
// the missing stay row.
Result<SlipStay> readSlipStay(const QSqlDatabase& main, qint64 stayNumber);

// Each room's type (fjlx, by 房型 = 房间类型; none when the type has no row), read once per
// type; the driver's text, empty on success.
QString readSlipRoomTypes(const QSqlDatabase& main, std::vector<SlipStayRoom>& rooms);
