#pragma once
// "会员类型设置": the card types, one added by name (duplicates accepted), the current one
// deleted without a question. Closing lets the main window refill its type list.

#include "memberdesk/member_grid_widget.h"
#include "platform/desk_window.h"
#include "platform/keyed_query_model.h"
#include "roomdesk/access/module_services.h"

#include <functional>

class QLineEdit;

class CardTypesWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit CardTypesWindow(ModuleServices& services, QWidget* parent = nullptr);

    KeyedQueryModel& types() { return m_types; }
    // Runs at every close.
    std::function<void()> closed;

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readTypes();
    void add();
    void remove();

    ModuleServices& m_services;
    KeyedQueryModel m_types;
    QTableView* m_grid;
    QLineEdit* m_type;
};
