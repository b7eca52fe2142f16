#pragma once
// "综合营业统计": two dates (today at every showing) and the report of combinedStats in a
// read-only memo, rebuilt at every "统计".

#include "platform/desk_window.h"
#include "roomdesk/access/module_services.h"

class QDateEdit;
class QPlainTextEdit;

class CombinedBusinessStatsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit CombinedBusinessStatsWindow(ModuleServices& services, QWidget* parent = nullptr);

protected:
    void showLogic() override;

private:
    void count();

    ModuleServices& m_services;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QPlainTextEdit* m_report;
};
