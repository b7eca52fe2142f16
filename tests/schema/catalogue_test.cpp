// Reads every table of every file back from a new data folder and compares it with the
// list below, written out by hand from the table descriptions (not from the catalogue).
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Columns: "name" is text; ":I" integer, ":N" number, ":D" date-time, ":P" picture;
// "=text" a text default. The row key ("rid" or "ID") is not listed among the columns.
struct ExpectedTable {
    DbFile file;
    const char* name;
    // Also decides the AUTOINCREMENT check: expectTable wants that keyword for "ID" and refuses it
    // for "rid".
    const char* key;
    const char* columns;
};

constexpr DbFile M = DbFile::Main;

// The order of the entries does not matter, since the tests pick them by file. A table is
// identified by file and name together: "sjk" stands here twice, once for Settings and once for
// Targets, with different columns. An empty column list means that the table has its row key and
// nothing else. When a table is added or removed, the counts in TheListCoversEveryFile have to
// follow.
const ExpectedTable kTables[] = {
    // Rooms, stays, reservations, check-out, operators.
    {M, "kfztk", "rid", "客房号,房间类型,房间单价:N,钟点房价:N,凌晨房价:N,客房代码,刷卡参数,保洁工费:N,客房状态,是否查房,查房人员,是否预订,长途开通,费用不足,"
                        "开关2:I,开关3:I,开关1:I,开关4:I,开关:I,客房图1:P,客房图2:P,客房图3:P,电话权限,电话服务语言,免打扰,电话叫醒,叫醒时间:D,叫醒次数,叫醒间隔,叫醒语言"},
    {M, "kfztktj", "rid", "房间数:I"},
    // The change counts of the tables the board's views read, kept by triggers.
    {M, "bdjs", "rid", "表名,变动:I"},
    {M, "fjlx", "rid", "房型,房价:N,钟点房价:N,凌晨房价:N,计费规则:I,规则1钟点房价:N,规则1舍入标准:N,规则1计时1:N,规则1计费1:N,规则1计时2:N,规则1计费2:N,规则1计时3:N,"
                       "计时舍入标准:N,计时1:N,计时2:N,计时3:N,计时4:N,计时5:N,收费1:N,收费2:N,收费3:N,收费4:N,收费5:N,房间图片:P,房间图片二:P"},
    {M, "bj", "rid", "房间号,保洁员,清洁时间:D,保洁工费:N,备注"},
    {M, "wxjl", "rid", "客房号,报修时间:D,报修故障,维修人员,维修备注,修复时间:D,维修费用:N"},
    {M, "zzkrk", "rid", "业务单编号:I,客人姓名,证件类型,证件号码,性别,国籍,地址,性质,团队名称,付款方式,预收款:N,签单单位,开户银行,信用卡号,支票账号,会员卡号,"
                        "开房日期:D,开房时间:D,费用不足,当前房费:N,剩余款:N,开关1:I,开关2:I,开关3:I,客人图1:P,客人图2:P,合计预收款:N,总预收款:N"},
    {M, "krrzk", "rid", "业务单编号:I,所开房间号,房间类型,开房价:N,凌晨房价:N,计费方式,出租方式,预住时间:N,开房时间:D,开房操作员,开房备注,客人姓名,证件类型,证件号码,"
                        "性别,国籍,地址,性质,团队名称,付款方式,签单单位,开户银行,信用卡号,支票账号,会员卡号,预收款:N,合计预收款:N,是否查房,费用不足"},
    {M, "rzjl", "rid", "业务单编号:I,所开房间号,房间类型,开房价:N,凌晨房价:N,计费方式,出租方式,预住时间:N,开房时间:D,开房操作员,开房备注,客人姓名,证件类型,证件号码,"
                       "性别,国籍,地址,性质,团队名称,付款方式,签单单位,开户银行,信用卡号,支票账号,会员卡号,预收款:N,合计预收款:N,开房日期:D,打印位置:I,"
                       "退房时间:D=2049-12-31 23:59:59"},
    {M, "lsrzkr", "rid", "业务单编号:I,姓名,性别,籍贯,地址,证件类型,证件号码,性质,团队名称,入住时间:D,离店时间:D=2049-12-31 23:59:59"},
    {M, "lskr", "rid", "姓名,证件号码,性别,籍贯,地址,证件类型,入住次数:I,类别,习惯,身份证头像:P"},
    {M, "kflsk", "rid", "客房号,房间类型,开房价:N,凌晨房价:N,计费方式,出租方式,预住时间:N,单间预计费用:N"},
    {DbFile::Region, "sfz", "rid", "BM,DQ"},
    {M, "ydk", "rid", "预订单号:I,预订人姓名,联系电话,地址,备注,单位,预订登记时间:D,预订修改时间:D,登记操作员,修改操作员,预订删除时间:D,删除操作员,预订有效否,标志:I"},
    {M, "ydfxk", "rid", "预订单号:I,房间号,房型,入住日期:D,预住时间:N,时间单位,单价:N"},
    {M, "tflsk", "rid", "业务单编号:I,房间号,客人姓名,开房操作员,房间类型,付款方式,计费方式,备注,开房价:N,在住时间:N,房费:N,房间消费商品价:N,服务费:N,电话费:N,"
                        "房间设施损坏赔偿:N,应收款:N,预收款:N,预住时间:N,开房时间:D,退房时间:D"},
    {M, "tfzk", "rid", "业务单编号:I,房间号,客人姓名,开房操作员,房间类型,付款方式,计费方式,备注,开房价:N,在住时间:N,房费:N,房间消费商品价:N,服务费:N,电话费:N,"
                       "房间设施损坏赔偿:N,应收款:N,预收款:N,开房时间:D,退房时间:D,退房操作员,签单单位,信用卡号,支票账号,开户银行,会员卡号,查房人员,系统计时:N,"
                       "系统房费:N,费用改动,入住天数:N,打印位置:I,查询标志:I"},
    {M, "zdyjlsk", "rid", "业务单编号:I,房间号,开房价:N,入住时间:D,退房时间:D,房费:N,商品费:N,赔偿费:N,电话费:N,服务费:N,小计:N"},
    {M, "ywdzk", "rid", "业务单编号:I,结算时间:D,客人姓名,证件类型,证件号码,性别,国籍,团队名称,地址,结算操作员,付款方式,信用卡号,支票账号,开户银行,会员卡号,"
                        "应收金额:N,实收金额:N,呆账金额:N,挂账金额:N,结算备注,签单单位,上一级单位,合计预收款:N,签单核销=  ?,挂账核销=  ?,呆账核销=  ?,签单核销时间:D,"
                        "挂账核销时间:D,呆账核销时间:D,签单核销操作员,挂账核销操作员,呆账核销操作员,签单核销备注,挂账核销备注,呆账核销备注,查询标志:I"},
    {M, "czyglk", "rid", "用户名,姓名,工号,密码,客房管理级别,餐饮管理级别,娱乐管理级别,洗浴管理级别,会员管理,库房管理,服务管理,单据管理,客房细化权限"},
    {M, "dljl", "ID", "登录时间:D,登录名,登录模块"},
    // Base data and the workstation row.
    {M, "ywdbh", "rid", "业务单编号:I,跳单,预订单号:I,时间一:I,时间二:I,时间三:I,计费天数:N,凌晨房价:I,最高时数:N,取舍时数:N,最低时数:N,默认押金:N,酒店所在地,"
                        "使用查房功能:I,票据打印预览:I,现金入住单份数:N,现金结账单份数:N,签单票据打印份数:N,票据打印样式:I,退房提醒分钟数:N,自动审核时间:D,交接班时间:D,"
                        "交接班金额:N,厂商授权编码,接口:I,卡型:I,话费IP,计费端口,采购单编号:I,退货单编号:I,报损报溢单编号:I,调拨单编号:I,领料单编号:I"},
    {DbFile::Settings, "sjk", "rid", "是否有刷卡机:I,是否使用扫描仪识别:I,是否使用客显屏:I,是否调用计费系统:I,计费系统路径,系统时间:D,读卡器端口:I,导入数据库:I,自动备份时间:D,自动备份路径"},
    // Ledgers and cash.
    {M, "dqxjk", "ID", "时间:D,类别,收支现金数:N,原现金数:N,当前现金:N,操作员,业务单编号:I,查询标志:I"},
    {M, "ywk", "rid", "业务单编号:I,房间号,房间类型,计费方式,客人姓名,付款方式,入住时间:D,退房时间:D,房费:N,商品费:N,电话费:N,赔偿费:N,服务费:N,合计金额:N,审核日期"},
    {M, "fjsyb", "rid", "房间号,年月,1:I,2:I,3:I,4:I,5:I,6:I,7:I,8:I,9:I,10:I,11:I,12:I,13:I,14:I,15:I,16:I,17:I,18:I,19:I,20:I,21:I,22:I,23:I,24:I,25:I,26:I,"
                        "27:I,28:I,29:I,30:I,31:I"},
    {M, "yzytj", "rid", "日:I,占用房间数:I"},
    {M, "jkjl", "rid", "缴款时间:D,交款人员,收款人员,缴款金额:N,备注"},
    {M, "jjb", "rid", "交接班时间:D,交班人员,接班人员,应交现金数:N,实交现金数:N,交接班备注,应交卡数:N,实交卡数:N"},
    {M, "lssx", "rid", "收现日期,收现时间,收现操作员,收现金额:N,收现事由"},
    {M, "qddw", "rid", "签单单位名称,代码,折扣率:N,上级单位"},
    {M, "dsk", "rid", "代收业务单号:I,代收类别,消费金额:N,记账客房业务单号:I,记账操作员,记账时间:D"},
    // Pending and settled consumption.
    {M, "splsk", "rid", "业务单编号:I,房间号,客人姓名,开房时间:D,退房时间:D,消费商品名称,所属部门,商品类别,编号:I,单价:N,数量:I,合计:N,单据编号,点单员,点单时间:D,"
                        "提成1工号,提成1姓名,提成1金额:N,提成2工号,提成2姓名,提成2金额:N,提成3工号,提成3姓名,提成3金额:N"},
    {M, "fwlsk", "rid", "业务单编号:I,房间号,客人姓名,开房时间:D,退房时间:D,服务消费名称,服务类别,编号:I,单价:N,数量:I,合计:N,单据编号,点单员,点单时间:D,"
                        "提成1工号,提成1姓名,提成1金额:N,提成2工号,提成2姓名,提成2金额:N,提成3工号,提成3姓名,提成3金额:N"},
    {M, "shlsk", "rid", "业务单编号:I,房间号,客人姓名,开房时间:D,房间设施损坏现象,损坏数量:I,赔偿金额:I,合计:I,单据编号,点单员,点单时间:D"},
    {M, "spxfzk", "rid", "业务单编号:I,消费房间号,商品名称,所属部门,商品类别,消费价格:N,数量:I,消费金额:N,消费日期:D,单据编号,标志:I"},
    {M, "fwzk", "rid", "业务单编号:I,消费房间号,服务名称,服务类别,消费价格:N,数量:I,消费金额:N,消费日期:D,单据编号"},
    {M, "pczk", "rid", "业务单编号:I,赔偿房间号,赔偿事项,赔偿金额:N,赔偿日期:D,单据编号,标志:I,备注,操作员"},
    {M, "sptc", "rid", "消费业务单号:I,商品名称,商品类别,部门仓库,数量:I,单价:N,金额:N,提成者工号,提成者姓名,提成金额:N,登记时间:D,操作员"},
    {M, "fwtc", "rid", "消费业务单号:I,服务名称,服务类别,数量:I,单价:N,金额:N,提成者工号,提成者姓名,提成金额:N,登记时间:D,操作员"},
    // Goods and service lists.
    {M, "kfspk", "ID", "代码,商品名称,所属部门,商品类别,价格:N,数量:N,预警值:N,总成本:N,总销售数量:N,总销售额:N,接班库存:N,本班库存增加:N,本班消费数:N,平均售价:N,"
                       "平均成本:N,毛利:N,提成金额1:N,提成金额2:N,提成金额3:N"},
    {M, "qtspk", "rid", "商品名称,所属部门,价格:N,数量:I"},
    {M, "kfyswpk", "rid", "损坏现象,参考赔偿金额:I"},
    {M, "splb", "rid", "商品类别"},
    {M, "bmmc", "rid", "部门名称"},
    {M, "fwlb", "rid", "服务类别,商品类别"},
    {M, "rkjl", "rid", "入库时间:D,入库日期:D,商品名称,所属部门,入库数量:N,操作员"},
    {M, "fwxm", "ID", "代码,服务名称,服务类别,价格:N,收费类别,次数:N,时间:N,计时价格:N,取舍时间:N,提成金额1:N,提成金额2:N,提成金额3:N"},
    // Vouchers.
    {M, "djlb", "rid", "单据简称,单据类别"},
    {M, "djbhk", "rid", "单据编号,单据简称,单据状态,使用时间:D,使用人"},
    {M, "djzk", "rid", "单据类别,单据编号,消费价格:N,消费日期:D,数量:I,消费金额:N,消费房间号,业务单编号:I,操作员"},
    // Member cards.
    {M, "hyzl", "rid", "会员卡号,会员卡类型,性质,姓名,性别,电话,地址,工作单位,证件类型,证件号码,备注,办卡时间:D,密码,客房折扣:N,餐饮折扣:N,洗浴折扣:N,储值金额:N,"
                       "积分:N,次数:N,折扣:N"},
    {M, "hyklx", "rid", "类型"},
    {M, "czjl", "rid", "会员卡号,充值金额:N,事项,业务单号:I,时间:D,操作员,原有金额:N,充后金额:N,金额:N"},
    {M, "jfbdjl", "rid", "会员卡号,积分:N,事项,业务单号:I,时间:D,操作员"},
    {M, "ccjl", "rid", "会员卡号,金额:N,事项,业务单号:I,时间:D,操作员,原有次数:N,充后次数:N,增减次数:N"},
    // Logs.
    {M, "lyb", "rid", "时间:D,留言人,性质,内容"},
    {M, "hflsk", "rid", "业务单编号:I,客人姓名,原房间号,现房间号,计费方式,操作员,原房间价:N,现房间价:N,换房时间:D"},
    {M, "xfjlk", "rid", "业务单编号:I,客人姓名,续费金额:N,续费时间:D,操作员,备注"},
    {M, "bkjl", "rid", "业务单编号:I,房间号,补刷卡原因,补刷卡操作员,补刷卡时间:D,卡起始时间:D,卡失效时间:D"},
    {M, "fyzj", "rid", "业务单编号:I,房间号,追加类别,追加对象付款方式,操作员,备注,追加金额:N,追加时间:D,标志:I"},
    {M, "bgjl", "ID", "变更业务单:I,变更内容,变更备注,操作员,变更时间:D"},
    {M, "sjtzjl", "rid", "业务单编号:I,房间号,调整项目,操作员,调整备注,调整金额:N,调整时间:D"},
    {M, "sjgdjl", "rid", "业务单编号:I,客房号,客人姓名,修改类别,修改人员,修改备注,原入住时间:D,现入住时间:D,原退房时间:D,现退房时间:D,修改时间:D"},
    {M, "bdyjlk", "rid", "补打印业务单号,补打印类别,补打印原因,补打印操作员,补打印时间:D"},
    // Settings and tables opened without use.
    {DbFile::Targets, "sjk", "rid", "客房月度任务:N,客房年度任务:N,餐饮月度任务:N,餐饮年度任务:N"},
    {M, "dysz", "rid", "酒店宾馆名称,地址,前台电话,打印机类别:I,票据宽度:I,票据高度:I,现金入住打印份数:I,签单入住打印份数:I,现金结账打印份数:I,签单结账打印份数:I,"
                       "消费清单打印份数:I"},
    {DbFile::Settings, "dh", "rid", ""},
    {M, "xtsj", "rid", ""},
    {DbFile::Aux, "kf", "rid", ""},
    // Statistics.
    {M, "jjtj", "rid", "日期,房型,日租房数量:I,钟点房数量:I,数量合计:I,日租房总额:N,日租房均价:N,钟点房总额:N,钟点房均价:N,总额合计:N,总均价:N"},
    {M, "jgtj", "rid", "籍贯,历史入住人数:I,历史入住人次:I,占总人数百分比:N,占总人次百分比:N"},
    {M, "yyytj", "rid", "日:I,营业额:N,日租房费用:N,钟点房费用:N,总出租房间:I,日租房数量:I,钟点房数量:I"},
    {M, "ndyytj", "rid", "月:I,营业额:N,日租房费用:N,钟点房费用:N,总出租房间:I,日租房数量:I,钟点房数量:I"},
    {DbFile::Revenue, "rbb", "rid", "日期,客房:N,客房吧:N,洗衣费:N,棋牌室:N,会议室1:N,中餐厅:N,歌舞厅:N,会议室2:N,保龄球:N,大堂吧:N,台球室:N,棋牌室2:N,棋牌酒水吧:N,"
                                    "商务中心:N,票务中心:N,电话费:N,精品屋:N,其它收入:N"},
    // Stock documents.
    {M, "cgd", "rid", "采购单号:I,退货单号:I,报损报溢单号:I,调拨单号:I,领料单号:I,供货商名称,操作员,经手人,所属仓库,原仓库,备注,报损报溢类型,时间:D,应付账款:N,"
                      "已付账款:N,应收账款:N,已收账款:N,报损报溢金额:N,调拨金额:N,领料金额:N"},
    {M, "cgdmx", "rid", "采购单号:I,退货单号:I,报损报溢单号:I,调拨单号:I,领料单号:I,商品名称,类别,所属仓库,原仓库,单价:N,数量:N,金额:N,时间:D,标识:I,报损报溢类型"},
    {M, "gyszl", "rid", "名称,供货商应收金额:N,供货商实收金额:N,欠款:N"},
    {M, "sppdk", "rid", "商品名称,代码,部门仓库,计价单位,操作员,库存数量:N,盘点数量:N,误差:N,盘点时间:D"},
    // Filled by other systems.
    {M, "hfzk", "rid", "分机号,结束时间:D,话费:N,话单编号,通话时长:N,业务单编号:I"},
    {M, "cycp", "rid", "编号,名称,类别,日销售量:N,月销售量:N,年销售量:N"},
    {M, "cyddk", "rid", "消费项目,数量:N,时间:D"},
    {M, "cyyyk", "rid", "营业收入:N,实收金额:N,客房客人记账金额:N,挂账金额:N,签单金额:N,结账时间:D,消费金额:N"},
};

