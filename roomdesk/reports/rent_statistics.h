#pragma once
// Average rents per room type (check-in prices of one day, month or year) and the fee summary
// per room type (audited ledger rows of ywk by audit dates, guest name or document), both into
// the scratch table jjtj: computed in memory, then written in one transaction that first
// deletes every row. Rows follow the room-type table fjlx; 计费方式 "天" is a day room and
// anything else (empty too) an hourly one.

#include "roomdesk/core/operation_outcome.h"
#include "schema/sql_run.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

struct KeyedQuery;

namespace RentStatisticsText {
inline const QString invalidMonth = QStringLiteral("请输入正确的统计月份！\n\r\n\r");
inline const QString invalidYear = QStringLiteral("请输入正确的统计年份！\n\r\n\r");
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
inline const QString noDateRange =
    QStringLiteral("在数据库中无此查询时段内审核记录，请检查是否审核该时段内的业务！            \n\r\n\r");
inline const QString noGuestName =
    QStringLiteral("在数据库中无此客人姓名审核记录，请检查是否审核相关客人的业务！            \n\r\n\r");
inline const QString noDocument =
    QStringLiteral("在数据库中无此业务单编号审核记录，请检查是否审核相关业务单的业务！            \n\r\n\r");
}  // namespace RentStatisticsText

// A period of check-in times, [from, to) as stored date-time texts, and the text jjtj.日期 gets.
struct RentPeriod {
    QString label;
    QString from;
    QString to;
};

namespace RentPeriods {
RentPeriod day(const QDate& day);
// "2024-5" or "2024-05"; nullopt for anything else.
std::optional<RentPeriod> month(const QString& typed);
// Four digits.
std::optional<RentPeriod> year(const QString& typed);
}  // namespace RentPeriods

namespace RentStatisticsSql {
// By the 开房时间 index: one read for the whole period.
inline constexpr const char* kReadCheckIns =
    R"(SELECT "房间类型", "计费方式", "开房价" FROM "rzjl" WHERE "开房时间" >= ? AND "开房时间" < ?)";
}  // namespace RentStatisticsSql

// One jjtj row before it is written; the averages follow from the counts.
struct RentTypeRow {
    QString roomType;
    qint64 dayCount = 0;
    double daySum = 0;
    qint64 hourCount = 0;
    double hourSum = 0;

    void add(const QString& billingMode, double amount);
    double dayAverage() const;   // 0 when there is no day room
    double hourAverage() const;
    double totalAverage() const;
};

// A ledger row the fee summary counted or listed.
struct FeeLedgerRow {
    qint64 rid = 0;
    QString roomType;
    QString billingMode;
    double total = 0;
};

struct RentStatisticsRun {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;   // the refusal or failure text
    QString error;  // the failed step, for the log
    std::vector<RentTypeRow> rows;
    std::vector<FeeLedgerRow> ledger;  // the fee summary's rows used
};

// Check-ins of the period counted per room type into jjtj.
RentStatisticsRun averageRent(const QSqlDatabase& main, const RentPeriod& period);
// The typed month or year read first: unreadable, the message and jjtj left as it was.
RentStatisticsRun averageRentOfMonth(const QSqlDatabase& main, const QString& typed);
RentStatisticsRun averageRentOfYear(const QSqlDatabase& main, const QString& typed);

struct FeeQuery {
    enum class By { AuditDates, GuestName, Document };
    By by = By::AuditDates;
    QDate from;
    QDate to;
    QString guestName;
    qint64 document = 0;
};

// The ledger select of a criterion (the audit dates read by ywk's 审核日期 index).
QString feeLedgerSql(FeeQuery::By by);
// The ledger rows of a criterion for the fee summary's second grid, and the query's values.
KeyedQuery feeLedgerView(FeeQuery::By by);
QVariantList feeLedgerValues(const FeeQuery& query);
// jjtj emptied, then filled from the query's ledger rows with 日期 = today; nothing found is
// refused with the criterion's message and leaves jjtj empty.
RentStatisticsRun feeSummary(const QSqlDatabase& main, const FeeQuery& query, const QDate& today);

// jjtj for a grid, averages empty where their count is 0.
KeyedQuery rentStatisticsView();
SqlResult clearRentStatistics(const QSqlDatabase& main);
