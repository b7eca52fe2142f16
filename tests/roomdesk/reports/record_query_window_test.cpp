// The record-query windows opened through their commands over one seeded hotel: the rows at
// opening and their order, each member's query with its message, and what a reopening keeps;
// then the members with their own code, the edges of the bounds, sorting, the code lookup,
// a failing query and the prints.

#include "platform/keyed_ledger_model.h"
#include "platform/page_renderer.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/reports/desk_collected_charges_query_window.h"
#include "roomdesk/reports/guest_arrival_departure_query_window.h"
#include "roomdesk/reports/record_query_windows.h"
#include "roomdesk/reports/reports_windows.h"
#include "schema/catalogue.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <tuple>

using namespace RecordQuery;

namespace {

// Three rows a table: at midnight today (outside the default range), at 23:59:59 today
// (inside) and yesterday morning; documents 10000, the desk's own number and 5.
struct SeedRow {
    // Written into each date column of the table, so any date criterion of a member sees the same
    // moment.
    const char* at;
    qint64 document;
    // Used just where the table has the column 费用改动.
    const char* feeChanged;
};
// The values make the rules tell apart by count: two rows carry 是, one lies in the default range,
// one has the desk's own number. The smallest document is in the last row, so a sort by document
// shows row id 3 first and table order row id 1.
const SeedRow kSeed[] = {{"2024-03-01 00:00:00", 10000, "否"},
                         {"2024-03-01 23:59:59", 888, "是"},
                         {"2024-02-29 10:00:00", 5, "是"}};

// Asks the catalogue, not the database, and answers false for an unknown table as well.
bool hasColumn(const QString& table, const QString& column)
{
    const TableDef* def = findTable(DbFile::Main, table);
    if (!def)
        return false;
    for (const ColumnDef& c : def->columns)
        if (column == QString::fromUtf8(c.name))
            return true;
    return false;
}

class RecordQueryWindowTest : public ::testing::Test {
protected:
    // The windows are registered before a test body runs, since open() reaches them through their
    // command ids.
    RecordQueryWindowTest()
    {
        // Every position granted: the cash book checks its own again.
        desk.session.roomFineRights = QString(80, QLatin1Char('1'));
        registerReportsWindows(commands, desk.services);
    }

    // Every member's table, its date columns all at the row's time.
    void seedEveryTable(const std::vector<QueryDef>& defs)
    {
        // Members may share a table. Collecting the date columns by table first gives each table
        // its three rows once, with the columns of all its members filled, instead of three rows
        // for each member.
        std::map<QString, std::set<QString>> dates;
        for (const QueryDef& def : defs)
            for (const Criterion& criterion : def.criteria)
                if (criterion.piece == Piece::DateRange)
                    dates[def.table].insert(criterion.column);
        for (const auto& [table, columns] : dates)
            for (const SeedRow& row : kSeed) {
                ColumnValues values;
                for (const QString& column : columns)
                    values.emplace_back(column, QString::fromUtf8(row.at));
                // The cash service query is fixed to document 777 and would open empty on 888, so
                // the desk's own number is exchanged for this table.
                const qint64 document = row.document == 888 && table == QStringLiteral("fwzk") ? 777 : row.document;
                // The tables do not agree on the name of the document column; whichever the
                // catalogue knows for this table is filled.
                for (const char* column : {"业务单编号", "记账客房业务单号"})
                    if (hasColumn(table, QString::fromUtf8(column)))
                        values.emplace_back(QString::fromUtf8(column), document);
                if (hasColumn(table, QStringLiteral("费用改动")))
                    values.emplace_back(QStringLiteral("费用改动"), QString::fromUtf8(row.feeChanged));
                // An ASSERT leaves just this helper, which must return void for it; the test
                // itself goes on.
                ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, table, values).ok()) << table.toStdString();
            }
    }

    // Runs the command as the desk would and takes the window from the host. Closing hides a
    // window and opening shows the same object again, so a reference from the first call stays
    // valid, and the tests go on using it after a reopening.
    template <typename W = RecordQueryWindow>
    W& open(const QString& id)
    {
        EXPECT_EQ(commands.run(id), DeskCommands::Outcome::Opened) << id.toStdString() << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<W*>(desk.host.window(id));
        EXPECT_NE(window, nullptr) << id.toStdString();
        return *window;
    }
    void close(RecordQueryWindow& window) { desk.host.close(window); }

    // Reads the first row in the order shown, so it tells how the rows are sorted.
    static QVariant first(RecordQueryWindow& window, const char* field)
    {
        return window.rows().value(0, QString::fromUtf8(field));
    }

    // The order of these members matters: the desk services are built on the hotel, the clock and
    // the messages, and the commands on the desk's session and host. Members are constructed in
    // the order of declaration.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    // A fixed day makes the default range 2024-03-01 from 00:00:01 to 23:59:59. The day before is
    // 29 February.
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

