/*
 * Builds the text commands for a room's phone extension: a command letter, the extension and the
 * settings, joined by single spaces and returned as bytes with no line end added. The two language
 * functions turn a language into its one-letter field and back.
 */
#include "roomdesk/inhouse/room_phone_commands.h"

#include <QStringList>

QString languageLetter(PhoneLanguage language)
{
    return language == PhoneLanguage::English ? QStringLiteral("e") : QStringLiteral("c");
}

std::optional<PhoneLanguage> languageOfLetter(const QString& letter)
{
    if (letter == QLatin1String("c"))
        return PhoneLanguage::Chinese;
    if (letter == QLatin1String("e"))
        return PhoneLanguage::English;
    // The match is exact, so an upper-case C or an empty text gives no language.
    return std::nullopt;
}

namespace RoomPhoneCommands {

namespace {
QByteArray command(const QStringList& fields)
{
    return fields.join(QLatin1Char(' ')).toLatin1();
}
}  // namespace

QByteArray rights(const QString& extension, const RoomPhoneSettings& settings)
{
    return command({QStringLiteral("X"), extension, QString::number(settings.right),
                    languageLetter(settings.serviceLanguage), QStringLiteral("0")});
}

QByteArray doNotDisturb(const QString& extension, bool on)
{
    return command({QStringLiteral("Q"), extension, on ? QStringLiteral("1") : QStringLiteral("0")});
}

QByteArray wakeUp(const QString& extension, const WakeUpCall& call)
{
    // A call for 5 March 2024 at 07:30 gives the fields 240305 and 073000.
    return command({QStringLiteral("Y"), extension, call.at.toString(QStringLiteral("yyMMdd")),
                    call.at.toString(QStringLiteral("HHmmss")), languageLetter(call.language),
                    QString::number(call.count), intervalField(call.interval)});
}

QString intervalField(int seconds)
{
    // Zeros fill up to three digits: 45 becomes 045, while 1200 is not cut.
    return QStringLiteral("%1").arg(seconds, 3, 10, QLatin1Char('0'));
}

}  // namespace RoomPhoneCommands
