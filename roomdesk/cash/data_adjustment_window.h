#pragma once
// "营业性数据调整": fee adjustments of checked-out rooms, reversal of written-off signed,
// on-account and bad-debt amounts, the desk's cash adjustment (data_adjustment.h), corrections
// of check-in and check-out times (time_adjustment.h) and of a settled room's goods lines
// (goods_line_adjustment.h). The settled room is current in one place (setCurrentRoom), shared
// by the fee page's grid and the time page's: while goods are staged for it, every route to
// another room is refused.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"
#include "roomdesk/cash/data_adjustment.h"
#include "roomdesk/cash/goods_line_adjustment.h"
#include "roomdesk/cash/time_adjustment.h"

#include <array>
#include <functional>
#include <optional>

class KeyedLedgerModel;
class KeyedQueryModel;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QSqlQueryModel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QTimer;
struct DeskServices;

class DataAdjustmentWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit DataAdjustmentWindow(DeskServices& services, QWidget* parent = nullptr);

    // Runs first on every close; staged goods are forgotten after it.
    void setCloseHook(std::function<void()> hook) { m_closeHook = std::move(hook); }
    // A route to a settled room (grid, keys, lookup): refused while goods are staged for
    // another; the same room is loaded again.
    void setCurrentRoom(int row);
    const GoodsLineStaging& goodsStaging() const { return m_goods; }

public slots:
    void locateRoom();
    void locateSettledRoom();
    void adjustSettledTime(TimeButton button);
    void locateInHouseRoom();
    void adjustInHouseTime();
    void openGoodsList();
    void stageGoods();
    void closeGoodsList();
    void removeGoodsLine();
    void commitGoods();
    void adjustFee(FeeKind kind);
    void chooseKind(WriteOffKind kind);
    void locateDocument(WriteOffKind kind);
    void reverse(WriteOffKind kind);
    void adjustCash();
    void showCash();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct KindControls {
        QRadioButton* radio = nullptr;
        QGroupBox* group = nullptr;
        QSpinBox* number = nullptr;
        QCheckBox* cash = nullptr;
    };
    QWidget* feePage();
    QWidget* reversalPage();
    QWidget* cashPage();
    QWidget* timePage();
    QWidget* goodsGroup(QWidget* page);
    QWidget* goodsPanel();
    AdjustmentContext context();
    void rereadDocuments();
    void rereadRooms();
    void roomChanged(int row);
    // Both grids over the settled rooms show the row, without taking it as a route.
    void selectRoomRows(int row);
    // The current row of a grid over the settled rooms moved (keys or a click).
    void roomPicked(int row);
    void sortRooms(const SortChoice& choice);
    // The lookups by document number of the fee page and of the time page.
    void findSettledRoom(int number, const QString& notFound);
    void hideRoomFields();
    void loadRoom();
    void loadSettledTimes();
    void loadInHouseRoom();
    void showGoods();

    DeskServices& m_services;
    std::function<void()> m_closeHook;
    QTabWidget* m_tabs = nullptr;
    KeyedLedgerModel* m_rooms = nullptr;
    QTableView* m_roomGrid = nullptr;
    QTableView* m_settledGrid = nullptr;
    bool m_selecting = false;  // the grids follow the model: no route of their own
    bool m_pickPending = false;  // a grid's pick waits for its refusal
    QSpinBox* m_roomNumber = nullptr;
    QLineEdit* m_feeRemark = nullptr;
    std::array<QDoubleSpinBox*, 3> m_feeAmounts{};
    std::array<QLineEdit*, 3> m_oldFees{};
    KeyedLedgerModel* m_documents = nullptr;
    QTableView* m_documentGrid = nullptr;
    QLineEdit* m_changeRemark = nullptr;
    std::array<KindControls, 3> m_kinds{};
    QLabel* m_cash = nullptr;
    QDoubleSpinBox* m_cashAmount = nullptr;
    QLineEdit* m_cashRemark = nullptr;
    QTimer* m_cashTimer = nullptr;

    QLineEdit* m_timeRemark = nullptr;
    QSpinBox* m_settledNumber = nullptr;
    QLabel* m_settledLabel = nullptr;
    QDateEdit* m_checkInDate = nullptr;
    QTimeEdit* m_checkInTime = nullptr;
    QDateEdit* m_checkOutDate = nullptr;
    QTimeEdit* m_checkOutTime = nullptr;
    QVariant m_timesKey;  // the settled room the pickers were loaded from
    KeyedQueryModel* m_inHouse = nullptr;
    QTableView* m_inHouseGrid = nullptr;
    QSpinBox* m_inHouseNumber = nullptr;
    QLabel* m_inHouseLabel = nullptr;
    QDateEdit* m_inHouseDate = nullptr;
    QTimeEdit* m_inHouseTime = nullptr;

    GoodsLineStaging m_goods;
    QLineEdit* m_goodsOld = nullptr;
    QLabel* m_goodsTotal = nullptr;
    QStandardItemModel* m_goodsLines = nullptr;
    QTableView* m_goodsLineGrid = nullptr;
    QWidget* m_goodsPanel = nullptr;
    QSqlQueryModel* m_goodsList = nullptr;
    QTableView* m_goodsListGrid = nullptr;
    QSpinBox* m_goodsQuantity = nullptr;
    QDoubleSpinBox* m_goodsPrice = nullptr;
};
