#pragma once
// A room's telephone settings and the command texts that carry them to the telephone billing
// system: "X" (right and service language), "Q" (do-not-disturb) and "Y" (a wake-up call).
// Each text is the whole datagram: ASCII, fields apart by one blank, nothing appended.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

enum class PhoneLanguage { Chinese, English };

// "c" / "e", as stored and as sent.
QString languageLetter(PhoneLanguage language);
// Nothing for a letter that is neither.
std::optional<PhoneLanguage> languageOfLetter(const QString& letter);

struct WakeUpCall {
    QDateTime at;
    int count = 3;      // calls
    int interval = 60;  // seconds between calls
    PhoneLanguage language = PhoneLanguage::Chinese;
};

struct RoomPhoneSettings {
    // 1 internal, 2 local, 3 national long distance, 4 international calls.
    int right = 2;
    PhoneLanguage serviceLanguage = PhoneLanguage::Chinese;
    bool doNotDisturb = false;
    // Nothing: no wake-up is sent and the stored one stays as it was.
    std::optional<WakeUpCall> wakeUp;
};

namespace RoomPhoneCommands {

// The extension must already be plain ASCII without blanks.
QByteArray rights(const QString& extension, const RoomPhoneSettings& settings);
QByteArray doNotDisturb(const QString& extension, bool on);
QByteArray wakeUp(const QString& extension, const WakeUpCall& call);

// The interval as the billing system reads it: three digits below 1000 (5 -> "005").
QString intervalField(int seconds);

}  // namespace RoomPhoneCommands
