/*
 * Reads the rows that fifteen tables hold for one document number and turns them into row maps,
 * counts and a list of memo lines. The check-in read comes first and decides whether the document
 * exists; the other fourteen reads follow as one chain that stops at the first failure. Text is
 * built after the whole chain has succeeded, so a failed read yields no partial memo. Small
 * helpers take a row and a column name and return formatted text, and addBlock() joins their lines
 * into one section per kind of event.
 */
#include "roomdesk/reports/document_history.h"

#include "platform/text_format.h"
#include "schema/rounding.h"
#include "schema/sql_run.h"

#include <QSqlRecord>
#include <functional>

namespace {

using Row = QVariantMap;
using Rows = std::vector<Row>;

// A column name absent from the row gives an invalid variant and so an empty string: a misspelt
// name here shows up as a blank in the memo, not as an error.
QString text(const Row& row, const char* column)
{
    return row.value(QString::fromUtf8(column)).toString();
}

QString whenText(const Row& row, const char* column)
{
    return historyTimeText(row.value(QString::fromUtf8(column)));
}

// A NULL or missing amount converts to 0, so it is written as a zero and not left blank.
QString floatAmount(const Row& row, const char* column)
{
    return numberText(row.value(QString::fromUtf8(column)).toDouble());
}

// Goods and service lines use this for quantity, unit price and total, so fractions do not appear
// there; top-ups, fee additions and adjustments go through floatAmount() instead.
QString wholeAmount(const Row& row, const char* column)
{
    return QString::number(roundHalfEvenToInteger(row.value(QString::fromUtf8(column)).toDouble()));
}

QString operatorLine(const Row& row, const char* column)
{
    return QStringLiteral("操作人员： ") + text(row, column);
}

// Binds key to the statement's single placeholder and copies each record into a map by column
// name, so the rows stay usable after the query object is gone. Rows are appended to out. On
// failure error receives the driver's text and out is left alone; on success error is not touched,
// which lets several calls share one error string.
bool readRows(const QSqlDatabase& db, const char* sql, const QVariant& key, Rows& out, QString& error)
{
    SqlResult result = runSql(db, sql, {key});
    if (!result.ok()) {
        error = result.error;
        return false;
    }
    while (result.query.next()) {
        Row row;
        const QSqlRecord record = result.query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        out.push_back(row);
    }
    return true;
}

using LineWriter = std::function<QStringList(const Row&)>;

// A kind without rows adds nothing, not even its rule. Otherwise one rule of 89 dashes opens the
// block, not each row: two top-ups give one rule followed by four lines.
void addBlock(QStringList& memo, const Rows& rows, const LineWriter& lines)
{
    if (rows.empty())
        return;
    memo << QString(89, QLatin1Char('-'));
    for (const Row& row : rows)
        memo << lines(row);
}

// Shared by the two goods and the two service blocks. Their tables name the time, room, item,
// price and total columns differently, so those names are passed in, while the quantity column is
// common to all four. The kind argument is finished caption text with its own spacing, not a
// column name.
QStringList goodsLines(const Row& r, const char* at, const char* room, const char* kind, const char* name,
                       const char* price, const char* total)
{
    return {whenText(r, at) + QStringLiteral("    ") + text(r, room) + QString::fromUtf8(kind),
            text(r, name) + QStringLiteral("   数量：") + wholeAmount(r, "数量") + QStringLiteral("   单价：") +
                wholeAmount(r, price) + QStringLiteral(" 元   消费金额：") + wholeAmount(r, total) +
                QStringLiteral(" 元")};
}

}  // namespace

QString historyTimeText(const QVariant& stored)
{
    const QString value = stored.toString();
    // The leading space belongs to the suffix so that it goes too: "2024-05-01 00:00:00" becomes
    // "2024-05-01", while "2024-05-01 00:00:01" is kept whole.
    const QString midnight = QStringLiteral(" 00:00:00");
    return value.endsWith(midnight) ? value.left(value.size() - midnight.size()) : value;
}

