/*
 * Loads the guest data of one stay from its stay row and one room row, and saves corrected data to
 * the room rows, records, history and stay row together. The save runs through saveAll, which
 * returns an empty string only after the commit and otherwise the text of the step that stopped
 * it. Its order matters, because the history row is found by the name and number the stay row held
 * before the update. saveStayGuestData turns that text into a log line, a message and an outcome.
 */
#include "roomdesk/inhouse/guest_data_edit.h"

#include "platform/message_service.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QDebug>
#include <utility>

namespace {

constexpr auto kStayRow =
    R"(SELECT "客人姓名", "国籍", "性质", "性别", "证件类型", "证件号码", "地址"
       FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
// The named room first, else the stay's first room row.
constexpr auto kRoomRow =
    R"(SELECT "性质", "地址", "开房备注" FROM "krrzk" WHERE "业务单编号" = ?
       ORDER BY CASE WHEN "所开房间号" = ? THEN 0 ELSE 1 END, "rid" LIMIT 1)";

// Nine marks: the eight values of guestValues with the remark, then the stay number.
constexpr auto kSaveRoomRows =
    R"(UPDATE "krrzk" SET "客人姓名" = ?, "国籍" = ?, "性质" = ?, "性别" = ?, "证件类型" = ?, "证件号码" = ?,
           "地址" = ?, "开房备注" = ? WHERE "业务单编号" = ?)";
// Checked-out records of the stay too: the settlement reads the guest from them.
constexpr auto kSaveRecords =
    R"(UPDATE "rzjl" SET "客人姓名" = ?, "国籍" = ?, "性质" = ?, "性别" = ?, "证件类型" = ?, "证件号码" = ?,
           "地址" = ?, "开房备注" = ? WHERE "业务单编号" = ?)";
// The main guest's row of the stay's history, found by the stay row's name and number before
// the save: the history window finds stays by name, and a companion's row is left alone.
constexpr auto kSaveHistoryRow =
    R"(UPDATE "lsrzkr" SET "姓名" = ?, "证件号码" = ?
       WHERE "rid" = (SELECT "rid" FROM "lsrzkr" WHERE "业务单编号" = ? AND "姓名" = ? AND "证件号码" = ?
                      ORDER BY "rid" LIMIT 1))";
// This table is written without a remark, so guestValues is called with false here: seven values
// and the stay number for eight marks.
constexpr auto kSaveStayRow =
    R"(UPDATE "zzkrk" SET "客人姓名" = ?, "国籍" = ?, "性质" = ?, "性别" = ?, "证件类型" = ?, "证件号码" = ?,
           "地址" = ? WHERE "业务单编号" = ?)";

struct StayRow {
    QString guestName, nativePlace, guestKind, sex, documentKind, documentNumber, address;
};

struct RoomRow {
    QString guestKind, address, remark;
};

// The test decides, not the value: value "A" with an empty test gives the replacement, while an
// empty value with test "B" comes back empty.
QString orIfEmpty(const QString& value, const QString& test, const QString& replacement)
{
    return test.isEmpty() ? replacement : value;
}

// Binding is by position, so this order must match the SET lists of the three statements that use
// it. The caller appends the stay number for the WHERE clause.
QVariantList guestValues(const StayGuestData& d, bool withRemark)
{
    QVariantList values{d.guestName, d.nativePlace, d.guestKind, d.sex, d.documentKind, d.documentNumber, d.address};
    if (withRemark)
        values << d.remark;
    return values;
}

