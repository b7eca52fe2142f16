#include "roomdesk/checkin/check_in_sql.h"
#include "roomdesk/checkin/default_id_photo.h"
#include "roomdesk/checkin/key_card_validity.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/room_states.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/date_time_text.h"
#include "tests/roomdesk/checkin/check_in_fixture.h"

#include <QImage>
#include <cmath>

namespace {

const QString kNow = QStringLiteral("2024-03-05 10:00:00");
const QString kEarlyRemark =
    QStringLiteral("凌晨开房当日房费按该房间凌晨房价： 80 元计算！  其后入住天数按正常开房价计算！ ");

void addStoredValueCard(const QSqlDatabase& db, const QString& number, const QString& kind, double balance)
{
    ASSERT_TRUE(insertRow(db, DbFile::Main, QStringLiteral("hyzl"),
                          {{QStringLiteral("会员卡号"), number},
                           {QStringLiteral("性质"), kind},
                           {QStringLiteral("姓名"), QStringLiteral("张三")},
                           {QStringLiteral("储值金额"), balance}})
                    .ok());
}

// NULL apart from every text, the empty one included.
std::string textOrNull(const QVariant& value)
{
    return value.isNull() ? std::string("<NULL>") : "'" + value.toString().toStdString() + "'";
}

}  // namespace

