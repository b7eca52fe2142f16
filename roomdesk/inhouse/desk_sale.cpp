/*
 * Carries out a cash sale in two phases around the operator's confirmation. DeskSale() first
 * checks item, voucher, quantity and amounts without a transaction and asks the question; after a
 * Yes, writeSale() opens the transaction, repeats the item and voucher checks and writes the rows.
 * One amount and one time are worked out there and shared by the ledger, commission, voucher and
 * cash-book steps. SaleWritten brings back a technical failure, a refusal or the low-stock text,
 * which DeskSale() turns into messages once the transaction is over.
 */
#include "roomdesk/inhouse/desk_sale.h"

#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/operation_outcome.h"
#include "roomdesk/core/stock_counters.h"
#include "roomdesk/core/voucher.h"
#include "roomdesk/inhouse/desk_sale_items.h"
#include "schema/amounts.h"
#include "schema/date_time_text.h"
#include "schema/rounding.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QDebug>

namespace {

// Fills the ledger's room column, as a desk sale has no room.
const QString kNoRoom = QStringLiteral("无");

// What the transaction of a sale ends with.
struct SaleWritten {
    // Set when a statement or the transaction itself failed. If this and refusal are both empty,
    // the sale is committed.
    std::optional<StepFailure> failure;
    QString refusal;  // a voucher or an item taken away while the question was open
    // True only when the second voucher check refused, so that the window empties that field.
    bool clearVoucher = false;
    // Filled for goods only, and carried out of the transaction so the box can be shown after the
    // commit.
    QString lowStock;
};

// Empty fields are written as "", never NULL: a ticked person with empty fields is written
// with empty texts.
SaleRequest withTypedTexts(SaleRequest request)
{
    // Qt binds a null QString as SQL NULL and an empty one as "", hence the test for isNull(). The
    // voucher is not converted here: ledgerLine() leaves its column out when it is empty.
    auto typed = [](QString& text) {
        if (text.isNull())
            text = QStringLiteral("");
    };
    typed(request.group);
    typed(request.name);
    for (CommissionPerson& person : request.persons) {
        typed(person.staffNumber);
        typed(person.name);
    }
    return request;
}

bool isGoods(OrderKind kind)
{
    return kind == OrderKind::Goods;
}

QString notFound(OrderKind kind, const SaleRequest& request)
{
    return isGoods(kind) ? DeskSaleText::goodsNotFound(request.group, request.name)
                         : DeskSaleText::serviceNotFound(request.group, request.name);
}

// An empty text shows no box but still gives the result.
SaleResult shown(MessageService& messages, SaleOutcome outcome, const QString& text, bool clearVoucher = false)
{
    if (!text.isEmpty())
        messages.info(text);
    return {outcome, text, clearVoucher, QString()};
}

// The operator gets the given text, while step and driver error go to the log.
SaleResult failed(MessageService& messages, const QString& text, const StepFailure& failure)
{
    qWarning().noquote() << "desk sale:" << failure.step << failure.driverText;
    messages.info(text);
    return {SaleOutcome::Failed, text, false, failure.driverText};
}

ColumnValues ledgerLine(OrderKind kind, const SaleRequest& request, const SaleItem& item, double amount,
                        const QString& now)
{
    // The fixed number takes the place of a stay's number and tells the two kinds apart: 888 for
    // goods, 777 for services.
    ColumnValues row{{QStringLiteral("业务单编号"), isGoods(kind) ? DeskSaleNumber::goods : DeskSaleNumber::services},
                     {QStringLiteral("消费房间号"), kNoRoom}};
    // Goods rows name both the department and the item's category; service rows carry the class
    // alone.
    if (isGoods(kind)) {
        row.emplace_back(QStringLiteral("商品名称"), request.name);
        row.emplace_back(QStringLiteral("所属部门"), request.group);
        row.emplace_back(QStringLiteral("商品类别"), item.kind);
    } else {
        row.emplace_back(QStringLiteral("服务名称"), request.name);
        row.emplace_back(QStringLiteral("服务类别"), item.kind);
    }
    // The price is written as it came in the request, while the amount was already rounded by
    // writeSale().
    row.emplace_back(QStringLiteral("消费价格"), request.price);
    row.emplace_back(QStringLiteral("数量"), request.quantity);
    row.emplace_back(QStringLiteral("消费金额"), amount);
    row.emplace_back(QStringLiteral("消费日期"), now);
    // NULL without a voucher, as the ledger's readers of desk sales expect.
    if (!request.voucher.isEmpty())
        row.emplace_back(QStringLiteral("单据编号"), request.voucher);
    return row;
}

ColumnValues commissionLine(OrderKind kind, const SaleRequest& request, const SaleItem& item, int person,
                            double amount, const QString& operatorTag, const QString& now)
{
    // The index must be 0 to 2. It picks both the person and the commission rate, so the two
    // arrays have to stay in the same order. With 3 units and a rate of 2.5 the person earns 7.5.
    const CommissionPerson& who = request.persons[size_t(person)];
    ColumnValues row{
        {QStringLiteral("消费业务单号"), isGoods(kind) ? DeskSaleNumber::goods : DeskSaleNumber::services},
        {isGoods(kind) ? QStringLiteral("商品名称") : QStringLiteral("服务名称"), request.name},
        {QStringLiteral("数量"), request.quantity},
        {QStringLiteral("单价"), request.price},
        {QStringLiteral("金额"), amount},
        {QStringLiteral("提成者工号"), who.staffNumber},
        {QStringLiteral("提成者姓名"), who.name},
        // Person N earns the item's 提成金额N for each unit sold.
        {QStringLiteral("提成金额"), roundMoney(request.quantity * item.commissions[size_t(person)])},
        {QStringLiteral("登记时间"), now},
        {QStringLiteral("操作员"), operatorTag}};
    if (isGoods(kind)) {
        row.emplace_back(QStringLiteral("部门仓库"), request.group);
        row.emplace_back(QStringLiteral("商品类别"), item.kind);
    } else {
        row.emplace_back(QStringLiteral("服务类别"), item.kind);
    }
    return row;
}

// The voucher and the item checked again under the write lock: another desk may have used
// the one or removed the other while the question was open.
SaleWritten recheck(const QSqlDatabase& main, OrderKind kind, const SaleRequest& request,
                    std::optional<SaleItem>& item)
{
    // Without a voucher there is nothing another desk could have used, so only the item is
    // checked.
    if (!request.voucher.isEmpty()) {
        const VoucherCheckResult voucher = VoucherCheck(main, request.voucher);
        if (!voucher.driverError.isEmpty())
            return {StepFailure{"voucher", voucher.driverError}, {}, false, {}};
        // The fallback text matters: writeSale() recognises a refusal by its text, so an empty one
        // would let the sale go on.
        if (!voucher.accepted)
            return {{}, voucher.message.isEmpty() ? VoucherText::used : voucher.message, true, {}};
    }
    // The category, commission rates and stock id that are written come from this second reading,
    // not from the one before the question. The price remains the one in the request.
    const Result<std::optional<SaleItem>> found = saleItemNamed(main, kind, request.group, request.name);
    if (!found.ok())
        return {StepFailure{"item", found.error}, {}, false, {}};
    if (!found.value)
        return {{}, notFound(kind, request), false, {}};
    // Set only when all checks passed; writeSale() dereferences it without another test.
    item = found.value;
    return {};
}

// Returns early at the first step that fails, before commit(), so a sale is never stored with some
// of its rows missing.
SaleWritten writeSale(const QSqlDatabase& main, OrderKind kind, const SaleRequest& request, const QString& operatorTag,
                      const QDateTime& systemNow)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return {StepFailure{"begin", tx.error()}, {}, false, {}};
    std::optional<SaleItem> item;
    // The recheck comes before the first insert, and its refusal is handed on as it is, including
    // the wish to clear the voucher.
    if (SaleWritten refused = recheck(main, kind, request, item); refused.failure || !refused.refusal.isEmpty())
        return refused;

