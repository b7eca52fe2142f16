/*
 * Fills a hotel without rooms with a small, coherent set of rows, so that the programs can be
 * tried. addSampleHotel opens a transaction, refuses when a room exists and lets insertAll write
 * the rows, with the helpers for cards, goods and suppliers called only when the extras ask for
 * them. Each inserting function returns an empty string on success or the first error, which goes
 * straight up, so that the commit is not reached. Along the way they describe the rows in one
 * shared text stream, and that text is handed out only after the commit.
 */
#include "tools/hoteldb/sample_hotel.h"

#include "schema/fine_rights_preset.h"
#include "schema/password.h"
#include "schema/seed_rows.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QTextStream>

namespace {

// The values are bound in the order name, address, phone. The subquery limits the change to the
// row with the lowest rid; in an empty table MIN gives NULL, so nothing matches and no row is
// changed.
constexpr auto kSetHotelHeader =
    R"(UPDATE "dysz" SET "酒店宾馆名称" = ?, "地址" = ?, "前台电话" = ?
       WHERE "rid" = (SELECT MIN("rid") FROM "dysz"))";
// The alias has to stay the same as the column name that addSampleHotel gives to queryScalar.
constexpr auto kCountRooms = R"(SELECT COUNT(*) AS "rooms" FROM "kfztk")";

// A room type as one row of fjlx. The texts are UTF-8 literals and go through QString::fromUtf8
// before they are stored.
struct SampleType {
    const char* name;
    double dayPrice;
    double earlyPrice;
    int rule;  // 计费规则
    // Column names with their values, which differ by rule: rule 1 fills the columns that begin
    // with 规则1, rule 2 the plain ones. The hourly price must come first, because insertAll takes
    // it with front() for the printout and for every room of the type.
    ColumnValues tariff;
};

// An operator as one row of czyglk.
struct SampleOperator {
    const char* user;
    const char* name;
    const char* staffNumber;
    // A reference, not a copy: it is set from the OperatorLevel constants, and what it refers to
    // must outlive the row.
    const QString& level;
    // One switch for four columns: 会员管理, 库房管理, 服务管理 and 单据管理 get the same value.
    bool moduleRights;
    // One character for each right, '1' when it is held and '0' when not, kRoomFineRightsLength
    // characters in the two rows that fill it evenly.
    QString fineRights;  // 客房细化权限
};

// The order is part of the data: kFloors names the types by position, 0 for 标准间 up to 3 for 三人间. A
// type put in between would change the type of existing rooms, so a new one belongs at the end.
std::vector<SampleType> sampleTypes()
{
    // Rule 1: hourly price with a minimum and one band; rule 2: five bands.
    return {
        {"标准间", 168, 98, 1,
         {{"规则1钟点房价", 30.0}, {"规则1舍入标准", 15.0}, {"规则1计时1", 2.0}, {"规则1计费1", 50.0},
          {"规则1计时2", 4.0}, {"规则1计费2", 80.0}, {"规则1计时3", 6.0}}},
        {"大床房", 198, 118, 2,
         {{"钟点房价", 40.0}, {"计时舍入标准", 15.0}, {"计时1", 2.0}, {"收费1", 60.0}, {"计时2", 4.0},
          {"收费2", 20.0}, {"计时3", 6.0}, {"收费3", 120.0}, {"计时4", 8.0}, {"收费4", 15.0},
          {"计时5", 12.0}, {"收费5", 198.0}}},
        {"豪华套房", 388, 228, 1,
         {{"规则1钟点房价", 60.0}, {"规则1舍入标准", 30.0}, {"规则1计时1", 3.0}, {"规则1计费1", 150.0},
          {"规则1计时2", 5.0}, {"规则1计费2", 220.0}, {"规则1计时3", 6.0}}},
        {"三人间", 228, 128, 2,
         {{"钟点房价", 45.0}, {"计时舍入标准", 15.0}, {"计时1", 2.0}, {"收费1", 70.0}, {"计时2", 4.0},
          {"收费2", 25.0}, {"计时3", 6.0}, {"收费3", 140.0}, {"计时4", 8.0}, {"收费4", 18.0},
          {"计时5", 12.0}, {"收费5", 228.0}}},
    };
}

// Floor plan: floor -> the type of each of its rooms.
struct Floor {
    // Becomes the front part of each room number on the floor.
    int number;
    // The position in this list gives the room its number. The index is used without a range
    // check, so it must stay below the number of sample types.
    std::vector<int> typeOfRoom;  // index into sampleTypes()
};

// Thirty rooms on four floors: 8 + 8 + 8 + 6. The last entry of floor 5 is 2, for example, which
// makes room 508 a 豪华套房.
const std::vector<Floor> kFloors{
    {2, {0, 0, 0, 0, 1, 1, 1, 1}},
    {3, {0, 0, 0, 0, 1, 1, 3, 3}},
    {5, {0, 0, 1, 1, 1, 3, 3, 2}},
    {8, {1, 1, 1, 2, 2, 2}},
};

// A unit that guests can sign for, one row of qddw. A rate of 85 leaves 85 of a price of 100, and
// a rate of 100 is no discount.
struct SampleSigningUnit {
    const char* name;
    const char* code;  // three characters: typed into the check-in's unit box, it picks the unit
    double rate;       // 折扣率, percent of the price
};

// A member card, one row of hyzl. In the rows below only the balance that fits the card's kind is
// filled: 2000 stored, 800 points or 10 uses, with the other two at zero.
struct SampleCard {
    const char* number;
    const char* type;  // 会员卡类型
    // Refers to one of the CardKind constants, as level does in SampleOperator.
    const QString& kind;  // 性质
    const char* holder;
    const char* sex;
    const char* idNumber;
    double roomRate;  // 客房折扣
    double storedValue;
    double points;
    double uses;
};

// So that every payment kind of the check-in can be tried: 签单 with and without a
// discount, a stored-value card (with its password) and a points card.
QString insertSigningUnitsAndCards(const QSqlDatabase& main, QTextStream& out)
{
    const std::vector<SampleSigningUnit> units{
        {"西湖区人民政府接待办", "a01", 85},
        {"杭州东方贸易有限公司", "a02", 100},
    };
    out << "签单单位:\n";
    for (const SampleSigningUnit& unit : units) {
        // 上级单位 is written as the word 无, so the column holds a text and not an empty value.
        SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("qddw"),
            {{QStringLiteral("签单单位名称"), QString::fromUtf8(unit.name)},
             {QStringLiteral("代码"), QString::fromUtf8(unit.code)},
             {QStringLiteral("折扣率"), unit.rate},
             {QStringLiteral("上级单位"), QStringLiteral("无")}});
        if (!r.ok())
            return r.error;
        out << "  " << unit.name << "  代码 " << unit.code << "  折扣率 " << unit.rate << "\n";
    }

    const std::vector<SampleCard> cards{
        // Six characters, as memberdesk's card window takes a new card's number.
        {"880001", "金卡", CardKind::storedValue, "陈静", "女", "330106198805120023", 90, 2000, 0, 0},
        {"880002", "银卡", CardKind::points, "刘洋", "男", "330102199002150033", 95, 0, 800, 0},
        {"880003", "普通卡", CardKind::useCounts, "周敏", "女", "330104199507080045", 100, 0, 0, 10},
    };
    out << "会员卡 (密码均为 1234):\n";
    for (const SampleCard& card : cards) {
        // The type is entered in hyklx before the card that names it. This runs once per card, so
        // two sample cards of one type would enter that type twice.
        if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("hyklx"),
                                    {{QStringLiteral("类型"), QString::fromUtf8(card.type)}});
            !r.ok())
            return r.error;
        // The password is stored as the result of hashPassword, made anew for each card. The other
        // discounts are 100 on all cards; only the room rate differs.
        SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("hyzl"),
            {{QStringLiteral("会员卡号"), QString::fromUtf8(card.number)},
             {QStringLiteral("会员卡类型"), QString::fromUtf8(card.type)},
             {QStringLiteral("性质"), card.kind},
             {QStringLiteral("姓名"), QString::fromUtf8(card.holder)},
             {QStringLiteral("性别"), QString::fromUtf8(card.sex)},
             {QStringLiteral("证件类型"), QStringLiteral("身份证")},
             {QStringLiteral("证件号码"), QString::fromUtf8(card.idNumber)},
             {QStringLiteral("地址"), QStringLiteral("浙江省杭州市")},
             {QStringLiteral("办卡时间"), QStringLiteral("2024-01-02 09:00:00")},
             {QStringLiteral("密码"), hashPassword(QStringLiteral("1234"))},
             {QStringLiteral("客房折扣"), card.roomRate},
             {QStringLiteral("餐饮折扣"), 100.0},
             {QStringLiteral("洗浴折扣"), 100.0},
             {QStringLiteral("储值金额"), card.storedValue},
             {QStringLiteral("积分"), card.points},
             {QStringLiteral("次数"), card.uses},
             {QStringLiteral("折扣"), 100.0}});
        if (!r.ok())
            return r.error;
        out << "  " << card.number << "  " << card.kind << "  " << card.type << "  " << card.holder
            << "  客房折扣 " << card.roomRate << "  储值 " << card.storedValue << "  积分 " << card.points
            << "  次数 " << card.uses << "\n";
    }
    return QString();
}

