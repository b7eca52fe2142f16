#pragma once
// The front desk's fine rights (czyglk.客房细化权限) as staffdesk's editor shows them: one box
// per position, 71 in all, under the captions of one static table. The text is read and
// written here; the editor window only shows the boxes.

#include "roomdesk/core/operation_outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <span>

class WindowHost;

inline constexpr int kFineRightsPositions = 71;

enum class FinePanel { Usual, Important };

struct FineRightsPosition {
    int position;  // from 1
    QString caption;
    FinePanel panel;
    bool hidden;  // loaded and written back unchanged; the user cannot change it
};

// Position 1 first.
std::span<const FineRightsPosition> fineRightsPositions();

// Box i+1 ticked; index 0 is position 1.
using FineRightsBoxes = std::array<bool, kFineRightsPositions>;

// Any character but "0" ticks its box; a position beyond a short text is unticked.
FineRightsBoxes fineRightsBoxes(const QString& stored);
// Always 71 characters of "1" and "0".
QString fineRightsText(const FineRightsBoxes& boxes);

namespace FineRightsText {
inline const QString operatorGone = QStringLiteral("该操作员已被删除！\n\r\n\r");
}

// The operator the editor shows.
struct FineRightsOperator {
    QString userName;
    QString name;
    QString roomLevel;
    QString fineRights;
};

// The operator label: "用户名:    " + 用户名 + "       姓名:     " + 姓名 + eleven blanks.
QString fineRightsOperatorLabel(const FineRightsOperator& op);
// The level label: the level + nine blanks.
QString fineRightsLevelLabel(const FineRightsOperator& op);

struct FineRightsRead {
    OperationOutcome outcome = OperationOutcome::Refused;  // Refused: the operator is gone
    QString text;
    FineRightsOperator op;
};
FineRightsRead readFineRightsOperator(const QSqlDatabase& main, qint64 rid);

struct FineRightsWritten {
    OperationOutcome outcome = OperationOutcome::Committed;
    QString text;  // Refused: operatorGone; Failed: the driver's text
};
// Writes only 客房细化权限 of the row, by its key, in one statement that must change one row.
FineRightsWritten writeFineRights(const QSqlDatabase& main, qint64 rid, const FineRightsBoxes& boxes);

// The operator the editor edits, handed over by the main window before it opens the editor by
// id; written is told the write-back's result when the editor closes.
struct FineRightsTarget {
    qint64 rid = 0;
    std::function<void(const FineRightsWritten& result)> written;
};

// Implemented by the editor window.
class FineRightsTargetReceiver {
public:
    virtual ~FineRightsTargetReceiver() = default;
    virtual void setFineRightsTarget(const FineRightsTarget& target) = 0;
};

namespace StaffWindowId {
// windowId<FineRightsEditorWindow>(); the registration test holds the two together.
inline const QString fineRightsEditor = QStringLiteral("FineRightsEditorWindow");
}  // namespace StaffWindowId

// Hands the operator to the editor and opens it from the main window. False when the editor is
// not registered.
bool openFineRightsEditor(WindowHost& host, const FineRightsTarget& target);
