#pragma once
// hubdesk's start: one copy per user (a later start shows the refusal in the plain box and
// asks the running copy to come forward), the databases and a read of the settings row. A
// failure there shows the database tool's text, starts that tool and ends with code 0 before
// any window shows. The telephone billing file is only looked for: nothing reads it.

#include "platform/single_instance.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <memory>

class HotelDb;
class MessageService;
class ProgramLauncher;
class SystemClock;

namespace HubStartSql {
inline constexpr const char* kReadImport = R"(SELECT "导入数据库" FROM "sjk" ORDER BY "rid" LIMIT 1)";
inline constexpr const char* kReadBilling =
    R"(SELECT "是否调用计费系统", "计费系统路径" FROM "sjk" ORDER BY "rid" LIMIT 1)";
}  // namespace HubStartSql

// Starts a sibling program, or says it is not installed. False when nothing started.
bool startProgram(ProgramLauncher& launcher, MessageService& messages, const QString& program);

// The billing file's path when the settings ask for the billing system; empty when they do not.
QString billingFilePath(const QSqlDatabase& settings, const QString& dataFolder);

class HubStart : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString dataFolder;
        // Empty: SingleInstanceGuard::nameFor("hubdesk").
        QString instanceName;
        // The refusal of a second copy: the platform's plain dialog unless replaced.
        std::function<void(const QString& text)> showPlainText;
    };

    enum class Begin { Started, AlreadyRunning, DatabaseFailed };

    HubStart(Options options, const SystemClock& clock, MessageService& messages, ProgramLauncher& launcher,
             QObject* parent = nullptr);
    ~HubStart() override;

    Begin begin();
    // Valid after begin() returned Started.
    HotelDb& db() { return *m_db; }
    SingleInstanceGuard* guard() { return m_guard.get(); }

    // A later start asked for the window.
    std::function<void()> raiseMainWindow;

private:
    void checkBillingFile();

    Options m_options;
    const SystemClock& m_clock;
    MessageService& m_messages;
    ProgramLauncher& m_launcher;
    std::unique_ptr<SingleInstanceGuard> m_guard;
    std::unique_ptr<HotelDb> m_db;
};
