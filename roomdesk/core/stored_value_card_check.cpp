/*
 * Decides whether a typed card number and password can pay a deposit. Empty input is refused
 * before the database is read; then the rows of that number are walked in rid order until one's
 * password verifies, and that card's balance settles the answer.
 */
#include "roomdesk/core/stored_value_card_check.h"

#include "roomdesk/core/stored_value_adjustment.h"
#include "schema/password.h"
#include "schema/row_reader.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kCards =
    R"(SELECT "密码", "储值金额" FROM "hyzl" WHERE "会员卡号" = ? AND "性质" = ? ORDER BY "rid")";

}  // namespace

StoredValueCardCheck checkStoredValueCard(const QSqlDatabase& main, const QString& number, const QString& password,
                                          double deposit)
{
    if (number.isEmpty())
        return {false, StoredValueCardText::numberMissing};
    if (password.isEmpty())
        return {false, StoredValueCardText::passwordMissing};
    SqlResult read = runSql(main, kCards, {number, CardKind::storedValue});
    if (!read.ok())
        return {false, databaseFailureText(read.error)};
    // The password is compared here, through the one hash function, never in SQL.
    RowReader row(read.query);
    while (row.next()) {
        if (!verifyPassword(password, row.text("密码")))
            continue;
        // The first card whose password verifies is final: a low balance here refuses without
        // trying later rows.
        if (!balanceCovers(row.number("储值金额"), deposit))
            return {false, StoredValueCardText::balanceTooLow};
        return {true, QString()};
    }
    // The loop also ends on a read error, which must not pass for a wrong password.
    if (!row.ok())
        return {false, databaseFailureText(row.error())};
    return {false, StoredValueCardText::wrongNumberOrPassword};
}