    const QString now = DateTimeText::format(systemNow);
    // Worked out once so that the ledger, commission rows, voucher use, cash book and stock
    // counters agree: 3 units at 12.5 give 37.5.
    const double amount = roundMoney(request.quantity * request.price);
    const QString ledger = isGoods(kind) ? QStringLiteral("spxfzk") : QStringLiteral("fwzk");
    if (const SqlResult r = insertRow(main, DbFile::Main, ledger, ledgerLine(kind, request, *item, amount, now));
        !r.ok())
        return {StepFailure{"ledger line", r.error}, {}, false, {}};
    const QString commissions = isGoods(kind) ? QStringLiteral("sptc") : QStringLiteral("fwtc");
    // An unticked person is skipped without ending the loop. With the first and third ticked, two
    // rows are written, using rates 1 and 3.
    for (int person = 0; person < 3; ++person) {
        if (!request.persons[size_t(person)].ticked)
            continue;
        const ColumnValues row = commissionLine(kind, request, *item, person, amount, operatorTag, now);
        if (const SqlResult r = insertRow(main, DbFile::Main, commissions, row); !r.ok())
            return {StepFailure{"commission", r.error}, {}, false, {}};
    }
    // The price, quantity and amount recorded for the voucher are those of the ledger line.
    const VoucherUseLine used{request.voucher, request.price, request.quantity, amount,
                              isGoods(kind) ? QStringLiteral("商品零售") : QStringLiteral("服务零售"), 0};
    if (const Result<bool> r = VoucherUse(main, used, operatorTag, now); !r.ok())
        return {StepFailure{"voucher use", r.error}, {}, false, {}};
    // Goods and services are booked under separate cash categories.
    const QString category = isGoods(kind) ? CashCategory::goodsRetail : CashCategory::serviceCash;
    if (const Result<AppendedCash> r = appendCashEntry(main, category, amount, operatorTag, systemNow); !r.ok())
        return {StepFailure{"cash book", r.error}, {}, false, {}};
    QString lowStock;
    // Services have no stock to count down. For goods the counters are addressed by the id found
    // in the recheck.
    if (isGoods(kind)) {
        const Result<QString> sale = StockCounters::sell(main, item->id, request.quantity, amount);
        if (!sale.ok())
            return {StepFailure{"stock", sale.error}, {}, false, {}};
        lowStock = sale.value;
    }
    if (!tx.commit())
        return {StepFailure{"commit", tx.error()}, {}, false, {}};
    return {{}, {}, false, lowStock};
}

}  // namespace

