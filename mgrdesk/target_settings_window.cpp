/*
 * Provides the four target inputs used by both target windows, and the window that edits and saves
 * them. TargetInputs makes the boxes, lays them out and carries a Targets value in and out;
 * TargetSettingsWindow fills them from TargetStore at a showing and hands them back to it on save.
 */
#include "mgrdesk/target_settings_window.h"

#include "mgrdesk/targets.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox* targetBox(QWidget* parent, const char* name)
{
    QDoubleSpinBox* box = moneyBox(parent, name, 0);
    // The unit is 万元, so one step of 0.1 is 1000 元.
    box->setSingleStep(0.1);
    return box;
}

}  // namespace

TargetInputs TargetInputs::make(QWidget* parent)
{
    // The braces fill the members by position, so the order here must be that of the struct; a
    // swap would compile and mix up the targets.
    return {targetBox(parent, "roomMonthTarget"), targetBox(parent, "roomYearTarget"),
            targetBox(parent, "cateringMonthTarget"), targetBox(parent, "cateringYearTarget")};
}

// The labels belong to parent, but the grid itself has no parent until the caller adds it to a
// layout.
QGridLayout* TargetInputs::layout(QWidget* parent) const
{
    const std::pair<const char*, QDoubleSpinBox*> rows[] = {
        {"客房月度营业指标  ：     ", roomMonth},
        {"客房年度营业指标  ：     ", roomYear},
        {"餐饮月度营业指标  ：     ", cateringMonth},
        {"餐饮年度营业指标  ：     ", cateringYear},
    };
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [label, box] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), parent), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("万元      "), parent), row, 2);
        ++row;
    }
    return grid;
}

// setValue rounds to the box's decimals and holds the value to its range, so values can return
// something slightly different from what was shown.
void TargetInputs::show(const Targets& targets) const
{
    roomMonth->setValue(targets.roomMonth);
    roomYear->setValue(targets.roomYear);
    cateringMonth->setValue(targets.cateringMonth);
    cateringYear->setValue(targets.cateringYear);
}

Targets TargetInputs::values() const
{
    // Filled by position too, in the order of Targets: rooms before catering, month before year.
    return {roomMonth->value(), roomYear->value(), cateringMonth->value(), cateringYear->value()};
}

TargetSettingsWindow::TargetSettingsWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_inputs(TargetInputs::make(this))
{
    setWindowTitle(QStringLiteral("任务指标设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_inputs.layout(this));
    layout->addLayout(buttonRow(this, {{"saveButton", QStringLiteral(" 保存 &S"), [this] { save(); }},
                                       {"returnButton", QStringLiteral(" 返回 &C"), [this] { close(); }}}));
}

void TargetSettingsWindow::showLogic()
{
    // Reading at each showing drops edits that were typed but not saved.
    const Result<Targets> targets = TargetStore(m_services.db.connection(DbFile::Targets)).read();
    if (!targets.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("targets read"), targets.error);
    m_inputs.show(targets.value);
}

void TargetSettingsWindow::save()
{
    const Targets targets = m_inputs.values();
    // An amount refused by TargetStore comes back as an error text just as a database failure
    // does. The inputs keep what was typed and the window stays open, so the user can correct it
    // and save again.
    if (const QString error = TargetStore(m_services.db.connection(DbFile::Targets)).save(targets); !error.isEmpty()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("targets save"), error);
        return;
    }
    m_services.messages.plain(QStringLiteral("保存数据成功!"));
}
