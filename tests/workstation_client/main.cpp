// One workstation of the front desk as a process of its own: it opens a data folder and runs the
// desk's operations through the same functions the windows call, printing one line for each
// operation that committed. The many-workstation tests start two of these at once, on one
// folder (files) or on a folder each naming one server.
//
//   rounds <folder> <n> <room> <other room> <card rid> <user> <password>
//       n rounds of a stay's life: check-in into the room (deposit 300), a top-up of 50, a
//       room change to the other room, a stored-value card top-up of 10, the settlement of the
//       whole stay, and a shift handover to the user; both rooms are cleaned again for the
//       next round. Prints
//         checkin <stay> <room> <deposit> | topup <stay> <amount> | change <stay> <old> <new>
//         card <rid> <amount> | settle <stay> <receivable> <deposit> | handover
//   settle <folder> <stay> [pause] [wait <file>]
//       loads the stay at the check-out desk, lists every room and settles it; prints
//       "ready" once listed, "paused" (pause: then sleeps inside the settlement's
//       transaction, at its first pending line), and "committed <stay>" or "refused <stay>".
//       wait: settles only once the file exists.
//   audit <folder> <first day> <last day> <hold ms>
//       the business audit of the days (yyyy-MM-dd), as the audit window runs it; prints
//       "auditing" at its first progress, inside its transaction, and holds the write lock
//       there for hold ms (a long audit of a large hotel), then "audited".
//   card <folder> <card rid> <amount>
//       one stored-value card top-up; prints "card <rid> <amount>".
//
// Anything else (a failure, an unexpected refusal) goes to stderr with exit code 1.

#include "memberdesk/card_value_changes.h"
#include "platform/desk_clock.h"
#include "platform/message_service.h"
#include "platform/print_output.h"
#include "platform/system_clock.h"
#include "platform/window_host.h"
#include "roomdesk/cash/shift_handover.h"
#include "roomdesk/checkin/check_in.h"
#include "roomdesk/checkin/deposit_top_up.h"
#include "roomdesk/checkin/room_picking.h"
#include "roomdesk/checkout/check_out_desk.h"
#include "roomdesk/checkout/desk_settlement.h"
#include "roomdesk/checkout/settlement.h"
#include "roomdesk/core/business_audit.h"
#include "roomdesk/core/counters.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/inhouse/room_change.h"
#include "schema/database.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <cstdio>

namespace {

const QString kOperator = QStringLiteral("工作站  ");

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString& line)
{
    out() << line << Qt::endl;  // flushed: the test reads the lines as they come
}

// The operator answers every question Yes, but declines the slips' reprints.
class DeskOperator : public MessageService {
public:
    void info(const QString& text) override { shown << text; }
    void plain(const QString& text) override { shown << text; }
    Answer question(const QString& text) override
    {
        if (text == CheckInText::offerSlip || text == TopUpText::offerReprint)
            return No;
        return Yes;
    }
    bool isShowing() const override { return false; }
    QStringList shown;
};

// The computer's clock. Armed, the first reading inside a transaction on the connection stops
// the process there: it says "paused" and sleeps until the test kills it.
class WorkstationClock : public SystemClock {
public:
    QDateTime now() const override
    {
        if (pauseOn && TransactionGuard::isOpen(*pauseOn)) {
            say(QStringLiteral("paused"));
            QThread::sleep(300);
        }
        return QDateTime::currentDateTime();
    }
    const QSqlDatabase* pauseOn = nullptr;
};

// A printer that takes every job: the handover report prints before its transaction.
class AnyPrinter : public PrinterAccess, public PrintPreview {
public:
    bool hasPrinter() const override { return true; }
    QString print(const PrintJob&) override { return QString(); }
    QString show(QPrinter&, const PrintJob&, const std::function<QString()>&) override { return QString(); }
};

struct Workstation {
    HotelDb& db;
    WorkstationClock clock;
    DeskOperator messages;
    DeskSession session;
    CommandSwitches switches;
    WindowHost host{session.mainWindow()};
    AnyPrinter printer;
    PrintOutput print{printer, printer, messages, clock, QString()};
    CheckInSlipContext slip{{QStringLiteral("宾馆"), QString(), QString()}, {}, QString(), QString()};

