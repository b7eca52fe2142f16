#pragma once
// The criteria of mgrdesk's query windows: an ordered list of checked or unchecked parts, each
// an SQL fragment on a fixed column with its bound values. The checked parts, joined by AND,
// make the WHERE clause; the row count is one COUNT(*) over the same clause (KeyedLedgerModel).
// Values are always bound, so a quote in a name is just a character.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

// A time criterion's two moments, both included.
using CriteriaPeriod = std::pair<QString, QString>;

class CriteriaFilter {
public:
    // fragment: a named constant of the rule, "(\"列\" = ?)", one ? per value.
    CriteriaFilter& add(bool on, const char* fragment, const QVariantList& values = {});
    // On when the value is set: a text, a whole number, or a period's two moments.
    CriteriaFilter& add(const std::optional<QString>& text, const char* fragment);
    CriteriaFilter& add(const std::optional<qint64>& number, const char* fragment);
    CriteriaFilter& add(const std::optional<CriteriaPeriod>& period, const char* fragment);

    // " WHERE a AND b", or empty when no part is on.
    QString where() const;
    QVariantList values() const;
    // select (SELECT … FROM …, no WHERE) with the WHERE of the checked parts.
    QString applyTo(const char* select) const;
    bool empty() const;

private:
    struct Part {
        bool on;
        QString fragment;
        QVariantList values;
    };
    std::vector<Part> m_parts;
};

// "查询完成！   共找到符合条件的记录  " + n + "  条！  " + LF CR LF CR.
QString queryCountText(qint64 rows);

// A moment of a time criterion as stored: the date with the time, "yyyy-MM-dd HH:mm:ss".
QString criteriaMoment(const QDate& date, const QTime& time);

// The time criteria's defaults: today from 00:00:01 to 23:59:59, both ends included.
inline const QTime kCriteriaStartTime{0, 0, 1};
inline const QTime kCriteriaEndTime{23, 59, 59};