struct MemberCase {
    const char* id;
    // A function and not a finished definition, so the table below holds plain addresses and the
    // definition is built when the test runs.
    QueryDef (*definition)();
    int opened;   // rows at the first opening
    int queried;  // rows of the first button with the inputs as opened
};

// Shows the window's id in gtest's output in place of raw bytes.
void PrintTo(const MemberCase& c, std::ostream* out)
{
    *out << c.id;
}

// An opening count of 3 is the whole table, 2 the rows marked 是, 1 the row with the member's fixed
// document. A first button that then finds 1 of 3 applies the default dates; one that finds 3
// leaves them out because its boxes start unchecked. The ids also serve as test names, so they
// must stay unique and free of punctuation.
const MemberCase kMembers[] = {
    {"PaymentKindChangeQueryWindow", paymentKindChangeQuery, 3, 1},
    {"StayFeeChangeQueryWindow", stayFeeChangeQuery, 2, 1},
    {"DataAdjustmentQueryWindow", dataAdjustmentQuery, 3, 1},
    {"TimeAdjustmentQueryWindow", timeAdjustmentQuery, 3, 1},
    {"ReservationHistoryQueryWindow", reservationHistoryQuery, 3, 1},
    {"DepositTopUpQueryWindow", depositTopUpQuery, 3, 1},
    {"RoomChangeHistoryQueryWindow", roomChangeHistoryQuery, 3, 1},
    {"ReprintLogQueryWindow", reprintLogQuery, 3, 1},
    {"LoginLogQueryWindow", loginLogQuery, 3, 1},
    {"ShiftHandoverQueryWindow", shiftHandoverQuery, 3, 1},
    {"CashHandInQueryWindow", cashHandInQuery, 3, 1},
    {"FeeAdditionQueryWindow", feeAdditionQuery, 3, 1},
    {"KeyCardReissueQueryWindow", keyCardReissueQuery, 3, 1},
    {"CashBookQueryWindow", cashBookQuery, 3, 1},
    {"DeskCollectedChargesQueryWindow", deskCollectedChargesQuery, 3, 1},
    {"GuestArrivalDepartureQueryWindow", guestArrivalDepartureQuery, 3, 3},
    {"CheckInRecordsQueryWindow", checkInRecordsQuery, 3, 3},
    {"CheckOutRecordsQueryWindow", checkOutRecordsQuery, 3, 3},
    {"RoomGoodsQueryWindow", roomGoodsQuery, 3, 3},
    {"GoodsRetailQueryWindow", goodsRetailQuery, 1, 1},
    {"RoomServiceQueryWindow", roomServiceQuery, 3, 3},
    {"CashServiceQueryWindow", cashServiceQuery, 1, 1},
    {"DamageCompensationQueryWindow", damageCompensationQuery, 3, 3},
    {"RepairRecordsQueryWindow", repairRecordsQuery, 3, 3},
    {"StockInQueryWindow", stockInQuery, 3, 3},
};

// The parameter comes in through WithParamInterface because the fixture is already a gtest Test;
// TestWithParam would bring in a second Test base.
class EveryMember : public RecordQueryWindowTest, public ::testing::WithParamInterface<MemberCase> {};

