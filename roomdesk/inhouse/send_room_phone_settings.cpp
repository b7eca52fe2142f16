/*
 * Sends a room's telephone settings to the billing system one command at a time, then stores them
 * in the room's row. The billing address and the extension are read and checked first, so a
 * refusal happens before anything leaves the desk. stepsFor pairs each command with the reply it
 * expects and its two result texts, and the loop gathers those texts into one message. A socket
 * error ends the operation before the save; a missing or different reply does not. The outcome
 * tells the caller which of these happened.
 */
#include "roomdesk/inhouse/send_room_phone_settings.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "platform/udp_exchange.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"

#include <QtDebug>
#include <vector>

namespace {

constexpr auto kReadBillingSystem = R"(SELECT "话费IP", "计费端口" FROM "ywdbh" ORDER BY "rid")";
constexpr auto kReadExtension = R"(SELECT "客房代码" FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid")";
constexpr auto kSaveSettings =
    R"(UPDATE "kfztk" SET "电话服务语言" = ?, "电话权限" = ?, "免打扰" = ? WHERE "客房号" = ?)";
// The two updates differ in the five wake-up columns, which the shorter one leaves untouched. The
// placeholder order is the order in which save() appends its values.
constexpr auto kSaveSettingsWithWakeUp =
    R"(UPDATE "kfztk" SET "电话服务语言" = ?, "电话权限" = ?, "免打扰" = ?, "电话叫醒" = ?, "叫醒时间" = ?,)"
    R"( "叫醒次数" = ?, "叫醒间隔" = ?, "叫醒语言" = ? WHERE "客房号" = ?)";

struct BillingSystem {
    QString host;
    QString port;
};

// A command, the start of the reply that confirms it, and its line of the result either way.
struct Step {
    QByteArray command;
    QByteArray confirmation;
    QString confirmed;
    QString unanswered;
};

std::vector<Step> stepsFor(const QString& extension, const RoomPhoneSettings& requested)
{
    using namespace RoomPhoneText;
    // The order here is the sending order. Each confirmation repeats the letter of its command,
    // and the texts for do-not-disturb depend on whether it is being set or cancelled.
    std::vector<Step> steps{
        {RoomPhoneCommands::rights(extension, requested), "XOK", rightsSent, rightsUnanswered},
        {RoomPhoneCommands::doNotDisturb(extension, requested.doNotDisturb), "QOK",
         requested.doNotDisturb ? doNotDisturbSet : doNotDisturbCancelled,
         requested.doNotDisturb ? doNotDisturbSetUnanswered : doNotDisturbCancelledUnanswered}};
    if (requested.wakeUp)
        steps.push_back({RoomPhoneCommands::wakeUp(extension, *requested.wakeUp), "YOK", wakeUpSent, wakeUpUnanswered});
    return steps;
}

// Blanks and control characters would break the fields of every command.
bool sendableExtension(const QString& extension)
{
    if (extension.isEmpty())
        return false;
    // Accepts 0x21 to 0x7e: "8101" passes, while "81 01" or a full-width digit is refused.
    for (const QChar c : extension)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return true;
}

std::optional<quint16> portOf(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // The range is tested on the int before narrowing; 70000 cast straight to quint16 would become
    // port 4464.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

RoomPhoneResult shown(MessageService& messages, RoomPhoneOutcome outcome, const QString& text)
{
    messages.info(text);
    return {outcome, text};
}

RoomPhoneResult databaseFailed(MessageService& messages, const char* step, const QString& error,
                               const QString& text)
{
    reportDatabaseFailure(messages, step, error, text);
    return {RoomPhoneOutcome::Failed, text};
}

QString save(const QSqlDatabase& main, const QString& room, const RoomPhoneSettings& requested)
{
    // Values must follow the placeholders: three settings, then the five of a wake-up if there is
    // one, then the room. That makes four values or nine, matching the statement chosen below.
    QVariantList values{languageLetter(requested.serviceLanguage), QString::number(requested.right),
                        requested.doNotDisturb ? QStringLiteral("1") : QStringLiteral("0")};
    if (const auto& call = requested.wakeUp)
        values << QStringLiteral("1") << DateTimeText::format(call->at) << QString::number(call->count)
               << QString::number(call->interval) << languageLetter(call->language);
    values << room;
    const SqlResult saved = runSql(main, requested.wakeUp ? kSaveSettingsWithWakeUp : kSaveSettings, values);
    if (!saved.ok())
        return saved.error;
    // An update that matches no row still succeeds in SQL, so the row count is what reveals a
    // missing room.
    if (saved.query.numRowsAffected() < 1)
        return QStringLiteral("no kfztk row for room ") + room;
    // An empty text means the save succeeded.
    return {};
}

}  // namespace

RoomPhoneResult sendRoomPhoneSettings(const QSqlDatabase& main, const QString& room,
                                      const RoomPhoneSettings& requested, const UdpExchange& exchange,
                                      MessageService& messages)
{
    const auto billing = readFirstRow(runSql(main, kReadBillingSystem), [](RowReader& row) {
        return BillingSystem{row.text("话费IP"), row.text("计费端口")};
    });
    if (!billing.ok())
        return databaseFailed(messages, "billing system address", billing.error, databaseFailureText(billing.error));
    const auto extension = readFirstRow(runSql(main, kReadExtension, {room}),
                                        [](RowReader& row) { return row.text("客房代码"); });
    if (!extension.ok())
        return databaseFailed(messages, "room extension", extension.error, databaseFailureText(extension.error));

    // A missing row gives an empty port, which portOf rejects, so it ends as the bad-port refusal.
    const BillingSystem target = billing.value.value_or(BillingSystem{});
    const std::optional<quint16> port = portOf(target.port);
    if (!port)
        return shown(messages, RoomPhoneOutcome::Refused, RoomPhoneText::badPort);
    const Result<QHostAddress> host = exchange.resolve(target.host);
    if (!host.ok())
        return shown(messages, RoomPhoneOutcome::Refused, RoomPhoneText::hostNotFound);
    // A room without a row or a code gives an empty extension, refused just below.
    const QString ext = extension.value.value_or(QString());
    if (!sendableExtension(ext))
        return shown(messages, RoomPhoneOutcome::Refused, RoomPhoneText::badExtension);

    QString result;
    for (const Step& step : stepsFor(ext, requested)) {
        const UdpExchange::Reply reply = exchange.exchange(host.value, *port, step.command);
        switch (reply.kind) {
        case UdpExchange::Reply::Kind::SocketError:
            qWarning().noquote() << "telephone billing system:" << reply.error;
            // Returning here skips the remaining commands and the save.
            return shown(messages, RoomPhoneOutcome::Failed, RoomPhoneText::socketFailed);
        case UdpExchange::Reply::Kind::NoReply:
            result += step.unanswered;
            break;
        case UdpExchange::Reply::Kind::Answered:
            // Only the start is compared, so a reply may carry more after "XOK". Any other answer
            // adds no line and does not stop the loop.
            if (reply.bytes.startsWith(step.confirmation))
                result += step.confirmed;
            break;
        }
    }

    // The save does not depend on the confirmations; the requested values are stored even when no
    // command was answered.
    if (const QString error = save(main, room, requested); !error.isEmpty())
        return databaseFailed(messages, "room telephone settings", error, RoomPhoneText::saveFailed);
    // The result is empty when each command got an answer but none the expected one; a general
    // text then says that the settings were saved.
    return shown(messages, RoomPhoneOutcome::Sent, result.isEmpty() ? RoomPhoneText::nothingConfirmed : result);
}