// What one listed column should look like when SQLite describes it; parseColumns fills it and
// expectTable compares it.
struct Column {
    QString type;       // as stored: TEXT, INTEGER, REAL, BLOB
    bool notNull;
    QVariant defaultValue;  // as PRAGMA table_info shows it; null for none
    // True for ":D" columns, which are stored as TEXT like plain text but must carry the check
    // built by dateTimeCheck.
    bool dateTime;
};

// Turns one column list into a map from column name to expected declaration. For
// "离店时间:D=2049-12-31 23:59:59" the part after "=" is cut off first, leaving "离店时间:D"; the colon
// then gives kind D and the name "离店时间". The result is TEXT, nullable, with the default
// '2049-12-31 23:59:59' and a date-time check. The map sorts by name, so the order of the columns
// in the list is not kept.
QMap<QString, Column> parseColumns(const char* list)
{
    QMap<QString, Column> columns;
    const QString text = QString::fromUtf8(list);
    // Splitting an empty text would give one empty item, and with it a column without a name. The
    // tables listed with "" need an empty map instead.
    if (text.isEmpty())
        return columns;
    for (const QString& item : text.split(QLatin1Char(','))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        QString head = equals < 0 ? item : item.left(equals);
        // SQLite reports a default as the SQL text of its declaration, so the expected value gets
        // its single quotes here. Nothing is trimmed: "=  ?" becomes '  ?' with both spaces. A
        // default cannot contain a comma, because the list is split at commas first.
        const QVariant textDefault = equals < 0 ? QVariant()
                                                : QVariant(QLatin1Char('\'') + item.mid(equals + 1) + QLatin1Char('\''));
        QChar kind = QLatin1Char('T');
        // Only the part before "=" is searched, so colons inside a default time are not taken for
        // a type mark. An item without a colon stays plain text.
        if (const qsizetype colon = head.indexOf(QLatin1Char(':')); colon >= 0) {
            kind = head.at(colon + 1);
            head.truncate(colon);
        }
        // Must run before the assignment below, which would silently replace the first entry of
        // the same name.
        EXPECT_FALSE(columns.contains(head)) << "listed twice: " << head.toStdString();
        switch (kind.unicode()) {
        // Numeric columns are expected to be NOT NULL with default 0, whatever the list says after
        // "=". Text, date-time and picture columns may be null, and a picture has no default.
        case 'I': columns[head] = {QStringLiteral("INTEGER"), true, QStringLiteral("0"), false}; break;
        case 'N': columns[head] = {QStringLiteral("REAL"), true, QStringLiteral("0"), false}; break;
        case 'D': columns[head] = {QStringLiteral("TEXT"), false, textDefault, true}; break;
        case 'P': columns[head] = {QStringLiteral("BLOB"), false, QVariant(), false}; break;
        default: columns[head] = {QStringLiteral("TEXT"), false, textDefault, false}; break;
        }
    }
    return columns;
}

