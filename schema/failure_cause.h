#pragma once
// Why a statement failed, told to the clerk when it is a cause they can act on and the typed
// data cannot have caused.

#include <QString>

class HotelDb;

// The cause line of a statement whose link to the database server broke or could not be made.
inline constexpr const char* kLostConnection = "原因：与数据库服务器的连接已断开";

// The line naming the cause when the driver's error is the file busy or locked by another
// program (on a server: another workstation writing), the disk full, the file damaged or
// read-only ("原因：磁盘已满"), the link to the server broken, or a connect to it refused for the
// login, the database's name, no answer or TLS not offered; empty otherwise.
QString databaseFailureCause(const QString& driverError);
// An operation's own failure text, with the cause line and the driver's text after it when the
// error has such a cause; the text alone otherwise.
QString withFailureCause(const QString& shown, const QString& driverError);

// A start that cannot open or set up the hotel's files names the cause as above, or that the data
// folder or one of its database files cannot be written ("原因：数据库文件为只读"): on a read-only
// file system SQLite says only that it cannot open the file.
// "数据库操作失败：", the driver's text and the cause line.
QString dataFolderFailureText(const HotelDb& db, const QString& driverError);
// The start's own failure text, with the cause line and the driver's text after it.
QString withDataFolderFailureCause(const HotelDb& db, const QString& shown, const QString& driverError);
