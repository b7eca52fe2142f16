/*
 * Logs an operator into one of the small programs, with the differences between them held as data
 * in a LoginPolicy. An attempt finds the operator row, verifies the password, tests the right to
 * enter, and then writes in one transaction. The path picks the refusal texts and decides whether
 * a log row is added. Unlike the front desk's logIn, it checks no clock mark and calls no hooks;
 * texts and session go back to the caller in the result.
 */
#include "roomdesk/core/module_login.h"

#include "schema/date_time_text.h"
#include "schema/password.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

// Every module right is read, so the policy picks its column by name and no SQL is built.
constexpr auto kFindOperator =
    R"(SELECT "用户名", "姓名", "密码", "会员管理", "库房管理", "服务管理", "单据管理" FROM "czyglk")"
    R"( WHERE "用户名" = ? ORDER BY "rid" LIMIT 1)";
// Conditional on the hash just verified: a password changed meanwhile stays as it was changed.
constexpr auto kRehashPassword = R"(UPDATE "czyglk" SET "密码" = ? WHERE "用户名" = ? AND "密码" = ?)";

const QString kAdministrator = QStringLiteral("admin");

// The row as read. password is the stored hash, needed again as the condition of the rehash;
// moduleRight stays empty when the policy names no column.
struct FoundOperator {
    QString userName;
    QString name;
    QString password;
    QString moduleRight;
};

ModuleLoginResult refused(const QString& text, bool wrongPassword = false)
{
    return {LoginOutcome::Refused, text, {}, wrongPassword};
}

// Hands on the driver's text as it is, whereas logIn words its failures through
// databaseFailureText.
ModuleLoginResult failed(const QString& driverError)
{
    return {LoginOutcome::Failed, driverError, {}, false};
}

// The values fill LoginPolicy by position, so this order must match its fields. Most are QStrings,
// and two swapped ones would still compile.
LoginPolicy policy(QString title, QString program, QString alreadyRunning, QString moduleRight, LoginMessages button,
                   LoginMessages enter, QString loginModule)
{
    return {std::move(title),  std::move(program), std::move(alreadyRunning), std::move(moduleRight),
            std::move(button), std::move(enter),   std::move(loginModule)};
}

}  // namespace

namespace LoginPolicies {

// The policy is a function-local static, built at the first call and alive until the program ends,
// so a ModuleLogin can hold a reference to it. One set of texts serves both paths.
const LoginPolicy& mgrDesk()
{
    static const LoginMessages texts{QStringLiteral("数据库中无此用户!\n\r\n\r"),
                                     QStringLiteral("密码不正确,请重新输入!\n\r\n\r"),
                                     QStringLiteral("您没有进入库房管理的权限!\n\r\n\r")};
    static const LoginPolicy p = policy(QStringLiteral("经理查询"), QStringLiteral("mgrdesk"),
                                        QStringLiteral("经理查询已经在运行,不能同时启动两次!"),
                                        QStringLiteral("库房管理"), texts, texts, LoginModule::documents);
    return p;
}

const LoginPolicy& memberDesk()
{
    static const LoginMessages texts{QStringLiteral("数据库中无此用户!"), QStringLiteral("密码不正确,请重新输入!"),
                                     QStringLiteral("您没有进入会员管理的权限!\n\r\n\r")};
    static const LoginPolicy p = policy(QStringLiteral("会员管理"), QStringLiteral("memberdesk"),
                                        QStringLiteral("会员管理已经在运行,不能同时启动两次!"),
                                        QStringLiteral("会员管理"), texts, texts, LoginModule::members);
    return p;
}

// The two empty strings are alreadyRunning and moduleRight: no single-instance guard, and entry
// for the admin user alone. The texts of the two paths differ in their trailing blanks, so they
// are kept as separate sets.
const LoginPolicy& staffDesk()
{
    const QString adminOnly = QStringLiteral("必须admin用户才能进行员工权限设置!     ");
    static const LoginPolicy p = policy(
        QStringLiteral("员工权限设置"), QStringLiteral("staffdesk"), QString(), QString(),
        {QStringLiteral("数据库中无此用户!     "), QStringLiteral("密码不正确,请重新输入!     "), adminOnly},
        {QStringLiteral("数据库中无此用户!      "), QStringLiteral("密码不正确,请重新输入!    "), adminOnly},
        LoginModule::staff);
    return p;
}

}  // namespace LoginPolicies

// Policy and clock are held by reference and must outlive this object. The database handle is a
// copy that refers to the same connection.
ModuleLogin::ModuleLogin(QSqlDatabase main, const LoginPolicy& policy, const SystemClock& clock)
    : m_main(std::move(main)), m_policy(policy), m_clock(clock)
{
}

ModuleLoginResult ModuleLogin::attempt(LoginPath path, const QString& userName, const QString& password) const
{
    const LoginMessages& texts = m_policy.messages(path);
    const QString& rightColumn = m_policy.moduleRight;
    // Kept in a named variable because constData() points into it while the row is read.
    const QByteArray rightField = rightColumn.toUtf8();
    const auto found = readFirstRow(runSql(m_main, kFindOperator, {userName}), [&](RowReader& row) {
        return FoundOperator{row.text("用户名"), row.text("姓名"), row.text("密码"),
                             rightColumn.isEmpty() ? QString() : row.text(rightField.constData())};
    });
    if (!found.ok())
        return failed(found.error);
    if (!found.value)
        return refused(texts.unknownUser);
    const FoundOperator& op = *found.value;
    if (!verifyPassword(password, op.password))
        return refused(texts.wrongPassword, true);
    // With an empty column the user name must be exactly admin, so Admin is refused. With a column
    // named, as for memberDesk and 会员管理, only that right counts and admin has no exception.
    const bool admitted =
        rightColumn.isEmpty() ? op.userName == kAdministrator : op.moduleRight == ModuleRight::granted;
    if (!admitted)
        return refused(texts.noEntry);

    // Made before any write begins: a derivation must never hold the write lock.
    const QString rehashed = passwordNeedsRehash(op.password) ? hashPassword(password) : QString();
    TransactionGuard tx(m_main);
    if (!tx.begun())
        return failed(tx.error());
    // The update also matches on the old hash. If the password was changed meanwhile it matches no
    // row, which SQL does not treat as an error, and the login goes on.
    if (!rehashed.isEmpty()) {
        SqlResult renewed = runSql(m_main, kRehashPassword, {rehashed, op.userName, op.password});
        if (!renewed.ok())
            return failed(renewed.error);
    }
    // On the Enter path the transaction is still opened and committed, with at most the new hash
    // in it.
    if (path == LoginPath::Button) {
        SqlResult logged = insertRow(m_main, DbFile::Main, QStringLiteral("dljl"),
                                     {{QStringLiteral("登录时间"), DateTimeText::format(m_clock.now())},
                                      {QStringLiteral("登录名"), op.name},
                                      {QStringLiteral("登录模块"), m_policy.loginModule}});
        if (!logged.ok())
            return failed(logged.error);
    }
    if (!tx.commit())
        return failed(tx.error());
    // The session takes the user name as typed but the 姓名 from the row, and its sort flag starts
    // cleared.
    return {LoginOutcome::LoggedIn, QString(), ModuleSession{userName, op.name, false}, false};
}
