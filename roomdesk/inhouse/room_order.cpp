/*
 * Writes and deletes the goods and service lines ordered to an occupied room, keeping the stock
 * counters in step for goods. An order passes its checks outside a transaction, then writeOrder
 * reads the stay, voucher and item again inside one, inserts the line and sells the stock. A
 * deletion reads the line, applies the own-lines rule, asks the operator, and only then opens the
 * transaction that removes the line and gives the stock back. Goods and services share each path,
 * with OrderKind choosing tables, columns and texts. Messages are shown only while no transaction
 * is open.
 */
#include "roomdesk/inhouse/room_order.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/own_lines_rule.h"
#include "roomdesk/core/stock_counters.h"
#include "roomdesk/core/voucher.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QDebug>

namespace {

// Stay number and room must both match, so a stay that no longer holds this room finds no row. Of
// several matching rows the one with the lowest rid is taken.
constexpr auto kStayRoom =
    R"(SELECT "业务单编号", "所开房间号", "客人姓名", "开房时间" FROM "krrzk"
       WHERE "业务单编号" = ? AND "所开房间号" = ? ORDER BY "rid" LIMIT 1)";
// The item's name is aliased to "name" here and in the service query, so that both kinds are read
// under one column name.
constexpr auto kGoods =
    R"(SELECT "商品名称" AS "name", "所属部门", "商品类别", "提成金额1", "提成金额2", "提成金额3"
       FROM "kfspk" WHERE "ID" = ?)";
constexpr auto kService =
    R"(SELECT "服务名称" AS "name", "服务类别", "提成金额1", "提成金额2", "提成金额3" FROM "fwxm" WHERE "ID" = ?)";
// Both line queries yield the same column names, which lets readLine fill a Line for either table
// with the same code.
constexpr auto kGoodsLine =
    R"(SELECT "房间号", "消费商品名称" AS "name", "点单员", "编号", "数量", "合计" FROM "splsk" WHERE "rid" = ?)";
constexpr auto kServiceLine =
    R"(SELECT "房间号", "服务消费名称" AS "name", "点单员", "编号", "数量", "合计" FROM "fwlsk" WHERE "rid" = ?)";
constexpr auto kDeleteGoodsLine = R"(DELETE FROM "splsk" WHERE "rid" = ?)";
constexpr auto kDeleteServiceLine = R"(DELETE FROM "fwlsk" WHERE "rid" = ?)";

// The part of the stay that is copied into the order line, taken from the database and not from
// the window's context.
struct StayRoom {
    qint64 stayNumber = 0;
    QString room;
    QString guestName;
    QString checkInTime;
};

struct Item {
    QString name;
    QString store;  // goods: 所属部门
    QString kind;   // goods: 商品类别; services: 服务类别
    std::array<double, 3> commissions{};
};

// What a deletion needs of a stored line: room and name for the question, orderedBy for the
// own-lines rule, and item, quantity and total for the stock.
struct Line {
    QString room;
    QString name;
    QString orderedBy;
    qint64 item = 0;
    qint64 quantity = 0;
    double total = 0;
};

const QString& failedText(OrderKind kind)
{
    return kind == OrderKind::Goods ? RoomOrderText::goodsFailed : RoomOrderText::serviceFailed;
}

// Shows the text and returns it in the result. An empty text opens no box, which is how a
// committed order without a stock warning ends silently.
OrderResult shown(MessageService& messages, OperationOutcome outcome, const QString& text, bool clearVoucher = false)
{
    if (!text.isEmpty())
        messages.info(text);
    return {outcome, text, clearVoucher, QString()};
}

// The only result that sets linesChanged: the line the operator picked is no longer there, so the
// caller's list is out of date.
OrderResult lineGone(MessageService& messages)
{
    OrderResult result = shown(messages, OperationOutcome::Refused, RoomOrderText::lineGone);
    result.linesChanged = true;
    return result;
}

// The step and driver text go to the log, and the driver text also into the result; the box shows
// just the text passed in.
OrderResult failed(MessageService& messages, const QString& text, const StepFailure& failure)
{
    qWarning().noquote() << "room order:" << failure.step << failure.driverText;
    messages.info(text);
    return {OperationOutcome::Failed, text, false, failure.driverText};
}

bool incomplete(const OrderRequest& request)
{
    // Only ticked persons count. A ticked one with a staff number but no name makes the order
    // incomplete, while an unticked one may be half filled in.
    for (const CommissionPerson& person : request.persons)
        if (person.ticked && (person.staffNumber.isEmpty() || person.name.isEmpty()))
            return true;
    return false;
}

