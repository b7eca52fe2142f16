#include "platform/text_format.h"

#include "schema/rounding.h"

#include <cmath>

QString numberText(double value)
{
    // Subtraction leaves noise below 1e-9 (500 - 498.8 is 1.19999999999999): rounded away
    // first. From 1e6 up, 15 digits end at 1e-9 or above and need no rounding.
    if (std::abs(value) < 1e6)
        value = roundMoney(value);
    if (value == 0.0)
        return QStringLiteral("0");  // never "-0"
    return QString::number(value, 'g', 15);
}

QString moneyText(double value)
{
    QString text = QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

int gbkByteLength(const QString& text)
{
    int bytes = 0;
    for (const char32_t codePoint : text.toUcs4())
        bytes += codePoint < 0x80 ? 1 : codePoint <= 0xFFFF ? 2 : 4;
    return bytes;
}

QColor colorFromBgr(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
