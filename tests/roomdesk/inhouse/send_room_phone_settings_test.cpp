// SendRoomPhoneSettings over real UDP on 127.0.0.1, against the fake billing responder: the
// datagrams and their order, the replies that count, the bounded wait, the refusals before
// anything is sent, and the row stored.

#include "platform/udp_exchange.h"
#include "roomdesk/inhouse/send_room_phone_settings.h"
#include "tests/support/fake_billing_responder.h"
#include "tests/roomdesk/inhouse/phone_room.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Responder = FakeBillingResponder;
using Commands = std::vector<QByteArray>;

namespace {

const QString kRoom = QStringLiteral("801");

// The answers of a billing system that accepts everything, keyed by the first letter of the
// command. Each OK text repeats that letter, which is how a reply is matched to its command.
const std::map<char, Responder::Answer> kAnswersAll{
    {'X', Responder::reply("XOK")}, {'Q', Responder::reply("QOK")}, {'Y', Responder::reply("YOK")}};

// The eight columns a confirm may write, read together so that a test can compare the whole set
// before and after in one step.
constexpr auto kReadPhoneRow =
    R"(SELECT "电话权限", "电话服务语言", "免打扰", "电话叫醒", "叫醒时间", "叫醒次数", "叫醒间隔", "叫醒语言")"
    R"( FROM "kfztk" WHERE "客房号" = '801')";

// Builds a wake-up call from a time in the notation the table uses. The text has to fit the
// pattern exactly, since QDateTime::fromString gives an invalid time otherwise.
WakeUpCall wakeUpAt(const char* at, int count, int interval, PhoneLanguage language)
{
    return {QDateTime::fromString(QString::fromLatin1(at), QStringLiteral("yyyy-MM-dd HH:mm:ss")), count, interval,
            language};
}

class SendRoomPhoneSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addPhoneRoom(hotel.main(), kRoom, QStringLiteral("801"));
    }

    // Takes the port from a responder that already exists, so a test creates its responder first
    // and calls this before send().
    void pointAt(const Responder& responder, const QString& host = QStringLiteral("127.0.0.1"))
    {
        setBillingSystem(host, QString::number(responder.port()));
    }
    // Host and port are taken as text, as the table holds them, which lets the refusal cases store
    // a port such as 50a0.
    void setBillingSystem(const QString& host, const QString& port)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "话费IP" = ?, "计费端口" = ?)"), {host, port});
    }
    void setExtension(const QString& extension)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房代码" = ? WHERE "客房号" = '801')"),
                   {extension});
    }

    // Runs the code under test with a new exchange whose wait bounds each reply. Two seconds is
    // ample on the local machine; tests about silence or late replies pass a shorter wait to stay
    // quick and to fix the timing.
    RoomPhoneResult send(const RoomPhoneSettings& settings, std::chrono::milliseconds wait = 2s)
    {
        return sendRoomPhoneSettings(hotel.main(), kRoom, settings, UdpExchange(wait), messages);
    }

    QVariantMap phoneRow() { return rowsOrFail(hotel.main(), QString::fromUtf8(kReadPhoneRow)).at(0); }

    HotelFixture hotel;
    RecordingMessageService messages;
};

}  // namespace

// Without a wake-up call in the settings no Y command goes out, so two commands are expected and
// not three.
TEST_F(SendRoomPhoneSettingsTest, ConfirmingUnchangedSendsRightsAndDoNotDisturbOnly)
{
    Responder responder(kAnswersAll);
    pointAt(responder);
    // Taken before sending: the default settings match the seeded row, so saving them must leave
    // these columns equal.
    const QVariantMap before = phoneRow();

    const RoomPhoneResult result = send(RoomPhoneSettings{});

    EXPECT_EQ(responder.commands(), (Commands{"X 801 2 c 0", "Q 801 0"}));
    const QString text = QStringLiteral("修改房间电话权限以及语言请求话费软件返回成功!    \n\r\n\r"
                                        "房间电话免打扰取消请求话费软件返回成功!    \n\r\n\r");
    EXPECT_EQ(result.outcome, RoomPhoneOutcome::Sent);
    EXPECT_EQ(result.text, text);
    // The text returned to the caller and the text shown to the clerk must be the same, and it is
    // shown once.
    EXPECT_EQ(messages.all, QStringList{text});
    EXPECT_EQ(phoneRow(), before);
}