TEST_F(CheckInTest, CashStayWithSeveralRoomsWritesEveryRowInOrder)
{
    // Latches left set by an earlier stay start again from 0.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfztk\" SET \"开关1\" = 1, \"开关4\" = 1, \"长途开通\" = '是'"));
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    pick(QStringLiteral("205"), QStringLiteral("大床房"), 60, BillingMode::byHour, 2);
    pick(QStringLiteral("202"), QStringLiteral("标准间"), 150, BillingMode::byDay, 2, 80);
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    const CheckInResult result = confirm(cashRequest());

    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_EQ(messages.all, QStringList({QStringLiteral("确定客人 张三 入住？       \n\r\n\r"), CheckInText::offerSlip}));
    EXPECT_EQ(boardReads, 1);
    EXPECT_TRUE(printed.empty());

    const auto guests = rows(QStringLiteral("SELECT * FROM \"lskr\""));
    ASSERT_EQ(guests.size(), 1u);
    EXPECT_EQ(guests[0]["姓名"], QStringLiteral("张三"));
    EXPECT_EQ(guests[0]["籍贯"], QStringLiteral("浙江省杭州市西湖区"));
    EXPECT_EQ(guests[0]["证件类型"], QStringLiteral("身份证"));
    EXPECT_EQ(guests[0]["入住次数"].toInt(), 1);
    const QByteArray photo = guests[0]["身份证头像"].toByteArray();
    EXPECT_EQ(photo, defaultIdPhoto());
    EXPECT_EQ(QImage::fromData(photo, "PNG").size(), QSize(125, 175));

    const auto history = rows(QStringLiteral("SELECT * FROM \"lsrzkr\""));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["业务单编号"].toLongLong(), stayNumber);
    EXPECT_EQ(history[0]["团队名称"], QStringLiteral("  "));
    EXPECT_EQ(history[0]["入住时间"], kNow);
    EXPECT_EQ(history[0]["离店时间"], DateTimeText::kOpenEndTime);

    const auto roomRows = rows(QStringLiteral("SELECT * FROM \"krrzk\" ORDER BY \"rid\""));
    const auto records = rows(QStringLiteral("SELECT * FROM \"rzjl\" ORDER BY \"rid\""));
    ASSERT_EQ(roomRows.size(), 3u);
    ASSERT_EQ(records.size(), 3u);
    const QStringList rooms{QStringLiteral("201"), QStringLiteral("205"), QStringLiteral("202")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rooms[i].toStdString());
        for (const QVariantMap* row : {&roomRows[i], &records[i]}) {
            EXPECT_EQ((*row)["业务单编号"].toLongLong(), stayNumber);
            EXPECT_EQ((*row)["所开房间号"], rooms[i]);
            EXPECT_EQ((*row)["客人姓名"], QStringLiteral("张三"));
            EXPECT_EQ((*row)["国籍"], QStringLiteral("浙江省杭州市西湖区"));
            EXPECT_EQ((*row)["性别"], QStringLiteral("男"));
            EXPECT_EQ((*row)["开房操作员"], QStringLiteral("王丽    "));
            EXPECT_EQ((*row)["开房时间"], kNow);
            EXPECT_EQ((*row)["付款方式"], PaymentKind::cash);
            EXPECT_EQ((*row)["预收款"].toDouble(), 300);  // the whole deposit on every room
            EXPECT_EQ((*row)["签单单位"], QStringLiteral(" "));
            EXPECT_EQ(textOrNull((*row)["会员卡号"]), "<NULL>");
            EXPECT_EQ((*row)["凌晨房价"].toDouble(), 0);  // the switch is off
            EXPECT_EQ((*row)["开房备注"], i == 2 ? kEarlyRemark : QStringLiteral("安静房间"));
        }
        EXPECT_EQ(roomRows[i]["是否查房"], QStringLiteral(" "));
        EXPECT_EQ(roomRows[i]["合计预收款"].toDouble(), 0);
        EXPECT_TRUE(records[i]["是否查房"].isNull());
        EXPECT_EQ(records[i]["合计预收款"].toDouble(), 300);
        EXPECT_EQ(records[i]["打印位置"].toInt(), i + 1);
        EXPECT_EQ(records[i]["退房时间"], DateTimeText::kOpenEndTime);
        EXPECT_EQ(roomState(rooms[i]), RoomState::occupied);
    }
    EXPECT_EQ(roomRows[1]["计费方式"], BillingMode::byHour);
    EXPECT_EQ(roomRows[1]["预住时间"].toDouble(), 2);

    const auto stays = rows(QStringLiteral("SELECT * FROM \"zzkrk\""));
    ASSERT_EQ(stays.size(), 1u);
    EXPECT_EQ(stays[0]["预收款"].toDouble(), 300);
    EXPECT_EQ(stays[0]["签单单位"], QStringLiteral(" "));
    EXPECT_EQ(stays[0]["开房时间"], kNow);
    EXPECT_EQ(stays[0]["团队名称"], QStringLiteral("  "));
    EXPECT_FALSE(statePictureBytes(StatePicture::DepositSufficient).isEmpty());
    EXPECT_EQ(stays[0]["客人图1"].toByteArray(), statePictureBytes(StatePicture::DepositSufficient));
    EXPECT_EQ(stays[0]["客人图2"].toByteArray(), statePictureBytes(StatePicture::IndividualGuest));

    const auto occupied = rows(QStringLiteral("SELECT * FROM \"kfztk\" WHERE \"客房号\" IN ('201', '202', '205')"));
    for (const QVariantMap& room : occupied) {
        EXPECT_EQ(room["开关1"].toInt() + room["开关4"].toInt(), 0);
        EXPECT_EQ(room["长途开通"], QStringLiteral("否"));
    }
    EXPECT_EQ(roomState(QStringLiteral("203")), RoomState::clean);

    const auto cash = rows(QStringLiteral("SELECT * FROM \"dqxjk\""));
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0]["类别"], CashCategory::checkInReceipt);
    EXPECT_EQ(cash[0]["收支现金数"].toDouble(), 300);
    EXPECT_EQ(cash[0]["业务单编号"].toLongLong(), stayNumber);
    EXPECT_EQ(cash[0]["时间"], kNow);
    EXPECT_EQ(count("czjl"), 0);

    // The close keeps a committed number.
    EXPECT_EQ(readCounter(hotel.main(), Counter::StayNumber).value, stayNumber);
    ASSERT_TRUE(releaseStayNumber(hotel.main(), stayNumber).isEmpty());
    EXPECT_EQ(readCounter(hotel.main(), Counter::StayNumber).value, stayNumber);
}

TEST_F(CheckInTest, RoomsPickedElsewhereStayPickedAndTheEarlyPriceFollowsTheSwitch)
{
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"ywdbh\" SET \"凌晨房价\" = 1"));
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = ? WHERE \"客房号\" = '301'"),
               {RoomState::opening});
    pick(QStringLiteral("202"), QStringLiteral("标准间"), 150, BillingMode::byDay, 1, 80);
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    ASSERT_EQ(confirm(cashRequest()).outcome, OperationOutcome::Committed);

    EXPECT_EQ(roomState(QStringLiteral("202")), RoomState::occupied);
    EXPECT_EQ(roomState(QStringLiteral("301")), RoomState::opening);
    for (const char* table : {"krrzk", "rzjl"}) {
        const auto written = rows(QStringLiteral("SELECT \"凌晨房价\", \"开房备注\" FROM \"%1\"").arg(QLatin1String(table)));
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0]["凌晨房价"].toDouble(), 80);
        EXPECT_EQ(written[0]["开房备注"], kEarlyRemark);
    }
}

struct PaymentCase {
    const char* name;
    QString kind;
    QString guestKind;
    QString entry;
    QString bank;
    QString unit;
    double deposit;
    // Expected on the stay row, every room row and every record (NULL: not written).
    double prepaid;
    QVariant signingUnit;
    QVariant bankColumn;
    QVariant creditCard;
    QVariant chequeAccount;
    QVariant memberCard;
    QString groupName;
    bool cashRow;
};

void PrintTo(const PaymentCase& c, std::ostream* os)
{
    *os << c.name;
}

const QVariant kNull;
const PaymentCase kPaymentCases[] = {
    {"CashWithNoDeposit", PaymentKind::cash, GuestKind::individual, "", "", "", 0, 0, QStringLiteral(" "), kNull,
     kNull, kNull, kNull, QStringLiteral("  "), true},
    {"SignedBill", PaymentKind::signedBill, GuestKind::individual, "", "", QStringLiteral("西湖集团"), 300, 0,
     QStringLiteral("西湖集团"), kNull, kNull, kNull, kNull, QStringLiteral("  "), false},
    {"IndividualByCreditCard", PaymentKind::creditCard, GuestKind::individual, QStringLiteral("6222000011112222"),
     QStringLiteral("工商银行"), "", 300, 300, QStringLiteral(" "), QStringLiteral("工商银行"),
     QStringLiteral("6222000011112222"), kNull, kNull, QStringLiteral("  "), true},
    {"GroupByCheque", PaymentKind::cheque, GuestKind::group, QStringLiteral("A-778"), QStringLiteral("农业银行"), "",
     500, 500, QStringLiteral(" "), QStringLiteral("农业银行"), kNull, QStringLiteral("A-778"), kNull,
     QStringLiteral("A-778"), true},
    {"GroupWithEmptyEntry", PaymentKind::cash, GuestKind::group, "", "", "", 100, 100, QStringLiteral(" "), kNull,
     kNull, kNull, kNull, QStringLiteral("  "), true},
    {"StoredValueCardWithBalanceExactlyD", PaymentKind::storedValueCard, GuestKind::individual,
     QStringLiteral("C001"), "", "", 250, 250, kNull, kNull, kNull, kNull, QStringLiteral("C001"),
     QStringLiteral("  "), false},
    {"PointsCard", PaymentKind::pointsCard, GuestKind::individual, QStringLiteral("P009"), "", "", 200, 200, kNull,
     kNull, kNull, kNull, QStringLiteral("P009"), QStringLiteral("  "), true},
};

