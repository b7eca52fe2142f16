/*
 * Reads the level stored for the user name and turns it into a decision; the line's operator
 * matters only for the plain operator level.
 */
#include "roomdesk/core/own_lines_rule.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kOperatorLevel =
    R"(SELECT "客房管理级别" FROM "czyglk" WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";

}  // namespace

OwnLinesDecision OwnLinesRule(const QSqlDatabase& main, const QString& userName, const QString& operatorTag,
                              const QString& lineOperator)
{
    const auto level =
        readFirstRow(runSql(main, kOperatorLevel, {userName}), [](RowReader& row) { return row.text("客房管理级别"); });
    if (!level.ok())
        return {false, databaseFailureText(level.error), level.error};
    if (!level.value)
        return {false, OwnLinesText::unknownOperator, QString()};
    // The comparison is exact, trailing blanks included: with the tag "李明" plus four blanks, a
    // line holding the bare name counts as another operator's.
    if (*level.value == OperatorLevel::operatorLevel && lineOperator != operatorTag)
        return {false, OwnLinesText::othersLine, QString()};
    return {true, QString(), QString()};
}