// One pass through a window's life: open, click a title, run the first action, close, reopen. What
// is expected at each step comes from the member's definition, so a changed flag there changes the
// expectation here.
TEST_P(EveryMember, OpensQueriesAndReopensByItsRules)
{
    const MemberCase& c = GetParam();
    // All definitions are collected, not just the one under test, so that a table shared by
    // several members has its date columns filled for each of them.
    std::vector<QueryDef> defs;
    for (const MemberCase& member : kMembers)
        defs.push_back(member.definition());
    seedEveryTable(defs);
    const QueryDef def = c.definition();

    RecordQueryWindow& window = open(QString::fromUtf8(c.id));
    EXPECT_EQ(window.windowTitle(), def.windowCaption);
    window.resize(1366, 720);
    saveWindowShot(window, c.id);
    EXPECT_EQ(window.rows().rowCount(), c.opened);
    EXPECT_EQ(window.rows().rowCount(), c.opened);
    // Sorted by document the earliest document comes first; otherwise table order.
    const bool byDocument = def.openSort == OpenSort::Document;
    // With fewer than three rows the first row would say nothing about the sort. Row id 3 holds
    // document 5, the smallest.
    if (c.opened == 3) {
        EXPECT_EQ(first(window, "rid").toInt(), byDocument ? 3 : 1);
    }
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
    EXPECT_EQ(dynamic_cast<RowColourDelegate*>(window.grid().itemDelegate()) != nullptr, def.stripes);
    // A title click sorts only where the member sorts at all.
    const bool ascendingBefore = desk.session.sortAscending;
    // The signal is emitted directly, so no mouse position or visible header is needed.
    emit window.grid().horizontalHeader()->sectionClicked(1);
    // The direction is one flag in the desk's session, flipped by a click that sorts. It is
    // therefore compared with its value before the click and not with a fixed one.
    EXPECT_EQ(desk.session.sortAscending != ascendingBefore, def.titleSort);
    // No sort at all is left just for a member that neither sorts on titles nor sets an order at
    // opening.
    EXPECT_EQ(window.sort().has_value(), def.titleSort || def.openSort != OpenSort::Kept);

    window.runAction(def.actions.front().name);
    EXPECT_EQ(window.rows().rowCount(), c.queried);
    if (def.messagePrefix.isEmpty()) {
        EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
    } else {
        // The whole list is compared, so the opening and the title click must have added no
        // message of their own.
        EXPECT_EQ(messages.all, QStringList{resultMessage(def.messagePrefix, c.queried)});
    }

    // A box checked before closing stays checked only where the member keeps its inputs.
    QAbstractButton* box = nullptr;
    // Takes the first criterion behind a check box. For members with radios, lists or fixed pieces
    // alone the pointer stays null and the checks on it are skipped.
    for (const Criterion& criterion : def.criteria)
        if (criterion.gate == Gate::CheckBox && !box)
            box = window.controls(criterion.caption).gate;
    if (box)
        box->setChecked(true);
    close(window);
    EXPECT_FALSE(window_probe::isOpen(desk.host, QString::fromUtf8(c.id)));
    open(QString::fromUtf8(c.id));
    // A member that keeps its filter shows the rows of its last query again. The box was checked
    // after that query, so it does not alter this count. The others return to their opening rows.
    const int reopened = def.openFilter == OpenFilter::Kept ? c.queried : c.opened;
    EXPECT_EQ(window.rows().rowCount(), reopened);
    if (box) {
        EXPECT_EQ(box->isChecked(), !def.resetInputs);
    }
    for (const Criterion& criterion : def.criteria) {
        // The pointer is null for criteria without a number. The box reads 10000 after the
        // reopening whether or not the member resets its inputs.
        if (QSpinBox* number = window.controls(criterion.caption).number) {
            EXPECT_EQ(number->value(), 10000);
        }
    }
}

// Each member becomes a test of its own, named by its id, so a failure points at the window.
INSTANTIATE_TEST_SUITE_P(RecordQueries, EveryMember, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.id); });


// Takes the connection as an argument so that a test can also write through a second one, as
// another desk would.
void insert(const QSqlDatabase& db, const char* table, const ColumnValues& values)
{
    ASSERT_TRUE(insertRow(db, DbFile::Main, QString::fromUtf8(table), values).ok()) << table;
}

// The columns of one check-in record that the tests need: document, room, guest and time.
ColumnValues checkIn(qint64 document, const char* room, const char* guest, const char* at)
{
    return {{QStringLiteral("业务单编号"), document},
            {QStringLiteral("所开房间号"), QString::fromUtf8(room)},
            {QStringLiteral("客人姓名"), QString::fromUtf8(guest)},
            {QStringLiteral("开房时间"), QString::fromUtf8(at)}};
}

