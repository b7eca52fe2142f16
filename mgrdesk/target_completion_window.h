#pragma once
// "客房餐饮营业指标完成情况": the targets read at the showing (display only) and, at "统计",
// how far today's month and year have reached them. Showing hides the four result panels;
// the results stay until the next "统计" or showing.

#include "mgrdesk/target_settings_window.h"
#include "mgrdesk/targets.h"

class QLabel;
class QProgressBar;

class TargetCompletionWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit TargetCompletionWindow(ModuleServices& services, QWidget* parent = nullptr);

protected:
    void showLogic() override;

private:
    struct Panel {
        QWidget* box;
        QLabel* takings;
        QLabel* percent;
        QProgressBar* bar;

        void show(const Completion& result, bool year) const;
    };
    Panel makePanel(const char* name);
    void count();

    ModuleServices& m_services;
    TargetInputs m_inputs;
    // The targets as read at the showing: what "统计" measures against.
    Targets m_targets;
    Panel m_roomMonth;
    Panel m_roomYear;
    Panel m_cateringMonth;
    Panel m_cateringYear;
};
