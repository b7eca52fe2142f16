#include "roomdesk/checkin/id_number.h"

#include <QList>

namespace {

struct TRegionCodeTransRec {
    QString code;
    QString name;
};
using TRegionCodeTransArray = QList<TRegionCodeTransRec>;

// Kept for the record's layout only: the check-in window finds region names in the region
// database, so nothing reads or fills this table.
[[maybe_unused]] const TRegionCodeTransArray regionCodeTrans{TRegionCodeTransRec{}};

constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr char kCheckChars[] = "10X98765432";

bool isAsciiDigit(QChar c)
{
    // Not QChar::isDigit: full-width and other Unicode digits are not part of a number.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int digitAt(const QString& text, int position)
{
    return text.at(position).unicode() - u'0';
}

int numberAt(const QString& text, int position, int length)
{
    int value = 0;
    for (int i = position; i < position + length; ++i)
        value = value * 10 + digitAt(text, i);
    return value;
}

}  // namespace

bool IsAllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

QChar IdCheckChar(const QString& text)
{
    if (text.size() != 18 || !IsAllDigits(text.left(17)))
        return QLatin1Char(' ');
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += digitAt(text, i) * kWeights[i];
    return QLatin1Char(kCheckChars[sum % 11]);
}

bool IdNumberParse(const QString& text, TIDNumInfo& info)
{
    info = TIDNumInfo{};

    const bool longForm = text.size() == 18;
    if (text.size() != 15 && !longForm)
        return false;

    if (longForm) {
        const QChar last = text.at(17);
        if (!IsAllDigits(text.left(17)) || !(isAsciiDigit(last) || last == u'X' || last == u'x'))
            return false;
        info.Kind = 1;
    } else if (!IsAllDigits(text)) {
        return false;
    }

    info.RegionCode = text.left(6);

    // QDate refuses year 0, month 0 or 13, day 0 or past the month's end, and 29 February
    // outside the Gregorian leap years (1900 is not one, 2000 is).
    const int year = longForm ? numberAt(text, 6, 4) : 1900 + numberAt(text, 6, 2);
    const int month = longForm ? numberAt(text, 10, 2) : numberAt(text, 8, 2);
    const int day = longForm ? numberAt(text, 12, 2) : numberAt(text, 10, 2);
    if (!QDate::isValid(year, month, day))
        return false;
    info.BirthDate = QDate(year, month, day);

    info.Sex = digitAt(text, longForm ? 16 : 14) % 2 == 1 ? 1 : 2;

    if (!longForm)
        return true;
    if (IdCheckChar(text) != text.at(17).toUpper())
        return false;
    info.CheckState = 2;
    return true;
}
