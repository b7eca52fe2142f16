#pragma once
// The shape the goods and the service order windows share: the item list with its store or
// class filter and code field, price, quantity, three commission persons, the voucher, the
// room's pending lines and total. It gathers the inputs, calls the order or delete rule once
// and shows the lines again. The room comes from the opener (RoomOrderContext); on close its
// total text goes back to that opener alone.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"
#include "roomdesk/core/room_order_context.h"
#include "roomdesk/inhouse/room_order.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QSqlQueryModel;
class QTableView;
struct DeskServices;

class RoomOrderWindow : public DeskWindow, public RoomOrderContextReceiver {
    Q_OBJECT
public:
    void setRoomOrderContext(const RoomOrderContext& context) override { m_context = context; }

    // The room total as shown below the lines.
    QString roomTotalText() const;

public slots:
    void takeOrder();
    void deleteSelectedLine();
    // The room's lines read again, the current line kept (the fee monitor's re-read).
    void rereadLines();

protected:
    RoomOrderWindow(DeskServices& services, OrderKind kind, QWidget* parent);

    void showLogic() override;
    void closeLogic() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Person {
        QCheckBox* ticked = nullptr;
        QLineEdit* staffNumber = nullptr;
        QComboBox* name = nullptr;
        QComboBox* amounts = nullptr;
    };

    void buildLayout();
    QLayout* buildPersons();
    void reloadItems();
    void reloadLines();
    void filterChanged();
    void itemBecameCurrent();
    void codeChanged(const QString& code);
    void personTicked(int index);
    void fillAmounts(int index);
    void lookUpStaff(int index);
    std::optional<qint64> currentItem() const;
    std::optional<qint64> currentLine() const;
    void afterChange();

    DeskServices& m_services;
    const OrderKind m_kind;
    RoomOrderContext m_context;
    QString m_room;
    SortChoice m_itemSort;
    SortChoice m_lineSort;
    bool m_shownBefore = false;

    QLabel* m_roomLabel = nullptr;
    QComboBox* m_filter = nullptr;
    QSqlQueryModel* m_items = nullptr;
    QTableView* m_itemGrid = nullptr;
    QLineEdit* m_code = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QSpinBox* m_quantity = nullptr;
    std::array<Person, 3> m_persons;
    QLineEdit* m_voucher = nullptr;
    QSqlQueryModel* m_lines = nullptr;
    QTableView* m_lineGrid = nullptr;
    QLabel* m_total = nullptr;
};
