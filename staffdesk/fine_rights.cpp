/*
 * Loads, converts and saves an operator's fine rights, kept in czyglk as one text with a character
 * per right. readFineRightsOperator fetches the row by rid, fineRightsBoxes turns its text into
 * tick boxes, and fineRightsText turns the boxes back for writeFineRights. The fixed table of
 * positions supplies captions and panels, so its order must not change while stored texts exist.
 * openFineRightsEditor hands the chosen operator to the editor window before showing it. Nothing
 * is cached here: each read and write goes to the database.
 */
#include "staffdesk/fine_rights.h"

#include "platform/window_host.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

namespace {

// Selects by rid, so the operator is still found after a change of 用户名. The column names here must
// match those the row reader asks for in readFineRightsOperator.
constexpr auto kReadOperator =
    R"(SELECT "用户名", "姓名", "客房管理级别", "客房细化权限" FROM "czyglk" WHERE "rid" = ?)";
// Sets this one column only, so a level or password changed elsewhere in the meantime is kept.
constexpr auto kWriteFineRights = R"(UPDATE "czyglk" SET "客房细化权限" = ? WHERE "rid" = ?)";

// The captions as the editor shows them: several carry trailing blanks, and they write "帐"
// where the front desk writes "账".
const FineRightsPosition kPositions[kFineRightsPositions] = {
    {1, QStringLiteral("入  住"), FinePanel::Usual, false},
    {2, QStringLiteral("退  房"), FinePanel::Usual, false},
    {3, QStringLiteral("换  房"), FinePanel::Usual, false},
    {4, QStringLiteral("加  房"), FinePanel::Usual, false},
    {5, QStringLiteral("续  费"), FinePanel::Usual, false},
    {6, QStringLiteral("预订管理"), FinePanel::Usual, false},
    {7, QStringLiteral("客人预付费审核"), FinePanel::Usual, false},
    {8, QStringLiteral("商品消费点单"), FinePanel::Usual, false},
    {9, QStringLiteral("商品零售登记"), FinePanel::Usual, false},
    {10, QStringLiteral("预订提醒"), FinePanel::Usual, false},
    {11, QStringLiteral("拆并业务单"), FinePanel::Usual, false},
    {12, QStringLiteral("呆帐查询核销"), FinePanel::Usual, false},
    {13, QStringLiteral("挂帐查询核销"), FinePanel::Usual, false},
    {14, QStringLiteral("签单查询核销"), FinePanel::Usual, false},
    {15, QStringLiteral("交接班"), FinePanel::Usual, false},
    {16, QStringLiteral("缴  款"), FinePanel::Usual, false},
    {17, QStringLiteral("费用追加"), FinePanel::Usual, false},
    {18, QStringLiteral("前台现金收支记录"), FinePanel::Usual, false},
    {19, QStringLiteral("入住结算报表"), FinePanel::Usual, false},
    {20, QStringLiteral("签单呆帐挂帐核销统计报表"), FinePanel::Usual, false},
    {21, QStringLiteral("前台代收费用列表"), FinePanel::Usual, false},
    {22, QStringLiteral("营业审核"), FinePanel::Important, false},
    {23, QStringLiteral("营业性数据调整"), FinePanel::Important, false},
    {24, QStringLiteral("基础数据设置"), FinePanel::Important, false},
    {25, QStringLiteral("客房设置"), FinePanel::Important, false},
    {26, QStringLiteral("房间类型设置"), FinePanel::Important, false},
    {27, QStringLiteral("随住客人登记    "), FinePanel::Usual, false},
    {28, QStringLiteral("费用不足客人"), FinePanel::Usual, false},
    {29, QStringLiteral("在住客人列表"), FinePanel::Usual, false},
    {30, QStringLiteral("历史客人资料"), FinePanel::Usual, false},
    {31, QStringLiteral("入住记录查询"), FinePanel::Usual, false},
    {32, QStringLiteral("退房记录查询"), FinePanel::Usual, false},
    {33, QStringLiteral("业务单查询"), FinePanel::Usual, false},
    {34, QStringLiteral("房间商品消费查询"), FinePanel::Usual, false},
    {35, QStringLiteral("商品零售查询"), FinePanel::Usual, false},
    {36, QStringLiteral("清洁房间记录查询"), FinePanel::Usual, false},
    {37, QStringLiteral("商品入库记录查询"), FinePanel::Usual, false},
    {38, QStringLiteral("日营业查询"), FinePanel::Usual, false},
    {39, QStringLiteral("月营业查询"), FinePanel::Usual, false},
    {40, QStringLiteral("年度营业查询"), FinePanel::Usual, false},
    {41, QStringLiteral("均价统计"), FinePanel::Usual, false},
    {42, QStringLiteral("其他统计"), FinePanel::Usual, false},
    {43, QStringLiteral("结帐单补打印"), FinePanel::Usual, false},
    {44, QStringLiteral("入住单补打印"), FinePanel::Usual, false},
    {45, QStringLiteral("续住补刷卡"), FinePanel::Usual, false},
    {46, QStringLiteral("清空卡"), FinePanel::Usual, false},
    {47, QStringLiteral("查看卡"), FinePanel::Usual, false},
    {48, QStringLiteral("所有操作记录"), FinePanel::Usual, false},
    {49, QStringLiteral("客人资料修改    "), FinePanel::Usual, false},
    {50, QStringLiteral("客房商品管理"), FinePanel::Important, true},
    {51, QStringLiteral("前台商品管理"), FinePanel::Important, true},
    {52, QStringLiteral("签单单位设置"), FinePanel::Important, false},
    {53, QStringLiteral("电子门锁接口设置"), FinePanel::Important, false},
    {54, QStringLiteral("话费计费接口设置"), FinePanel::Important, false},
    {55, QStringLiteral("密码修改"), FinePanel::Usual, false},
    {56, QStringLiteral("客房易损物品设置"), FinePanel::Important, false},
    {57, QStringLiteral("预订转入住    "), FinePanel::Usual, false},
    {58, QStringLiteral("付款方式变更"), FinePanel::Usual, false},
    {59, QStringLiteral("实时账单预结"), FinePanel::Usual, false},
    {60, QStringLiteral("费用查询汇总"), FinePanel::Usual, false},
    {61, QStringLiteral("维修房间登记   "), FinePanel::Usual, false},
    {62, QStringLiteral("维修记录查询   "), FinePanel::Usual, false},
    {63, QStringLiteral("入店离店客人记录    "), FinePanel::Usual, false},
    {64, QStringLiteral("物品赔偿登记查看   "), FinePanel::Usual, false},
    {65, QStringLiteral("在住房间计时计费标准变更"), FinePanel::Usual, false},
    {66, QStringLiteral("服务现金消费登记"), FinePanel::Usual, false},
    {67, QStringLiteral("房间服务消费查询"), FinePanel::Usual, false},
    {68, QStringLiteral("服务现金消费查询"), FinePanel::Usual, false},
    {69, QStringLiteral("房间损坏赔偿查询"), FinePanel::Usual, false},
    {70, QStringLiteral("查房登记"), FinePanel::Usual, false},
    {71, QStringLiteral("房间清洁登记"), FinePanel::Usual, false},
};

}  // namespace

