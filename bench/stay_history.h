#pragma once
// Five years of a hotel's business, ending yesterday, for the benchmarks that read the
// history: 400 rooms let at 60 to 85 % of the nights to stays of one to four nights (one in
// twelve an hourly stay), never two at once in a room, numbered from 10000 in check-in order.
// Each check-out has its check-in record, its check-out row (with 开房时间, 打印位置, 系统计时
// and a 退房时间 a few seconds before the record's) and its settled document; about four
// settled goods lines a stay; cash stays put their deposit and refund in the cash book with
// its running balance; the rooms whose last stay has not ended are in house. Every past day
// has its audited ywk rows and room-use marks, as the business audit writes them, 20 to 60
// retail lines sold at the desk (业务单编号 888) and 30 to 80 catering bills (cyyyk). Seeded:
// the same rows, relative to yesterday, on every run.

#include "bench/bench_support.h"

#include <QDate>

struct StayHistory {
    QDate firstDay;
    QDate lastDay;  // yesterday
    qint64 checkOuts = 0;
    qint64 goodsLines = 0;
    qint64 auditRows = 0;
    qint64 deskSales = 0;
    qint64 cateringBills = 0;
};

// The history written into a fresh file database (makeBenchDatabase). Exits on failure.
StayHistory writeStayHistory(HotelDb& db);

// One history for the whole run of a benchmark program, written at its first use.
struct KeptStayHistory {
    BenchDatabase bench;
    StayHistory rows;
    // A day in the middle of the history.
    QDate middleDay() const { return rows.firstDay.addDays(rows.firstDay.daysTo(rows.lastDay) / 2); }
};

// On the server: the history written on files, copied once into a database of the server
// named by its last day and kept there for the server's life.
KeptStayHistory& keptStayHistory(BenchEngine engine = BenchEngine::Sqlite);
