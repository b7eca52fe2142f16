/*
 * Reads one room's telephone columns as plain text and turns each into a value the window can
 * show. The query result goes first into a struct of raw strings, then each string through its own
 * small converter, so an unreadable column does not affect the others. A failed read is returned
 * as a failure, while odd contents become an empty choice or a default.
 */
#include "roomdesk/inhouse/room_phone_view.h"

#include "schema/date_time_text.h"
#include "schema/row_reader.h"

namespace {

constexpr auto kReadRoomPhone =
    R"(SELECT "电话权限", "电话服务语言", "免打扰", "电话叫醒", "叫醒时间", "叫醒次数", "叫醒间隔", "叫醒语言")"
    R"( FROM "kfztk" WHERE "客房号" = ? ORDER BY "rid")";

struct StoredPhone {
    QString right, serviceLanguage, doNotDisturb, wakeUp, wakeTime, count, interval, wakeUpLanguage;
};

// Nothing written there yet means off: no other part of the desk writes these marks.
bool markSet(const QString& stored)
{
    return !stored.isEmpty() && stored != QLatin1String("0");
}

int wholeNumberOr(const QString& stored, int minimum, int maximum, int fallback)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    // Out-of-range values take the fallback and are not clamped: a stored count of "100" gives 3,
    // not 99. Empty or non-numeric text leaves ok false and ends the same way.
    return ok && value >= minimum && value <= maximum ? value : fallback;
}

std::optional<int> rightOf(const QString& stored)
{
    // The size test comes first because front() must not be called on an empty string.
    if (stored.size() == 1 && stored.front() >= QLatin1Char('1') && stored.front() <= QLatin1Char('4'))
        return stored.front().digitValue();
    return std::nullopt;
}

}  // namespace

Result<RoomPhoneView> readRoomPhoneView(const QSqlDatabase& main, const QString& room, const QDateTime& systemNow)
{
    const auto read = readFirstRow(runSql(main, kReadRoomPhone, {room}), [](RowReader& row) {
        return StoredPhone{row.text("电话权限"), row.text("电话服务语言"), row.text("免打扰"),
                           row.text("电话叫醒"), row.text("叫醒时间"),     row.text("叫醒次数"),
                           row.text("叫醒间隔"), row.text("叫醒语言")};
    });
    if (!read.ok())
        return Result<RoomPhoneView>::failure(read.error);
    // With no row every string is empty, so the converters below supply the defaults.
    const StoredPhone stored = read.value.value_or(StoredPhone{});

    using namespace RoomPhoneLimits;
    RoomPhoneView view;
    view.right = rightOf(stored.right);
    view.serviceLanguage = languageOfLetter(stored.serviceLanguage);
    view.wakeUpLanguage = languageOfLetter(stored.wakeUpLanguage);
    view.doNotDisturb = markSet(stored.doNotDisturb);
    view.wakeUp = markSet(stored.wakeUp);
    view.wakeTime = DateTimeText::parse(stored.wakeTime).value_or(systemNow);
    view.count = wholeNumberOr(stored.count, minCount, maxCount, defaultCount);
    view.interval = wholeNumberOr(stored.interval, minInterval, maxInterval, defaultInterval);
    return {view, QString()};
}
