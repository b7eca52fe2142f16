#pragma once
// "退房登记": the check-out desk's screen over CheckOutDesk. It gathers the operator's clicks and
// typing, hands them to the desk, and shows the desk's state (and mirrors it on the customer
// display). The settlement is wired to "  确定退房    &Y".

#include "platform/desk_window.h"
#include "roomdesk/checkout/check_out_desk.h"

#include <memory>

class BoardView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
struct DeskServices;
struct SettlementResult;

class CheckOutWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit CheckOutWindow(DeskServices& services, QWidget* parent = nullptr);
    ~CheckOutWindow() override;

    // What the settlement reads.
    const CheckOutDesk& desk() const { return m_desk; }

public slots:
    void loadTypedStay();
    void addRoom();
    void removeRow();
    void chooseStay();
    void confirmCheckOut();
    void openGoods();
    void openServices();
    void openDamages();
    void openDocumentHistory();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildStayRow();
    QWidget* buildRoomPanel();
    QWidget* buildListArea();
    QWidget* buildInfoPanels();
    QWidget* buildInHousePanel();
    QLayout* buildButtons();
    void connectInputs();

    void openOrder(OrderView view);
    void pickInHouseStay();
    void showDesk();
    void showRooms();
    void showFigures();
    void showPanel();
    void showList();
    void showOnDisplay();
    bool customerDisplayInUse();
    // The bill and the lists after a committed settlement; false when a print failed.
    bool printSettlement(const SettlementResult& settled);

    DeskServices& m_services;
    CheckOutDesk m_desk;

    QSpinBox* m_stayNumber = nullptr;
    QPushButton* m_choose = nullptr;
    QStandardItemModel* m_roomItems = nullptr;
    QListView* m_roomTiles = nullptr;
    QStandardItemModel* m_listItems = nullptr;
    QListView* m_listTiles = nullptr;

    QWidget* m_roomPanel = nullptr;
    QLabel* m_roomNumber = nullptr;
    QLabel* m_price = nullptr;
    QLabel* m_unitWord = nullptr;
    QDoubleSpinBox* m_units = nullptr;
    QDoubleSpinBox* m_fee = nullptr;
    QDoubleSpinBox* m_phone = nullptr;
    QLabel* m_goods = nullptr;
    QLabel* m_serviceTotal = nullptr;
    QLabel* m_damages = nullptr;
    QLineEdit* m_remark = nullptr;

    QGroupBox* m_cashPanel = nullptr;
    QGroupBox* m_signedPanel = nullptr;
    QLabel* m_kindLine = nullptr;
    QLabel* m_roomCount = nullptr;
    QLabel* m_listCount = nullptr;
    QLabel* m_deposit = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_signedRoomCount = nullptr;
    QLabel* m_signedListCount = nullptr;
    QLabel* m_signedDeposit = nullptr;
    QLabel* m_signedTotal = nullptr;
    QLabel* m_signingUnit = nullptr;
    QLabel* m_balance = nullptr;
    QCheckBox* m_onAccount = nullptr;
    QCheckBox* m_badDebt = nullptr;
    QLabel* m_inspectorLabel = nullptr;
    QComboBox* m_inspector = nullptr;

    QGroupBox* m_inHousePanel = nullptr;
    BoardView* m_inHouse = nullptr;
    QListView* m_inHouseTiles = nullptr;
    QPushButton* m_documentButton = nullptr;
    bool m_showing = false;  // the desk's own updates of the fields are no typing
};
