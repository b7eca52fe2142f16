// StayFeeRule over a mix of day, rule-1 and rule-2 rooms, inputs already read: the fee
// monitor evaluates every room of the house each minute.
#include "roomdesk/core/stay_fee_rule.h"

#include "schema/vocabulary.h"

#include "bench/bench_support.h"

#include <vector>

namespace {

// One prepared input of the rule. The type is empty for rooms billed by day, which are evaluated
// without one.
struct Room {
    StayFeeRoom room;
    std::optional<StayFeeRoomType> type;
};

// Builds 300 rooms, 100 of each kind, taking turns so that neighbouring evaluations follow
// different branches.
std::vector<Room> houseOfRooms()
{
    StayFeeRoomType rule1;
    rule1.rule = 1;
    rule1.rule1Rounding = 15;
    rule1.rule1MinimumHours = 3;
    rule1.rule1MinimumFee = 90;
    rule1.rule1BandEnd = 6;
    rule1.rule1BandFee = 120;
    StayFeeRoomType rule2;
    rule2.rule = 2;
    rule2.rule2Rounding = 15;
    // Ends and charges are paired by position, so both lists need the same length.
    rule2.bandEnds = {4, 8, 12, 18, 24};
    rule2.bandCharges = {50, 20, 120, 20, 200};

    std::vector<Room> rooms;
    for (int i = 0; i < 300; ++i) {
        // Spreads the check-ins over 28 days: room 29 gets 2024-03-02 05:29:07.
        const QString checkIn = QStringLiteral("2024-03-%1 %2:%3:07")
                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .arg(i % 24, 2, 10, QLatin1Char('0'))
                                    .arg(i % 60, 2, 10, QLatin1Char('0'));
        switch (i % 3) {
        case 0:
            // Every other day room carries 80 here, the rest 0.
            rooms.push_back({{BillingMode::byDay, checkIn, 150, i % 2 ? 80.0 : 0.0, 2}, std::nullopt});
            break;
        case 1:
            rooms.push_back({{BillingMode::byHour, checkIn, 30, 0, 3}, rule1});
            break;
        default:
            rooms.push_back({{BillingMode::byHour, checkIn, 0, 0, 3}, rule2});
            break;
        }
    }
    return rooms;
}

void BM_StayFeeRule(benchmark::State& state)
{
    const std::vector<Room> rooms = houseOfRooms();
    const StayFeeBase base;
    // Fixed, and later than the last possible check-in on 28 March, so every run evaluates the
    // same stays.
    const QDateTime now(QDate(2024, 3, 29), QTime(17, 45, 31));
    size_t i = 0;
    for (auto _ : state) {
        const Room& r = rooms[i];
        benchmark::DoNotOptimize(StayFeeRule::evaluate(r.room, r.type, base, now));
        // One iteration is one room, so the reported time is per room and not for the house.
        i = i + 1 == rooms.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_StayFeeRule);

}  // namespace

HOTEL_BENCHMARK_MAIN()
