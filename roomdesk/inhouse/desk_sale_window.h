#pragma once
// The shape the goods-retail and the cash-service windows share: the store or service class,
// the item's name (picked, typed, or found by its code with Enter), price, quantity and their
// total, three commission persons with the item's per-unit amounts, the voucher. It gathers
// the inputs, calls DeskSale once and keeps every input as it was, so a second press sells
// again after the question.

#include "platform/desk_window.h"
#include "roomdesk/inhouse/desk_sale_items.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLayout;
class QLineEdit;
class QSpinBox;
struct DeskServices;

class DeskSaleWindow : public DeskWindow {
    Q_OBJECT
public slots:
    void sell();

protected:
    DeskSaleWindow(DeskServices& services, OrderKind kind, QWidget* parent);

    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Person {
        QCheckBox* ticked = nullptr;
        QLineEdit* staffNumber = nullptr;
        QLineEdit* name = nullptr;
        QComboBox* amounts = nullptr;
    };

    void buildLayout();
    QLayout* buildEntry();
    QLayout* buildPersons();
    void groupChanged();
    void nameChanged();
    void lookUpCode();
    void personTicked(int index);
    void fillAmounts(int index);
    void lookUpStaff(int index);
    void refreshTotal();

    DeskServices& m_services;
    const OrderKind m_kind;
    // The item the name field names in the chosen store or class; none while it names none.
    std::optional<SaleItem> m_item;

    QComboBox* m_group = nullptr;
    QComboBox* m_name = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QSpinBox* m_quantity = nullptr;
    QLabel* m_total = nullptr;
    std::array<Person, 3> m_persons;
    QLineEdit* m_voucher = nullptr;
};