// Two kinds of miss stay apart: a result that is not ok means the query failed, and an ok result
// without a value means no item has this ID. Services have no store, so that field stays empty.
Result<std::optional<Item>> readItem(const QSqlDatabase& main, OrderKind kind, qint64 id)
{
    if (kind == OrderKind::Goods)
        return readFirstRow(runSql(main, kGoods, {id}), [](RowReader& row) {
            return Item{row.text("name"), row.text("所属部门"), row.text("商品类别"),
                        {row.number("提成金额1"), row.number("提成金额2"), row.number("提成金额3")}};
        });
    return readFirstRow(runSql(main, kService, {id}), [](RowReader& row) {
        return Item{row.text("name"), QString(), row.text("服务类别"),
                    {row.number("提成金额1"), row.number("提成金额2"), row.number("提成金额3")}};
    });
}

// Builds the column list of one order line. Price and quantity come from the request, name, kind
// and commissions from the item row. The same time text goes into both 退房时间 and 点单时间.
ColumnValues lineColumns(OrderKind kind, const StayRoom& stay, const Item& item, qint64 itemId,
                         const OrderRequest& request, const QString& operatorTag, const QString& now)
{
    ColumnValues row{{QStringLiteral("业务单编号"), stay.stayNumber},
                     {QStringLiteral("房间号"), stay.room},
                     {QStringLiteral("客人姓名"), stay.guestName},
                     {QStringLiteral("开房时间"), stay.checkInTime},
                     {QStringLiteral("退房时间"), now}};
    if (kind == OrderKind::Goods) {
        row.emplace_back(QStringLiteral("消费商品名称"), item.name);
        row.emplace_back(QStringLiteral("所属部门"), item.store);
        row.emplace_back(QStringLiteral("商品类别"), item.kind);
    } else {
        row.emplace_back(QStringLiteral("服务消费名称"), item.name);
        row.emplace_back(QStringLiteral("服务类别"), item.kind);
    }
    row.emplace_back(QStringLiteral("编号"), itemId);
    row.emplace_back(QStringLiteral("单价"), request.price);
    row.emplace_back(QStringLiteral("数量"), request.quantity);
    // The same product is handed to StockCounters::sell, so line and counters agree: 3 at 12.5
    // gives 37.5 in both.
    row.emplace_back(QStringLiteral("合计"), request.quantity * request.price);
    // Empty, never NULL: the readers compare the text.
    row.emplace_back(QStringLiteral("单据编号"), request.voucher.isEmpty() ? QStringLiteral("") : request.voucher);
    // deleteLine later hands this value to OwnLinesRule as the one who ordered the line.
    row.emplace_back(QStringLiteral("点单员"), operatorTag);
    row.emplace_back(QStringLiteral("点单时间"), now);
    // A commission is per unit, and only a ticked person earns one.
    for (int i = 0; i < 3; ++i) {
        const CommissionPerson& person = request.persons[size_t(i)];
        if (!person.ticked)
            continue;
        // The slot number starts at 1: the first person fills 提成1工号, 提成1姓名 and 提成1金额. Slots are
        // not closed up, so if only the third person is ticked, only the 提成3 columns are written.
        // The amount is not multiplied by the quantity.
        const QString prefix = QStringLiteral("提成%1").arg(i + 1);
        row.emplace_back(prefix + QStringLiteral("工号"), person.staffNumber);
        row.emplace_back(prefix + QStringLiteral("姓名"), person.name);
        row.emplace_back(prefix + QStringLiteral("金额"), item.commissions[size_t(i)]);
    }
    return row;
}

// What the transaction of an order ends with.
struct OrderWritten {
    // At most one of failure and refusal is set. lowStock is filled only when neither is, after
    // the commit.
    std::optional<StepFailure> failure;
    QString refusal;  // a stay gone or a voucher taken meanwhile
    QString lowStock;
};

