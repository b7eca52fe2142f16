#pragma once
// The interim bill: what a stay has cost so far, one line per check-in record (rzjl) of the
// stay in table order, without settling anything. A record with a check-out line (tfzk) is
// copied from it; a record still in house is priced up to now:
//   房费            StayFeeRule on the record's own columns at DeskClock's now, with no switch
//                   to day billing; "no fee" counts 0;
//   商品/服务/赔偿费 the room's pending lines, whatever their stay (pending_totals.h);
//   电话费          the room's calls up to the system now (phone_charges.h);
//   退房时间        the system now; 小计 the sum of the five.
// The lines also replace the house-wide scratch table zdyjlsk, which is written but never read
// back: the print takes the lines of the computation it belongs to (interimBillLayout).

#include "roomdesk/core/hotel_header.h"
#include "roomdesk/core/slip_layouts.h"
#include "schema/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class MessageService;

namespace InterimBillText {
inline const QString windowTitle = QStringLiteral("客人实时账单预结打印");
inline const QString computeFailed = QStringLiteral("预结账单计算失败，数据已恢复！\n\r\n\r");
}  // namespace InterimBillText

// A zdyjlsk line.
struct InterimBillLine {
    qint64 stayNumber = 0;
    QString roomNumber;
    double openingPrice = 0;
    QString checkInTime;
    QString checkOutTime;
    double roomFee = 0;
    double goods = 0;
    double damages = 0;
    double phone = 0;
    double services = 0;
    double subtotal = 0;
};

struct InterimBillComputation {
    qint64 stayNumber = 0;
    std::vector<InterimBillLine> lines;
    double total = 0;  // Σ 小计, never rounded

    // 15 significant digits without float noise, as the window and the page show it.
    QString totalText() const;
};

// Computes the stay's lines and rewrites zdyjlsk with them in one transaction. deskNow
// (DeskClock, standing still while the window is open) prices the rooms; systemNow bounds the
// calls and is the in-house lines' 退房时间. On failure zdyjlsk is rolled back, then
// InterimBillText::computeFailed is shown and the driver's text returned.
Result<InterimBillComputation> computeInterimBill(const QSqlDatabase& main, qint64 stayNumber,
                                                  const QString& deskNow, const QString& systemNow,
                                                  MessageService& messages);

// The printed bill of a computation: its lines, its total and the print time, on a page of
// 210 × (8 × lines + 50) millimetres.
InterimBill interimBillLayout(const InterimBillComputation& computation, const HotelHeader& hotel,
                              const QDateTime& systemNow);
