#pragma once
// The two cash labels of the main window: every five seconds they alternate between the
// last cash movement and the cash now at the desk, read from the cash book's last row.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>

namespace CashDisplayText {
inline const QString firstShowingTitle = QStringLiteral("☆酒店宾馆管理系统☆");
inline const QString firstShowingValue = QStringLiteral("登录成功!");
inline const QString lastMovement = QStringLiteral("上一次操作:  ");
inline const QString currentCash = QStringLiteral("当前前台现金:  ");
inline const QString yuan = QStringLiteral("￥");
}  // namespace CashDisplayText

struct CashDisplayTexts {
    QString title;
    QString amount;
};

class CashDisplay {
public:
    // The first showing: phase 0, so the next tick shows the last movement.
    void reset() { m_phase = 0; }
    int phase() const { return m_phase; }

    // Advances the phase, then reads the last row: phase 1 gives "上一次操作:  " + its
    // category and its amount, phase 0 "当前前台现金:  " and its balance. An empty book
    // shows an empty category and "￥0". On the driver's text the labels stay as they were.
    Result<CashDisplayTexts> next(const QSqlDatabase& main);

private:
    int m_phase = 0;
};
