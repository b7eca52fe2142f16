#pragma once
// "在住房间计时计费标准变更": ChangeBillingStandard gives one occupied room another billing mode,
// opening price and (for package-priced hourly types) package hours, from its check-in time on:
// its stay room and check-in record, its board pictures and a bgjl row, in one transaction.
// The rules of the window's boxes are here too, as data. Every text is shown here; the
// outcomes are those of stay_terms_change.h (a committed change leaves the recount and the
// refresh to the window).

#include "roomdesk/core/stay_fee_rule.h"
#include "roomdesk/inhouse/stay_terms_change.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace BillingStandardText {
inline const QString windowTitle = QStringLiteral("在住房间计时计费标准变更");
inline const QString packageLabel = QStringLiteral("钟点房计费标准时段：                 ");
// The next fee pass would switch such a room straight back to the day price.
inline const QString pastHourlyCeiling =
    QStringLiteral("已超过钟点房最高计时时数，不能转为计时计费！\n\r\n\r");
inline const QString succeeded = QStringLiteral(
    "计时计费数据变更成功！请执行【入住单补打印】功能补打印入住单据给客人并收回原入住单据  ！ \n\r\n\r");
inline const QString failed =
    QStringLiteral("数据有错，变更失败，请检查所录入的数据是否有误并重新进行变更！\n\r\n\r");
QString question(const QString& room, const QString& newDescription);
}  // namespace BillingStandardText

// One occupied room as the window shows it: its stay room (the first krrzk row of the room)
// and its type.
struct BillingRoom {
    QString room;
    bool inStay = false;  // a krrzk row was found; the fields below are empty otherwise
    qint64 stayNumber = 0;
    QString checkInTime;
    double plannedStay = 0;  // 预住时间
    QString billingMode;
    double openingPrice = 0;
    QString roomType;
    std::optional<StayFeeRoomType> type;  // none without a fjlx row
};
Result<BillingRoom> readBillingRoom(const QSqlDatabase& main, const QString& room);

// The type's packages 计时1, 计时3, 计时5 at 收费1, 收费3, 收费5; none without a type.
struct BillingPackage {
    double hours = 0;
    double charge = 0;
    QString text;  // hours + "小时房"
};
std::vector<BillingPackage> billingPackages(const BillingRoom& room);

// What the mode, price and package boxes show.
struct BillingBoxes {
    QString mode;
    double price = 0;
    bool packagesShown = false;  // rule 2 and "小时"
    int package = -1;            // the selected package; -1 while hidden
};
// At the window's showing: the room's mode and price, the first package at 收费1.
BillingBoxes billingBoxesOnShow(const BillingRoom& room);
// A room picked: the package of its 预住时间 (else the first), the price its 开房价.
BillingBoxes billingBoxesOnPick(const BillingRoom& room);
// A mode chosen.
BillingBoxes billingBoxesOnMode(const BillingRoom& room, const QString& mode);
// A package chosen (only while the packages are shown): its charge.
BillingBoxes billingBoxesOnPackage(const BillingRoom& room, const BillingBoxes& boxes, int package);

// "180 元/天", "25 元/小时", "90 元/6小时" (the room as it is billed now).
QString currentBillingDescription(const BillingRoom& room);
// The same for the boxes: the package's own text for a package ("90 元/6小时房").
QString newBillingDescription(const BillingRoom& room, const BillingBoxes& boxes);

// ChangeBillingStandard, with the boxes as chosen. deskNow (the desk clock's text) is the
// fee rules' now, for the hourly ceiling.
ChangeResult changeBillingStandard(const QSqlDatabase& main, const QString& room, const BillingBoxes& boxes,
                                   const QString& deskNow, const ChangeContext& context);
