#pragma once
// The link of a server connection. A server that restarts, or a network that goes away for a
// while, breaks the connection; the program opens it again by itself before its next statement,
// but never inside a transaction: the server rolled back what the broken transaction wrote, and
// the transaction's later statements must fail with it rather than run on their own.

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>

// Whether the connection can run a statement now. On files always; on the server a broken link
// is opened again when no transaction guard is open on the connection, tried at most once a
// second while the server stays away, so that a missing server does not stall each
// statement for its connect timeout.
bool reopenIfLost(QSqlDatabase db);

// How many times the connection was opened again: statements the server prepared before then
// are gone with the old link.
int reopenCount(const QSqlDatabase& db);

// On files true; on the server, whether a round trip succeeds now, opening a broken link again
// first. Asked by the desk's timers before their work.
bool serverReachable(QSqlDatabase db);

// The driver's text of a statement that found its connection's link broken and could not open
// it again.
constexpr const char* kNoServerConnection = "no connection to the server";

// The driver's text says the link to the server broke (or could not be made).
bool isLostConnection(const QString& driverError);

// Whether the server connection's link is gone, by libpq's own state of the connection (the
// words of its messages differ with the socket, TCP and TLS). False for any other driver.
bool serverLinkBroken(const QSqlDriver* driver);

// The SQLSTATE code a driver's text is tagged with ("(08006)") when the statement failed on a
// broken link and the server gave no code of its own.
constexpr const char* kLinkBrokenCode = "08006";
