#pragma once
// "房间费用追加": AddFee adds a charge found after a room was checked out to that room's
// check-out line (tfzk). An open stay (no ywdzk row yet) pays it from its deposit, unless it
// signs; a settled stay's document owes it, and its on-account or unrefunded amount is worked
// out anew. Goods are staged in the window first (StagedGoods) and become goods-ledger lines,
// with their stock counters, only when the addition commits. Every addition is logged in fyzj;
// no cash moves.
//
// Every text is shown here; the outcomes are those of stay_terms_change.h, except that a
// committed addition leaves the window open. Low-stock warnings come after the commit, in line
// order, before the detail text.

#include "roomdesk/inhouse/stay_terms_change.h"
#include "schema/result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace FeeAdditionText {
inline const QString windowTitle = QStringLiteral("房间费用追加");
inline const QString note = QStringLiteral(
    "注： 数据因此功能发生变动后，请手动执行审核功能。审核变动相关的日期，以保证营业统计的准确。");
inline const QString stayNotFound =
    QStringLiteral("在已结算数据库中无此单号，请确认无误后重新输入单号！\n\r\n\r");
inline const QString writtenOffAdjustment =
    QStringLiteral("该笔业务单属签单客户并已核销完成，不能再进行调整！\n\r\n\r");
inline const QString writtenOffAddition =
    QStringLiteral("该笔业务单属签单客户并已核销完成，不能再进行追加！\n\r\n\r");
inline const QString negativeAmount = QStringLiteral("追加金额不能小于0元，请更正后重新追加！\n\r\n\r");
inline const QString failed =
    QStringLiteral("数据有错，追加失败，请检查所进行的操作是否有误并重新选择费用追加！\n\r\n\r");
// The check-out line was removed at another desk since the grid was read.
inline const QString lineGone = QStringLiteral("该退房记录已不存在，请重新查找！\n\r\n\r");
QString question(qint64 stayNumber, const QString& room, const QString& category, double amount);
}  // namespace FeeAdditionText

namespace FeeCategory {
inline const QString roomFee = QStringLiteral("房费");
inline const QString goods = QStringLiteral("商品费");
inline const QString phone = QStringLiteral("电话费");
inline const QString damage = QStringLiteral("赔偿费");
inline const QString service = QStringLiteral("服务费");
extern const QStringList all;  // the category box, in its order
// What a chosen category books as: anything but 房费, 赔偿费, 商品费, 电话费 is 房费 (so 服务费).
QString booked(const QString& category);
}  // namespace FeeCategory

// A goods line staged for the room's check-out line, kept in the window until the addition.
struct StagedGoodsLine {
    qint64 stayNumber = 0;
    QString room;
    QString goodsName;  // the kfspk row is found again by name and store
    QString store;      // 所属部门
    double price = 0;
    int quantity = 1;
    double amount() const;
};

class StagedGoods {
public:
    // The quantity refusal ("商品的数量不能小于1！"), not shown; empty when staged.
    QString stage(const StagedGoodsLine& line);
    std::vector<StagedGoodsLine> linesOf(qint64 stayNumber, const QString& room) const;
    double totalOf(qint64 stayNumber, const QString& room) const;
    // After an addition of goods committed: they are ledger lines now.
    void dropLinesOf(qint64 stayNumber, const QString& room);
    // One line taken back before it was booked: the index-th in staging order.
    void drop(std::size_t index);
    const std::vector<StagedGoodsLine>& lines() const { return m_lines; }
    bool empty() const { return m_lines.empty(); }

private:
    std::vector<StagedGoodsLine> m_lines;
};

// The settled document of the stay is signed and written off ("　√"): nothing more is added.
Result<bool> signedBillWrittenOff(const QSqlDatabase& main, qint64 stayNumber);

// The check-out lines for the window's grid, without ORDER BY (the grid lists them in table
// order, years of them read as it shows them): every line, or a stay's (its number the one
// value). "rid" is the row's key.
QString checkOutLinesSelect(bool ofStay);
// The find: does the stay number have a check-out line?
Result<bool> hasCheckOutLines(const QSqlDatabase& main, qint64 stayNumber);
// The goods list for staging: ID, 商品名称, 所属部门, 价格, 数量, in table order.
SqlResult readStagingGoods(const QSqlDatabase& main);
// The kfspk row of a goods line, found again by name and store exactly; invalid when gone.
Result<QVariant> roomGoodsId(const QSqlDatabase& main, const QString& goodsName, const QString& store);
// Inside the caller's transaction: the staged lines into the goods ledger (标志 0, no 商品类别)
// and onto the goods' counters; goods taken off the list since staging move no stock. The
// low-stock warnings are collected in line order.
QString bookStagedGoods(const QSqlDatabase& main, qint64 stayNumber, const QString& room, const QString& consumedAt,
                        const std::vector<StagedGoodsLine>& staged, QStringList& warnings);

struct FeeAdditionRequest {
    std::optional<qint64> lineKey;  // rid of the current tfzk row; none when the grid is empty
    QString category;
    double amount = 0;  // for 商品费 the staged lines' sum counts instead
    QString remark;
    std::vector<StagedGoodsLine> stagedLines;  // this room's, for 商品费
};

ChangeResult addFee(const QSqlDatabase& main, const FeeAdditionRequest& request, const ChangeContext& context);
