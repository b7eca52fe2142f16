#pragma once
// The figures of the shift being handed over, read when the handover window is shown. The
// shift's cash rows are those after the last "交班交款" row by ID (the whole book when there is
// none): a row stamped before the last handover but committed after it belongs to this shift,
// so 上班转入 + 本班收入 is the cash on hand. Check-outs are those after ywdbh.交接班时间.
//
// Reading the figures first sets kfspk.总销售额 := 总销售数量 × 价格 on every row. Every read
// fetches all its rows, leaving no statement open on the connection.

#include "platform/keyed_query_model.h"
#include "roomdesk/cash/write_offs.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// The kinds the report shows a cell for, in its order. 零散收现 and 会次修改 count only in the
// shift's income.
const QStringList& shiftReportKinds();

struct ShiftKindSum {
    QString kind;
    double sum = 0;
    int count = 0;
};

struct ShiftGoodsRow {
    QString name;
    double stock = 0;         // 数量, the stock handed over
    double openingStock = 0;  // 接班库存
    double added = 0;         // 本班库存增加
    double consumed = 0;      // 本班消费数
};

struct ShiftFigures {
    QString shiftStart;      // ywdbh.交接班时间 as stored
    double broughtIn = 0;    // ywdbh.交接班金额
    double income = 0;       // every cash row of the shift
    double signedWrittenOff = 0;     // 签单核销 + 签单变更
    double onAccountWrittenOff = 0;  // 挂账核销 + 挂账变更
    double badDebtWrittenOff = 0;    // 呆账核销 + 呆账变更
    double financeHandIns = 0;       // 财务收款
    std::vector<ShiftKindSum> kinds;  // one per shiftReportKinds(), in that order
    OutstandingCreditSums outstanding;
    double cashOnHand = 0;   // the last 当前现金 of the whole book
    QStringList checkOutLines;  // five
    std::vector<ShiftGoodsRow> goods;
    double goodsSales = 0;   // the sum of kfspk.总销售额
};

Result<ShiftFigures> readShiftFigures(const QSqlDatabase& main);

// The handover window's goods grid: 商品名称, 数量 titled "交班库存", 接班库存, 本班库存增加,
// 本班消费数, keyed by the hidden "rid" (the row's ID).
KeyedQuery shiftGoodsGrid();