TEST_F(RecordQueryWindowTest, DeskCollectedChargesTotalTheRowsShownAndKeepThemAtReopening)
{
    // Two equal amounts of different kinds: together 2468.5, and 1234.25 once the list narrows the
    // rows to one kind.
    for (const auto& [kind, amount, document] :
         {std::tuple{"餐饮消费", 1234.25, 1}, std::tuple{"娱乐消费", 1234.25, 2}})
        insert(hotel.main(), "dsk",
               {{QStringLiteral("记账客房业务单号"), document},
                {QStringLiteral("代收类别"), QString::fromUtf8(kind)},
                {QStringLiteral("消费金额"), amount},
                {QStringLiteral("记账时间"), QStringLiteral("2024-03-01 10:00:00")}});
    auto& window = open<DeskCollectedChargesQueryWindow>(QStringLiteral("DeskCollectedChargesQueryWindow"));
    EXPECT_EQ(window.totalText(), QStringLiteral("合计金额：  2468.5   元"));

    QComboBox* kind = window.controls(QStringLiteral("代收类别")).list;
    // This first item adds no piece to the filter, so the list has to be moved before it has any
    // effect.
    EXPECT_EQ(kind->currentText(), QStringLiteral("所有消费"));
    kind->setCurrentText(QStringLiteral("餐饮消费"));
    window_probe::click(window, "queryButton");
    EXPECT_EQ(window.rows().rowCount(), 1);
    EXPECT_EQ(window.totalText(), QStringLiteral("合计金额：  1234.25   元"));

    // Reopened the next day: the old rows and total, the pickers on today.
    desk.host.close(window);
    clock.set(QStringLiteral("2024-03-02 09:00:00"));
    open<DeskCollectedChargesQueryWindow>(QStringLiteral("DeskCollectedChargesQueryWindow"));
    EXPECT_EQ(window.rows().rowCount(), 1);
    EXPECT_EQ(window.totalText(), QStringLiteral("合计金额：  1234.25   元"));
    // The pickers follow the clock although the rows and the total are still those of the day
    // before.
    EXPECT_EQ(window.controls(QStringLiteral("记账时间")).fromDate->date(), QDate(2024, 3, 2));

    // The charges date from 1 March while the pickers stand on 2 March, so nothing is found, and
    // the total must drop to 0 instead of keeping the last sum.
    window_probe::click(window, "secondQueryButton");
    EXPECT_EQ(window.rows().rowCount(), 0);
    EXPECT_EQ(window.totalText(), QStringLiteral("合计金额：  0   元"));
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}

