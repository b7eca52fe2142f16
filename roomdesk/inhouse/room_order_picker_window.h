#pragma once
// "房间商品服务消费点单": the occupied rooms, the picked room's details, and the openers of the
// goods and service order windows for its stay room.

#include "platform/desk_window.h"

class QLabel;
class QSqlQueryModel;
class QTableView;
struct DeskServices;

class RoomOrderPickerWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit RoomOrderPickerWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void openGoods();
    void openServices();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void showPickedRoom();
    void openOrder(const QString& windowId);

    DeskServices& m_services;
    QSqlQueryModel* m_rooms = nullptr;
    QTableView* m_roomGrid = nullptr;
    QLabel* m_details = nullptr;
};
