#include "platform/text_format.h"

QString numberText(double value)
{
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