TEST_F(SendRoomPhoneSettingsTest, EverySettingChangedWithAWakeUpStoresTheRequestWhateverTheReplies)
{
    // Longer than the OK text counts; another text and lower case do not.
    Responder responder({{'X', Responder::reply("XOKAY")}, {'Q', Responder::reply("QNO")}, {'Y', Responder::reply("yok")}});
    pointAt(responder);
    // The fields in order are the right, the service language, do not disturb and the optional
    // wake-up. All differ from the defaults, so a column left unsaved would show below.
    RoomPhoneSettings settings{4, PhoneLanguage::English, true,
                               wakeUpAt("2024-03-02 06:30:00", 12, 5, PhoneLanguage::English)};

    const RoomPhoneResult result = send(settings);

    EXPECT_EQ(responder.commands(), (Commands{"X 801 4 e 0", "Q 801 1", "Y 801 240302 063000 e 12 005"}));
    EXPECT_EQ(result.outcome, RoomPhoneOutcome::Sent);
    // A reply that came but is not the OK text gets no line at all, unlike silence, which gets a
    // line of its own. Here only XOKAY counts, as it begins with XOK.
    EXPECT_EQ(result.text, QStringLiteral("修改房间电话权限以及语言请求话费软件返回成功!    \n\r\n\r"));
    const QVariantMap row = phoneRow();
    EXPECT_EQ(row.value("电话权限").toString(), QStringLiteral("4"));
    EXPECT_EQ(row.value("电话服务语言").toString(), QStringLiteral("e"));
    EXPECT_EQ(row.value("免打扰").toString(), QStringLiteral("1"));
    EXPECT_EQ(row.value("电话叫醒").toString(), QStringLiteral("1"));
    EXPECT_EQ(row.value("叫醒时间").toString(), QStringLiteral("2024-03-02 06:30:00"));
    EXPECT_EQ(row.value("叫醒次数").toString(), QStringLiteral("12"));
    // The row keeps 5 although the command carried 005.
    EXPECT_EQ(row.value("叫醒间隔").toString(), QStringLiteral("5"));
    EXPECT_EQ(row.value("叫醒语言").toString(), QStringLiteral("e"));
}

TEST_F(SendRoomPhoneSettingsTest, AllThreeConfirmedGiveThreeLinesInCommandOrder)
{
    Responder responder(kAnswersAll);
    pointAt(responder);
    // Braces fill the settings in field order; the wake-up comes last and adds the third line.
    const RoomPhoneResult result =
        send({1, PhoneLanguage::Chinese, true, wakeUpAt("2024-03-02 07:00:00", 3, 60, PhoneLanguage::Chinese)});
    EXPECT_EQ(result.text, QStringLiteral("修改房间电话权限以及语言请求话费软件返回成功!    \n\r\n\r"
                                          "房间电话免打扰设置请求话费软件返回成功!    \n\r\n\r"
                                          "电话叫醒设置请求话费软件返回成功!    \n\r\n\r"));
}

TEST_F(SendRoomPhoneSettingsTest, NoConfirmedLineShowsTheSavedText)
{
    // Both commands are answered, but neither counts: xok has the wrong case and QO stops short of
    // QOK. With no line left to show, the general text about the saved settings takes their place.
    Responder responder({{'X', Responder::reply("xok")}, {'Q', Responder::reply("QO")}});
    pointAt(responder);
    const RoomPhoneResult result = send({3, PhoneLanguage::Chinese, false, std::nullopt});
    EXPECT_EQ(result.text, QStringLiteral("话费软件未返回成功信息，房间电话设置已保存!    \n\r\n\r"));
    // The save does not depend on the replies, so right 3 is stored all the same.
    EXPECT_EQ(phoneRow().value("电话权限").toString(), QStringLiteral("3"));
}