class CheckInPayments : public CheckInTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(CheckInPayments, WritesThePaymentColumnsOfItsKind)
{
    const PaymentCase& c = GetParam();
    addStoredValueCard(hotel.main(), QStringLiteral("C001"), CardKind::storedValue, 250);
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    pick(QStringLiteral("301"), QStringLiteral("标准间"), 168);
    CheckInRequest request = cashRequest();
    request.paymentKind = c.kind;
    request.guestKind = c.guestKind;
    request.sharedEntry = c.entry;
    request.bank = c.bank;
    request.signingUnit = c.unit;
    request.deposit = c.deposit;
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);

    const CheckInResult result = confirm(request);
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.text.toStdString();

    for (const char* table : {"zzkrk", "krrzk", "rzjl", "lsrzkr"}) {
        SCOPED_TRACE(table);
        for (const QVariantMap& row : rows(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table)))) {
            EXPECT_EQ(row["团队名称"], c.groupName);
            if (QLatin1String(table) == QLatin1String("lsrzkr"))
                continue;
            EXPECT_EQ(row["付款方式"], c.kind);
            EXPECT_EQ(row["预收款"].toDouble(), c.prepaid);
            EXPECT_EQ(textOrNull(row["签单单位"]), textOrNull(c.signingUnit));
            EXPECT_EQ(textOrNull(row["开户银行"]), textOrNull(c.bankColumn));
            EXPECT_EQ(textOrNull(row["信用卡号"]), textOrNull(c.creditCard));
            EXPECT_EQ(textOrNull(row["支票账号"]), textOrNull(c.chequeAccount));
            EXPECT_EQ(textOrNull(row["会员卡号"]), textOrNull(c.memberCard));
        }
    }
    for (const QVariantMap& record : rows(QStringLiteral("SELECT \"合计预收款\" FROM \"rzjl\""))) {
        EXPECT_EQ(record["合计预收款"].toDouble(), c.prepaid);
    }
    EXPECT_EQ(count("krrzk"), 2);

    const auto cash = rows(QStringLiteral("SELECT * FROM \"dqxjk\""));
    ASSERT_EQ(cash.size(), c.cashRow ? 1u : 0u);
    if (c.cashRow) {
        EXPECT_EQ(cash[0]["收支现金数"].toDouble(), c.deposit);
    }

    const auto movements = rows(QStringLiteral("SELECT * FROM \"czjl\""));
    const double balance =
        scalarOrFail(hotel.main(), QStringLiteral("SELECT \"储值金额\" FROM \"hyzl\" WHERE \"会员卡号\" = 'C001'")).toDouble();
    if (c.kind == PaymentKind::storedValueCard) {
        EXPECT_EQ(balance, 0);
        ASSERT_EQ(movements.size(), 1u);
        EXPECT_EQ(movements[0]["会员卡号"], QStringLiteral("C001"));
        EXPECT_EQ(movements[0]["充值金额"].toDouble(), -250);
        EXPECT_EQ(movements[0]["原有金额"].toDouble(), 250);
        EXPECT_EQ(movements[0]["充后金额"].toDouble(), 0);
        EXPECT_EQ(movements[0]["事项"], StoredValueEvent::checkInCharge);
        EXPECT_EQ(movements[0]["业务单号"].toLongLong(), stayNumber);
        EXPECT_EQ(movements[0]["时间"], kNow);
        EXPECT_EQ(movements[0]["操作员"], QStringLiteral("王丽    "));
    } else {
        EXPECT_EQ(balance, 250);
        EXPECT_TRUE(movements.empty());
    }
    const StatePicture kind = c.guestKind == GuestKind::group ? StatePicture::Group : StatePicture::IndividualGuest;
    EXPECT_FALSE(statePictureBytes(kind).isEmpty());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"客人图2\" FROM \"zzkrk\"")).toByteArray(),
              statePictureBytes(kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckInPayments, ::testing::ValuesIn(kPaymentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckInTest, AReturningGuestOnlyCountsOneMoreStay)
{
    // A name with a quote reaches SQL only as a bound value.
    const QString name = QStringLiteral("O'Brien");
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lskr"),
                          {{QStringLiteral("姓名"), name},
                           {QStringLiteral("证件号码"), QStringLiteral("E1234567")},
                           {QStringLiteral("地址"), QStringLiteral("Dublin")},
                           {QStringLiteral("入住次数"), 4},
                           {QStringLiteral("身份证头像"), QByteArray("own photo")}})
                    .ok());
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    CheckInRequest request = cashRequest();
    request.guestName = name;
    request.documentKind = QStringLiteral("护照");
    request.documentNumber = QStringLiteral("E1234567");
    request.address = QStringLiteral("新地址");
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);
    ASSERT_EQ(confirm(request).outcome, OperationOutcome::Committed);

    const auto guests = rows(QStringLiteral("SELECT * FROM \"lskr\""));
    ASSERT_EQ(guests.size(), 1u);
    EXPECT_EQ(guests[0]["入住次数"].toInt(), 5);
    EXPECT_EQ(guests[0]["地址"], QStringLiteral("Dublin"));
    EXPECT_EQ(guests[0]["身份证头像"].toByteArray(), QByteArray("own photo"));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"客人姓名\" FROM \"zzkrk\"")), name);
}

TEST_F(CheckInTest, TheSameNameWithAnotherNumberIsANewGuest)
{
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lskr"),
                          {{QStringLiteral("姓名"), QStringLiteral("张三")},
                           {QStringLiteral("证件号码"), QStringLiteral("130503670401001")},
                           {QStringLiteral("入住次数"), 2}})
                    .ok());
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);
    ASSERT_EQ(confirm(cashRequest()).outcome, OperationOutcome::Committed);

    const auto guests = rows(QStringLiteral("SELECT \"证件号码\", \"入住次数\" FROM \"lskr\" ORDER BY \"rid\""));
    ASSERT_EQ(guests.size(), 2u);
    EXPECT_EQ(guests[0]["入住次数"].toInt(), 2);
    EXPECT_EQ(guests[1]["证件号码"], QStringLiteral("11010519491231002X"));
    EXPECT_EQ(guests[1]["入住次数"].toInt(), 1);
}