    QString shownTexts() const { return messages.shown.join(QLatin1Char('|')); }
};

// The check-in window: a number reserved at the opening, the room picked, the confirm, the
// close. The pick list is one table for every desk, so the pick, the confirm and the release
// run as one transaction: another desk's check-in never sees this desk's pick.
QString checkIn(Workstation& w, const QString& room, double deposit, qint64& stay)
{
    const QSqlDatabase main = w.db.main();
    const Result<qint64> reserved = reserveStayNumber(main);
    if (!reserved.ok())
        return reserved.error;
    stay = reserved.value;
    {
        TransactionGuard tx(main);
        if (!tx.begun())
            return tx.error();
        const Result<QVariant> type =
            queryScalar(main, QStringLiteral(R"(SELECT "房间类型" FROM "kfztk" WHERE "客房号" = ?)"), "房间类型", {room});
        const Result<QVariant> price =
            queryScalar(main, QStringLiteral(R"(SELECT "房间单价" FROM "kfztk" WHERE "客房号" = ?)"), "房间单价", {room});
        if (!type.ok() || !price.ok())
            return QStringLiteral("room %1 unreadable: %2%3").arg(room, type.error, price.error);
        const Result<bool> picked =
            writePick(main, {room, type.value.toString(), price.value.toDouble(), 0, BillingMode::byDay, 1, 0});
        if (!picked.ok() || !picked.value)
            return QStringLiteral("pick %1: %2").arg(room, picked.error);
        CheckInRequest request;
        request.stayNumber = stay;
        request.guestName = QStringLiteral("客人%1").arg(stay);
        request.documentKind = QStringLiteral("护照");
        request.documentNumber = QString::number(stay);
        request.sex = QStringLiteral("男");
        request.guestKind = GuestKind::individual;
        request.paymentKind = PaymentKind::cash;
        request.deposit = deposit;
        const CheckInContext context{w.clock, kOperator, w.messages, [] {}, w.slip,
                                     [](const CheckInSlipPrintout&) { return QString(); }};
        const CheckInResult result = confirmCheckIn(w.db, request, context);
        if (result.outcome != OperationOutcome::Committed)
            return QStringLiteral("check-in: %1 %2").arg(result.text, result.driverError);
        if (QString released = releasePicks(main, true); !released.isEmpty())
            return released;
        if (!tx.commit())
            return tx.error();
    }
    if (QString released = releaseStayNumber(main, stay); !released.isEmpty())
        return released;
    say(QStringLiteral("checkin %1 %2 %3").arg(stay).arg(room).arg(deposit));
    return QString();
}

QString topUp(Workstation& w, qint64 stay, double amount)
{
    const TopUpContext context{w.clock, kOperator, w.messages, w.slip,
                               [](const CheckInSlipPrintout&) { return QString(); }};
    const TopUpResult result = topUpDeposit(w.db, {stay, amount, QStringLiteral(" ")}, context);
    if (result.outcome != OperationOutcome::Committed)
        return QStringLiteral("top-up: %1 %2").arg(result.text, result.driverError);
    say(QStringLiteral("topup %1 %2").arg(stay).arg(amount));
    return QString();
}

QString changeRoom(Workstation& w, qint64 stay, const QString& from, const QString& to)
{
    const QSqlDatabase main = w.db.main();
    // Read and let go before the change: a statement left open would hold an old snapshot.
    const Result<QVariant> key = queryScalar(
        main, QStringLiteral(R"(SELECT "rid" FROM "krrzk" WHERE "业务单编号" = ? AND "所开房间号" = ?)"), "rid", {stay, from});
    if (!key.ok() || key.value.isNull())
        return QStringLiteral("room row of %1: %2").arg(from, key.error);
    const auto figures = computeRoomChangeFigures(w.db, key.value.toLongLong(), w.clock.now());
    if (!figures.ok() || !figures.value)
        return QStringLiteral("room change figures: %1").arg(figures.error);
    const auto target = readRoomChangeTarget(main, to);
    if (!target.ok() || !target.value)
        return QStringLiteral("room change target: %1").arg(target.error);
    RoomChangeRequest request;
    request.figures = figures.value;
    request.targetRoom = to;
    request.targetPrice = target.value->price.dayPrice;
    request.inspector = RoomChangeText::defaultInspector;
    const RoomChangeResult result = ChangeRoom(w.db, request, {w.clock, kOperator, w.messages});
    if (result.outcome != OperationOutcome::Committed)
        return QStringLiteral("room change: %1 %2").arg(result.text, result.driverError);
    say(QStringLiteral("change %1 %2 %3").arg(stay).arg(from, to));
    return QString();
}