// Entries are numbered from 1 in table order, so the entry numbered 27 is at index 26 of the span.
std::span<const FineRightsPosition> fineRightsPositions()
{
    // The span points into the static table without copying it, so callers may keep it while the
    // program runs.
    return kPositions;
}

// Accepts a text of any length, including an empty one, which gives no ticks.
FineRightsBoxes fineRightsBoxes(const QString& stored)
{
    // The braces clear every box first; the loop below may stop early and leaves the rest
    // unticked.
    FineRightsBoxes boxes{};
    // Both bounds matter: a short text must not be read past its end, nor a long one written past
    // the boxes. Any character but 0 ticks its box, a blank too: "10 1" gives ticked, unticked,
    // ticked, ticked, and the rest unticked.
    for (int i = 0; i < kFineRightsPositions && i < stored.size(); ++i)
        boxes[i] = stored[i] != QLatin1Char('0');
    return boxes;
}

// Writes one character per box, so a short or irregular stored text comes back at full length in
// plain 0s and 1s: "1x" is saved as "11" followed by 0s.
QString fineRightsText(const FineRightsBoxes& boxes)
{
    QString text;
    text.reserve(kFineRightsPositions);
    // The first box gives the first character, the order fineRightsBoxes reads.
    for (const bool ticked : boxes)
        text += ticked ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// The runs of blanks are part of the label's layout, the eleven at the end included.
QString fineRightsOperatorLabel(const FineRightsOperator& op)
{
    return QStringLiteral("用户名:    ") + op.userName + QStringLiteral("       姓名:     ") + op.name
           + QString(11, QLatin1Char(' '));
}

QString fineRightsLevelLabel(const FineRightsOperator& op)
{
    return op.roomLevel + QString(9, QLatin1Char(' '));
}

// Committed here means only that the row was read; nothing is written. Refused means that no
// operator has this rid, and the operator returned is then empty.
FineRightsRead readFineRightsOperator(const QSqlDatabase& main, qint64 rid)
{
    const auto found = readFirstRow(runSql(main, kReadOperator, {rid}), [](RowReader& row) {
        return FineRightsOperator{row.text("用户名"), row.text("姓名"), row.text("客房管理级别"),
                                  row.text("客房细化权限")};
    });
    // Tested before the missing value, or a failed query would be reported as a deleted operator.
    if (!found.ok())
        return {OperationOutcome::Failed, found.error, {}};
    if (!found.value)
        return {OperationOutcome::Refused, FineRightsText::operatorGone, {}};
    return {OperationOutcome::Committed, QString(), *found.value};
}

// Replaces the whole text, not single boxes, so pass the full set that was read for the same rid
// with the changes made in it.
FineRightsWritten writeFineRights(const QSqlDatabase& main, qint64 rid, const FineRightsBoxes& boxes)
{
    // The values are bound in the order of the question marks: text first, then rid.
    const SqlResult written = runSql(main, kWriteFineRights, {fineRightsText(boxes), rid});
    if (!written.ok())
        return {OperationOutcome::Failed, written.error};
    // Another copy of staffdesk (it runs without a guard) may have deleted the operator.
    if (written.query.numRowsAffected() != 1)
        return {OperationOutcome::Refused, FineRightsText::operatorGone};
    // Saving unchanged boxes also ends here, because SQLite and PostgreSQL count a matched row
    // even if its new text equals the old.
    return {OperationOutcome::Committed, QString()};
}

// Returns false if the window is missing, cannot take a target or does not open.
bool openFineRightsEditor(WindowHost& host, const FineRightsTarget& target)
{
    // The cast gives null both for a null window and for one that is not a
    // FineRightsTargetReceiver, so one test covers both.
    auto* receiver = dynamic_cast<FineRightsTargetReceiver*>(host.window(StaffWindowId::fineRightsEditor));
    if (!receiver)
        return false;
    // Set before open, so that the editor already knows its operator when it appears.
    receiver->setFineRightsTarget(target);
    return host.open(StaffWindowId::fineRightsEditor);
}