struct RefusalCase {
    const char* name;
    std::function<void(const QSqlDatabase&, CheckInRequest&)> spoil;
    QString text;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckInRefusals : public CheckInTest, public ::testing::WithParamInterface<RefusalCase> {};

void takeNumberIn(const QSqlDatabase& db, const CheckInRequest& r, const char* table)
{
    ASSERT_TRUE(
        insertRow(db, DbFile::Main, QString::fromLatin1(table), {{QStringLiteral("业务单编号"), r.stayNumber}}).ok());
}

void clearPickList(const QSqlDatabase& db)
{
    execOrFail(db, QStringLiteral("DELETE FROM \"kflsk\""));
}

void useCard(CheckInRequest& r, const QString& kind, const QString& entry, double deposit = 100)
{
    r.paymentKind = kind;
    r.sharedEntry = entry;
    r.deposit = deposit;
}

using Db = const QSqlDatabase&;

const QString kInvalidAmount = QStringLiteral("数据库操作失败：金额无效");

const RefusalCase kRefusalCases[] = {
    {"StayNumberHasARoomRow", [](Db db, CheckInRequest& r) { takeNumberIn(db, r, "krrzk"); },
     CheckInText::stayNumberTaken},
    // Written by another desk meanwhile: no check-in record yet, only the stay row.
    {"StayNumberHasOnlyAStayRow", [](Db db, CheckInRequest& r) { takeNumberIn(db, r, "zzkrk"); },
     CheckInText::stayNumberTaken},
    {"TakenNumberComesBeforeTheName",
     [](Db db, CheckInRequest& r) {
         takeNumberIn(db, r, "rzjl");
         r.guestName.clear();
     },
     CheckInText::stayNumberTaken},
    {"NoName",
     [](Db db, CheckInRequest& r) {
         r.guestName.clear();
         clearPickList(db);
     },
     CheckInText::nameMissing},
    {"IdNumberOf17", [](Db, CheckInRequest& r) { r.documentNumber.chop(1); }, CheckInText::idNumberWrong},
    {"IdNumberNotTrimmed", [](Db, CheckInRequest& r) { r.documentNumber += QLatin1Char(' '); },
     CheckInText::idNumberWrong},
    {"NoRoomPicked", [](Db db, CheckInRequest&) { clearPickList(db); }, CheckInText::noRoomPicked},
    {"SignedWithoutUnit", [](Db, CheckInRequest& r) { r.paymentKind = PaymentKind::signedBill; },
     CheckInText::signingUnitMissing},
    {"SignedWithThePlaceholder",
     [](Db, CheckInRequest& r) {
         r.paymentKind = PaymentKind::signedBill;
         r.signingUnit = CheckInText::signingUnitPlaceholder;
     },
     CheckInText::signingUnitMissing},
    {"CreditCardWithoutBank",
     [](Db, CheckInRequest& r) { useCard(r, PaymentKind::creditCard, QStringLiteral("6222")); },
     CheckInText::creditCardMissing},
    {"CreditCardWithoutNumber",
     [](Db, CheckInRequest& r) {
         useCard(r, PaymentKind::creditCard, QString());
         r.bank = QStringLiteral("工商银行");
     },
     CheckInText::creditCardMissing},
    {"ChequeWithoutAccount",
     [](Db, CheckInRequest& r) {
         useCard(r, PaymentKind::cheque, QString());
         r.bank = QStringLiteral("工商银行");
     },
     CheckInText::chequeMissing},
    {"StoredValueWithoutCard", [](Db, CheckInRequest& r) { useCard(r, PaymentKind::storedValueCard, {}); },
     CheckInText::storedValueCardMissing},
    {"StoredValueCardUnknown",
     [](Db, CheckInRequest& r) { useCard(r, PaymentKind::storedValueCard, QStringLiteral("C404")); },
     CheckInText::storedValueCardUnknown},
    // The number exists, but as a points card.
    {"NumberHeldOnlyByAPointsCard",
     [](Db, CheckInRequest& r) { useCard(r, PaymentKind::storedValueCard, QStringLiteral("P009")); },
     CheckInText::storedValueCardUnknown},
    {"StoredValueBelowTheDeposit",
     [](Db, CheckInRequest& r) { useCard(r, PaymentKind::storedValueCard, QStringLiteral("C001"), 250.01); },
     CheckInText::storedValueTooLow},
    {"PointsCardWithoutNumber", [](Db, CheckInRequest& r) { useCard(r, PaymentKind::pointsCard, {}); },
     CheckInText::pointsCardMissing},
    {"DepositNotANumber", [](Db, CheckInRequest& r) { r.deposit = std::nan(""); }, kInvalidAmount},
    {"DepositInfinite", [](Db, CheckInRequest& r) { r.deposit = -HUGE_VAL; }, kInvalidAmount},
    {"PickedPriceInfinite",
     [](Db db, CheckInRequest&) { execOrFail(db, QStringLiteral("UPDATE \"kflsk\" SET \"开房价\" = ?"), {HUGE_VAL}); },
     kInvalidAmount},
};

TEST_P(CheckInRefusals, ShowTheTextAndWriteNothing)
{
    const RefusalCase& c = GetParam();
    addStoredValueCard(hotel.main(), QStringLiteral("C001"), CardKind::storedValue, 250);
    addStoredValueCard(hotel.main(), QStringLiteral("P009"), CardKind::points, 900);
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    CheckInRequest request = cashRequest();
    c.spoil(hotel.main(), request);
    const qint64 roomRows = count("krrzk");
    const qint64 records = count("rzjl");
    const qint64 stays = count("zzkrk");

    const CheckInResult result = confirm(request);

    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(messages.all, QStringList{c.text});
    EXPECT_EQ(boardReads, 1);
    EXPECT_EQ(count("krrzk"), roomRows);
    EXPECT_EQ(count("rzjl"), records);
    EXPECT_EQ(count("zzkrk"), stays);
    for (const char* table : {"lskr", "lsrzkr", "czjl", "dqxjk"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT SUM(\"储值金额\") FROM \"hyzl\"")).toDouble(), 1150);
    EXPECT_EQ(readCounter(hotel.main(), Counter::StayNumber).value, stayNumber);
}

INSTANTIATE_TEST_SUITE_P(Checks, CheckInRefusals, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckInTest, OtherDocumentKindsAreNotChecked)
{
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    CheckInRequest request = cashRequest();
    request.documentKind = QStringLiteral("护照");
    request.documentNumber.clear();
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);
    EXPECT_EQ(confirm(request).outcome, OperationOutcome::Committed);
}

