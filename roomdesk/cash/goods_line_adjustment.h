#pragma once
// The goods lines of a settled room corrected after the fact: lines added from the goods list
// and existing lines removed are staged in memory for the current room only, then committed in
// one transaction that moves the goods' stock counters, changes the room's goods charge and
// 应收款 by the difference, logs it (商品费) and settles it as a fee adjustment does. Nothing is
// written while staging; a close or a change of room forgets what was staged.

#include "roomdesk/cash/data_adjustment.h"
#include "roomdesk/inhouse/fee_addition.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace GoodsLineText {
inline const QString noGoods = QStringLiteral("商品库中无房间商品！    \n\r\n\r");
inline const QString roomSwitch =
    QStringLiteral("当前房间的商品调整尚未提交，请先调整或关闭窗口后再选择其他房间！\n\r\n\r");
}  // namespace GoodsLineText

// A line of the current room as shown: a stored line or a staged addition.
struct ShownGoodsLine {
    std::optional<qint64> rid;  // the stored line (spxfzk); none for a staged addition
    QString goodsName;
    double quantity = 0;
    QString store;
    double price = 0;
    double amount = 0;
    QString consumedAt;
};

class GoodsLineStaging {
public:
    // The settled room of the tfzk row becomes current (none: no room): its lines read, nothing
    // staged, the adjusted total back to its stored goods charge. The driver's text on failure,
    // with no room current.
    QString load(const QSqlDatabase& main, std::optional<qint64> lineKey);

    std::optional<qint64> lineKey() const { return m_lineKey; }
    qint64 stayNumber() const { return m_stayNumber; }
    bool hasStaged() const { return !m_removals.empty() || !m_additions.empty(); }

    // Stages a line (nothing without a room). The refusal text, not shown (quantity below 1,
    // or a figure beyond the boxes); the total is recomputed either way.
    QString add(const QString& goodsName, const QString& store, double price, int quantity);
    // The shown line at row: a stored line is staged for removal, a staged addition leaves the
    // staging. The total is recomputed, also when there is no such line.
    void remove(int row);

    std::vector<ShownGoodsLine> shownLines() const;
    // The stored charge until the first change, then the sum of the shown lines.
    double adjustedTotal() const;
    QString totalText() const;

    // The stored lines staged for removal, in the lines' order.
    const std::vector<qint64>& removals() const { return m_removals; }
    const std::vector<StagedGoodsLine>& additions() const { return m_additions.lines(); }

private:
    std::optional<qint64> m_lineKey;
    qint64 m_stayNumber = 0;
    QString m_room;
    QString m_checkOut;  // 消费日期 of an added line
    double m_storedCharge = 0;
    bool m_changed = false;
    std::vector<ShownGoodsLine> m_stored;
    std::vector<qint64> m_removals;
    StagedGoods m_additions;
};

// The 签单 written off ("　√") refuses 增加, 删除 and the commit: shown, true when refused.
bool refuseWrittenOffSigned(const QSqlDatabase& main, qint64 stayNumber, MessageService& messages);

// Refusals first (written-off 签单, the remark), then one transaction: removals (the line
// deleted, its quantity given back when the goods row is found), additions (the line with
// 标志 0, the stock taken), the difference on the room, the log row and the settlement. After
// the commit the low-stock warnings in commit order (the removed lines in the lines' order,
// then the additions as staged), then the success with its detail. A failure rolls back and
// shows the goods-fee failure text; the caller closes the window.
AdjustmentResult CommitGoodsLines(const QSqlDatabase& main, const GoodsLineStaging& staging, const QString& remark,
                                  const AdjustmentContext& context);