namespace DocumentHistorySql {
// One bound read per table, each in table order.
inline constexpr const char* kCheckIns = R"(SELECT * FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kInHouse = R"(SELECT * FROM "krrzk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kCheckedOut = R"(SELECT * FROM "tfzk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kTopUps = R"(SELECT * FROM "xfjlk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kRoomChanges = R"(SELECT * FROM "hflsk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kGoods = R"(SELECT * FROM "spxfzk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kPendingGoods = R"(SELECT * FROM "splsk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kServices = R"(SELECT * FROM "fwzk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kPendingServices = R"(SELECT * FROM "fwlsk" WHERE "业务单编号" = ? ORDER BY "rid")";
// The key column has its own name in this table, so the statement cannot be formed from the others
// by swapping the table name.
inline constexpr const char* kReprints = R"(SELECT * FROM "bdyjlk" WHERE "补打印业务单号" = ? ORDER BY "rid")";
inline constexpr const char* kFeeAdditions = R"(SELECT * FROM "fyzj" WHERE "业务单编号" = ? ORDER BY "rid")";
// Differs from its neighbours twice: in the key column's name and in ordering by "ID" where they
// use "rid".
inline constexpr const char* kPaymentChanges = R"(SELECT * FROM "bgjl" WHERE "变更业务单" = ? ORDER BY "ID")";
inline constexpr const char* kTimeChanges = R"(SELECT * FROM "sjgdjl" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kAdjustments = R"(SELECT * FROM "sjtzjl" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kCardReissues = R"(SELECT * FROM "bkjl" WHERE "业务单编号" = ? ORDER BY "rid")";
}  // namespace DocumentHistorySql

// Has three outcomes: error set, found false with an empty error, and found true. Since found is
// false in the first two, a caller has to test error before it treats the number as unknown.
DocumentHistory readDocumentHistory(const QSqlDatabase& db, qint64 number)
{
    using namespace DocumentHistorySql;
    DocumentHistory history;
    Rows checkIns;
    if (!readRows(db, kCheckIns, number, checkIns, history.error) || checkIns.empty())
        return history;

    Rows topUps, roomChanges, goods, pendingGoods, services, pendingServices, reprints, additions, paymentChanges,
        timeChanges, adjustments, reissues;
    // bdyjlk keeps the number as text.
    const QString numberAsText = QString::number(number);
    // The && chain stops at the first failed read, so error holds that read's text and the later
    // tables are not queried. A table added here also needs its own block below to appear in the
    // memo.
    const bool read = readRows(db, kInHouse, number, history.inHouse, history.error) &&
                      readRows(db, kCheckedOut, number, history.checkedOut, history.error) &&
                      readRows(db, kTopUps, number, topUps, history.error) &&
                      readRows(db, kRoomChanges, number, roomChanges, history.error) &&
                      readRows(db, kGoods, number, goods, history.error) &&
                      readRows(db, kPendingGoods, number, pendingGoods, history.error) &&
                      readRows(db, kServices, number, services, history.error) &&
                      readRows(db, kPendingServices, number, pendingServices, history.error) &&
                      readRows(db, kReprints, numberAsText, reprints, history.error) &&
                      readRows(db, kFeeAdditions, number, additions, history.error) &&
                      readRows(db, kPaymentChanges, number, paymentChanges, history.error) &&
                      readRows(db, kTimeChanges, number, timeChanges, history.error) &&
                      readRows(db, kAdjustments, number, adjustments, history.error) &&
                      readRows(db, kCardReissues, number, reissues, history.error);
    // Both room lists are filled straight into the result, so a failure at a later table, say
    // goods, would otherwise hand back rooms along with an error.
    if (!read) {
        history.inHouse.clear();
        history.checkedOut.clear();
        return history;
    }

    history.found = true;
    // The early return above guarantees at least one row. Reads are ordered by rid, so with
    // several rooms on the document the guest details come from the check-in with the highest rid.
    history.guest = checkIns.back();
    history.roomCount = int(checkIns.size());
    history.inHouseCount = int(history.inHouse.size());
    history.checkedOutCount = int(history.checkedOut.size());
    // Needs no further read: it is the subset of checked-out rows flagged as having a changed fee.
    // Such a row therefore appears twice in the memo, once as a check-out and once as a fee
    // change.
    Rows feeChanged;
    for (const Row& row : history.checkedOut)
        if (text(row, "费用改动") == QStringLiteral("是"))
            feeChanged.push_back(row);

    QStringList& memo = history.memo;
    // The order of the addBlock() calls is the order on screen. Events are grouped by table and
    // not merged by time, so a later block can hold earlier events.
    memo << DocumentHistoryText::headerLine + numberAsText;
    addBlock(memo, checkIns, [](const Row& r) {
        return QStringList{whenText(r, "开房时间") + QStringLiteral("    ") + text(r, "所开房间号") +
                               QStringLiteral("    房间入住登记   "),
                           operatorLine(r, "开房操作员")};
    });
    addBlock(memo, history.checkedOut, [](const Row& r) {
        return QStringList{whenText(r, "退房时间") + QStringLiteral("    ") + text(r, "房间号") +
                               QStringLiteral("    房间退房登记   "),
                           operatorLine(r, "退房操作员")};
    });
    addBlock(memo, topUps, [](const Row& r) {
        return QStringList{whenText(r, "续费时间") + QStringLiteral("    ") + text(r, "客人姓名") +
                               QStringLiteral("    客人续费   ") + floatAmount(r, "续费金额") + QStringLiteral("   元 "),
                           operatorLine(r, "操作员")};
    });
    addBlock(memo, roomChanges, [](const Row& r) {
        return QStringList{whenText(r, "换房时间") + QStringLiteral("    ") + text(r, "原房间号") +
                               QStringLiteral("    换房至   ") + text(r, "现房间号"),
                           operatorLine(r, "操作员")};
    });
    addBlock(memo, goods, [](const Row& r) {
        return goodsLines(r, "消费日期", "消费房间号", "    房间商品消费点单：   ", "商品名称", "消费价格", "消费金额");
    });
    // Carries the same caption as the block above, so in the memo the rule between them is the
    // only separator. The time printed here comes from the check-out time column.
    addBlock(memo, pendingGoods, [](const Row& r) {
        return goodsLines(r, "退房时间", "房间号", "    房间商品消费点单：   ", "消费商品名称", "单价", "合计");
    });
    addBlock(memo, services, [](const Row& r) {
        return goodsLines(r, "消费日期", "消费房间号", "    房间服务消费点单：   ", "服务名称", "消费价格", "消费金额");
    });
    addBlock(memo, pendingServices, [](const Row& r) {
        return goodsLines(r, "退房时间", "房间号", "    房间服务消费点单：   ", "服务消费名称", "单价", "合计");
    });
    addBlock(memo, reprints, [](const Row& r) {
        return QStringList{whenText(r, "补打印时间") + QStringLiteral("  票据补打印：  ") + text(r, "补打印类别") +
                               QStringLiteral("    "),
                           operatorLine(r, "补打印操作员")};
    });
    addBlock(memo, additions, [](const Row& r) {
        return QStringList{whenText(r, "追加时间") + QStringLiteral("    费用追加： ") + text(r, "房间号") +
                               QStringLiteral(" 追加 ") + text(r, "追加类别") + QStringLiteral("   ") +
                               floatAmount(r, "追加金额") + QStringLiteral("  元 "),
                           operatorLine(r, "操作员")};
    });
    addBlock(memo, paymentChanges, [](const Row& r) {
        return QStringList{whenText(r, "变更时间") + QStringLiteral("    付款方式变更： ") + text(r, "变更内容") +
                               QStringLiteral("   "),
                           operatorLine(r, "操作员")};
    });
    // Shows the system's fee first and the fee on the row second: 200 and 180 read as a change
    // from 200 to 180.
    addBlock(memo, feeChanged, [](const Row& r) {
        return QStringList{whenText(r, "退房时间") + QStringLiteral("    非正常退房房间号： ") + text(r, "房间号") +
                               QStringLiteral("   房费由  ") + floatAmount(r, "系统房费") +
                               QStringLiteral("  元改为  ") + floatAmount(r, "房费") + QStringLiteral("  元 "),
                           operatorLine(r, "退房操作员")};
    });
    // Writes four lines per row where most kinds write two. The old and new values of both the
    // check-in and check-out times are printed without comparing them, so an unchanged pair is
    // listed as well.
    addBlock(memo, timeChanges, [](const Row& r) {
        return QStringList{whenText(r, "修改时间") + QStringLiteral("    入住退房时间改动： ") + text(r, "客房号") +
                               QStringLiteral("   ") + text(r, "修改类别"),
                           QStringLiteral("修改内容： ") + whenText(r, "原入住时间") + QStringLiteral("  ---->  ") +
                               whenText(r, "现入住时间"),
                           QStringLiteral("修改内容： ") + whenText(r, "原退房时间") + QStringLiteral("  ---->  ") +
                               whenText(r, "现退房时间"),
                           QStringLiteral("操作人员： ") + text(r, "修改人员")};
    });
    addBlock(memo, adjustments, [](const Row& r) {
        return QStringList{whenText(r, "调整时间") + QStringLiteral("    房间费用调整： ") + text(r, "房间号") +
                               QStringLiteral("    类别： ") + text(r, "调整项目") + QStringLiteral("  调整金额：") +
                               floatAmount(r, "调整金额") + QStringLiteral("  元"),
                           operatorLine(r, "操作员")};
    });
    addBlock(memo, reissues, [](const Row& r) {
        return QStringList{whenText(r, "补刷卡时间") + QStringLiteral("    补刷客人卡： ") + text(r, "房间号") +
                               QStringLiteral("   "),
                           operatorLine(r, "补刷卡操作员")};
    });
    return history;
}
