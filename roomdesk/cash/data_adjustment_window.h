#pragma once
// "营业性数据调整": fee adjustments of checked-out rooms, reversal of written-off signed,
// on-account and bad-debt amounts, and the desk's cash adjustment, each over the operations of
// data_adjustment.h. The settled room is current in one place (setCurrentRoom), so the time and
// goods pages can share and guard it.

#include "platform/desk_window.h"
#include "roomdesk/cash/data_adjustment.h"

#include <array>
#include <functional>
#include <optional>

class KeyedQueryModel;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;
struct DeskServices;

class DataAdjustmentWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit DataAdjustmentWindow(DeskServices& services, QWidget* parent = nullptr);

    // Runs first on every close (the goods page discards what it staged).
    void setCloseHook(std::function<void()> hook) { m_closeHook = std::move(hook); }
    void setCurrentRoom(int row);

public slots:
    void locateRoom();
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
    AdjustmentContext context();
    void rereadDocuments();

    DeskServices& m_services;
    std::function<void()> m_closeHook;
    QTabWidget* m_tabs = nullptr;
    KeyedQueryModel* m_rooms = nullptr;
    QTableView* m_roomGrid = nullptr;
    QSpinBox* m_roomNumber = nullptr;
    QLineEdit* m_feeRemark = nullptr;
    std::array<QDoubleSpinBox*, 3> m_feeAmounts{};
    std::array<QLineEdit*, 3> m_oldFees{};
    KeyedQueryModel* m_documents = nullptr;
    QTableView* m_documentGrid = nullptr;
    QLineEdit* m_changeRemark = nullptr;
    std::array<KindControls, 3> m_kinds{};
    QLabel* m_cash = nullptr;
    QDoubleSpinBox* m_cashAmount = nullptr;
    QLineEdit* m_cashRemark = nullptr;
    QTimer* m_cashTimer = nullptr;
};