// Does all database work of one order in a single transaction. Each return before the commit
// leaves it uncommitted, so a stock failure does not keep the line already inserted. Shows no
// message itself; order does that from the returned fields.
OrderWritten writeOrder(const QSqlDatabase& main, OrderKind kind, const RoomOrderContext& context,
                        const OrderRequest& request, const QString& operatorTag, const QString& now)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return {StepFailure{"begin", tx.error()}, {}, {}};
    // Read inside the transaction, because the guest may have left or changed rooms since the
    // window was opened.
    const auto stay = readFirstRow(runSql(main, kStayRoom, {context.stayNumber, context.room}), [](RowReader& row) {
        return StayRoom{row.integer("业务单编号"), row.text("所开房间号"), row.text("客人姓名"), row.text("开房时间")};
    });
    if (!stay.ok())
        return {StepFailure{"stay room", stay.error}, {}, {}};
    if (!stay.value)
        return {{}, RoomOrderText::stayGone, {}};
    // Second check of the voucher: another desk may have used it since the check in order. An
    // order without a voucher has nothing to compare and skips it.
    if (!request.voucher.isEmpty()) {
        const VoucherCheckResult voucher = VoucherCheck(main, request.voucher);
        if (!voucher.driverError.isEmpty())
            return {StepFailure{"voucher", voucher.driverError}, {}, {}};
        // A refusal must not be empty, since order takes an empty one for success; hence the
        // fallback text.
        if (!voucher.accepted)
            return {{}, voucher.message.isEmpty() ? VoucherText::used : voucher.message, {}};
    }
    const auto item = readItem(main, kind, *request.itemId);
    if (!item.ok())
        return {StepFailure{"item", item.error}, {}, {}};
    // A missing item counts as a failure, not a refusal: the operator sees the general failure
    // text, and the ID goes to the log.
    if (!item.value)
        return {StepFailure{"item", QStringLiteral("no item of ID %1").arg(*request.itemId)}, {}, {}};

    const QString table = kind == OrderKind::Goods ? QStringLiteral("splsk") : QStringLiteral("fwlsk");
    const ColumnValues line = lineColumns(kind, *stay.value, *item.value, *request.itemId, request, operatorTag, now);
    if (const SqlResult written = insertRow(main, DbFile::Main, table, line); !written.ok())
        return {StepFailure{"line", written.error}, {}, {}};
    QString lowStock;
    if (kind == OrderKind::Goods) {
        // Only goods have stock counters. The returned text is the low stock warning, held back
        // until the commit has succeeded.
        const Result<QString> sale =
            StockCounters::sell(main, *request.itemId, request.quantity, request.quantity * request.price);
        if (!sale.ok())
            return {StepFailure{"stock", sale.error}, {}, {}};
        lowStock = sale.value;
    }
    if (!tx.commit())
        return {StepFailure{"commit", tx.error()}, {}, {}};
    return {{}, {}, lowStock};
}

// Checks from cheap to final, with the first objection ending the order: voucher, commission
// persons, item, quantity, amounts. Only then is the time taken and the transaction opened.
OrderResult order(const QSqlDatabase& main, OrderKind kind, const RoomOrderContext& context,
                  const OrderRequest& request, const OrderServices& services)
{
    MessageService& messages = services.messages;
    // Worked out before the voucher check but reported after it, so when both are wrong the
    // operator hears about the voucher first.
    const bool personsIncomplete = incomplete(request);
    const VoucherCheckResult voucher = VoucherCheck(main, request.voucher);
    if (!voucher.accepted)
        return shown(messages, OperationOutcome::Refused, voucher.message, voucher.clearField);
    if (personsIncomplete)
        return shown(messages, OperationOutcome::Refused,
                     kind == OrderKind::Goods ? RoomOrderText::goodsCommissionIncomplete
                                              : RoomOrderText::serviceCommissionIncomplete);
    // Without a chosen item the order is refused silently: the empty text means no box.
    if (!request.itemId)
        return {OperationOutcome::Refused, QString(), false, QString()};
    // Zero and negative quantities get the message of their kind here, before the general range
    // check below.
    if (request.quantity < 1)
        return shown(messages, OperationOutcome::Refused,
                     kind == OrderKind::Goods ? RoomOrderText::goodsQuantity : RoomOrderText::serviceQuantity);
    // The product is checked as well as the price, since a price within range can leave it once
    // multiplied by the quantity.
    if (!validQuantity(request.quantity) || !validAmounts({request.price, request.quantity * request.price}))
        return shown(messages, OperationOutcome::Refused, databaseFailureText(AmountText::invalid));

    // Formatted once and passed down, so all times written for this order are identical.
    const QString now = DateTimeText::format(services.systemClock.now());
    const OrderWritten written = writeOrder(main, kind, context, request, services.operatorTag, now);
    if (written.failure)
        return failed(messages, failedText(kind), *written.failure);
    // Any refusal but a stay gone concerns the voucher, so clearVoucher is true for those and the
    // voucher field is kept when the stay is gone.
    if (!written.refusal.isEmpty())
        return shown(messages, OperationOutcome::Refused, written.refusal, written.refusal != RoomOrderText::stayGone);
    // Told after the commit: no box while the transaction is open.
    return shown(messages, OperationOutcome::Committed, written.lowStock);
}

