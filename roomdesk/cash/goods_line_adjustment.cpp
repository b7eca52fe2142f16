/*
 * Staged goods corrections live in memory as two lists, rids to remove and lines to add, laid over
 * the stored lines read by load. The grid's lines and the total are recomputed from these on each
 * call, so nothing derived has to be kept in step. The commit passes FeeAdjustment a callback that
 * replays removals, then additions, on the given connection and reports the resulting change of
 * the goods charge. Database steps return an error text, empty on success, and the first error
 * ends the sequence. A room must be loaded before anything is staged or committed.
 */
#include "roomdesk/cash/goods_line_adjustment.h"

#include "platform/message_service.h"
#include "platform/text_format.h"
#include "roomdesk/core/stock_counters.h"
#include "schema/amounts.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

#include <algorithm>

namespace {

// A NULL charge reads as 0, so totals and differences start from a number.
constexpr auto kRoom =
    R"(SELECT "业务单编号", "房间号", "退房时间", COALESCE("房间消费商品价", 0) AS "charge" FROM "tfzk"
       WHERE "rid" = ?)";
// Both visits of a room moved away and back share these lines.
constexpr auto kRoomLines =
    R"(SELECT "rid", "商品名称", "数量", "所属部门", "消费价格", "消费金额", "消费日期" FROM "spxfzk"
       WHERE "消费房间号" = ? AND "业务单编号" = ? ORDER BY "rid")";
constexpr auto kLine = R"(SELECT "商品名称", "所属部门", "数量", "消费金额" FROM "spxfzk" WHERE "rid" = ?)";
constexpr auto kDeleteLine = R"(DELETE FROM "spxfzk" WHERE "rid" = ?)";
constexpr auto kStoredCharge = R"(SELECT COALESCE("房间消费商品价", 0) AS "charge" FROM "tfzk" WHERE "rid" = ?)";
// A count above 1 means several settled visits share one set of goods lines.
constexpr auto kVisits = R"(SELECT COUNT(*) AS "count" FROM "tfzk" WHERE "业务单编号" = ? AND "房间号" = ?)";

// A removal inside the commit: the line deleted first, then its quantity given back.
QString removeLine(const QSqlDatabase& main, qint64 rid, double& removed, QStringList& warnings)
{
    struct Line {
        QString name;
        QString store;
        double quantity;
        double amount;
    };
    // The line is read before it is deleted, because its name, store, quantity and amount are
    // needed afterwards to find the goods row and return the stock.
    const auto line = readFirstRow(runSql(main, kLine, {rid}), [](RowReader& row) {
        return Line{row.text("商品名称"), row.text("所属部门"), row.number("数量"), row.number("消费金额")};
    });
    // A line that has vanished since staging is an error, not a skip: the adjusted total was
    // worked out with that line's removal in mind.
    if (!line.ok() || !line.value)
        return line.ok() ? QStringLiteral("goods line %1 gone").arg(rid) : line.error;
    if (SqlResult r = runSql(main, kDeleteLine, {rid}); !r.ok())
        return r.error;
    // The amount counts as removed before the goods lookup, so a line whose goods row is missing
    // still lowers the charge.
    removed += line.value->amount;
    const Result<QVariant> id = roomGoodsId(main, line.value->name, line.value->store);
    if (!id.ok())
        return id.error;
    // No matching goods row is not a failure: the line stays deleted and no stock counter moves.
    if (!id.value.isValid())
        return QString();
    const auto back = StockCounters::giveBack(main, id.value.toLongLong(), line.value->quantity, line.value->amount);
    if (!back.ok())
        return back.error;
    if (!back.value.lowStock.isEmpty())
        warnings << back.value.lowStock;
    return QString();
}

}  // namespace

// Resets everything first and fills the members only after both reads succeed, so a failed read or
// a missing row never leaves a half-loaded room or the previous room's staging.
QString GoodsLineStaging::load(const QSqlDatabase& main, std::optional<qint64> lineKey)
{
    *this = GoodsLineStaging();
    if (!lineKey)
        return QString();
    struct Room {
        qint64 stayNumber;
        QString room;
        QString checkOut;
        double charge;
    };
    const auto room = readFirstRow(runSql(main, kRoom, {*lineKey}), [](RowReader& row) {
        return Room{row.integer("业务单编号"), row.text("房间号"), row.text("退房时间"), row.number("charge")};
    });
    if (!room.ok() || !room.value)
        return room.error;
    const auto lines = readRows(runSql(main, kRoomLines, {room.value->room, room.value->stayNumber}),
                                [](RowReader& row) {
                                    return ShownGoodsLine{row.integer("rid"),       row.text("商品名称"),
                                                          row.number("数量"),       row.text("所属部门"),
                                                          row.number("消费价格"),   row.number("消费金额"),
                                                          row.text("消费日期")};
                                });
    if (!lines.ok())
        return lines.error;
    m_lineKey = lineKey;
    m_stayNumber = room.value->stayNumber;
    m_room = room.value->room;
    m_checkOut = room.value->checkOut;
    m_storedCharge = room.value->charge;
    m_stored = lines.value;
    return QString();
}