// The parts are joined with + and not with arg(), so a name containing %1 appears as typed.
QString DeskSaleText::goodsNotFound(const QString& store, const QString& name)
{
    return QStringLiteral("在部门仓库  ") + store + QStringLiteral("  无 ") + name
           + QStringLiteral("  商品，请重新选择部门仓库！  ") + QStringLiteral("\n\r\n\r");
}

QString DeskSaleText::serviceNotFound(const QString& serviceClass, const QString& name)
{
    return QStringLiteral("在服务类别  ") + serviceClass + QStringLiteral("  中无 ") + name
           + QStringLiteral("  服务项目设置，请重新选择或输入！  ") + QStringLiteral("\n\r\n\r");
}

QString DeskSaleText::goodsQuestion(const QString& name, int quantity)
{
    return QStringLiteral("确定销售商品： ") + name + QStringLiteral("    数量： ") + QString::number(quantity)
           + QStringLiteral("  ？    ") + QStringLiteral("\n\r\n\r");
}

QString DeskSaleText::serviceQuestion(const QString& name, int quantity)
{
    return QStringLiteral("确定登记服务项目： ") + name + QStringLiteral("    数量： ") + QString::number(quantity)
           + QStringLiteral("  ？    ") + QStringLiteral("\n\r\n\r");
}

// The checks run from the database lookups to the plain input checks, and no transaction is open
// until the question has been answered with Yes.
SaleResult DeskSale(const QSqlDatabase& main, OrderKind kind, const SaleRequest& asTyped,
                    const OrderServices& services)
{
    const SaleRequest request = withTypedTexts(asTyped);
    MessageService& messages = services.messages;
    const bool goods = isGoods(kind);
    // Both checks run, so both texts may show: the item's first.
    const Result<std::optional<SaleItem>> item = saleItemNamed(main, kind, request.group, request.name);
    // A database error ends the sale at once, without the voucher check; a missing item does not.
    if (!item.ok())
        return failed(messages, databaseFailureText(item.error), StepFailure{"item", item.error});
    // Keeps the text shown last for the result. If item and voucher are both refused, that is the
    // voucher's text.
    QString last;
    if (!item.value) {
        last = notFound(kind, request);
        messages.info(last);
    }
    const VoucherCheckResult voucher = VoucherCheck(main, request.voucher);
    if (!voucher.driverError.isEmpty())
        return failed(messages, voucher.message, StepFailure{"voucher", voucher.driverError});
    // A voucher can be refused without a message; then no box appears, but the sale still stops
    // below.
    if (!voucher.accepted && !voucher.message.isEmpty()) {
        last = voucher.message;
        messages.info(last);
    }
    // Either refusal is enough to stop. The voucher's wish to clear its field is passed on even if
    // the item was missing too.
    if (!item.value || !voucher.accepted)
        return {SaleOutcome::Refused, last, voucher.clearField, QString()};
    if (request.quantity < 1)
        return shown(messages, SaleOutcome::Refused,
                     goods ? DeskSaleText::goodsQuantity : DeskSaleText::serviceQuantity);
    // The product is checked as well as the price, since an acceptable price times a large
    // quantity can still leave the allowed range.
    if (!validQuantity(request.quantity) || !validAmounts({request.price, request.quantity * request.price}))
        return shown(messages, SaleOutcome::Refused, databaseFailureText(AmountText::invalid));
    // An empty name is usually refused earlier as not found; this catches a group that holds an
    // item with an empty name.
    if (request.name.isEmpty())
        return shown(messages, SaleOutcome::Refused, goods ? DeskSaleText::goodsNoName : DeskSaleText::serviceNoName);
    const QString question = goods ? DeskSaleText::goodsQuestion(request.name, request.quantity)
                                   : DeskSaleText::serviceQuestion(request.name, request.quantity);
    // Any answer other than Yes counts as No.
    if (messages.question(question) != MessageService::Yes)
        return {SaleOutcome::Declined, QString(), false, QString()};

    // The clock is read after the answer, so the sale carries the time it was confirmed and not
    // the time the question appeared.
    const SaleWritten written = writeSale(main, kind, request, services.operatorTag, services.systemClock.now());
    if (written.failure)
        return failed(messages, goods ? DeskSaleText::goodsFailed : DeskSaleText::serviceFailed, *written.failure);
    // The item or voucher was lost during the question; the operator is told why and nothing has
    // been written.
    if (!written.refusal.isEmpty())
        return shown(messages, SaleOutcome::Refused, written.refusal, written.clearVoucher);
    // Told after the commit: no box while the transaction is open.
    if (!written.lowStock.isEmpty())
        messages.info(written.lowStock);
    return shown(messages, SaleOutcome::Sold, goods ? DeskSaleText::goodsSold : DeskSaleText::serviceSold);
}