// The lower grid is tied to the upper one by the document number: document 100 has rooms 101 and
// 102, document 200 has room 201.
TEST_F(RecordQueryWindowTest, GuestArrivalsShowTheCheckInRowsOfTheSelectedGuestsStay)
{
    for (const auto& [document, name] : {std::pair{100, "张三"}, std::pair{200, "李四"}})
        insert(hotel.main(), "lsrzkr",
               {{QStringLiteral("业务单编号"), document},
                {QStringLiteral("姓名"), QString::fromUtf8(name)},
                {QStringLiteral("入住时间"), QStringLiteral("2024-03-01 09:00:00")}});
    insert(hotel.main(), "rzjl", checkIn(100, "101", "张三", "2024-03-01 09:00:00"));
    insert(hotel.main(), "rzjl", checkIn(200, "201", "李四", "2024-03-01 09:00:00"));
    // Inserted after the other guest's row, so the detail has to pick its rows by document and
    // cannot rely on their being neighbours.
    insert(hotel.main(), "rzjl", checkIn(100, "102", "张三", "2024-03-01 09:00:00"));
    auto& window = open<GuestArrivalDepartureQueryWindow>(QStringLiteral("GuestArrivalDepartureQueryWindow"));
    // Reads the detail grid afresh at each call, since sorting and selecting replace its rows.
    auto rooms = [&window] {
        QStringList out;
        for (int row = 0; row < window.stayRows().rowCount(); ++row)
            out << gridValue(window.stayRows(), row, QStringLiteral("所开房间号")).toString();
        return out;
    };
    // Nothing has been selected yet by the test: the first guest's stay is shown at opening.
    EXPECT_EQ(rooms(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(dynamic_cast<RowColourDelegate*>(window.stayGrid().itemDelegate()), nullptr);

    // The detail sorts by the desk's one toggle: ascending first, then descending.
    const int roomColumn = window.stayRows().record().indexOf(QStringLiteral("所开房间号"));
    emit window.stayGrid().horizontalHeader()->sectionClicked(roomColumn);
    EXPECT_EQ(rooms(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    // The first click leaves the rows as they were, because table order is already ascending. This
    // one shows that the sort takes effect.
    emit window.stayGrid().horizontalHeader()->sectionClicked(roomColumn);
    EXPECT_EQ(rooms(), (QStringList{QStringLiteral("102"), QStringLiteral("101")}));

    // Moves to the second guest, document 200, and the detail must follow the selection without a
    // further query.
    selectGridRow(window.grid(), 1);
    EXPECT_EQ(rooms(), QStringList{QStringLiteral("201")});
}

// At half past midnight the reported range starts at 2024-02-29 00:00:01. The first report lies
// one second before that and is left out, the second lies exactly on it, the third is from today:
// two rows.
TEST_F(RecordQueryWindowTest, RepairsOpenedJustAfterMidnightStartYesterdayAtOneSecondPast)
{
    clock.set(QStringLiteral("2024-03-01 00:30:00"));
    // The room list is expected to open on the first room by row id, so its number is read from
    // the table and not assumed.
    const QString firstRoom = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客房号" FROM "kfztk" ORDER BY "rid")")).toString();
    for (const auto& [room, reported, repaired] :
         {std::tuple{"X01", "2024-02-29 00:00:00", "2024-02-29 09:00:00"},
          std::tuple{"102", "2024-02-29 00:00:01", "2024-02-29 10:00:00"},
          std::tuple{"103", "2024-03-01 00:20:00", "2049-12-31 23:59:59"}})
        insert(hotel.main(), "wxjl",
               {{QStringLiteral("客房号"), QString::fromUtf8(room)},
                {QStringLiteral("报修时间"), QString::fromUtf8(reported)},
                {QStringLiteral("修复时间"), QString::fromUtf8(repaired)}});
    // The first repair is moved to the room the list opens on, so that the query by room has one
    // row to find.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "wxjl" SET "客房号" = ? WHERE "客房号" = 'X01')"), {firstRoom});
    RecordQueryWindow& window = open(QStringLiteral("RepairRecordsQueryWindow"));
    EXPECT_EQ(dynamic_cast<RowColourDelegate*>(window.grid().itemDelegate()), nullptr);
    window_probe::click(window, "reportedQueryButton");
    EXPECT_EQ(window.rows().rowCount(), 2);
    EXPECT_EQ(first(window, "客房号").toString(), QStringLiteral("102"));

    // Another date keeps the fixed time; an unfinished repair lies at the open end.
    RecordQueryWindow::Controls& repaired = window.controls(QStringLiteral("修复时间"));
    repaired.fromDate->setDate(QDate(2024, 3, 1));
    repaired.toDate->setDate(QDate(2049, 12, 31));
    // The range now runs from 1 March to the end of 2049-12-31. The repair finished on 29 February
    // at 10:00 falls out, and the one ending at 2049-12-31 23:59:59 is still inside, as the upper
    // bound is inclusive.
    window_probe::click(window, "queryButton");
    EXPECT_EQ(window.rows().rowCount(), 1);
    EXPECT_EQ(first(window, "客房号").toString(), QStringLiteral("103"));

    EXPECT_EQ(window.controls(QStringLiteral("客房号")).list->currentText(), firstRoom);
    // The room is queried on its own: the repair found was finished on 29 February, outside the
    // dates just set.
    window_probe::click(window, "roomQueryButton");
    EXPECT_EQ(window.rows().rowCount(), 1);
    window_probe::click(window, "allRowsButton");
    EXPECT_EQ(window.rows().rowCount(), 3);
}

// The number box is left at its starting value of 10000, which two of the three rows carry. All
// three top-ups lie a month back, so the date radio would find none; two rows prove that the
// number was used.
TEST_F(RecordQueryWindowTest, TopUpsByTheUntouchedDocumentNumber)
{
    for (int document : {5, 10000, 10000})
        insert(hotel.main(), "xfjlk",
               {{QStringLiteral("业务单编号"), document}, {QStringLiteral("续费时间"), QStringLiteral("2024-02-01 10:00:00")}});
    RecordQueryWindow& window = open(QStringLiteral("DepositTopUpQueryWindow"));
    // The blanks at the end of the caption are part of the key under which the controls are found.
    window.controls(QStringLiteral("按业务单号查询        ")).gate->click();
    window_probe::click(window, "queryButton");
    EXPECT_EQ(window.rows().rowCount(), 2);
    // Reopened, the time radio is checked again.
    desk.host.close(window);
    open(QStringLiteral("DepositTopUpQueryWindow"));
    EXPECT_TRUE(window.controls(QStringLiteral("按续费日期查询        ")).gate->isChecked());
}

TEST_F(RecordQueryWindowTest, BoundsInclusiveAndAReversedRangeListsNothing)
{
    // One second before the default range, on its first second and on its last: the first row is
    // out, the other two are in.
    insert(hotel.main(), "rzjl", checkIn(1, "101", "甲", "2024-03-01 00:00:00"));
    insert(hotel.main(), "rzjl", checkIn(2, "102", "乙", "2024-03-01 00:00:01"));
    insert(hotel.main(), "rzjl", checkIn(3, "103", "丙", "2024-03-01 23:59:59"));
    RecordQueryWindow& window = open(QStringLiteral("CheckInRecordsQueryWindow"));
    RecordQueryWindow::Controls& date = window.controls(QStringLiteral("入住时间"));
    // Without the check the dates would not count, and the query would list all three rows.
    date.gate->setChecked(true);
    window_probe::click(window, "queryButton");
    EXPECT_EQ(window.rows().rowCount(), 2);
    // The lower bound is now a day after the upper one. The query runs as it stands and finds
    // nothing; the bounds are not swapped.
    date.fromDate->setDate(QDate(2024, 3, 2));
    window_probe::click(window, "queryButton");
    EXPECT_EQ(window.rows().rowCount(), 0);
    // The first query left a message as well, so the last one is compared.
    EXPECT_EQ(messages.all.back(), QStringLiteral("查询完成！   共找到符合条件的记录  0  条！  \n\r\n\r"));
}

TEST_F(RecordQueryWindowTest, TitleClicksShareOneToggleAndTiesKeepTableOrder)
{
    // Inserted as 3, 1, 2, so that table order, document order and name order all differ.
    insert(hotel.main(), "rzjl", checkIn(3, "101", "乙", "2024-03-01 10:00:00"));
    insert(hotel.main(), "rzjl", checkIn(1, "102", "甲", "2024-03-01 10:00:00"));
    insert(hotel.main(), "rzjl", checkIn(2, "103", "乙", "2024-03-01 10:00:00"));
    RecordQueryWindow& window = open(QStringLiteral("CheckInRecordsQueryWindow"));
    auto documents = [&window] {
        QStringList out;
        for (int row = 0; row < window.rows().rowCount(); ++row)
            out << window.rows().value(row, QStringLiteral("业务单编号")).toString();
        return out;
    };
    // At opening the rows are sorted by document, not in the order of insertion.
    EXPECT_EQ(documents(), (QStringList{"1", "2", "3"}));
    EXPECT_NE(dynamic_cast<RowColourDelegate*>(window.grid().itemDelegate()), nullptr);
    const int name = window.rows().fieldIndex(QStringLiteral("客人姓名"));
    emit window.grid().horizontalHeader()->sectionClicked(name);
    EXPECT_EQ(window.sort()->text(), QStringLiteral("客人姓名   ASC"));
    // Byte order: 乙 (E4 B9 99) before 甲 (E7 94 B2); the two 乙 rows in table order.
    EXPECT_EQ(documents(), (QStringList{"3", "2", "1"}));

    // A click in another window flips the direction of the next click here.
    RecordQueryWindow& other = open(QStringLiteral("CheckOutRecordsQueryWindow"));
    // The flag is shared: the first click here sorted ascending, this one takes the descending
    // turn, so the next click here is ascending again and the one after it descending.
    emit other.grid().horizontalHeader()->sectionClicked(1);
    emit window.grid().horizontalHeader()->sectionClicked(name);
    EXPECT_EQ(window.sort()->text(), QStringLiteral("客人姓名   ASC"));
    emit window.grid().horizontalHeader()->sectionClicked(name);
    EXPECT_EQ(window.sort()->text(), QStringLiteral("客人姓名   DESC"));
    // Descending turns the names round but not the ties: the two 乙 rows still come as 3 and 2, the
    // order in which they were inserted.
    EXPECT_EQ(documents(), (QStringList{"1", "3", "2"}));
    // The first row shown is painted as the first: white.
    EXPECT_EQ(rowColours(0, false).background, QColor(Qt::white));
}

TEST_F(RecordQueryWindowTest, ThreeCharacterCodeBecomesTheSigningUnitsName)
{
    for (const auto& [unit, code] : {std::pair{"甲公司", "001"}, std::pair{"乙公司", "002"}})
        insert(hotel.main(), "qddw", {{QStringLiteral("签单单位名称"), QString::fromUtf8(unit)}, {QStringLiteral("代码"), QString::fromUtf8(code)}});
    // One check-in record has to be there, or the empty result further down would prove nothing
    // about the prompt.
    insert(hotel.main(), "rzjl", checkIn(1, "101", "甲", "2024-03-01 10:00:00"));
    RecordQueryWindow& window = open(QStringLiteral("CheckInRecordsQueryWindow"));
    QComboBox* unit = window.controls(QStringLiteral("签单单位")).list;
    QComboBox* payment = window.controls(QStringLiteral("付款方式")).list;
    EXPECT_EQ(unit->currentText(), kSigningUnitPrompt);
    // The two units are the whole list; the prompt is just text in the edit field and not an item.
    EXPECT_EQ(unit->count(), 2);
    EXPECT_EQ(payment->currentText(), QStringLiteral("现金"));

    // The prompt itself is a value: a checked box on it finds nothing.
    window.controls(QStringLiteral("签单单位")).gate->setChecked(true);
    window_probe::click(window, "queryButton");
    EXPECT_EQ(window.rows().rowCount(), 0);

    // Two characters are too short to be looked up, 999 has the right length but no unit, and 001
    // is replaced by its unit's name. A text without a match stays as typed.
    for (const auto& [typed, shown] : {std::pair{"00", "00"}, std::pair{"999", "999"}, std::pair{"001", "甲公司"}}) {
        unit->setEditText(QString::fromUtf8(typed));
        EXPECT_EQ(unit->currentText(), QString::fromUtf8(shown)) << typed;
    }
    // A change of the payment box looks the unit box up too.
    {
        // Keeps the unit box from reacting to its own change, so the code 002 stays in it and the
        // lookup can come from the payment box alone.
        const QSignalBlocker quiet(unit);
        unit->setEditText(QStringLiteral("002"));
    }
    payment->setEditText(QStringLiteral("签单"));
    EXPECT_EQ(unit->currentText(), QStringLiteral("乙公司"));
}

// More rows than a grid reads at once: the list holds no statement open on the desk's
// connection, so another program's entries reach the desk's reads and the desk's next write
// commits, with the list open and after it is closed (kept hidden).
TEST_F(RecordQueryWindowTest, ALongCashBookLeavesTheDeskSeeingAndWritingWhatOthersWrite)
{
    constexpr int kRows = 300;
    auto cashEntry = [](int amount) {
        return ColumnValues{{QStringLiteral("时间"), QStringLiteral("2024-03-01 10:00:00")},
                            {QStringLiteral("收支现金数"), amount},
                            {QStringLiteral("类别"), QStringLiteral("押金")}};
    };
    {
        // Seeds the rows in one transaction, which ends with this block, before the second
        // connection is opened.
        TransactionGuard seed(hotel.main());
        for (int i = 0; i < kRows; ++i)
            insert(hotel.main(), "dqxjk", cashEntry(i));
        ASSERT_TRUE(seed.commit()) << seed.error().toStdString();
    }
    const QString name = QStringLiteral("another desk");
    ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, name), QString());
    {
        // The handle lives in this block so that it is gone before the connection is closed by
        // name below; Qt wants no handle left in use when a connection is removed. The false asks
        // for the connection as it is, without opening it.
        QSqlDatabase other = QSqlDatabase::database(name, false);
        RecordQueryWindow& window = open(QStringLiteral("CashBookQueryWindow"));
        EXPECT_EQ(window.rows().rowCount(), kRows);
        int entries = kRows;
        // The second round repeats the writes with the window closed, because a closed window is
        // hidden and would still hold whatever its model holds.
        for (const bool listOpen : {true, false}) {
            if (!listOpen)
                close(window);
            const std::string when = listOpen ? "list open" : "list closed";
            // In SQLite an unfinished read keeps its connection's read transaction open. This
            // write could then be refused, or stay unseen by the count on the desk's connection
            // that follows.
            insert(other, "dqxjk", cashEntry(-1));
            ++entries;
            EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "dqxjk")")).toInt(), entries) << when;
            TransactionGuard write(hotel.main());
            EXPECT_TRUE(write.begun()) << when << ": " << write.error().toStdString();
            // A transaction that did not begin is reported above and skipped here, so the second
            // round still runs. The counter moves just when the desk's own row was tried.
            if (write.begun()) {
                insert(hotel.main(), "dqxjk", cashEntry(1));
                EXPECT_TRUE(write.commit()) << when << ": " << write.error().toStdString();
                ++entries;
            }
            // Read through the other connection, so it shows that the desk's row was really
            // committed. The rounds end at 302 and 304 entries.
            EXPECT_EQ(scalarOrFail(other, QStringLiteral(R"(SELECT COUNT(*) FROM "dqxjk")")).toInt(), entries) << when;
        }
    }
    closeSqliteConnection(name);
}