TEST_F(SendRoomPhoneSettingsTest, EachCommandWaitsForTheReplyToTheOneBefore)
{
    // The first reply is held back 300 ms, well inside the two-second wait. If both commands were
    // sent at once, Q would arrive before XOK had left.
    Responder responder({{'X', Responder::reply("XOK", 300ms)}, {'Q', Responder::reply("QOK")}});
    pointAt(responder);

    const RoomPhoneResult result = send(RoomPhoneSettings{});

    const auto received = responder.received();
    const auto answered = responder.answered();
    // The sizes are asserted because the lines below index into both lists.
    ASSERT_EQ(received.size(), 2u);
    ASSERT_FALSE(answered.empty());
    EXPECT_EQ(answered.front().bytes, QByteArray("XOK"));
    // Both times come from the responder, so they can be compared: Q may not arrive earlier than
    // the moment XOK was sent.
    EXPECT_GE(received[1].atMs, answered.front().atMs);
    EXPECT_EQ(result.text, QStringLiteral("修改房间电话权限以及语言请求话费软件返回成功!    \n\r\n\r"
                                          "房间电话免打扰取消请求话费软件返回成功!    \n\r\n\r"));
}

TEST_F(SendRoomPhoneSettingsTest, ASilentBillingSystemStillGetsEveryCommandAndTheRowIsSaved)
{
    Responder responder;  // answers nothing
    pointAt(responder);

    // The wait of 150 ms runs for each of the three commands in turn, so the call takes roughly
    // 450 ms before it saves.
    const RoomPhoneResult result =
        send({1, PhoneLanguage::Chinese, true, wakeUpAt("2024-03-02 06:30:00", 3, 60, PhoneLanguage::Chinese)}, 150ms);

    EXPECT_EQ(responder.commands(), (Commands{"X 801 1 c 0", "Q 801 1", "Y 801 240302 063000 c 3 060"}));
    EXPECT_EQ(result.outcome, RoomPhoneOutcome::Sent);
    // Each silent command gets a line saying there was no answer, in the order the commands were
    // sent.
    EXPECT_EQ(result.text, QStringLiteral("修改房间电话权限以及语言请求话费软件无应答!    \n\r\n\r"
                                          "房间电话免打扰设置请求话费软件无应答!    \n\r\n\r"
                                          "电话叫醒设置请求话费软件无应答!    \n\r\n\r"));
    EXPECT_EQ(phoneRow().value("电话叫醒").toString(), QStringLiteral("1"));
    EXPECT_EQ(phoneRow().value("电话权限").toString(), QStringLiteral("1"));
}

TEST_F(SendRoomPhoneSettingsTest, ALateReplyToOneCommandIsNeverTakenForTheNext)
{
    // "XOK" comes while "Q" is waiting for its own reply; one socket for both would read it
    // as the answer to "Q" and lose the "QOK" behind it.
    Responder responder({{'X', Responder::reply("XOK", 1300ms)}, {'Q', Responder::reply("QOK", 600ms)}});
    pointAt(responder);

    const RoomPhoneResult result = send(RoomPhoneSettings{}, 1000ms);

    // X stays unanswered although its reply did arrive later, and Q still gets its own OK.
    EXPECT_EQ(result.text, QStringLiteral("修改房间电话权限以及语言请求话费软件无应答!    \n\r\n\r"
                                          "房间电话免打扰取消请求话费软件返回成功!    \n\r\n\r"));
}

TEST_F(SendRoomPhoneSettingsTest, ASocketFailureStopsBeforeTheSave)
{
    Responder responder(kAnswersAll);
    pointAt(responder);
    // Longer than any datagram can be: the first send fails.
    setExtension(QString(70000, QLatin1Char('8')));
    const QVariantMap before = phoneRow();

    const RoomPhoneResult result = send({4, PhoneLanguage::English, true, std::nullopt});

    EXPECT_EQ(result.outcome, RoomPhoneOutcome::Failed);
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("话费系统通讯失败，房间电话设置未保存！\n\r\n\r")});
    EXPECT_TRUE(responder.commands().empty());
    // Right 4, English and do not disturb were asked for, so even a partial save would make the
    // row differ.
    EXPECT_EQ(phoneRow(), before);
}

TEST_F(SendRoomPhoneSettingsTest, AFailedSaveIsReportedAfterTheCommands)
{
    Responder responder(kAnswersAll);
    pointAt(responder);
    // From here on any update of the room table is aborted, so only the final save can fail; the
    // billing data is read from another table and the commands go out as usual.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_phone_save" BEFORE UPDATE ON "kfztk")"
                                            R"( BEGIN SELECT RAISE(ABORT, 'locked'); END)"));

    const RoomPhoneResult result = send({4, PhoneLanguage::English, true, std::nullopt});

    EXPECT_EQ(result.outcome, RoomPhoneOutcome::Failed);
    // Both commands were sent before the save was tried, so the billing system has received
    // settings that the row lacks. The clerk therefore has to see the failure, not the OK lines.
    EXPECT_EQ(responder.commands().size(), 2u);
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("房间电话设置保存失败！\n\r\n\r")});
}

