#pragma once
// hubdesk after its start: the window, and the nightly jobs on the scheduler (the automatic
// audit at ywdbh.自动审核时间, the backup housekeeping at sjk.自动备份时间). Their reports show
// without holding up the caller, so the timer keeps its pace.

#include "hubdesk/auto_audit_scheduler.h"
#include "hubdesk/hub_desk_main_window.h"

#include <functional>
#include <memory>

class HubStart;

class HubProgram {
public:
    HubProgram(HubStart& start, const SystemClock& clock, MessageService& messages, ProgramLauncher& launcher);
    ~HubProgram();

    HubDeskMainWindow& window() { return *m_window; }
    AutoAuditScheduler& scheduler() { return *m_scheduler; }
    // Where the jobs' texts go: the window's report box unless replaced.
    std::function<void(const QString&)> report;

    void show();

private:
    HubStart& m_start;
    std::unique_ptr<HubDeskMainWindow> m_window;
    std::unique_ptr<AutoAuditScheduler> m_scheduler;
};
