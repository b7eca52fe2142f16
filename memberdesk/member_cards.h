#pragma once
// memberdesk's operations on the member cards (hyzl), their types (hyklx), the card password
// and the reader port (sjk of the settings database). Each returns its outcome; the windows
// show the texts through the message service.

#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace MemberText {
inline const QString defaultCardPassword = QStringLiteral("913542");
inline const QString numberTaken =
    QStringLiteral("数据库中已有相同卡号并且会员卡性质相同的记录，不能重复，请重新输入!     ");
inline const QString numberIsDefaultPassword = QStringLiteral("会员卡号不能为：913542!     ");
inline const QString numberEmpty = QStringLiteral("会员卡号输入不能为空!     ");
inline const QString numberLength = QStringLiteral("会员卡号必须为六位字母或数字     ");
inline const QString typeEmpty = QStringLiteral("会员卡类型输入不能为空!     ");
inline const QString roomDiscount = QStringLiteral("客房折扣必须大于 0 !     ");
inline const QString cateringDiscount = QStringLiteral("餐饮折扣必须大于 0 !     ");
inline const QString bathDiscount = QStringLiteral("洗浴折扣必须大于 0 !     ");
inline const QString nameEmpty = QStringLiteral("会员姓名输入不能为空!      ");
inline const QString deleteQuestion =
    QStringLiteral("确定删除会员 ？    \n\r\n\r警告：删除后该会员所有相关资料将不可恢复！ \n\r\n\r");
inline const QString noCard = QStringLiteral("无会员卡记录！  \n\r\n\r");
inline const QString notStoredValue = QStringLiteral("所选中的卡不是储值卡，不能进行充值！  \n\r\n\r");
inline const QString notPoints = QStringLiteral("所选中的卡不是积分卡，不能进行积分修改！  \n\r\n\r");
inline const QString notUseCounts = QStringLiteral("所选中的卡不是计次卡，不能进行次数修改！  \n\r\n\r");
inline const QString cardGone = QStringLiteral("该会员卡已不存在，请重新选择！\n\r\n\r");
inline const QString wrongPassword = QStringLiteral("原密码不正确！    ");
inline const QString passwordsDiffer = QStringLiteral("两次输入的新密码不一致！    ");
inline const QString passwordEmpty = QStringLiteral("新密码不能为空！\n\r\n\r");
inline const QString passwordChanged = QStringLiteral("会员卡密码修改成功！    ");
inline const QString typeMissing = QStringLiteral("请输入会员卡类型！   ");
QString typeAdded(const QString& type);
}  // namespace MemberText

// What the main window's entry fields hold when "增加会员" is pressed.
struct NewCard {
    QString number;
    QString kind;  // 性质
    QString type;  // 会员卡类型
    double roomDiscount = 100;
    double cateringDiscount = 100;
    double bathDiscount = 100;
    QString name;
    bool male = true;
    QString phone = QStringLiteral(" ");
    QString address;
    QString documentKind = QStringLiteral("身份证");
    QString documentNumber;
};

// The fields after an issue: the 性质 kept, the type "金卡" (the window selects none when the
// list has no such type), the discounts 0, the texts one blank.
NewCard entryAfterIssue(const NewCard& issued);

struct CardResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // Refused: the refusal; Committed: the success text (may be empty); Failed: the driver's text
    QString step;  // Failed: the step, for the log
};

// Checks in order: the same number and 性质 (a NULL 性质 compares as empty), the number
// 913542, empty, not 6 GBK bytes, no type, a discount not above 0, no name. There is no
// unique index: the clash is checked again inside the transaction. The password hash is made
// before the transaction begins. beforeWrite runs between the checks and the transaction
// (tests: another program's write).
CardResult issueCard(const QSqlDatabase& main, const NewCard& card, const QDateTime& now,
                     const std::function<void()>& beforeWrite = {});

// Asks first; deletes the card row by its key, its movement rows stay.
CardResult deleteCard(const QSqlDatabase& main, qint64 rid, MessageService& messages);

// The card list's query; an unticked criterion is not applied.
struct CardFilter {
    bool byIssueDate = false;
    QDate from;
    QDate to;
    bool byName = false;
    QString name;
    bool byKind = false;
    QString kind;
    bool byNumber = false;
    QString number;
};

// The card grid: the 18 columns and the rid, never 密码; keyed by rid, table order.
KeyedQuery cardList();
// The bound values of cardList() for a filter (the default filter lists every card); dates run
// from the from-date 00:00:01 to the to-date 23:59:59.
QVariantList cardFilterValues(const CardFilter& filter);

// Card types in table order.
KeyedQuery cardTypeList();
Result<QStringList> cardTypeNames(const QSqlDatabase& main);
// Duplicates are accepted; an empty text is refused.
CardResult addCardType(const QSqlDatabase& main, const QString& type);
CardResult deleteCardType(const QSqlDatabase& main, qint64 rid);

// Verifies the old password against the stored hash; the new one is stored hashed.
CardResult changeCardPassword(const QSqlDatabase& main, qint64 rid, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmation);

// The reader port as stored, 0-based (0 when the settings hold no row).
Result<int> readReaderPort(const QSqlDatabase& settings);
// Stores the port shown (1-based) as shown − 1.
CardResult writeReaderPort(const QSqlDatabase& settings, int shownPort);
