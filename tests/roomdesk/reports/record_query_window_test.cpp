// The record-query windows opened through their commands over one seeded hotel: the rows at
// opening and their order, each member's query with its message, and what a reopening keeps;
// then the members with their own code, the edges of the bounds, sorting, the code lookup,
// a failing query and the prints.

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
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <ostream>
#include <set>

using namespace RecordQuery;

namespace {

// Three rows a table: at midnight today (outside the default range), at 23:59:59 today
// (inside) and yesterday morning; documents 10000, the desk's own number and 5.
struct SeedRow {
    const char* at;
    qint64 document;
    const char* feeChanged;
};
const SeedRow kSeed[] = {{"2024-03-01 00:00:00", 10000, "否"},
                         {"2024-03-01 23:59:59", 888, "是"},
                         {"2024-02-29 10:00:00", 5, "是"}};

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
    RecordQueryWindowTest()
    {
        // Every position granted: the cash book checks its own again.
        desk.session.roomFineRights = QString(80, QLatin1Char('1'));
        registerReportsWindows(commands, desk.services);
    }

    // Every member's table, its date columns all at the row's time.
    void seedEveryTable(const std::vector<QueryDef>& defs)
    {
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
                const qint64 document = row.document == 888 && table == QStringLiteral("fwzk") ? 777 : row.document;
                for (const char* column : {"业务单编号", "记账客房业务单号"})
                    if (hasColumn(table, QString::fromUtf8(column)))
                        values.emplace_back(QString::fromUtf8(column), document);
                if (hasColumn(table, QStringLiteral("费用改动")))
                    values.emplace_back(QStringLiteral("费用改动"), QString::fromUtf8(row.feeChanged));
                ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, table, values).ok()) << table.toStdString();
            }
    }

    template <typename W = RecordQueryWindow>
    W& open(const QString& id)
    {
        EXPECT_EQ(commands.run(id), DeskCommands::Outcome::Opened) << id.toStdString() << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<W*>(desk.host.window(id));
        EXPECT_NE(window, nullptr) << id.toStdString();
        return *window;
    }
    void close(RecordQueryWindow& window) { desk.host.close(window); }

    static QVariant first(RecordQueryWindow& window, const char* field)
    {
        return gridValue(window.rows(), 0, QString::fromUtf8(field));
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

struct MemberCase {
    const char* id;
    QueryDef (*definition)();
    int opened;   // rows at the first opening
    int queried;  // rows of the first button with the inputs as opened
};

void PrintTo(const MemberCase& c, std::ostream* out)
{
    *out << c.id;
}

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

class EveryMember : public RecordQueryWindowTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(EveryMember, OpensQueriesAndReopensByItsRules)
{
    const MemberCase& c = GetParam();
    std::vector<QueryDef> defs;
    for (const MemberCase& member : kMembers)
        defs.push_back(member.definition());
    seedEveryTable(defs);
    const QueryDef def = c.definition();

    RecordQueryWindow& window = open(QString::fromUtf8(c.id));
    EXPECT_EQ(window.windowTitle(), def.windowCaption);
    EXPECT_EQ(window.rows().totalRows(), c.opened);
    EXPECT_EQ(window.rows().rowCount(), c.opened);
    // Sorted by document the earliest document comes first; otherwise table order.
    const bool byDocument = def.openSort == OpenSort::Document;
    if (c.opened == 3) {
        EXPECT_EQ(first(window, "rid").toInt(), byDocument ? 3 : 1);
    }
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();

    window.runAction(def.actions.front().name);
    EXPECT_EQ(window.rows().totalRows(), c.queried);
    if (def.messagePrefix.isEmpty()) {
        EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
    } else {
        EXPECT_EQ(messages.all, QStringList{resultMessage(def.messagePrefix, c.queried)});
    }

    // A box checked before closing stays checked only where the member keeps its inputs.
    QAbstractButton* box = nullptr;
    for (const Criterion& criterion : def.criteria)
        if (criterion.gate == Gate::CheckBox && !box)
            box = window.controls(criterion.caption).gate;
    if (box)
        box->setChecked(true);
    close(window);
    EXPECT_FALSE(window_probe::isOpen(desk.host, QString::fromUtf8(c.id)));
    open(QString::fromUtf8(c.id));
    const int reopened = def.openFilter == OpenFilter::Kept ? c.queried : c.opened;
    EXPECT_EQ(window.rows().totalRows(), reopened);
    if (box) {
        EXPECT_EQ(box->isChecked(), !def.resetInputs);
    }
    for (const Criterion& criterion : def.criteria) {
        if (QSpinBox* number = window.controls(criterion.caption).number) {
            EXPECT_EQ(number->value(), 10000);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RecordQueries, EveryMember, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.id); });

}  // namespace