TEST_F(CheckInTest, AnythingButYesDeclinesAndWritesNothing)
{
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    messages.answerNext(MessageService::No);

    EXPECT_EQ(confirm(cashRequest()).outcome, OperationOutcome::Declined);
    EXPECT_TRUE(messages.infos.isEmpty());
    EXPECT_EQ(boardReads, 1);
    EXPECT_EQ(count("zzkrk") + count("krrzk") + count("rzjl") + count("dqxjk"), 0);
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::opening);
}

TEST_F(CheckInTest, ACardSpentElsewhereAfterTheChecksIsRefusedInsideTheTransaction)
{
    addStoredValueCard(hotel.main(), QStringLiteral("C001"), CardKind::storedValue, 250);
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    CheckInRequest request = cashRequest();
    useCard(request, PaymentKind::storedValueCard, QStringLiteral("C001"), 200);
    // Another desk charges the card while the operator reads the question.
    messages.onQuestion = [&](const QString&) {
        execOrFail(hotel.main(), QStringLiteral("UPDATE \"hyzl\" SET \"储值金额\" = 100"));
    };
    messages.answerNext(MessageService::Yes);

    const CheckInResult result = confirm(request);

    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{CheckInText::storedValueTooLow});
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"储值金额\" FROM \"hyzl\"")).toDouble(), 100);
    EXPECT_EQ(count("czjl") + count("zzkrk") + count("krrzk") + count("lskr"), 0);
}

TEST_F(CheckInTest, ANumberTakenAfterTheChecksIsRefusedInsideTheTransaction)
{
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    // Another window commits a stay under this number while the operator reads the question.
    messages.onQuestion = [&](const QString&) {
        for (const char* table : {"zzkrk", "krrzk", "rzjl"})
            takeNumberIn(hotel.main(), cashRequest(), table);
    };
    messages.answerNext(MessageService::Yes);

    const CheckInResult result = confirm(cashRequest());

    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{CheckInText::stayNumberTaken});
    EXPECT_EQ(count("zzkrk") + count("krrzk") + count("rzjl"), 3) << "only the other window's rows";
    EXPECT_EQ(count("lskr") + count("lsrzkr") + count("dqxjk"), 0);
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::opening);
}