// Builds the check exactly as it must stand in the CREATE TABLE text, because expectTable looks
// for it as a substring; a change in spacing or quoting on either side breaks the match. The
// pattern wants fixed digit positions: "2049-12-31 23:59:59" fits, "2049-1-5 8:00:00" does not.
// NULL is let through, since date-time columns are nullable.
QString dateTimeCheck(const QString& column)
{
    return QStringLiteral("CHECK (\"%1\" IS NULL OR \"%1\" GLOB "
                          "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')")
        .arg(column);
}

void expectTable(const QSqlDatabase& db, const ExpectedTable& table)
{
    const QString name = QString::fromUtf8(table.name);
    const QString key = QString::fromUtf8(table.key);
    SCOPED_TRACE(name.toStdString());
    const QString created = scalarOrFail(db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?"),
                                         {name}).toString();
    EXPECT_TRUE(created.endsWith(QLatin1String(") STRICT"))) << created.toStdString();
    // Comparing two truth values tests both directions: the keyword must be there for an "ID" key
    // and absent for "rid".
    EXPECT_EQ(created.contains(QLatin1String("AUTOINCREMENT")), key == QLatin1String("ID"));

    const QMap<QString, Column> expected = parseColumns(table.columns);
    QSqlQuery info = execOrFail(db, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk "
                                                   "FROM pragma_table_info(?)"), {name});
    int seen = 0;
    while (info.next()) {
        const QString column = info.value(1).toString();
        SCOPED_TRACE(column.toStdString());
        // The row key must be the first column. It is checked here and skipped before the count,
        // because the list does not contain it. The other columns are looked up by name, so their
        // order is free.
        if (info.value(0).toInt() == 0) {
            EXPECT_EQ(column.toStdString(), key.toStdString());
            EXPECT_EQ(info.value(2).toString().toStdString(), "INTEGER");
            EXPECT_EQ(info.value(5).toInt(), 1);
            continue;
        }
        // Counts before the lookup, so an unlisted column is counted as well. If one column is
        // missing and a stranger stands in its place, the totals agree, but the stranger has
        // already failed below.
        ++seen;
        EXPECT_EQ(info.value(5).toInt(), 0);
        const auto found = expected.find(column);
        if (found == expected.end()) {
            ADD_FAILURE() << "column not in the list";
            // Leaves this column before the comparisons, which would otherwise read through the
            // end iterator.
            continue;
        }
        EXPECT_EQ(info.value(2).toString().toStdString(), found->type.toStdString());
        EXPECT_EQ(info.value(3).toBool(), found->notNull);
        // Null is compared separately because a null value turns into an empty string and could
        // not be told from an empty default.
        EXPECT_EQ(info.value(4).isNull(), found->defaultValue.isNull());
        if (!found->defaultValue.isNull()) {
            EXPECT_EQ(info.value(4).toString().toStdString(), found->defaultValue.toString().toStdString());
        }
        // Works both ways: a date-time column must have its check, and another column must not
        // have one.
        EXPECT_EQ(created.contains(dateTimeCheck(column)), found->dateTime);
    }
    EXPECT_EQ(seen, expected.size()) << "a listed column is missing";
    int dateTimes = 0;
    for (const Column& column : expected)
        dateTimes += column.dateTime;
    // The loop above finds only checks in the expected wording. The total also catches an
    // additional check worded differently. For "lsrzkr", with its two ":D" columns, exactly two
    // are expected.
    EXPECT_EQ(created.count(QLatin1String("CHECK (")), dateTimes);
}

