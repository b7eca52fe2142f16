#include "roomdesk/core/operator_tag.h"

QString operatorCaption(const QString& name)
{
    return name + QStringLiteral("    ");
}

QString OperatorTag(const QString& operatorCaption)
{
    // Characters, not UTF-16 units: a name outside the basic plane is never cut in half.
    qsizetype end = 0;
    for (int characters = 0; characters < 8 && end < operatorCaption.size(); ++characters)
        end += operatorCaption.at(end).isHighSurrogate() && end + 1 < operatorCaption.size() ? 2 : 1;
    return operatorCaption.left(end);
}

QString roomUseMonthKey(const QDate& date)
{
    const int month = date.month();
    return QString::number(date.year()) + (month <= 10 ? QStringLiteral("-0") : QStringLiteral("-"))
           + QString::number(month);
}