TEST_F(CheckInTest, APickChangedElsewhereAfterTheChecksRollsTheWholeStayBack)
{
    // Another desk's opening released the pick, or another desk's stay took the room.
    for (const QString& elsewhere : {RoomState::clean, RoomState::occupied}) {
        SCOPED_TRACE(elsewhere.toStdString());
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kflsk\""));
        pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
        pick(QStringLiteral("202"), QStringLiteral("标准间"), 168);
        messages.onQuestion = [&](const QString&) {
            execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = ? WHERE \"客房号\" = '202'"),
                       {elsewhere});
        };
        messages.answerNext(MessageService::Yes);
        messages.infos.clear();

        const CheckInResult result = confirm(cashRequest());

        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(messages.infos, QStringList{RoomStateText::changed});
        for (const char* table : {"zzkrk", "krrzk", "rzjl", "lskr", "lsrzkr", "dqxjk"})
            EXPECT_EQ(count(table), 0) << table;
        EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::opening);
        EXPECT_EQ(roomState(QStringLiteral("202")), elsewhere);
    }
}

struct FailureCase {
    const char* name;
    QString paymentKind;
    const char* trigger;  // fails one write of the transaction
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

const FailureCase kFailureCases[] = {
    {"StoredValueStayRowFails", PaymentKind::storedValueCard,
     R"(CREATE TRIGGER "fail" BEFORE INSERT ON "zzkrk" BEGIN SELECT RAISE(ABORT, 'forced'); END)"},
    {"CashBookFails", PaymentKind::cash,
     R"(CREATE TRIGGER "fail" BEFORE INSERT ON "dqxjk" BEGIN SELECT RAISE(ABORT, 'forced'); END)"},
};

class CheckInFailures : public CheckInTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CheckInFailures, RollBackEverythingAndTheCloseGivesTheNumberBack)
{
    const FailureCase& c = GetParam();
    addStoredValueCard(hotel.main(), QStringLiteral("C001"), CardKind::storedValue, 250);
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    pick(QStringLiteral("202"), QStringLiteral("标准间"), 168);
    CheckInRequest request = cashRequest();
    useCard(request, c.paymentKind, c.paymentKind == PaymentKind::cash ? QString() : QStringLiteral("C001"), 200);
    execOrFail(hotel.main(), QString::fromUtf8(c.trigger));
    messages.answerNext(MessageService::Yes);

    const CheckInResult result = confirm(request);

    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_TRUE(result.driverError.contains(QStringLiteral("forced"))) << result.driverError.toStdString();
    EXPECT_EQ(messages.infos, QStringList{CheckInText::failed});
    EXPECT_EQ(boardReads, 1);
    for (const char* table : {"zzkrk", "krrzk", "rzjl", "lskr", "lsrzkr", "czjl", "dqxjk"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"储值金额\" FROM \"hyzl\"")).toDouble(), 250);
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::opening);
    EXPECT_EQ(roomState(QStringLiteral("202")), RoomState::opening);

    execOrFail(hotel.main(), QStringLiteral("DROP TRIGGER \"fail\""));
    ASSERT_TRUE(releaseStayNumber(hotel.main(), stayNumber).isEmpty());
    EXPECT_EQ(readCounter(hotel.main(), Counter::StayNumber).value, stayNumber - 1);
}

INSTANTIATE_TEST_SUITE_P(Forced, CheckInFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckInTest, ALockHeldByAnotherProgramIsNamedAfterTheFailureText)
{
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    messages.answerNext(MessageService::Yes);
    const CheckInResult result = [&] {
        OtherProgramLock lock(hotel.db());
        return confirm(cashRequest());
    }();
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_EQ(result.text, CheckInText::failed + otherProgramLockCause(hotel.main()) + QLatin1Char('\n') + result.driverError);
    EXPECT_EQ(messages.infos, QStringList{result.text});
    EXPECT_EQ(count("zzkrk"), 0);
}

TEST_F(CheckInTest, ARequestWithoutAReservedNumberWritesNothing)
{
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    for (qint64 number : {qint64(0), qint64(9999), qint64(888)}) {
        SCOPED_TRACE(number);
        CheckInRequest request = cashRequest();
        request.stayNumber = number;
        messages.infos.clear();
        const CheckInResult result = confirm(request);
        EXPECT_EQ(result.outcome, OperationOutcome::Failed);
        EXPECT_EQ(messages.infos, QStringList{CheckInText::failed});
    }
    EXPECT_TRUE(messages.questions.isEmpty());
    for (const char* table : {"zzkrk", "krrzk", "rzjl", "lskr", "lsrzkr", "dqxjk"})
        EXPECT_EQ(count(table), 0) << table;
}