QString topUpCard(Workstation& w, qint64 card, double amount)
{
    const CardChangeResult result = topUpCard(w.db.main(), card, amount, {kOperator, w.clock.now()});
    if (result.outcome != OperationOutcome::Committed)
        return QStringLiteral("card top-up: %1 %2").arg(result.text, result.step);
    say(QStringLiteral("card %1 %2").arg(card).arg(amount));
    return QString();
}

// The check-out desk: the stay loaded and every room listed.
struct LoadedDesk {
    DeskClock deskClock{QDateTime::currentDateTime()};
    CheckOutDesk desk;
    LoadedDesk(Workstation& w, qint64 stay)
        : desk(w.db.main(), w.db.settings(), w.clock, deskClock, w.messages)
    {
        desk.show({0, std::nullopt, stay, QString()});
        for (int i = desk.listedCount(); i < desk.stayRoomCount(); ++i)
            desk.add();
    }
    bool whole() const { return desk.stayLoaded() && desk.listedCount() == desk.stayRoomCount(); }
};

SettlementResult settle(Workstation& w, LoadedDesk& loaded)
{
    return settleStay(w.db.main(), settlementRequestOf(loaded.desk),
                      {loaded.deskClock, w.clock, kOperator, w.messages});
}

QString settleWhole(Workstation& w, qint64 stay)
{
    LoadedDesk loaded(w, stay);
    if (!loaded.whole())
        return QStringLiteral("desk of %1: %2").arg(stay).arg(w.shownTexts());
    const SettlementResult result = settle(w, loaded);
    if (result.outcome != OperationOutcome::Committed)
        return QStringLiteral("settlement: %1 %2").arg(result.text, result.driverError);
    say(QStringLiteral("settle %1 %2 %3").arg(stay).arg(result.receivable, 0, 'f', 2).arg(result.deposit, 0, 'f', 2));
    return QString();
}

// The handover window, shown again and again while the other workstation hands over between
// its showing and its confirm.
QString handOver(Workstation& w, const QString& user, const QString& password)
{
    for (int showing = 0; showing < 50; ++showing) {
        const Result<ShiftFigures> shown = readShiftFigures(w.db.main());
        if (!shown.ok())
            return shown.error;
        w.messages.shown.clear();
        const ShiftHandoverRequest request{user, password, ShiftHandoverText::defaultRemark, shown.value};
        const OperationOutcome outcome =
            ShiftHandover(w.db.main(), request, {w.session, w.switches, w.host, w.messages, w.clock, w.print, {}});
        if (outcome == OperationOutcome::Committed) {
            say(QStringLiteral("handover"));
            return QString();
        }
        if (outcome != OperationOutcome::Refused || w.messages.shown != QStringList{ShiftHandoverText::changed})
            return QStringLiteral("handover: %1").arg(w.shownTexts());
    }
    return QStringLiteral("handover: the shift kept changing");
}

// Housekeeping: the room the settlement left 清扫中 is clean again.
QString clean(Workstation& w, const QString& room)
{
    TransactionGuard tx(w.db.main());
    if (!tx.begun())
        return tx.error();
    const SqlResult r = runSql(w.db.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)"),
                          {RoomState::clean, room});
    if (!r.ok())
        return r.error;
    return tx.commit() ? QString() : tx.error();
}

