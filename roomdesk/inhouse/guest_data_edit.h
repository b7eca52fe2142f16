#pragma once
// Correcting the main guest's data of a stay in house: one set of entries written to the stay
// row, every room row and every check-in record of the stay in one transaction.
//
// The entries are read from the stay row S and one room row K of the stay (the remark and the
// emptiness tests of the opening come from K). The new 姓名 and 证件号码 also go to the stay's
// guest history row (lsrzkr) of the main guest, the one with S's name and number as they were;
// saveStayGuestData writes nothing else: not the group name, the payment columns, the guest
// master, a companion's history row or the cards.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class MessageService;

namespace GuestDataText {
inline const QString windowTitle = QStringLiteral("在住客人基本资料修改");
inline const QString saved = QStringLiteral("客人资料修改成功！      \n\r\n\r");
inline const QString failed = QStringLiteral("修改过程出现错误，请检查资料是否完整！     \n\r\n\r");
inline const QString male = QStringLiteral("男");
inline const QString female = QStringLiteral("女");
}  // namespace GuestDataText

struct StayGuestData {
    QString guestName;       // 客人姓名
    QString nativePlace;     // 国籍 (shown as 籍贯)
    QString guestKind;       // 性质
    QString sex;             // "男" or "女"
    QString documentKind;    // 证件类型
    QString documentNumber;  // 证件号码
    QString address;         // 地址
    QString remark;          // 开房备注
};

// When the window opens, an empty 性质, 地址 or remark of K is replaced ("散客", " ", " ");
// a change of stay takes S's and K's values as they are.
enum class GuestDataLoad { Opening, StayChange };

// The entries of a stay: K is the stay's room row of roomNumber, or, when the stay has no such
// row, its first room row in table order. Nothing when the stay is gone.
Result<std::optional<StayGuestData>> loadStayGuestData(const QSqlDatabase& main, qint64 stayNumber,
                                                       const QString& roomNumber, GuestDataLoad load);

enum class GuestDataSaveOutcome { Committed, Failed };

struct GuestDataSaveResult {
    GuestDataSaveOutcome outcome = GuestDataSaveOutcome::Failed;
    QString error;  // the driver's text or the step that found nothing, for the log
};

// SaveStayGuestData. A stay settled meanwhile (no stay row) rolls back and fails.
// Shows GuestDataText::saved or GuestDataText::failed after the transaction has ended.
GuestDataSaveResult saveStayGuestData(const QSqlDatabase& main, qint64 stayNumber, const StayGuestData& entries,
                                      MessageService& messages);
