#pragma once
// "会员类型设置": the card types, one added by name (duplicates accepted), the current one
// deleted without a question. Closing lets the main window refill its type list.

#include "roomdesk/access/name_list_window.h"

#include <functional>

class CardTypesWindow : public NameListWindow {
    Q_OBJECT
public:
    explicit CardTypesWindow(ModuleServices& services, QWidget* parent = nullptr);

    // Runs at every close.
    std::function<void()> closed;

protected:
    NameListChange addName(const QString& name) override;
    NameListChange removeName(const QVariant& key) override;
    void closeLogic() override;
};
