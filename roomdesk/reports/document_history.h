#pragma once
// Everything that happened to one business document, read only: its check-in records, the
// rooms in house and checked out, and its event lines grouped by kind in a fixed order.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace DocumentHistoryText {
inline const QString notFound = QStringLiteral("在数据库中无此业务单编号入住记录，请检查输入是否有误！\n\r\n\r");
inline const QString headerLine = QStringLiteral("  业  务  单  编  号：");
}  // namespace DocumentHistoryText

struct DocumentHistory {
    bool found = false;
    QString error;  // the driver's text of a failed read; empty otherwise
    QStringList memo;
    int roomCount = 0;        // rzjl rows
    int inHouseCount = 0;     // krrzk rows
    int checkedOutCount = 0;  // tfzk rows
    QVariantMap guest;        // the last rzjl row
    std::vector<QVariantMap> inHouse;     // krrzk rows
    std::vector<QVariantMap> checkedOut;  // tfzk rows
};

DocumentHistory readDocumentHistory(const QSqlDatabase& db, qint64 number);

// A stored date-time as the history writes it: the date alone at exactly midnight.
QString historyTimeText(const QVariant& stored);