// First a query that works, to have a row on show, then the same query after its table is gone.
// The error must not empty the grid or block the window.
TEST_F(RecordQueryWindowTest, AFailingQueryShowsTheDriversTextAndKeepsTheRows)
{
    insert(hotel.main(), "rzjl", checkIn(1, "101", "O'Neil", "2024-03-01 10:00:00"));
    RecordQueryWindow& window = open(QStringLiteral("CheckInRecordsQueryWindow"));
    // A quote in a name is a character like any other.
    window.controls(QStringLiteral("客人姓名")).gate->setChecked(true);
    // The probe finds the input by its object name, so the name is taken from the control itself.
    window_probe::type(window, window.controls(QStringLiteral("客人姓名")).edit->objectName().toUtf8().constData(),
                       QStringLiteral("O'Neil"));
    window_probe::click(window, "queryButton");
    EXPECT_EQ(window.rows().rowCount(), 1);

    execOrFail(hotel.main(), QStringLiteral(R"(DROP TABLE "rzjl")"));
    messages.all.clear();
    window_probe::click(window, "queryButton");
    ASSERT_EQ(messages.all.size(), 1);
    EXPECT_TRUE(messages.all.front().startsWith(QStringLiteral("数据库操作失败："))) << messages.all.front().toStdString();
    // The name of the missing table shows that the driver's own text is passed on after the fixed
    // opening words.
    EXPECT_TRUE(messages.all.front().contains(QStringLiteral("rzjl"))) << messages.all.front().toStdString();
    EXPECT_EQ(window.rows().rowCount(), 1);
    // The window still answers after the failure and closes through its own button.
    window_probe::click(window, "returnButton");
    EXPECT_FALSE(window_probe::isOpen(desk.host, QStringLiteral("CheckInRecordsQueryWindow")));
}

