/*
 * Works out the customer display's position from the screen geometries, and reads from the
 * settings database whether this workstation uses one.
 */
#include "roomdesk/desk/customer_display_place.h"

#include "schema/sql_run.h"

namespace {
constexpr auto kReadCustomerDisplay = R"(SELECT "是否使用客显屏" FROM "sjk" ORDER BY "rid" LIMIT 1)";
}  // namespace

QPoint customerDisplayPosition(const QList<QRect>& screens)
{
    if (screens.size() > 1)
        return screens.at(1).topLeft();
    return QPoint(1025, 0);
}

Result<bool> readCustomerDisplaySetting(const QSqlDatabase& settings)
{
    const Result<QVariant> read = queryScalar(settings, kReadCustomerDisplay, "是否使用客显屏");
    if (!read.ok())
        return {false, read.error};
    // A null or non-numeric value converts to 0 and so reads as not in use.
    return {read.value.toInt() == 1, QString()};
}