QString GoodsLineStaging::add(const QString& goodsName, const QString& store, double price, int quantity)
{
    if (!m_lineKey)
        return QString();
    m_changed = true;
    const StagedGoodsLine line{m_stayNumber, m_room, goodsName, store, price, quantity};
    // A quantity below 1 skips these checks and goes on to stage, whose own answer is returned.
    // From 1 up, the quantity, the price and the computed line amount must all be valid before the
    // line is staged.
    if (quantity >= 1 && (!validQuantity(quantity) || !validAmounts({price, line.amount()})))
        return databaseFailureText(AmountText::invalid);
    return m_additions.stage(line);
}

void GoodsLineStaging::remove(int row)
{
    m_changed = true;
    const std::vector<ShownGoodsLine> shown = shownLines();
    if (row < 0 || row >= int(shown.size()))
        return;
    if (shown[row].rid) {
        // Kept in the lines' (rid) order, whatever order they were picked in: the commit gives
        // the stock back, and warns of low stock, line by line as the list shows them.
        const qint64 rid = *shown[row].rid;
        // A line staged for removal is no longer shown, so the same rid can't be picked twice and
        // the list holds no duplicates.
        m_removals.insert(std::lower_bound(m_removals.begin(), m_removals.end(), rid), rid);
        return;
    }
    // Staged additions follow the stored lines in the shown order.
    m_additions.drop(std::size_t(row - (int(m_stored.size()) - int(m_removals.size()))));
}

std::vector<ShownGoodsLine> GoodsLineStaging::shownLines() const
{
    std::vector<ShownGoodsLine> shown;
    for (const ShownGoodsLine& line : m_stored) {
        if (std::find(m_removals.begin(), m_removals.end(), *line.rid) == m_removals.end())
            shown.push_back(line);
    }
    // Additions carry no rid, which is how remove tells them from stored lines. They show the
    // room's check-out time, as the commit books them with it.
    for (const StagedGoodsLine& line : m_additions.lines())
        shown.push_back({std::nullopt, line.goodsName, double(line.quantity), line.store, line.price, line.amount(),
                         m_checkOut});
    return shown;
}

double GoodsLineStaging::adjustedTotal() const
{
    // The stored charge need not equal the sum of the lines. With a charge of 80 and lines summing
    // to 100, the total reads 80 until the first change and is then built from the lines.
    if (!m_changed)
        return m_storedCharge;
    double total = 0;
    for (const ShownGoodsLine& line : shownLines())
        total += line.amount;
    return roundMoney(total);
}

QString GoodsLineStaging::totalText() const
{
    return numberText(adjustedTotal());
}

bool refuseWrittenOffSigned(const QSqlDatabase& main, qint64 stayNumber, MessageService& messages)
{
    const Result<bool> writtenOff = signedBillWrittenOff(main, stayNumber);
    // A failed read counts as refused, since it leaves unknown whether the bill was written off.
    if (!writtenOff.ok()) {
        messages.info(databaseFailureText(writtenOff.error));
        return true;
    }
    if (writtenOff.value)
        messages.info(AdjustmentText::signedDone);
    return writtenOff.value;
}

AdjustmentResult CommitGoodsLines(const QSqlDatabase& main, const GoodsLineStaging& staging, const QString& remark,
                                  const AdjustmentContext& context)
{
    // Fills amount with the signed change of the charge, negative when more is removed than added.
    // The staging must have a current room, because its key is dereferenced here.
    const auto lines = [&](qint64 document, const QString& room, double& amount, QStringList& warnings) -> QString {
        double removed = 0;
        for (qint64 rid : staging.removals()) {
            if (QString e = removeLine(main, rid, removed, warnings); !e.isEmpty())
                return e;
        }
        // Read from the room row at commit time, so added lines are dated with the check-out time
        // now stored.
        const Result<QVariant> consumedAt = queryScalar(main, kRoom, "退房时间", {*staging.lineKey()});
        if (!consumedAt.ok())
            return consumedAt.error;
        if (QString e = bookStagedGoods(main, document, room, consumedAt.value.toString(), staging.additions(),
                                        warnings);
            !e.isEmpty())
            return e;
        const Result<QVariant> visits = queryScalar(main, kVisits, "count", {document, room});
        if (!visits.ok())
            return visits.error;
        if (visits.value.toInt() > 1) {
            // The shown lines are both visits': only what changed belongs to this one.
            double added = 0;
            for (const StagedGoodsLine& line : staging.additions())
                added += line.amount();
            // Summing the shown lines would charge this visit for the other's goods as well.
            // Removing a line of 30 and adding one of 50 gives 20, whatever the remaining lines
            // come to.
            amount = roundMoney(added - removed);
            return QString();
        }
        const Result<QVariant> stored = queryScalar(main, kStoredCharge, "charge", {*staging.lineKey()});
        if (!stored.ok())
            return stored.error;
        // The charge is read again instead of using the one kept at load, so the difference leads
        // from the value now stored to the adjusted total. A stored 100 and an adjusted 120 give
        // 20.
        amount = roundMoney(staging.adjustedTotal() - stored.value.toDouble());
        return QString();
    };
    // The amount is passed as 0 because the callback works out the real one.
    return FeeAdjustment(main, FeeKind::Goods, staging.lineKey(), 0, remark, context, lines);
}
