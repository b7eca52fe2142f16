#pragma once
// "客房基础设置": the rooms of the house. A grid of the rooms beside the room's fields; the
// save, the delete and the return to the desk, which has the board read the rooms again.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"

#include <functional>

class DeskSession;
class HotelDb;
class MessageService;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
struct DeskServices;

class RoomSettingsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit RoomSettingsWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void save();
    void deleteCurrent();
    void returnToDesk();

protected:
    void showLogic() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void reloadTypes();
    void reloadGrid();
    void loadCurrentRoom();
    void typePicked();
    void keepStateInList(const QString& typed);
    void offerStateForNewRoomOnly();

    HotelDb& m_db;
    DeskSession& m_session;
    MessageService& m_messages;
    // Run by the return button before the window closes: the board reads its views again
    // (without writing the counts). Closing by the frame does not run it.
    const std::function<void()>& m_boardReread;
    SortChoice m_sort;

    QLineEdit* m_roomNumber = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_state = nullptr;
    QDoubleSpinBox* m_dayPrice = nullptr;
    QDoubleSpinBox* m_hourlyPrice = nullptr;
    QDoubleSpinBox* m_earlyPrice = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_cardParameter = nullptr;
    QDoubleSpinBox* m_cleaningFee = nullptr;
    QSqlQueryModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
};