// Each early return leaves before the commit, so the guard ends the transaction without keeping
// the earlier updates.
QString saveAll(const QSqlDatabase& main, qint64 stayNumber, const StayGuestData& e)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return StepFailure{"begin", tx.error()}.text();
    if (SqlResult r = runSql(main, kSaveRoomRows, guestValues(e, true) << stayNumber); !r.ok())
        return StepFailure{"room rows", r.error}.text();
    if (SqlResult r = runSql(main, kSaveRecords, guestValues(e, true) << stayNumber); !r.ok())
        return StepFailure{"check-in records", r.error}.text();
    // Read before kSaveStayRow overwrites it. If "A" is being corrected to "B", the history row
    // still says "A", and a read after the update would look for "B" and miss it.
    const auto loaded = readFirstRow(runSql(main, kStayRow, {stayNumber}), [](RowReader& row) {
        return std::make_pair(row.text("客人姓名"), row.text("证件号码"));
    });
    if (!loaded.ok())
        return StepFailure{"stay row", loaded.error}.text();
    // Without a stay row there is no old name to search by; the row count after the stay update
    // then fails the whole save. A history update that matches no row is not an error.
    if (loaded.value) {
        const SqlResult history = runSql(main, kSaveHistoryRow, {e.guestName, e.documentNumber, stayNumber,
                                                                 loaded.value->first, loaded.value->second});
        if (!history.ok())
            return StepFailure{"guest history", history.error}.text();
    }
    SqlResult stay = runSql(main, kSaveStayRow, guestValues(e, false) << stayNumber);
    if (!stay.ok())
        return StepFailure{"stay row", stay.error}.text();
    // Settled by another desk meanwhile: the rows written above belong to no stay in house.
    if (stay.query.numRowsAffected() == 0)
        return QStringLiteral("stay row: the stay is no longer in house");
    if (!tx.commit())
        return StepFailure{"commit", tx.error()}.text();
    return QString();
}

}  // namespace

// Three results are possible: a failure with its error text, success without a value when the stay
// row is gone, and success with the entries.
Result<std::optional<StayGuestData>> loadStayGuestData(const QSqlDatabase& main, qint64 stayNumber,
                                                       const QString& roomNumber, GuestDataLoad load)
{
    using Loaded = Result<std::optional<StayGuestData>>;
    const auto stay = readFirstRow(runSql(main, kStayRow, {stayNumber}), [](RowReader& row) {
        return StayRow{row.text("客人姓名"), row.text("国籍"),     row.text("性质"), row.text("性别"),
                       row.text("证件类型"), row.text("证件号码"), row.text("地址")};
    });
    if (!stay.ok())
        return Loaded::failure(stay.error);
    if (!stay.value)
        return {std::nullopt, QString()};
    const auto room = readFirstRow(runSql(main, kRoomRow, {stayNumber, roomNumber}), [](RowReader& row) {
        return RoomRow{row.text("性质"), row.text("地址"), row.text("开房备注")};
    });
    if (!room.ok())
        return Loaded::failure(room.error);
    const StayRow& s = *stay.value;
    // A missing room row is no failure, its fields just count as empty. On opening, the kind then
    // becomes GuestKind::individual and address and remark become one space, even if the stay row
    // has a kind and an address.
    const RoomRow k = room.value.value_or(RoomRow{});

    StayGuestData d;
    d.guestName = s.guestName;
    d.nativePlace = s.nativePlace;
    d.documentKind = s.documentKind;
    d.documentNumber = s.documentNumber;
    // Everything but the exact male text, an empty value included, loads as female, since the form
    // knows just two states.
    d.sex = s.sex == GuestDataText::male ? GuestDataText::male : GuestDataText::female;
    if (load == GuestDataLoad::Opening) {
        // The emptiness tests look at the room row, the values come from the stay row.
        d.guestKind = orIfEmpty(s.guestKind, k.guestKind, GuestKind::individual);
        d.address = orIfEmpty(s.address, k.address, QStringLiteral(" "));
        // The remark is read from the room row alone, so it serves as both value and test.
        d.remark = orIfEmpty(k.remark, k.remark, QStringLiteral(" "));
    } else {
        d.guestKind = s.guestKind;
        d.address = s.address;
        d.remark = k.remark;
    }
    return {d, QString()};
}

GuestDataSaveResult saveStayGuestData(const QSqlDatabase& main, qint64 stayNumber, const StayGuestData& entries,
                                      MessageService& messages)
{
    // The guard inside saveAll is gone when it returns, so no transaction stays open while a
    // message waits for the user.
    const QString error = saveAll(main, stayNumber, entries);
    if (!error.isEmpty()) {
        qWarning().noquote() << "guest data save:" << error;
        messages.info(GuestDataText::failed);
        return {GuestDataSaveOutcome::Failed, error};
    }
    messages.info(GuestDataText::saved);
    return {GuestDataSaveOutcome::Committed, QString()};
}