namespace {

// One row of the refusal table. The word responder stands in for the host and port because the
// table is filled before any test runs, when no responder exists to ask for its port.
struct RefusalCase {
    const char* name;
    QString host;  // "responder": 127.0.0.1
    QString port;  // "responder": the responder's port
    QString extension;
    QString text;
};

// These strings must stay above the table: within one source file such objects are set up in the
// order they are written, and the table copies them.
const QString kResponder = QStringLiteral("responder");
const QString kBadPort = QStringLiteral("话费系统计费端口设置错误，请检查基础数据！\n\r\n\r");
const QString kNoHost = QStringLiteral("无法找到话费系统主机，请检查基础数据中的话费IP！\n\r\n\r");
const QString kBadExtension = QStringLiteral("该房间客房代码不是有效的电话分机号，不能发送话费系统指令！\n\r\n\r");

// The rows fix both the limits and the order of the checks: port, then host, then extension. An
// empty host with port x gives the port text, and an unknown host with an empty extension gives
// the host text. 65536 is one past the highest port, and the .invalid ending is reserved so that
// it never resolves. The full-width digits look like 801 but are not ASCII.
const RefusalCase kRefusalCases[] = {
    {"port_not_a_number", kResponder, QStringLiteral("50a0"), QStringLiteral("801"), kBadPort},
    {"port_empty", kResponder, QString(), QStringLiteral("801"), kBadPort},
    {"port_zero", kResponder, QStringLiteral("0"), QStringLiteral("801"), kBadPort},
    {"port_above_65535", kResponder, QStringLiteral("65536"), QStringLiteral("801"), kBadPort},
    {"port_before_host", QString(), QStringLiteral("x"), QStringLiteral("801"), kBadPort},
    {"host_empty", QString(), kResponder, QStringLiteral("801"), kNoHost},
    {"host_unknown", QStringLiteral("no-such-host.invalid"), kResponder, QStringLiteral("801"), kNoHost},
    {"host_before_extension", QStringLiteral("no-such-host.invalid"), kResponder, QString(), kNoHost},
    {"extension_not_ascii", kResponder, kResponder, QStringLiteral("８０１"), kBadExtension},
    {"extension_empty", kResponder, kResponder, QString(), kBadExtension},
    {"extension_with_a_blank", kResponder, kResponder, QStringLiteral("80 1"), kBadExtension},
    {"extension_with_a_control_character", kResponder, kResponder, QStringLiteral("801\n"), kBadExtension},
};

// Adds the table row as a parameter to the fixture above, so the refusals use the same room,
// messages and send().
class SendRoomPhoneSettingsRefusals : public SendRoomPhoneSettingsTest,
                                      public ::testing::WithParamInterface<RefusalCase> {};

}  // namespace

TEST_P(SendRoomPhoneSettingsRefusals, NothingIsSentOrSaved)
{
    const RefusalCase& c = GetParam();
    // The responder would answer everything, so an empty command list means nothing was sent to
    // it.
    Responder responder(kAnswersAll);
    setBillingSystem(c.host == kResponder ? QStringLiteral("127.0.0.1") : c.host,
                     c.port == kResponder ? QString::number(responder.port()) : c.port);
    setExtension(c.extension);
    const QVariantMap before = phoneRow();

    // All settings differ from the stored row, so a save that slipped through would show in the
    // comparison.
    const RoomPhoneResult result =
        send({4, PhoneLanguage::English, true, wakeUpAt("2024-03-02 06:30:00", 3, 60, PhoneLanguage::English)});

    EXPECT_EQ(result.outcome, RoomPhoneOutcome::Refused);
    EXPECT_EQ(messages.all, QStringList{c.text});
    EXPECT_TRUE(responder.commands().empty());
    EXPECT_EQ(phoneRow(), before);
}

// The name of each row becomes part of the test name, so it may hold only letters, digits and
// underscores and must not occur twice.
INSTANTIATE_TEST_SUITE_P(Checks, SendRoomPhoneSettingsRefusals, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });
