#pragma once
// "商品类型设置": the goods types of splb, one added by its exact name, the current one deleted
// without a question.

#include "roomdesk/access/name_list_window.h"

class GoodsTypesWindow : public NameListWindow {
    Q_OBJECT
public:
    explicit GoodsTypesWindow(ModuleServices& services, QWidget* parent = nullptr);

protected:
    NameListChange addName(const QString& name) override;
    NameListChange removeName(const QVariant& key) override;
};
