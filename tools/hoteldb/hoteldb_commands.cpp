/*
 * Turns a command line into one job on a hotel folder and answers with text and an exit code.
 * runHoteldb has parse read the arguments, makes one HotelDb for the folder and hands it to the
 * function of the chosen command, which opens the databases itself. An existing hotel goes through
 * openExisting, while create and the target of copy pass refuseServerHotel first. Progress goes to
 * out and failures to err, and the schema is always made or mended before rows are added or
 * changed.
 */
#include "tools/hoteldb/hoteldb_commands.h"

#include "schema/admin_operator.h"
#include "schema/integrity_check.h"
#include "schema/null_texts.h"
#include "schema/schema_setup.h"
#include "tools/hoteldb/hotel_copy.h"
#include "tools/hoteldb/sample_hotel.h"

#include <optional>

namespace {

const char kUsage[] =
    "usage: hoteldb create <folder>          make the databases of a new hotel\n"
    "       hoteldb check [--full] <folder>  verify the files (--full: every index too) and mend what is missing\n"
    "       hoteldb sample <folder>          add the sample hotel to a hotel without rooms\n"
    "       hoteldb restore-admin <folder>   make the operator admin again with a new password\n"
    "       hoteldb copy <from> <to>         copy a hotel's SQLite files into the empty server named by\n"
    "                                        <to>/server.ini\n";

struct Command {
    QString name;
    QString folder;
    bool full = false;
    QString target;  // copy's <to>
};

// Matches the number of arguments as well as the words: "check --full hotel" gives folder "hotel"
// with full set, while "copy a" matches nothing and leads to the usage text.
std::optional<Command> parse(const QStringList& arguments)
{
    // The commands that take one folder; copy is absent because it needs two. A name added here
    // also needs its own branch in runHoteldb, whose last line takes whatever is left for
    // restore-admin.
    static const QStringList names{QStringLiteral("create"), QStringLiteral("check"), QStringLiteral("sample"),
                                   QStringLiteral("restore-admin")};
    if (arguments.size() == 3 && arguments[0] == QLatin1String("check") && arguments[1] == QLatin1String("--full"))
        return Command{arguments[0], arguments[2], true};
    if (arguments.size() == 3 && arguments[0] == QLatin1String("copy"))
        return Command{arguments[0], arguments[1], false, arguments[2]};
    if (arguments.size() == 2 && names.contains(arguments[0]))
        return Command{arguments[0], arguments[1], false};
    return std::nullopt;
}

// Prints what a schema run left wrong; 1 when anything is.
int printProblems(const SchemaReport& report, QTextStream& err)
{
    for (const QString& finding : report.findings)
        err << "problem: " << finding << "\n";
    for (const QString& error : report.errors)
        err << "error: " << error << "\n";
    // A finding alone gives 1, even when the run itself is ok.
    return report.ok() && report.findings.isEmpty() ? 0 : 1;
}

// Opens an existing hotel; false (with the reason printed) when there is none or it fails.
bool openExisting(HotelDb& db, QTextStream& err)
{
    // open returns its error as text; an empty string means the hotel is open.
    const QString error = db.open();
    if (error.isEmpty())
        return true;
    if (db.mainDatabaseMissing())
        err << "error: roomdesk0615.db is missing or empty in " << db.folder() << "; \"hoteldb create "
            << db.folder() << "\" makes a new hotel\n";
    else
        err << "error: " << error << "\n";
    return false;
}

// A server database that holds a hotel is never made again over it: its rows are the hotel's.
bool refuseServerHotel(HotelDb& db, QTextStream& err)
{
    // Three outcomes: an error, no value for a folder without a server, or the server's settings.
    // An unreadable configuration refuses too, since it cannot tell which database would be
    // written.
    const auto server = readServerConfig(db.folder());
    if (!server.ok()) {
        err << "error: " << server.error << "\n";
        return true;
    }
    if (!server.value)
        return false;
    // Opening serves as a probe: success proves that a hotel is there, so it is closed again and
    // the creation refused.
    const QString error = db.open();
    if (error.isEmpty()) {
        db.close();
        err << "refused: the server's database " << server.value->dbname << " already holds a hotel\n";
        return true;
    }
    // Only a missing main database lets the creation go on. After another failure it is unknown
    // whether the server holds a hotel.
    if (!db.mainDatabaseMissing()) {
        err << "error: " << error << "\n";
        return true;
    }
    return false;
}

int create(HotelDb& db, const QDateTime& now, QTextStream& out, QTextStream& err)
{
    if (refuseServerHotel(db, err))
        return 1;
    // The ready line needs only report.ok(); findings printed after it still turn the exit code
    // into 1.
    const SchemaReport report = createHotelDatabases(db, now);
    if (report.ok())
        out << "databases ready in " << db.folder() << " (" << report.mends.size() << " items made)\n";
    return printProblems(report, err);
}

// A damaged file is reported and nothing is mended: writing into it could spread the damage.
int check(HotelDb& db, bool full, const QDateTime& now, QTextStream& out, QTextStream& err)
{
    if (!openExisting(db, err))
        return 1;
    const QStringList damage = findFileDamage(db, full);
    for (const QString& problem : damage)
        err << "damaged: " << problem << "\n";
    if (!damage.isEmpty())
        return 1;
    SchemaReport report = ensureSchema(db, now);
    // Both further steps write into the report of ensureSchema, so one printout and one exit code
    // cover all three.
    report.mends << db.closeToOtherUsers(report.errors);
    report.findings << findNullTexts(db, report.errors);
    for (const QString& mend : report.mends)
        out << "mended: " << mend << "\n";
    const int code = printProblems(report, err);
    // A run that mended something also returns 0, but without this line: the mended lines have
    // already told what happened.
    if (code == 0 && report.mends.isEmpty())
        out << "ok: nothing to mend\n";
    return code;
}

int sample(HotelDb& db, const QDateTime& now, QTextStream& out, QTextStream& err)
{
    if (!openExisting(db, err))
        return 1;
    // The schema is mended first so that the inserts meet the tables and columns they name.
    // Findings alone do not stop the sample.
    const SchemaReport report = ensureSchema(db, now);
    if (!report.ok())
        return printProblems(report, err);
    const SampleResult added = addSampleHotel(db);
    if (!added.added) {
        err << "refused: " << added.text << "\n";
        return 1;
    }
    // The text already ends with a line break.
    out << added.text;
    return 0;
}

int restoreAdmin(HotelDb& db, const QDateTime& now, QTextStream& in, QTextStream& out, QTextStream& err)
{
    if (!openExisting(db, err))
        return 1;
    if (const SchemaReport report = ensureSchema(db, now); !report.ok())
        return printProblems(report, err);
    QString error;
    // Decided before a password is asked for. An empty finding counts as an admin being there only
    // when the lookup left error empty as well.
    if (missingAdminFinding(db.main(), db.folder(), error).isEmpty() && error.isEmpty()) {
        err << "refused: " << kAdminExistsText << "\n";
        return 1;
    }
    // Without the flush the prompt could stay in the buffer while readLine waits.
    out << "new password for admin: " << Qt::flush;
    const QString password = in.readLine();
    // The line break comes first because the Enter key is not echoed while the terminal's echo is
    // off.
    out << "\nthe same again: " << Qt::flush;
    const QString confirmation = in.readLine();
    out << "\n";
    // Both entries are handed on as typed; nothing is compared or checked for emptiness here.
    const AdminRestoreResult result = restoreAdminOperator(db.main(), password, confirmation);
    if (result.outcome != AdminRestoreOutcome::Restored) {
        err << (result.outcome == AdminRestoreOutcome::Refused ? "refused: " : "error: ") << result.text << "\n";
        return 1;
    }
    out << "operator admin made with every right\n";
    return 0;
}

int copy(HotelDb& source, const QString& targetFolder, const QDateTime& now, QTextStream& out, QTextStream& err)
{
    const auto sourceServer = readServerConfig(source.folder());
    const auto targetServer = readServerConfig(targetFolder);
    for (const QString& error : {sourceServer.error, targetServer.error})
        if (!error.isEmpty()) {
            err << "error: " << error << "\n";
            return 1;
        }
    // The direction is fixed, from files to server. This also rules out one folder given twice, as
    // it cannot both lack and have a server.ini.
    if (sourceServer.value || !targetServer.value) {
        err << "refused: copy reads a hotel of SQLite files (a folder without server.ini) into a server "
               "(a folder with server.ini)\n";
        return 1;
    }
    // Only read: the source is opened without the check that would mend it.
    if (!openExisting(source, err))
        return 1;
    // Both hotels are open at the same time, so the target gets a tag of its own.
    HotelDb target(targetFolder, HotelDb::uniqueTag(QStringLiteral("hoteldb-copy")));
    if (refuseServerHotel(target, err))
        return 1;
    // Reached only with the source open, so a wrong source folder leaves the server untouched. The
    // rows made here are replaced by copyHotel.
    const SchemaReport made = createHotelDatabases(target, now);
    if (!made.ok())
        return printProblems(made, err);
    const CopyReport copied = copyHotel(source, target);
    // Printed even when errors follow, to show which tables were copied.
    for (const QString& line : copied.lines)
        out << "copied: " << line << "\n";
    for (const QString& error : copied.errors)
        err << "error: " << error << "\n";
    if (!copied.ok())
        return 1;
    out << "the hotel is on the server " << targetServer.value->dbname << "; " << source.folder()
        << " is unchanged\n";
    return 0;
}

}  // namespace

int runHoteldb(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err,
               const QDateTime& now)
{
    const std::optional<Command> command = parse(arguments);
    if (!command) {
        err << kUsage;
        return 2;
    }
    HotelDb db(command->folder, HotelDb::uniqueTag(QStringLiteral("hoteldb")));
    if (command->name == QLatin1String("create"))
        return create(db, now, out, err);
    if (command->name == QLatin1String("check"))
        return check(db, command->full, now, out, err);
    if (command->name == QLatin1String("sample"))
        return sample(db, now, out, err);
    if (command->name == QLatin1String("copy"))
        return copy(db, command->target, now, out, err);
    return restoreAdmin(db, now, in, out, err);
}