class RecordQueryPrintTest : public RecordQueryWindowTest {
protected:
    // Presses the window's print button, takes the one document handed to the preview, writes it
    // as a PDF into the hotel's folder and returns the text found in it. The caller gives the file
    // name, so that two prints in one test do not overwrite each other.
    QString printed(RecordQueryWindow& window, const char* file)
    {
        // Forgets earlier prints, so that the count of one belongs to this click.
        desk.preview.shown.clear();
        window_probe::click(window, "printButton");
        EXPECT_EQ(desk.preview.shown.size(), 1u) << messages.all.join(u'|').toStdString();
        // The expectation above does not stop the function, and front() needs an element; an empty
        // text makes the caller's checks fail instead.
        if (desk.preview.shown.empty())
            return {};
        const QString path = QDir(hotel.folder()).filePath(QString::fromUtf8(file));
        EXPECT_EQ(writePdf(desk.preview.shown.front(), path), QString());
        EXPECT_GT(pdfInfo(path).widthPt, pdfInfo(path).heightPt) << "landscape";
        return pdfText(path);
    }
};

TEST_F(RecordQueryPrintTest, CheckInRecordsPrintTheirTitleHeaderFootersAndCount)
{
    // Three rows for the count in the printed text; they fit on one page, hence 1/1. The print
    // date comes from the fake clock.
    for (int document : {1, 2, 3})
        insert(hotel.main(), "rzjl", checkIn(document, "101", "甲", "2024-03-01 10:00:00"));
    RecordQueryWindow& window = open(QStringLiteral("CheckInRecordsQueryWindow"));
    const QString text = printed(window, "checkin.pdf");
    for (const char* expected : {"入住记录查询", "历史客人入住记录列表", "业务单消费查询", "第 1/1 页", "打印日期: 2024-03-01",
                                 "共有 3 条记录"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " not in " << text.toStdString();

    // The title's page setup replaces the header centre.
    ASSERT_TRUE(QDir().mkpath(QDir(hotel.folder()).filePath(QStringLiteral("INI"))));
    {
        // The group inside the file bears the same title as the file. The block ends the life of
        // the settings object, which writes the entry to disk before the next print reads it.
        QSettings file(pageSetupFilePath(hotel.folder(), QStringLiteral("入住记录查询")), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("入住记录查询"));
        file.setValue(QStringLiteral("HeaderCenter"), QStringLiteral("本店入住清单"));
    }
    const QString overridden = printed(window, "checkin-ini.pdf");
    EXPECT_TRUE(overridden.contains(QStringLiteral("本店入住清单"))) << overridden.toStdString();
    // The configured text takes the place of the built-in one; it is not added to it.
    EXPECT_FALSE(overridden.contains(QStringLiteral("历史客人入住记录列表")));
}

TEST_F(RecordQueryPrintTest, CheckOutRecordsPrintTheirGrandTotal)
{
    // 120.5 and 200 add up to 320.5. Neither fee contains that text, so finding it means that the
    // sum was printed.
    for (const auto& [document, fee] : {std::pair{1, 120.5}, std::pair{2, 200.0}})
        insert(hotel.main(), "tfzk",
               {{QStringLiteral("业务单编号"), document},
                {QStringLiteral("房费"), fee},
                {QStringLiteral("退房时间"), QStringLiteral("2024-03-01 12:00:00")}});
    RecordQueryWindow& window = open(QStringLiteral("CheckOutRecordsQueryWindow"));
    const QString text = printed(window, "checkout.pdf");
    for (const char* expected : {"退房记录查询", "退房记录列表", "共有 2 条记录", "320.5"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " not in " << text.toStdString();
}

TEST_F(RecordQueryWindowTest, CheckInRecordsLookedAt)
{
    insert(hotel.main(), "rzjl", checkIn(1, "101", "张三", "2024-03-01 10:00:00"));
    RecordQueryWindow& window = open(QStringLiteral("CheckInRecordsQueryWindow"));
    window.resize(1366, 720);
    saveWindowShot(window, "check_in_records_query");
    EXPECT_EQ(window.rows().rowCount(), 1);
    // Escape is sent to the window itself and must close it just as the return button does.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window_probe::isOpen(desk.host, QStringLiteral("CheckInRecordsQueryWindow")));
}

}  // namespace