// An article in one store, one row of kfspk. The same article in two stores is two rows with their
// own code, price and stock: 矿泉水 is 001 at 5 in 总台 and 101 at 4 in 小卖部.
struct SampleGoods {
    const char* code;
    const char* name;
    const char* store;  // 所属部门, one of the stores (bmmc)
    const char* kind;   // 商品类别
    double price;
    double stock;
    double warning;     // 预警值: the order and the sale warn at or below it
};

// A service of the hotel, one row of fwxm.
struct SampleService {
    const char* code;
    const char* name;
    const char* serviceClass;  // 服务类别, one of the classes (fwlb)
    double price;              // per use
};

// So that the orders and desk sales can be tried: the manager's program fills these in a
// real hotel, no front-desk window does.
QString insertGoodsAndServices(const QSqlDatabase& main, QTextStream& out)
{
    // The goods below refer to a store by its name, so a name changed here must be changed there
    // too.
    const char* const stores[] = {"总台", "小卖部"};
    out << "部门仓库:";
    for (const char* store : stores) {
        if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("bmmc"),
                                    {{QStringLiteral("部门名称"), QString::fromUtf8(store)}});
            !r.ok())
            return r.error;
        out << "  " << store;
    }
    out << "\n商品:\n";
    const std::vector<SampleGoods> goods{
        {"001", "矿泉水", "总台", "饮料", 5, 48, 10},      {"002", "可乐", "总台", "饮料", 6, 48, 10},
        {"003", "啤酒", "总台", "酒水", 10, 24, 6},        {"004", "方便面", "总台", "食品", 8, 30, 5},
        {"005", "香烟", "总台", "烟草", 25, 20, 5},        {"006", "牙刷套装", "总台", "日用品", 6, 40, 10},
        {"101", "矿泉水", "小卖部", "饮料", 4, 60, 12},    {"102", "绿茶", "小卖部", "饮料", 5, 36, 8},
        {"103", "饼干", "小卖部", "食品", 12, 20, 4},      {"104", "巧克力", "小卖部", "食品", 15, 20, 4},
        {"105", "雨伞", "小卖部", "日用品", 35, 8, 2},     {"106", "充电线", "小卖部", "日用品", 30, 10, 2},
    };
    for (const SampleGoods& item : goods) {
        // 数量 and 接班库存 both start from the same stock, so the two figures agree until something is
        // sold or bought.
        SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("kfspk"),
            {{QStringLiteral("代码"), QString::fromUtf8(item.code)},
             {QStringLiteral("商品名称"), QString::fromUtf8(item.name)},
             {QStringLiteral("所属部门"), QString::fromUtf8(item.store)},
             {QStringLiteral("商品类别"), QString::fromUtf8(item.kind)},
             {QStringLiteral("价格"), item.price},
             {QStringLiteral("数量"), item.stock},
             {QStringLiteral("预警值"), item.warning},
             {QStringLiteral("接班库存"), item.stock}});
        if (!r.ok())
            return r.error;
        out << "  " << item.store << "  " << item.code << "  " << item.name << "  价格 " << item.price << "  库存 "
            << item.stock << "  预警值 " << item.warning << "\n";
    }
    // Each pair holds the service class and the 商品类别 stored beside it. The first text must match
    // the class named by the services below.
    const char* const classes[][2] = {{"洗衣服务", "洗衣"}, {"商务服务", "商务"}};
    out << "服务类别:";
    for (const auto& serviceClass : classes) {
        if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("fwlb"),
                                    {{QStringLiteral("服务类别"), QString::fromUtf8(serviceClass[0])},
                                     {QStringLiteral("商品类别"), QString::fromUtf8(serviceClass[1])}});
            !r.ok())
            return r.error;
        out << "  " << serviceClass[0];
    }
    out << "\n服务项目:\n";
    const std::vector<SampleService> services{
        {"201", "洗衣", "洗衣服务", 20}, {"202", "熨烫", "洗衣服务", 10}, {"203", "干洗", "洗衣服务", 40},
        {"301", "打印复印", "商务服务", 1}, {"302", "传真", "商务服务", 5},
    };
    for (const SampleService& service : services) {
        // Every sample service is charged per use, which is why the charging kind is no field of
        // SampleService.
        SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("fwxm"),
            {{QStringLiteral("代码"), QString::fromUtf8(service.code)},
             {QStringLiteral("服务名称"), QString::fromUtf8(service.name)},
             {QStringLiteral("服务类别"), QString::fromUtf8(service.serviceClass)},
             {QStringLiteral("收费类别"), ServiceCharging::perUse},
             {QStringLiteral("价格"), service.price}});
        if (!r.ok())
            return r.error;
        out << "  " << service.serviceClass << "  " << service.code << "  " << service.name << "  价格 "
            << service.price << "\n";
    }
    return QString();
}