TEST_F(CheckInTest, KeyCardBoxesForEveryRecordWhoseRoomExists)
{
    execOrFail(hotel.db().settings(), QStringLiteral("UPDATE \"sjk\" SET \"是否有刷卡机\" = 1"));
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"ywdbh\" SET \"时间二\" = 9"));
    clock.set(QStringLiteral("2024-03-05 22:00:00"));
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168, BillingMode::byDay, 2);
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 168);
    pick(QStringLiteral("205"), QStringLiteral("大床房"), 60, BillingMode::byHour, 3);
    // Room 203 leaves the board after the commit: its record gets no card.
    messages.onQuestion = [&](const QString& text) {
        if (text == CheckInText::offerSlip)
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kfztk\" WHERE \"客房号\" = '203'"));
    };
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);   // no slip: the cards are offered all the same
    messages.answerNext(MessageService::Yes);

    ASSERT_EQ(confirm(cashRequest()).outcome, OperationOutcome::Committed);

    EXPECT_EQ(messages.questions.last(), KeyCardPrompt::question);
    ASSERT_EQ(messages.infos.size(), 2);
    EXPECT_EQ(messages.infos[0],
              KeyCardPrompt::insertCard(QStringLiteral("201"),
                                        keyCardValidity(QStringLiteral("2024-03-05 22:00:00"), BillingMode::byDay, 2, 6, 9)));
    EXPECT_TRUE(messages.infos[0].contains(QStringLiteral("2024-03-04  22:00:00 到 2024-03-07  9:00:00")));
    EXPECT_TRUE(messages.infos[1].startsWith(QStringLiteral("酒店宾馆系统将进行刷制  205    房间客人卡操作   ")));
    EXPECT_TRUE(messages.infos[1].contains(QStringLiteral("2024-03-04  22:00:00 到 2024-03-06  01:00:00")));
    EXPECT_EQ(boardReads, 1);
}

TEST_F(CheckInTest, DecliningTheKeyCardsShowsWhereToMakeThemLater)
{
    execOrFail(hotel.db().settings(), QStringLiteral("UPDATE \"sjk\" SET \"是否有刷卡机\" = 1"));
    pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);
    messages.answerNext(MessageService::No);

    ASSERT_EQ(confirm(cashRequest()).outcome, OperationOutcome::Committed);
    EXPECT_EQ(messages.infos, QStringList{KeyCardPrompt::declined});
}

TEST(CheckInTexts, KeepTheirBlanksAndPunctuation)
{
    EXPECT_EQ(CheckInText::idNumberWrong, QStringLiteral("身份证号码输入有错！    \n\r\n\r"));
    EXPECT_EQ(CheckInText::offerSlip, QStringLiteral("入住登记成功,是否打印客人入住单？\n\r\n\r"));
    EXPECT_EQ(CheckInText::failed,
              QStringLiteral("数据有错，登记入住失败，请检查所录入的数据是否有误并重新登记入住！\n\r\n\r"));
    EXPECT_EQ(CheckInText::storedValueTooLow,
              QStringLiteral("储值金额小于预付款，不能进行储值卡入住登记，请先充值！\n\r\n\r"));
}

TEST(CheckInLookups, UseIndexes)
{
    SQLITE_ONLY_TEST("SQLite's query plans");
    HotelFixture hotel;
    for (const char* sql : {CheckInSql::kRoomRowsOfStay, CheckInSql::kRecordsOfStay, CheckInSql::kStayRow,
                            CheckInSql::kStoredValueCard, CheckInSql::kGuest}) {
        SCOPED_TRACE(sql);
        const QString statement = QString::fromUtf8(sql);
        QVariantList values;
        for (qsizetype i = 0; i < statement.count(QLatin1Char('?')); ++i)
            values << QStringLiteral("1");
        QSqlQuery plan = execOrFail(hotel.main(), QStringLiteral("EXPLAIN QUERY PLAN ") + statement, values);
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        const QString text = steps.join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("USING INDEX")) || text.contains(QStringLiteral("USING COVERING INDEX")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("SCAN"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("TEMP B-TREE"))) << text.toStdString();
    }
}
