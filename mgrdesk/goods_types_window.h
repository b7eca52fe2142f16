#pragma once
// "商品类型设置": the goods types of splb, one added by its exact name, the current one deleted
// without a question.

#include "platform/desk_window.h"
#include "platform/keyed_query_model.h"
#include "roomdesk/access/module_services.h"

class QLineEdit;
class QTableView;

class GoodsTypesWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit GoodsTypesWindow(ModuleServices& services, QWidget* parent = nullptr);

    KeyedQueryModel& types() { return m_types; }

protected:
    void showLogic() override;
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
