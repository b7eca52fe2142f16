#pragma once
// The five kinds of stock documents (purchase, return, loss or overflow, transfer, issue): their
// lines are assembled in cgdmx under the editing mark 77, and registering writes the cgd header,
// moves kfspk's counters and, for purchases and returns, the supplier's balances in gyszl, in
// one transaction that also takes the document's number.

#include "roomdesk/core/counters.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class MessageService;
class SystemClock;

enum class StockKindId { Purchase, Return, LossOverflow, Transfer, Issue };

struct StockKind {
    StockKindId id;
    Counter counter;
    QString numberColumn;  // 采购单号 … 领料单号

    // Window texts.
    QString title, goodsGroup, priceLabel, documentGroup, numberLabel, secondBoxLabel, storeLabel,
        linesLabel, amountLabel, secondAmountLabel, remarkLabel, addButton, deleteButton;
    QStringList lineColumns;

    // Messages.
    QString quantityText, noGoodsText, missingTail, noLinesText, cancelText, questionText, successText,
        failureText;

    bool checksStock = false;       // the add refuses a quantity above the goods row's 数量
    QString lineStoreAtAdd;         // the line column given the goods row's 所属部门 at add ("" none)
    int supplierSign = 0;           // +1 purchase, -1 return, 0 no supplier movement
    bool paidFollows = false;       // the paid amount follows the document amount
    bool chooseSupplier = false;    // the second box lists the suppliers
    bool chooseType = false;        // the second box holds 报损/报溢
    bool headerStoreChosen = false; // the header's 所属仓库 is the chosen store (else one blank)

    // The stock sign of a line in the chosen (or target) store; a transfer also takes its
    // source down.
    int stockSign(const QString& lossType) const;
    QString question(const QString& lossType) const;
    QString missingText(const QString& store, const QString& goods) const;
};

const StockKind& stockKind(StockKindId id);

namespace StockDocumentText {
inline constexpr const char* kLoss = "报损";
inline constexpr const char* kOverflow = "报溢";
}  // namespace StockDocumentText

struct StockRegistration {
    QString store;       // chosen store, or a transfer's target store
    QString supplier;    // purchase, return
    QString lossType;    // loss or overflow: 报损 / 报溢
    QString handler;     // 经手人
    QString remark;      // 备注
    double paid = 0;     // 已付 (purchase) / 已收 (return)
    QString operatorName;
};

// A line a document added: its key and the amount it was added with. SQLite gives the key of
// the last row deleted to the next row added, so a key alone does not tell that the line stands.
struct AddedStockLine {
    qint64 key = 0;
    double amount = 0;
};

struct StockAddResult {
    QString refusal;     // shown to the user; nothing written
    QString error;       // driver text
    qint64 rowKey = 0;
    double amount = 0;   // the new document amount
    bool ok() const { return refusal.isEmpty() && error.isEmpty(); }
};

class StockDocument {
public:
    StockDocument(QSqlDatabase main, const StockKind& kind);

    const StockKind& kind() const { return m_kind; }
    qint64 number() const { return m_number; }
    double amount() const { return m_amount; }
    std::vector<qint64> lineKeys() const;

    // Deletes every editing line of every kind and shows the kind's counter as the number.
    QString open();
    // goodsId: the kfspk row selected, none when the goods list is empty. A quantity beyond
    // kQuantityLimit, or a unit price, line amount or document amount beyond kMoneyLimit (or
    // no number) is refused with databaseFailureText(AmountText::invalid).
    StockAddResult addLine(std::optional<qint64> goodsId, double unitPrice, double quantity);
    Result<double> deleteLine(qint64 rowKey);
    // The pre-checks (a paid amount no box takes is refused like a line's), the question, then
    // one transaction; every message through messages. Lines found gone (another stock
    // window's opening deletes every editing line) are refused with the no-lines text and
    // leave lineKeys() and amount() at once.
    OperationOutcome registerDocument(const StockRegistration& input, MessageService& messages,
                                      const SystemClock& clock);
    // Deletes every editing line.
    QString close();

private:
    QSqlDatabase m_main;
    const StockKind& m_kind;
    qint64 m_number = 0;
    double m_amount = 0;
    std::vector<AddedStockLine> m_lines;
};

// The grids' reads: every kfspk row, and the document's editing lines (the kind's number column
// = the shown number, 标识 77), each ordered by orderBy ("rid"/"ID" for table order).
QString goodsListSelect(const QString& orderBy);
QString editingLinesSelect(const StockKind& kind, const QString& orderBy);

// 名称 of every gyszl row and 部门名称 of every bmmc row, in table order.
Result<QStringList> supplierNames(const QSqlDatabase& main);
Result<QStringList> storeNames(const QSqlDatabase& main);
