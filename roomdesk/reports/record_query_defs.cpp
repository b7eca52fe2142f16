/*
 * Builds the query definitions, one function for each window, as plain data with no database
 * access. Most start from a helper for a common shape (one time range, a set of check boxes, two
 * radio buttons, or a bare list) and then override single fields. A criterion's caption is the key
 * that ties together its input, its entry and the buttons that apply it, so the three must match
 * to the last space. An action holds a copied list of captions: a criterion added after the helper
 * returns has no effect on a button until the action names it too.
 */
#include "roomdesk/reports/record_query_defs.h"

namespace RecordQuery {

namespace {

const QString kQuery = QStringLiteral("   查  询");
const QString kMessage = QStringLiteral("查询完成！   共找到符合条件的记录  ");
const QString kMessageColon = QStringLiteral("查询完成！   共找到符合条件的记录：  ");
const char kQueryButton[] = "queryButton";
const char kSecondQueryButton[] = "secondQueryButton";

// Each name serves as both field and title. That lets columnSum(), which sums by title, take the
// plain column names listed in sumFields.
std::vector<Column> columns(std::initializer_list<const char*> fields)
{
    std::vector<Column> out;
    for (const char* field : fields)
        out.push_back({QString::fromUtf8(field), QString::fromUtf8(field)});
    return out;
}

// Grid lines are off here, so a definition that wants them must switch them on after this call;
// assigning a new result to def.print turns them off again.
GridPrintSettings printSettings(const QString& title)
{
    GridPrintSettings settings;
    settings.title = title;
    settings.headerRight = QStringLiteral("第 %PageNo/%PageCount 页");
    settings.footerLeft = QStringLiteral("打印日期: %Date %Time");
    settings.footerRight = QStringLiteral("共有 %RecordCount 条记录");
    settings.margins = QMarginsF(1, 1, 1, 1);
    settings.gridLines = false;
    return settings;
}

Criterion dateBox(const QString& caption, const QString& column)
{
    return {caption, Piece::DateRange, column, Gate::CheckBox, Input::DateTime};
}
// The defaults suit the common case, a check box over 业务单编号; the caption may differ from the
// column, as with 业务单号 in the guest records.
Criterion numberBox(const QString& caption, const QString& column = QStringLiteral("业务单编号"),
                    Gate gate = Gate::CheckBox)
{
    return {caption, Piece::Number, column, gate, Input::Number};
}
Criterion editBox(const QString& caption, const QString& column)
{
    return {caption, Piece::Text, column, Gate::CheckBox, Input::Edit};
}
Criterion listBox(const QString& caption, const QString& column, const char* table, const char* tableColumn)
{
    Criterion criterion{caption, Piece::Text, column, Gate::CheckBox, Input::List};
    criterion.list.table = QString::fromUtf8(table);
    criterion.list.column = QString::fromUtf8(tableColumn);
    return criterion;
}
// The caption is made from column and value, for example 业务单编号=888, so it does not clash with a
// number box captioned 业务单编号 and no input has to exist for it. The Always gate brings it into the
// filter of any action that names it.
Criterion fixedPiece(const QString& column, const QVariant& value)
{
    Criterion criterion{column + QLatin1Char('=') + value.toString(), Piece::Fixed, column, Gate::Always, Input::None};
    criterion.fixedValue = value;
    return criterion;
}

// The signing unit and the payment kind of the check-in and check-out records: both lists take
// typed text; a member card pays from its stored value.
std::vector<Criterion> signingAndPayment()
{
    Criterion unit{QStringLiteral("签单单位"), Piece::Text, QStringLiteral("签单单位"), Gate::CheckBox, Input::List};
    unit.list.signingUnits = true;
    unit.list.editable = true;
    unit.list.prompt = kSigningUnitPrompt;
    Criterion payment{QStringLiteral("付款方式"), Piece::Text, QStringLiteral("付款方式"), Gate::CheckBox, Input::List};
    payment.list.fixed = {QStringLiteral("现金"), QStringLiteral("会员卡"), QStringLiteral("签单"),
                          QStringLiteral("信用卡"), QStringLiteral("支票"), QStringLiteral("积分卡")};
    payment.list.editable = true;
    // Choosing 会员卡 binds 储值卡 in the condition, while 现金 or a typed text is bound unchanged. The
    // list goes on showing 会员卡.
    payment.compareAs = {{QStringLiteral("会员卡"), QStringLiteral("储值卡")}};
    return {unit, payment};
}

// Keeps the order of the criteria and copies the captions, so the result does not follow later
// changes to the vector.
QStringList captions(const std::vector<Criterion>& criteria)
{
    QStringList out;
    for (const Criterion& criterion : criteria)
        out << criterion.caption;
    return out;
}

// A member that lists its table between two times on one column.
QueryDef rangeMember(const char* caption, const char* table, const char* dateColumn,
                     std::initializer_list<const char*> fields, const char* prompt, const char* printTitle = nullptr)
{
    // The date column's name plays three parts: the criterion's caption, the column compared, and
    // the piece named by the button. With the Always gate the range applies at each query. Without
    // a print title the window caption heads the printout.
    QueryDef def;
    def.windowCaption = QString::fromUtf8(caption);
    def.table = QString::fromUtf8(table);
    def.columns = columns(fields);
    def.prompt = QString::fromUtf8(prompt);
    const QString column = QString::fromUtf8(dateColumn);
    def.criteria = {{column, Piece::DateRange, column, Gate::Always, Input::DateTime}};
    def.actions = {{kQueryButton, kQuery, {column}}};
    def.print = printSettings(QString::fromUtf8(printTitle ? printTitle : caption));
    return def;
}

// A member whose criteria are all joined by its one query button.
QueryDef criteriaMember(const char* caption, const char* table, std::initializer_list<const char*> fields,
                        std::vector<Criterion> criteria, const QString& message)
{
    QueryDef def;
    def.windowCaption = QString::fromUtf8(caption);
    def.table = QString::fromUtf8(table);
    def.columns = columns(fields);
    // The parameter is empty after the move, so the action below has to take its captions from
    // def.criteria.
    def.criteria = std::move(criteria);
    def.actions = {{kQueryButton, kQuery, captions(def.criteria)}};
    def.messagePrefix = message;
    def.print = printSettings(def.windowCaption);
    return def;
}

// A member whose two radio buttons choose between a time range and a document number.
QueryDef radioMember(const char* caption, const char* table, const char* dateColumn, const char* dateRadio,
                     const char* numberRadio, std::initializer_list<const char*> fields)
{
    // The one button names both criteria, and the Radio gate lets through only one whose entry is
    // on. With the number radio on, the filter is 业务单编号 = ? and the dates play no part. The
    // trailing spaces in the radio captions are part of the key.
    QueryDef def;
    def.windowCaption = QString::fromUtf8(caption);
    def.table = QString::fromUtf8(table);
    def.columns = columns(fields);
    def.criteria = {{QString::fromUtf8(dateRadio), Piece::DateRange, QString::fromUtf8(dateColumn), Gate::Radio,
                     Input::DateTime},
                    numberBox(QString::fromUtf8(numberRadio), QStringLiteral("业务单编号"), Gate::Radio)};
    def.actions = {{kQueryButton, kQuery, captions(def.criteria)}};
    def.print = printSettings(def.windowCaption);
    return def;
}

}  // namespace

QueryDef paymentKindChangeQuery()
{
    // The range runs on 变更时间. The lines below depart from the defaults: sorted by id at opening,
    // with neither stripes nor sorting by title.
    QueryDef def = rangeMember("付款方式变更记录查询", "bgjl", "变更时间", {"变更时间", "变更业务单", "变更内容", "操作员", "变更备注"},
                               "请输入查询时间段：");
    def.openSort = OpenSort::Id;
    def.stripes = false;
    def.titleSort = false;
    return def;
}

QueryDef stayFeeChangeQuery()
{
    QueryDef def = rangeMember("入住天数及房费改动记录", "tfzk", "退房时间",
                               {"业务单编号", "房间号", "客人姓名", "开房时间", "开房操作员", "退房时间", "系统计时", "在住时间",
                                "系统房费", "房费", "计费方式", "退房操作员", "备注"},
                               "按退房时间段查询：");
    // Limits the list to stays whose 费用改动 is 是. A query then binds three values in this order:
    // lower time, upper time, 是.
    def.criteria.push_back(fixedPiece(QStringLiteral("费用改动"), QStringLiteral("是")));
    // rangeMember() named only the time range in its action, so the captions are taken again;
    // without this the button would list unchanged stays as well.
    def.actions.front().pieces = captions(def.criteria);
    // The opening filter holds the fixed piece alone, so it sets no limit on 退房时间.
    def.openFilter = OpenFilter::Fixed;
    def.titleSort = false;
    return def;
}

QueryDef dataAdjustmentQuery()
{
    return rangeMember("数据调整记录", "sjtzjl", "调整时间", {"业务单编号", "房间号", "调整项目", "调整金额", "调整时间", "操作员", "调整备注"},
                       "请输入查询时间段：");
}

QueryDef timeAdjustmentQuery()
{
    // The range runs on 修改时间, when the correction was made, and not on the check-in and check-out
    // times shown beside it.
    return rangeMember("时间调整记录", "sjgdjl", "修改时间",
                       {"业务单编号", "客房号", "客人姓名", "修改类别", "原入住时间", "现入住时间", "原退房时间", "现退房时间", "修改人员",
                        "修改时间", "修改备注"},
                       "按数据修改时间段查询：");
}

QueryDef reservationHistoryQuery()
{
    // Bookings are found by the time they were entered; the deletion and modification times are
    // only shown.
    return rangeMember("预订历史记录", "ydk", "预订登记时间",
                       {"预订有效否", "预订人姓名", "联系电话", "预订登记时间", "预订删除时间", "预订修改时间", "预订单号", "地址", "登记操作员",
                        "删除操作员", "修改操作员"},
                       "按预订登记时间段：");
}

QueryDef depositTopUpQuery()
{
    // The number radio compares 业务单编号, which radioMember() fixes for its callers; only the date
    // column is chosen here.
    QueryDef def = radioMember("客人续费记录", "xfjlk", "续费时间", "按续费日期查询        ", "按业务单号查询        ",
                               {"业务单编号", "客人姓名", "续费金额", "续费时间", "操作员", "备注"});
    def.openSort = OpenSort::Document;
    return def;
}

QueryDef roomChangeHistoryQuery()
{
    QueryDef def = radioMember("换房历史记录", "hflsk", "换房时间", "按换房时间查询           ", "按入住业务单号查询                  ",
                               {"业务单编号", "客人姓名", "原房间号", "现房间号", "换房时间", "原房间价", "现房间价", "操作员", "计费方式"});
    // radioMember() leaves the prompt empty, so it is set here.
    def.prompt = QStringLiteral("请输入业务单编号：");
    return def;
}

QueryDef reprintLogQuery()
{
    return rangeMember("票据补打印记录", "bdyjlk", "补打印时间", {"补打印时间", "补打印类别", "补打印业务单号", "补打印操作员", "补打印原因"},
                       "请输入要查询的补打印时间：");
}

QueryDef loginLogQuery()
{
    // The last argument gives the printout its own title, 登录记录, instead of the window caption.
    QueryDef def = rangeMember("登录记录查询", "dljl", "登录时间", {"登录时间", "登录名", "登录模块"}, "请输入查询时间段：", "登录记录");
    def.openSort = OpenSort::Id;
    return def;
}

QueryDef shiftHandoverQuery()
{
    return rangeMember("交接班记录查询", "jjb", "交接班时间",
                       {"交接班时间", "交班人员", "接班人员", "应交现金数", "实交现金数", "应交卡数", "实交卡数", "交接班备注"},
                       "请输入查询时间段：");
}

QueryDef cashHandInQuery()
{
    return rangeMember("缴款记录查询", "jkjl", "缴款时间", {"缴款时间", "交款人员", "收款人员", "缴款金额", "备注"}, "请输入查询时间：");
}

QueryDef feeAdditionQuery()
{
    return rangeMember("房间费用追加记录", "fyzj", "追加时间",
                       {"业务单编号", "房间号", "追加对象付款方式", "追加类别", "追加金额", "追加时间", "操作员", "备注"}, "请输入查询时间段：");
}

QueryDef keyCardReissueQuery()
{
    return rangeMember("补刷卡记录查询", "bkjl", "补刷卡时间",
                       {"业务单编号", "房间号", "补刷卡操作员", "补刷卡时间", "补刷卡原因", "卡起始时间", "卡失效时间"},
                       "请输入要查询的补刷卡时间段：");
}

QueryDef cashBookQuery()
{
    QueryDef def = rangeMember("现金收支记录查询", "dqxjk", "时间", {"时间", "收支现金数", "类别", "原现金数", "当前现金", "操作员", "业务单编号"},
                               "请输入查询时间段：");
    // Added after the first action was built, so that button still applies the time range alone.
    // The caption ends in a full-width colon and the column does not; the action below must repeat
    // the caption with it.
    def.criteria.push_back(numberBox(QStringLiteral("业务单编号："), QStringLiteral("业务单编号"), Gate::Always));
    // Each button names one criterion, so the two are never combined even though both gates are
    // Always: the first asks by time, the second by document number.
    def.actions.push_back({kSecondQueryButton, kQuery, {QStringLiteral("业务单编号：")}});
    return def;
}

QueryDef deskCollectedChargesQuery()
{
    QueryDef def = rangeMember("前台代收费用列表", "dsk", "记账时间", {"记账客房业务单号", "代收类别", "代收业务单号", "消费金额", "记账时间", "记账操作员"},
                               "请输入查询时间段：", "前台代收餐饮费用列表");
    // The first item, 所有消费, means no condition: for it the entry is not on and the criterion is
    // skipped. Choosing 餐饮消费 adds 代收类别 = 餐饮消费 after the time range.
    Criterion kind{QStringLiteral("代收类别"), Piece::Text, QStringLiteral("代收类别"), Gate::ListNotFirst, Input::List};
    kind.list.fixed = {QStringLiteral("所有消费"), QStringLiteral("餐饮消费"), QStringLiteral("娱乐消费"), QStringLiteral("洗浴消费"),
                       QStringLiteral("棋牌消费")};
    def.criteria.push_back(kind);
    def.criteria.push_back(numberBox(QStringLiteral("按所记账客房业务单号查询："), QStringLiteral("记账客房业务单号"), Gate::Always));
    // Replaces the action from rangeMember(), which knew only the time range. The first button now
    // joins time and kind; the second searches by the room's document number and ignores both.
    def.actions = {{kQueryButton, kQuery, {QStringLiteral("记账时间"), QStringLiteral("代收类别")}},
                   {kSecondQueryButton, kQuery, {QStringLiteral("按所记账客房业务单号查询：")}}};
    def.openFilter = OpenFilter::Kept;
    def.printCaption = QStringLiteral("  打印");
    def.returnCaption = QStringLiteral("  返    回");
    return def;
}

QueryDef guestArrivalDepartureQuery()
{
    // Several captions differ from their columns: 业务单号 compares 业务单编号, and 客人姓名 compares 姓名. The
    // empty last argument leaves the message prefix empty, so no result count is announced.
    QueryDef def = criteriaMember("入店离店客人记录", "lsrzkr",
                                  {"业务单编号", "姓名", "性别", "证件类型", "证件号码", "籍贯", "地址", "入住时间", "离店时间", "性质", "团队名称"},
                                  {dateBox(QStringLiteral("入住时间"), QStringLiteral("入住时间")),
                                   dateBox(QStringLiteral("离店时间"), QStringLiteral("离店时间")),
                                   numberBox(QStringLiteral("业务单号")), editBox(QStringLiteral("客人姓名"), QStringLiteral("姓名")),
                                   editBox(QStringLiteral("团队名称"), QStringLiteral("团队名称"))},
                                  {});
    // Only the text changes; the button keeps its object name and the pieces already set by
    // criteriaMember().
    def.actions.front().caption = QStringLiteral("查询符合条件的客人记录");
    def.printCaption = QStringLiteral("             打印查询结果");
    def.returnCaption = QStringLiteral("                 返回主界面");
    def.resetInputs = true;
    return def;
}

QueryDef checkInRecordsQuery()
{
    // The order here is the order of the conditions in the filter. The caption 入住时间 compares 开房时间,
    // and 客房号 compares 所开房间号, the names this table uses.
    std::vector<Criterion> criteria{dateBox(QStringLiteral("入住时间"), QStringLiteral("开房时间")),
                                    numberBox(QStringLiteral("业务单编号")),
                                    editBox(QStringLiteral("客人姓名"), QStringLiteral("客人姓名")),
                                    editBox(QStringLiteral("客房号"), QStringLiteral("所开房间号")),
                                    editBox(QStringLiteral("会员卡号"), QStringLiteral("会员卡号"))};
    // Has to run before criteriaMember() below, which takes the vector over and copies its
    // captions into the button; a criterion added later would not be applied. The temporary vector
    // lives until the loop ends.
    for (Criterion& criterion : signingAndPayment())
        criteria.push_back(criterion);
    QueryDef def = criteriaMember("入住记录查询", "rzjl",
                                  {"业务单编号", "所开房间号", "客人姓名", "房间类型", "开房价", "计费方式", "开房时间", "付款方式", "签单单位",
                                   "会员卡号", "开户银行", "信用卡号", "支票账号", "预收款", "开房操作员", "开房备注", "证件类型", "证件号码",
                                   "地址", "退房时间"},
                                  std::move(criteria), kMessage);
    def.openSort = OpenSort::Document;
    def.resetInputs = true;
    def.print.orientation = GridPrintSettings::Orientation::Landscape;
    def.print.headerCenter = QStringLiteral("历史客人入住记录列表");
    def.print.company = QStringLiteral("业务单消费查询");
    def.print.gridLines = true;
    return def;
}

QueryDef checkOutRecordsQuery()
{
    // The same seven criteria as the check-in records, but over the check-out table: the range
    // runs on 退房时间 and 客房号 compares 房间号.
    std::vector<Criterion> criteria{dateBox(QStringLiteral("退房时间"), QStringLiteral("退房时间")),
                                    numberBox(QStringLiteral("业务单编号")),
                                    editBox(QStringLiteral("客人姓名"), QStringLiteral("客人姓名")),
                                    editBox(QStringLiteral("客房号"), QStringLiteral("房间号")),
                                    editBox(QStringLiteral("会员卡号"), QStringLiteral("会员卡号"))};
    for (Criterion& criterion : signingAndPayment())
        criteria.push_back(criterion);
    QueryDef def = criteriaMember("退房记录查询", "tfzk",
                                  {"业务单编号", "房间号", "客人姓名", "房间类型", "开房价", "开房时间", "付款方式", "会员卡号", "签单单位",
                                   "开房操作员", "退房时间", "在住时间", "计费方式", "房费", "房间消费商品价", "房间设施损坏赔偿", "电话费",
                                   "应收款", "退房操作员", "开户银行", "信用卡号", "支票账号", "查房人员", "备注"},
                                  std::move(criteria), QStringLiteral("查询完成！  共找到符合条件的记录  "));
    def.openSort = OpenSort::Document;
    def.resetInputs = true;
    def.print.orientation = GridPrintSettings::Orientation::Landscape;
    def.print.headerCenter = QStringLiteral("退房记录列表");
    def.print.company = QStringLiteral("业务单消费查询");
    // Each name must also appear in the column list above, because columnSum() can add up only
    // what the SELECT returns. Dropping one of these columns from the grid would break its total.
    def.sumFields = {QStringLiteral("房费"), QStringLiteral("房间消费商品价"), QStringLiteral("房间设施损坏赔偿"),
                     QStringLiteral("电话费"), QStringLiteral("应收款")};
    return def;
}

QueryDef roomGoodsQuery()
{
    // Each criterion has its own check box, and the checked ones are joined by AND. With all of
    // them clear the filter is empty and the SELECT has no WHERE. The item lists come from other
    // tables than the rows: departments from bmmc, goods from kfspk, kinds from splb.
    QueryDef def = criteriaMember("房间商品消费查询", "spxfzk",
                                  {"业务单编号", "消费房间号", "商品名称", "所属部门", "消费价格", "数量", "消费金额", "消费日期", "商品类别"},
                                  {dateBox(QStringLiteral("消费时间"), QStringLiteral("消费日期")), numberBox(QStringLiteral("业务单编号")),
                                   listBox(QStringLiteral("部门仓库"), QStringLiteral("所属部门"), "bmmc", "部门名称"),
                                   editBox(QStringLiteral("消费房间号"), QStringLiteral("消费房间号")),
                                   listBox(QStringLiteral("商品名称"), QStringLiteral("商品名称"), "kfspk", "商品名称"),
                                   listBox(QStringLiteral("商品类别"), QStringLiteral("商品类别"), "splb", "商品类别")},
                                  kMessage);
    def.emptiedAtOpening = {QStringLiteral("消费房间号")};
    def.print.gridLines = true;
    return def;
}

QueryDef goodsRetailQuery()
{
    // Reads the same table as the room goods query but keeps to the rows whose 业务单编号 is 888. That
    // condition stays in the filter with all boxes clear; with the time box checked the values are
    // lower, upper, 888.
    QueryDef def = criteriaMember("商品零售查询", "spxfzk", {"商品名称", "所属部门", "数量", "消费价格", "消费金额", "消费日期", "商品类别"},
                                  {dateBox(QStringLiteral("消费时间"), QStringLiteral("消费日期")),
                                   fixedPiece(QStringLiteral("业务单编号"), 888),
                                   listBox(QStringLiteral("商品名称"), QStringLiteral("商品名称"), "kfspk", "商品名称"),
                                   listBox(QStringLiteral("部门仓库"), QStringLiteral("所属部门"), "bmmc", "部门名称"),
                                   listBox(QStringLiteral("商品类别"), QStringLiteral("商品类别"), "splb", "商品类别")},
                                  kMessageColon);
    def.openFilter = OpenFilter::Fixed;
    // Replaces the settings made from the window caption, since the printout has a different
    // title. The grid lines must be switched on after this, as the new settings have them off.
    def.print = printSettings(QStringLiteral("前台商品销售查询"));
    def.print.gridLines = true;
    return def;
}

QueryDef roomServiceQuery()
{
    // All five criteria are optional. The service names and kinds offered come from fwxm and fwlb,
    // while the rows come from fwzk.
    QueryDef def = criteriaMember("房间服务消费查询", "fwzk",
                                  {"业务单编号", "消费房间号", "服务名称", "消费价格", "数量", "消费金额", "消费日期", "服务类别"},
                                  {dateBox(QStringLiteral("消费时间"), QStringLiteral("消费日期")), numberBox(QStringLiteral("业务单编号")),
                                   editBox(QStringLiteral("消费房间号"), QStringLiteral("消费房间号")),
                                   listBox(QStringLiteral("服务名称"), QStringLiteral("服务名称"), "fwxm", "服务名称"),
                                   listBox(QStringLiteral("服务类别"), QStringLiteral("服务类别"), "fwlb", "服务类别")},
                                  kMessage);
    def.emptiedAtOpening = {QStringLiteral("消费房间号")};
    def.print.gridLines = true;
    return def;
}

QueryDef cashServiceQuery()
{
    // The counterpart of the room service query on the same table: the fixed piece keeps to rows
    // whose 业务单编号 is 777, and the grid leaves out the document and room columns.
    QueryDef def = criteriaMember("服务现金消费查询", "fwzk", {"服务名称", "数量", "消费价格", "消费金额", "消费日期", "服务类别"},
                                  {dateBox(QStringLiteral("消费时间"), QStringLiteral("消费日期")),
                                   fixedPiece(QStringLiteral("业务单编号"), 777),
                                   listBox(QStringLiteral("服务名称"), QStringLiteral("服务名称"), "fwxm", "服务名称"),
                                   listBox(QStringLiteral("服务类别"), QStringLiteral("服务类别"), "fwlb", "服务类别")},
                                  kMessageColon);
    // The window opens on the 777 rows alone, before any box is checked.
    def.openFilter = OpenFilter::Fixed;
    def.print.gridLines = true;
    return def;
}

QueryDef damageCompensationQuery()
{
    // The caption 赔偿时间 compares 赔偿日期. The operator's name is a typed text here and must equal the
    // stored one, as text pieces compare with "=" and not by pattern.
    QueryDef def = criteriaMember("房间损坏赔偿查询", "pczk", {"业务单编号", "赔偿房间号", "赔偿事项", "赔偿金额", "赔偿日期", "操作员", "备注"},
                                  {dateBox(QStringLiteral("赔偿时间"), QStringLiteral("赔偿日期")), numberBox(QStringLiteral("业务单编号")),
                                   editBox(QStringLiteral("操作员"), QStringLiteral("操作员")),
                                   editBox(QStringLiteral("赔偿房间号"), QStringLiteral("赔偿房间号"))},
                                  kMessage);
    def.resetInputs = true;
    def.print.gridLines = true;
    return def;
}

QueryDef repairRecordsQuery()
{
    // Built by hand, because its four buttons each apply a different criterion and no helper has
    // that shape.
    QueryDef def;
    def.windowCaption = QStringLiteral("维修房间记录查询");
    def.table = QStringLiteral("wxjl");
    def.columns = columns({"客房号", "报修时间", "维修人员", "修复时间", "维修费用", "报修故障", "维修备注"});
    for (const char* column : {"报修时间", "修复时间"}) {
        Criterion range{QString::fromUtf8(column), Piece::DateRange, QString::fromUtf8(column), Gate::Always,
                        Input::FixedTimeDate};
        // The lower date starts one day before today: on the 10th it shows the 9th.
        range.lowerDaysBack = 1;
        def.criteria.push_back(range);
    }
    Criterion room{QStringLiteral("客房号"), Piece::Text, QStringLiteral("客房号"), Gate::Always, Input::List};
    room.list.table = QStringLiteral("kfztk");
    room.list.column = QStringLiteral("客房号");
    def.criteria.push_back(room);
    // All three criteria have the Always gate, so the choice lies with the button, which names one
    // of them. The last button names none: its filter is empty and the SELECT returns the whole
    // table.
    def.actions = {{"reportedQueryButton", QStringLiteral("      按报修时间查询"), {QStringLiteral("报修时间")}},
                   {kQueryButton, QStringLiteral("      按修复时间查询"), {QStringLiteral("修复时间")}},
                   {"roomQueryButton", QStringLiteral("      按客房号查询"), {QStringLiteral("客房号")}},
                   {"allRowsButton", QStringLiteral("      显示全部记录"), {}}};
    def.stripes = false;
    def.printCaption = QStringLiteral("  打 印");
    def.print = printSettings(def.windowCaption);
    return def;
}

QueryDef stockInQuery()
{
    // The defaults of criteriaMember() are enough here. With the time and one product checked, the
    // filter binds three values: lower, upper, product name.
    return criteriaMember("商品入库记录查询", "rkjl", {"入库时间", "商品名称", "入库数量", "所属部门", "操作员"},
                          {dateBox(QStringLiteral("入库时间"), QStringLiteral("入库时间")),
                           listBox(QStringLiteral("商品名称"), QStringLiteral("商品名称"), "kfspk", "商品名称")},
                          kMessageColon);
}

namespace {

// A flag list: no criteria of the shell's, the window marks and shows the rows; no message.
QueryDef flagListMember(const char* caption, const char* table, std::initializer_list<const char*> fields,
                        const char* printTitle)
{
    // With no criteria, both filter builders return an empty filter, so the definition by itself
    // selects the whole table.
    QueryDef def;
    def.windowCaption = QString::fromUtf8(caption);
    def.table = QString::fromUtf8(table);
    def.columns = columns(fields);
    def.print = printSettings(QString::fromUtf8(printTitle));
    return def;
}

}  // namespace

QueryDef settlementListQuery()
{
    // Shares its table with the check-out records and shows a shorter set of their columns,
    // without guest, payment or operator.
    QueryDef def = flagListMember("入住结算报表", "tfzk",
                                  {"业务单编号", "房间号", "房间类型", "开房价", "开房时间", "退房时间", "在住时间", "计费方式", "房费",
                                   "房间消费商品价", "房间设施损坏赔偿", "电话费", "应收款"},
                                  "入住结算报表");
    def.openSort = OpenSort::Document;
    // In Qt button text "&" marks the next letter as the shortcut, here Alt+P for printing and
    // Alt+C for returning.
    def.printCaption = QStringLiteral("    打印报表 &P");
    def.returnCaption = QStringLiteral("  返回主界面 &C");
    return def;
}

QueryDef writeOffListQuery()
{
    // Reads the same table as the cash book query. The print title differs from the window caption
    // by one character, 日, so the two texts are passed separately.
    QueryDef def = flagListMember("签单呆账挂账核销统计表", "dqxjk", {"业务单编号", "类别", "收支现金数", "时间", "操作员"},
                                  "签单呆账挂账核销日统计表");
    def.printCaption = QStringLiteral("    打印报表");
    return def;
}

}  // namespace RecordQuery
