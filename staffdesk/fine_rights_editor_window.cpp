/*
 * Turns an operator's stored fine-rights text into check boxes and back. The constructor builds
 * the boxes from the position table without touching the database. The main window then hands over
 * a target, and showLogic reads that operator and ticks the boxes. closeLogic gathers the ticks,
 * writes them and tells the target's callback the result. m_loaded ties the two together: it is
 * set after a successful read, and without it a close writes nothing.
 */
#include "staffdesk/fine_rights_editor_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The usual rights fill four columns, the important ones two.
constexpr int kUsualColumns = 4;
constexpr int kImportantColumns = 2;

}  // namespace

FineRightsEditorWindow::FineRightsEditorWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_operatorLabel(named(new QLabel(this), "operatorLabel")),
      m_levelLabel(named(new QLabel(this), "levelLabel"))
{
    setWindowTitle(QStringLiteral("客房管理权限细化设置"));

    auto* usual = new QGroupBox(QStringLiteral("  常 规 权 限     "), this);
    auto* important = new QGroupBox(QStringLiteral(" 重 要 权 限     "), this);
    auto* usualGrid = new QGridLayout(usual);
    auto* importantGrid = new QGridLayout(important);
    int usualCount = 0;
    int importantCount = 0;
    // Hidden positions get a box in m_boxes too, so index i stays position i+1 and their stored
    // values make the round trip. The table must not exceed kFineRightsPositions entries, because
    // the load and save loops index a fixed array by m_boxes.size().
    for (const FineRightsPosition& position : fineRightsPositions()) {
        QCheckBox* box = checkBox(this, QStringLiteral("fineRight%1").arg(position.position), position.caption);
        box->setChecked(true);
        m_boxes.push_back(box);
        if (position.hidden) {
            box->hide();
            continue;
        }
        if (position.panel == FinePanel::Usual) {
            // The counter skips hidden boxes, so they leave no gap in the grid. The fifth visible
            // box has count 4 and lands in row 4 / 4 = 1, column 4 % 4 = 0.
            usualGrid->addWidget(box, usualCount / kUsualColumns, usualCount % kUsualColumns);
            ++usualCount;
        } else {
            importantGrid->addWidget(box, importantCount / kImportantColumns, importantCount % kImportantColumns);
            ++importantCount;
        }
    }

    // The boxes keep their rows at the top of each panel.
    usualGrid->setRowStretch((usualCount + kUsualColumns - 1) / kUsualColumns, 1);
    // Rounding up gives the first row below the boxes: five boxes in two columns fill rows 0 to 2,
    // and (5 + 2 - 1) / 2 = 3 takes the spare height.
    importantGrid->setRowStretch((importantCount + kImportantColumns - 1) / kImportantColumns, 1);

    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("当前权限设置操作对象：             "), this), 0, 0);
    header->addWidget(m_operatorLabel, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("客房管理级别：            "), this), 1, 0);
    header->addWidget(m_levelLabel, 1, 1);
    header->setColumnStretch(1, 1);

    auto* panels = new QHBoxLayout;
    panels->addWidget(usual, 2);
    panels->addWidget(important, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(panels, 1);
    layout->addLayout(buttonRow(this, {{"closeButton", QStringLiteral("关闭 &C "), [this] { close(); }}}));
}

void FineRightsEditorWindow::setFineRightsTarget(const FineRightsTarget& target)
{
    // Kept as a copy, since the caller may pass a temporary.
    m_target = target;
}

void FineRightsEditorWindow::showLogic()
{
    // Cleared before the read, so that the close() on a failed read cannot save boxes that do not
    // belong to this operator.
    m_loaded = false;
    const FineRightsRead read = readFineRightsOperator(m_services.db.main(), m_target.rid);
    if (read.outcome != OperationOutcome::Committed) {
        if (read.outcome == OperationOutcome::Refused)
            m_services.messages.info(read.text);
        else
            reportDatabaseFailure(m_services.messages, QStringLiteral("fine rights read"), read.text);
        close();  // never shown, nothing written back
        return;
    }
    m_operatorLabel->setText(fineRightsOperatorLabel(read.op));
    m_levelLabel->setText(fineRightsLevelLabel(read.op));
    // A short text is filled up here: "101" ticks positions 1 and 3 and unticks the rest, and the
    // next save stores the full length.
    const FineRightsBoxes boxes = fineRightsBoxes(read.op.fineRights);
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(boxes[i]);
    m_loaded = true;
}

void FineRightsEditorWindow::closeLogic()
{
    if (!m_loaded)
        return;
    // Cleared before the write, so a repeated call for the same showing does not write twice.
    m_loaded = false;
    FineRightsBoxes boxes{};
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        boxes[i] = m_boxes[i]->isChecked();
    const FineRightsWritten result = writeFineRights(m_services.db.main(), m_target.rid, boxes);
    if (result.outcome == OperationOutcome::Refused)
        m_services.messages.info(result.text);
    else if (result.outcome == OperationOutcome::Failed)
        reportDatabaseFailure(m_services.messages, QStringLiteral("fine rights write"), result.text);
    // Called after any message, for a refused or failed write as well, so the main window can
    // reread its list. An empty std::function would throw if called.
    if (m_target.written)
        m_target.written(result);
}

void FineRightsEditorWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same close() as the button, so it saves the ticks rather than discarding
    // them.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