// No window adds a supplier: without these the purchases name none and the supplier accounts
// have nobody to pay. They start owing and owed nothing.
QString insertSuppliers(const QSqlDatabase& main, QTextStream& out)
{
    const char* const suppliers[] = {"杭州清泉饮用水有限公司", "浙江百味食品贸易公司", "杭州宏达日用品批发部"};
    out << "供货商:";
    for (const char* supplier : suppliers) {
        // The three money columns are written as zeros, so that sums over them start from a
        // number.
        if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("gyszl"),
                                    {{QStringLiteral("名称"), QString::fromUtf8(supplier)},
                                     {QStringLiteral("供货商应收金额"), 0.0},
                                     {QStringLiteral("供货商实收金额"), 0.0},
                                     {QStringLiteral("欠款"), 0.0}});
            !r.ok())
            return r.error;
        out << "  " << supplier;
    }
    out << "\n";
    return QString();
}

// Writes types, rooms and operators, then the extras if asked for, and last the hotel's header. It
// starts no transaction of its own: an error return leaves earlier inserts pending in the
// caller's, so it must be called inside one.
QString insertAll(const QSqlDatabase& main, SampleExtras extras, QTextStream& out)
{
    const auto types = sampleTypes();
    out << "房间类型:\n";
    for (const SampleType& type : types) {
        ColumnValues row{{QStringLiteral("房型"), QString::fromUtf8(type.name)},
                         {QStringLiteral("房价"), type.dayPrice},
                         {QStringLiteral("凌晨房价"), type.earlyPrice},
                         {QStringLiteral("计费规则"), type.rule}};
        // The common columns are joined with those of the type's own rule. Columns of the other
        // rule are not named in the insert.
        row.insert(row.end(), type.tariff.begin(), type.tariff.end());
        if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("fjlx"), row); !r.ok())
            return r.error;
        // The first tariff entry under either rule: 30 for 标准间 with rule 1, 40 for 大床房 with rule
        // 2.
        const double hourly = type.tariff.front().second.toDouble();
        out << "  " << type.name << "  房价 " << type.dayPrice << "  凌晨房价 " << type.earlyPrice
            << "  计费规则 " << type.rule << "  钟点 " << hourly << "\n";
    }
    out << "客房:\n";
    int rooms = 0;
    for (const Floor& floor : kFloors) {
        QStringList numbers;
        for (size_t i = 0; i < floor.typeOfRoom.size(); ++i) {
            const SampleType& type = types[floor.typeOfRoom[i]];
            // The floor followed by the position counted from 1, padded to two digits: floor 2
            // with i = 0 gives 201, floor 8 with i = 5 gives 806.
            const QString room = QStringLiteral("%1%2").arg(floor.number).arg(i + 1, 2, 10, QLatin1Char('0'));
            const double hourly = type.tariff.front().second.toDouble();
            // The room takes its own copy of the type's three prices, so both tables start out
            // equal. Its 客房代码 is the number with an 8 in front: room 201 gets 8201.
            SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("kfztk"),
                {{QStringLiteral("客房号"), room},
                 {QStringLiteral("房间类型"), QString::fromUtf8(type.name)},
                 {QStringLiteral("房间单价"), type.dayPrice},
                 {QStringLiteral("钟点房价"), hourly},
                 {QStringLiteral("凌晨房价"), type.earlyPrice},
                 {QStringLiteral("客房代码"), QStringLiteral("8") + room},
                 {QStringLiteral("保洁工费"), 5.0},
                 {QStringLiteral("客房状态"), RoomState::clean},
                 {QStringLiteral("是否查房"), Mark::none},
                 {QStringLiteral("查房人员"), Mark::none},
                 {QStringLiteral("是否预订"), Mark::none},
                 {QStringLiteral("长途开通"), Mark::no},
                 {QStringLiteral("费用不足"), Mark::no},
                 {QStringLiteral("电话权限"), QStringLiteral("2")},
                 {QStringLiteral("电话服务语言"), QStringLiteral("c")},
                 {QStringLiteral("免打扰"), QStringLiteral("0")},
                 {QStringLiteral("电话叫醒"), QStringLiteral("0")}});
            if (!r.ok())
                return r.error;
            numbers << room + QLatin1Char('(') + QString::fromUtf8(type.name) + QLatin1Char(')');
            ++rooms;
        }
        out << "  " << floor.number << "楼: " << numbers.join(QStringLiteral(" ")) << "\n";
    }
    out << "  共 " << rooms << " 间, 全部 清洁\n";

    // The manager holds every right, so that each window can be tried; the operator what
    // staffdesk gives a new operator of its level.
    const std::vector<SampleOperator> operators{
        {"wangli", "王丽", "0101", OperatorLevel::manager, true, QString(kRoomFineRightsLength, QLatin1Char('1'))},
        {"liming", "李明", "0102", OperatorLevel::operatorLevel, false, fineRightsPreset(OperatorLevel::operatorLevel)},
        {"zhaofang", "赵芳", "0103", OperatorLevel::attendant, false, QString(kRoomFineRightsLength, QLatin1Char('0'))},
    };
    out << "操作员 (密码均为 794):\n";
    for (const SampleOperator& op : operators) {
        const QString right = op.moduleRights ? ModuleRight::granted : ModuleRight::denied;
        // All three get the same default password hash; they differ in level and rights.
        SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("czyglk"),
            {{QStringLiteral("用户名"), QString::fromUtf8(op.user)},
             {QStringLiteral("姓名"), QString::fromUtf8(op.name)},
             {QStringLiteral("工号"), QString::fromUtf8(op.staffNumber)},
             {QStringLiteral("密码"), defaultPasswordHash()},
             {QStringLiteral("客房管理级别"), op.level},
             {QStringLiteral("会员管理"), right},
             {QStringLiteral("库房管理"), right},
             {QStringLiteral("服务管理"), right},
             {QStringLiteral("单据管理"), right},
             {QStringLiteral("客房细化权限"), op.fineRights}});
        if (!r.ok())
            return r.error;
        out << "  " << op.user << "  " << op.name << "  " << op.level << "  细化权限 " << op.fineRights << "\n";
    }

    // With another value of extras the hotel still gets its types, rooms, operators and header.
    if (extras == SampleExtras::SigningUnitsAndCards) {
        if (const QString error = insertSigningUnitsAndCards(main, out); !error.isEmpty())
            return error;
        if (const QString error = insertGoodsAndServices(main, out); !error.isEmpty())
            return error;
        if (const QString error = insertSuppliers(main, out); !error.isEmpty())
            return error;
    }

    // The slips' header: name, address and phone live in the print settings row.
    const QString hotelName = QStringLiteral("西湖悦来宾馆");
    const QString address = QStringLiteral("浙江省杭州市西湖区文三路 128 号");
    const QString phone = QStringLiteral("0571-88861234");
    // The values follow the order of the placeholders in kSetHotelHeader.
    SqlResult header = runSql(main, kSetHotelHeader, {hotelName, address, phone});
    if (!header.ok())
        return header.error;
    // An update that matches no row is no SQL error, so only the count shows that dysz is empty.
    // Returning a text here makes the whole sample fail, not just its header.
    if (header.query.numRowsAffected() != 1)
        return QStringLiteral("the print settings row (dysz) is missing");
    out << "酒店: " << hotelName << "  " << address << "  电话 " << phone << "\n";
    return QString();
}

}  // namespace

// The steps depend on their order: begin, count the rooms, insert, commit. Each failure returns
// added as false with the reason as text.
SampleResult addSampleHotel(const HotelDb& db, SampleExtras extras)
{
    const QSqlDatabase main = db.main();
    TransactionGuard tx(main);
    if (!tx.begun())
        return {false, tx.error()};
    // Counted inside the transaction that also does the inserts. A failed count is returned as an
    // error, so it cannot pass for zero rooms.
    const Result<QVariant> rooms = queryScalar(main, kCountRooms, "rooms");
    if (!rooms.ok())
        return {false, rooms.error};
    // A single room is enough to refuse, which also keeps a second run from adding the sample
    // twice.
    if (rooms.value.toInt() > 0)
        return {false, QStringLiteral("the database already has %1 rooms; no sample added").arg(rooms.value.toInt())};
    // Local until the commit, so a failed run returns its error and not a list of rows that were
    // never kept.
    QString printout;
    QTextStream out(&printout);
    if (const QString error = insertAll(main, extras, out); !error.isEmpty())
        return {false, error};
    if (!tx.commit())
        return {false, tx.error()};
    // The stream may still hold text back, so it is flushed before printout is read.
    out.flush();
    return {true, printout};
}