QString runRounds(Workstation& w, int rounds, const QString& room, const QString& otherRoom, qint64 card,
                  const QString& user, const QString& password)
{
    for (int round = 0; round < rounds; ++round) {
        // The stay starts in one room and moves to the other; the next round starts in that one.
        const QString from = round % 2 == 0 ? room : otherRoom;
        const QString to = round % 2 == 0 ? otherRoom : room;
        qint64 stay = 0;
        if (QString e = checkIn(w, from, 300, stay); !e.isEmpty())
            return e;
        if (QString e = topUp(w, stay, 50); !e.isEmpty())
            return e;
        if (QString e = changeRoom(w, stay, from, to); !e.isEmpty())
            return e;
        if (QString e = topUpCard(w, card, 10); !e.isEmpty())
            return e;
        if (QString e = settleWhole(w, stay); !e.isEmpty())
            return e;
        if (QString e = handOver(w, user, password); !e.isEmpty())
            return e;
        for (const QString& r : {from, to}) {
            if (QString e = clean(w, r); !e.isEmpty())
                return e;
        }
    }
    return QString();
}

QString runSettle(Workstation& w, qint64 stay, bool pause, const QString& goFile)
{
    LoadedDesk loaded(w, stay);
    if (!loaded.whole())
        return QStringLiteral("desk of %1: %2").arg(stay).arg(w.shownTexts());
    say(QStringLiteral("ready"));
    while (!goFile.isEmpty() && !QFileInfo::exists(goFile))
        QThread::msleep(5);
    const QSqlDatabase main = w.db.main();
    if (pause)
        w.clock.pauseOn = &main;
    const SettlementResult result = settle(w, loaded);
    if (result.outcome == OperationOutcome::Committed)
        say(QStringLiteral("committed %1").arg(stay));
    else if (result.outcome == OperationOutcome::Refused)
        say(QStringLiteral("refused %1 %2").arg(stay).arg(result.text.trimmed()));
    else
        return QStringLiteral("settlement: %1 %2").arg(result.text, result.driverError);
    return QString();
}

QString runAudit(Workstation& w, const QDate& first, const QDate& last, int holdMs)
{
    bool held = false;
    const auto failure = BusinessAudit::run(w.db.main(), first, last, [&](const BusinessAudit::Progress&) {
        if (held)
            return;
        held = true;
        say(QStringLiteral("auditing"));
        QThread::msleep(holdMs);
    });
    if (failure)
        return QStringLiteral("audit of %1: %2").arg(BusinessAudit::dayText(failure->day), failure->reason);
    say(QStringLiteral("audited"));
    return QString();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    const bool rounds = args.size() == 9 && args[1] == QLatin1String("rounds");
    const bool settling = args.size() >= 4 && args[1] == QLatin1String("settle");
    const bool auditing = args.size() == 6 && args[1] == QLatin1String("audit");
    const bool card = args.size() == 5 && args[1] == QLatin1String("card");
    if (!rounds && !settling && !auditing && !card) {
        err << "usage: workstation_client rounds <folder> <n> <room> <other room> <card rid> <user> <password>\n"
               "       workstation_client settle <folder> <stay> [pause] [wait <file>]\n"
               "       workstation_client audit <folder> <first day> <last day> <hold ms>\n"
               "       workstation_client card <folder> <card rid> <amount>\n";
        return 2;
    }
    HotelDb db(args[2], HotelDb::uniqueTag(QStringLiteral("workstation")));
    if (const QString error = db.open(); !error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    Workstation w{db};
    QString error;
    if (auditing) {
        error = runAudit(w, QDate::fromString(args[3], Qt::ISODate), QDate::fromString(args[4], Qt::ISODate),
                         args[5].toInt());
    } else if (card) {
        error = topUpCard(w, args[3].toLongLong(), args[4].toDouble());
    } else if (rounds) {
        error = runRounds(w, args[3].toInt(), args[4], args[5], args[6].toLongLong(), args[7], args[8]);
    } else {
        const int wait = int(args.indexOf(QStringLiteral("wait")));
        error = runSettle(w, args[3].toLongLong(), args.contains(QStringLiteral("pause")),
                          wait > 0 && wait + 1 < args.size() ? args[wait + 1] : QString());
    }
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
