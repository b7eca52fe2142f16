/*
 * Looks an arriving guest up by name and document number, then either raises the visit count of
 * the row found or inserts a new one. Each statement's failure ends the work at once with the
 * step's name and the driver's text, so the caller can roll back its transaction. An empty string
 * means success.
 */
#include "roomdesk/checkin/guest_master.h"

#include "roomdesk/checkin/check_in_sql.h"
#include "roomdesk/checkin/default_id_photo.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"

namespace {

constexpr auto kGuestReturns = R"(UPDATE "lskr" SET "入住次数" = "入住次数" + 1 WHERE "rid" = ?)";

}  // namespace

QString recordGuest(const QSqlDatabase& main, const ArrivingGuest& guest)
{
    const auto known = readFirstRow(runSql(main, CheckInSql::kGuest, {guest.name, guest.documentNumber}),
                                    [](RowReader& row) { return row.integer("rid"); });
    if (!known.ok())
        return StepFailure{"read guest", known.error}.text();
    // Only the count changes for a known guest; a different address or document kind in the
    // arriving data is not written back.
    if (known.value) {
        if (SqlResult r = runSql(main, kGuestReturns, {*known.value}); !r.ok())
            return StepFailure{"guest returns", r.error}.text();
        return {};
    }
    SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("lskr"),
        {{QStringLiteral("姓名"), guest.name},
         {QStringLiteral("地址"), guest.address},
         {QStringLiteral("籍贯"), guest.nativePlace},
         {QStringLiteral("性别"), guest.sex},
         {QStringLiteral("证件类型"), guest.documentKind},
         {QStringLiteral("证件号码"), guest.documentNumber},
         {QStringLiteral("入住次数"), 1},
         {QStringLiteral("身份证头像"), defaultIdPhoto()}});
    if (!added.ok())
        return StepFailure{"new guest", added.error}.text();
    return {};
}
