#pragma once
// "客房管理权限细化设置": one box per fine-rights position of the operator the main window
// handed over, the usual rights on the left, the important ones on the right. Every close
// (its button or the close box, changed or not) writes the 71 characters back.

#include "platform/desk_window.h"
#include "roomdesk/access/module_services.h"
#include "staffdesk/fine_rights.h"

#include <vector>

class QCheckBox;
class QLabel;

class FineRightsEditorWindow : public DeskWindow, public FineRightsTargetReceiver {
    Q_OBJECT
public:
    explicit FineRightsEditorWindow(ModuleServices& services, QWidget* parent = nullptr);

    void setFineRightsTarget(const FineRightsTarget& target) override;

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ModuleServices& m_services;
    FineRightsTarget m_target;
    bool m_loaded = false;
    // Position 1 first.
    std::vector<QCheckBox*> m_boxes;
    QLabel* m_operatorLabel;
    QLabel* m_levelLabel;
};
