#pragma once
// "房间设施损坏赔偿登记查看": the pending damage lines of the room the opener handed over (the
// damage room picker, or the check-out desk for its current room), added from the damage price
// list and deleted. On close the room's total text goes back to that opener alone.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"
#include "roomdesk/core/room_order_context.h"

#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;
class QSqlQueryModel;
class QTableView;
struct DeskServices;

class DamageEntryWindow : public DeskWindow, public RoomOrderContextReceiver {
    Q_OBJECT
public:
    explicit DamageEntryWindow(DeskServices& services, QWidget* parent = nullptr);

    void setRoomOrderContext(const RoomOrderContext& context) override { m_context = context; }

    // The room total as shown after "该房间设施损坏赔偿总计:".
    QString roomTotalText() const;

public slots:
    void addLine();
    void deleteSelectedLine();
    // The room's lines read again, the current line kept (the fee monitor's re-read).
    void rereadLines();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void reloadKinds();
    void reloadLines();
    void kindClicked(const QModelIndex& index);
    std::optional<qint64> currentKind() const;
    std::optional<qint64> currentLine() const;

    DeskServices& m_services;
    RoomOrderContext m_context;
    SortChoice m_kindSort;
    SortChoice m_lineSort;

    QSqlQueryModel* m_kinds = nullptr;
    QTableView* m_kindGrid = nullptr;
    QSpinBox* m_amount = nullptr;
    QSpinBox* m_quantity = nullptr;
    QLineEdit* m_voucher = nullptr;
    QSqlQueryModel* m_lines = nullptr;
    QTableView* m_lineGrid = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_roomLabel = nullptr;
};
