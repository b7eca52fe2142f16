#pragma once
// "客房房间状态查询": the map of every room, drawn at each showing and at "刷新房态图". Each
// drawing replaces every cell of the last one, so a deleted room never stays on the map.

#include "platform/desk_window.h"

class QFrame;
struct ModuleServices;

class RoomStatusOverviewWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit RoomStatusOverviewWindow(ModuleServices& services, QWidget* parent = nullptr);

    QFrame* area() const { return m_area; }
    // Reads the rooms and draws the map again.
    void draw();

protected:
    void showLogic() override;

private:
    ModuleServices& m_services;
    QFrame* m_area;
};