// A QSet has no fixed order, so the names are sorted and joined into one string. Equal sets then
// give equal strings, and a failure prints both lists in readable form.
std::string sorted(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(QLatin1Char(' ')).toStdString();
}

}  // namespace

// Tests the list itself, without opening a database, so that an entry lost from kTables is noticed
// here by its count.
TEST(Catalogue, TheListCoversEveryFile)
{
    QMap<DbFile, int> perFile;
    QSet<QString> names;
    for (const ExpectedTable& table : kTables) {
        ++perFile[table.file];
        // The file name is part of the entry, so the two "sjk" tables count as two. A table
        // entered twice would raise the count of its file but not this one.
        names.insert(dbFileName(table.file) + QLatin1Char(':') + QString::fromUtf8(table.name));
    }
    // The total is the sum of the counts per file: 77 + 2 + 1 + 1 + 1 + 1 = 83. Adding a table
    // changes both the total and the line of its file.
    EXPECT_EQ(names.size(), 83);
    EXPECT_EQ(perFile[DbFile::Main], 77);
    EXPECT_EQ(perFile[DbFile::Settings], 2);
    EXPECT_EQ(perFile[DbFile::Aux], 1);
    EXPECT_EQ(perFile[DbFile::Region], 1);
    EXPECT_EQ(perFile[DbFile::Revenue], 1);
    EXPECT_EQ(perFile[DbFile::Targets], 1);
}

