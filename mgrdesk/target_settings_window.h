#pragma once
// "任务指标设置": the four targets of zbk.db in 万元, read at every showing and saved into the
// one row.

#include "platform/desk_window.h"
#include "roomdesk/access/module_services.h"

class QDoubleSpinBox;
class QGridLayout;
struct Targets;

// The four target inputs, as both target windows lay them out: never negative, up to the
// amounts' limit (a spin box's default 99.99 would cut a target of 120), step 0.1.
struct TargetInputs {
    QDoubleSpinBox* roomMonth;
    QDoubleSpinBox* roomYear;
    QDoubleSpinBox* cateringMonth;
    QDoubleSpinBox* cateringYear;

    static TargetInputs make(QWidget* parent);
    QGridLayout* layout(QWidget* parent) const;
    void show(const Targets& targets) const;
    Targets values() const;
};

class TargetSettingsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit TargetSettingsWindow(ModuleServices& services, QWidget* parent = nullptr);

protected:
    void showLogic() override;

private:
    void save();

    ModuleServices& m_services;
    TargetInputs m_inputs;
};