// Used twice in a deletion: first for the rule and the question, then inside the transaction for
// the figures given back.
Result<std::optional<Line>> readLine(const QSqlDatabase& main, OrderKind kind, qint64 key)
{
    return readFirstRow(runSql(main, kind == OrderKind::Goods ? kGoodsLine : kServiceLine, {key}), [](RowReader& row) {
        return Line{row.text("房间号"), row.text("name"), row.text("点单员"), row.integer("编号"), row.integer("数量"),
                    row.number("合计")};
    });
}

// The line goes first: when another desk deleted or settled it, nothing is given back twice.
std::optional<StepFailure> removeLine(const QSqlDatabase& main, OrderKind kind, qint64 key, bool& gone)
{
    // Together with the return value this tells three endings apart: a failure, a line gone (no
    // failure, gone true) and a committed removal (no failure, gone false).
    gone = false;
    TransactionGuard tx(main);
    if (!tx.begun())
        return StepFailure{"begin", tx.error()};
    // Read before the delete, because item, quantity and total cannot be read afterwards and the
    // stock needs them.
    const Result<std::optional<Line>> line = readLine(main, kind, key);
    if (!line.ok())
        return StepFailure{"line", line.error};
    SqlResult deleted = runSql(main, kind == OrderKind::Goods ? kDeleteGoodsLine : kDeleteServiceLine, {key});
    if (!deleted.ok())
        return StepFailure{"delete", deleted.error};
    // Exactly one deleted row proves that this call removed the line. Otherwise the function
    // leaves without touching the stock and without a commit.
    if (!line.value || deleted.query.numRowsAffected() != 1) {
        gone = true;
        return std::nullopt;
    }
    if (kind == OrderKind::Goods) {
        // Gives back the stored quantity and total, not a new calculation: a line of 3 with total
        // 37.5 returns 3 and 37.5, whatever the item costs now.
        const auto back = StockCounters::giveBack(main, line.value->item, line.value->quantity, line.value->total);
        if (!back.ok())
            return StepFailure{"stock", back.error};
    }
    if (!tx.commit())
        return StepFailure{"commit", tx.error()};
    return std::nullopt;
}

}  // namespace

// For goods in room 301 the question begins "确定删除 301 房间 ", followed by the line's name and the
// wording for the kind.
QString RoomOrderText::deleteQuestion(OrderKind kind, const QString& room, const QString& lineName)
{
    const QString what =
        kind == OrderKind::Goods ? QStringLiteral("  商品消费点单？       ") : QStringLiteral("  服务消费点单？       ");
    return QStringLiteral("确定删除 ") + room + QStringLiteral(" 房间 ") + lineName + what + QStringLiteral("\n\r\n\r");
}

OrderResult orderGoods(const QSqlDatabase& main, const RoomOrderContext& context, const OrderRequest& request,
                       const OrderServices& services)
{
    return order(main, OrderKind::Goods, context, request, services);
}

OrderResult orderService(const QSqlDatabase& main, const RoomOrderContext& context, const OrderRequest& request,
                         const OrderServices& services)
{
    return order(main, OrderKind::Services, context, request, services);
}

OrderResult deleteLine(const QSqlDatabase& main, OrderKind kind, const DeleteRequest& request,
                       MessageService& messages)
{
    // No line picked is answered before any database access; the key is dereferenced below and
    // must be present.
    if (!request.lineKey)
        return shown(messages, OperationOutcome::Refused, RoomOrderText::nothingToDelete);
    const Result<std::optional<Line>> line = readLine(main, kind, *request.lineKey);
    if (!line.ok())
        return failed(messages, databaseFailureText(line.error), StepFailure{"line", line.error});
    if (!line.value)
        return lineGone(messages);
    // Decided from the stored 点单员 and before the question, so nobody is asked to confirm a
    // deletion that would then be refused.
    const OwnLinesDecision own = OwnLinesRule(main, request.userName, request.operatorTag, line.value->orderedBy);
    if (!own.allowed)
        return shown(messages, OperationOutcome::Refused, own.refusal);
    // Asked with no transaction open, as the answer can take any time. The line may change
    // meanwhile, which is why removeLine reads it again. Any answer but Yes declines and changes
    // nothing.
    if (messages.question(RoomOrderText::deleteQuestion(kind, line.value->room, line.value->name)) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), false, QString()};

    bool gone = false;
    if (const std::optional<StepFailure> failure = removeLine(main, kind, *request.lineKey, gone))
        return failed(messages, RoomOrderText::deleteFailed, *failure);
    // The line was there for the question but not for the delete; this ends like a line missing
    // from the start.
    if (gone)
        return lineGone(messages);
    // A successful deletion shows no message.
    return {OperationOutcome::Committed, QString(), false, QString()};
}