// Goes through the database files one by one and compares first the set of table names, then each
// listed table in detail. The names are needed because expectTable sees only listed tables and
// would never notice an additional one.
TEST(Catalogue, EveryTableReadsBackAsListed)
{
    SQLITE_ONLY_TEST("the tables' STRICT declarations and SQLite's column types (the server's: ServerCatalogue)");
    HotelFixture hotel;
    for (DbFile file : kAllDbFiles) {
        SCOPED_TRACE(dbFileName(file).toStdString());
        const QSqlDatabase db = hotel.db().connection(file);
        QSet<QString> expectedNames;
        for (const ExpectedTable& table : kTables)
            if (table.file == file)
                expectedNames.insert(QString::fromUtf8(table.name));

        QSet<QString> actualNames;
        // Views and temporary tables are filtered out, as are SQLite's own tables, such as the
        // sqlite_sequence that AUTOINCREMENT brings along. The underscore is escaped because LIKE
        // would otherwise let it stand for any character.
        QSqlQuery list = execOrFail(db, QStringLiteral("SELECT name, strict FROM pragma_table_list "
                                                       "WHERE schema = 'main' AND type = 'table' "
                                                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (list.next()) {
            actualNames.insert(list.value(0).toString());
            EXPECT_EQ(list.value(1).toInt(), 1) << "not STRICT: " << list.value(0).toString().toStdString();
        }
        // A mismatch does not stop the test, so the column comparison still runs for this file.
        EXPECT_EQ(sorted(actualNames), sorted(expectedNames));

        for (const ExpectedTable& table : kTables)
            if (table.file == file)
                expectTable(db, table);
    }
}

// SQLite takes a double-quoted name it does not know for a text, and indexes that constant.
TEST(Catalogue, EveryIndexNamesColumnsOfItsTable)
{
    // Reads only the catalogue, not a database: creating an index on a misspelt column can succeed
    // in SQLite, so building the schema would not prove the names right.
    for (const TableDef& table : tableCatalogue()) {
        // The row key is added by hand because it is not among the catalogue's column definitions,
        // yet an index may name it.
        QSet<QString> columns{rowKeyColumn(table)};
        for (const ColumnDef& column : table.columns)
            columns.insert(QString::fromUtf8(column.name));
        // Key columns, single-column indexes and the members of composite indexes go into one flat
        // list. Grouping and order do not matter here, since each name only has to belong to its
        // own table.
        std::vector<const char*> indexed = table.keyColumns;
        indexed.insert(indexed.end(), table.singleColumnIndexes.begin(), table.singleColumnIndexes.end());
        for (const auto& composite : table.compositeIndexes)
            indexed.insert(indexed.end(), composite.begin(), composite.end());
        // The names become QString before the lookup so that their text is compared, not the
        // addresses of the literals.
        for (const char* column : indexed)
            EXPECT_TRUE(columns.contains(QString::fromUtf8(column))) << table.name << "." << column;
    }
}
