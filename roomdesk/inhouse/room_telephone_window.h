#pragma once
// "有客房间电话相关操作": the telephone right, service language, do-not-disturb and wake-up
// call of the board's current occupied room, sent to the telephone billing system and stored
// by SendRoomPhoneSettings. Each opening shows the room's stored settings; the confirm shows
// the result and closes; each close has the board read again.

#include "platform/desk_window.h"
#include "roomdesk/inhouse/room_phone_commands.h"

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
struct DeskServices;
struct RoomPhoneView;

class RoomTelephoneWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit RoomTelephoneWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void confirm();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildRightsGroup();
    QWidget* buildWakeUpPanel();
    void showSettings(const RoomPhoneView& view);
    RoomPhoneSettings readSettings() const;

    DeskServices& m_services;
    QString m_room;
    QLabel* m_roomLabel = nullptr;
    std::array<QRadioButton*, 4> m_rights{};  // by digit - 1
    QRadioButton* m_serviceChinese = nullptr;
    QRadioButton* m_serviceEnglish = nullptr;
    QCheckBox* m_doNotDisturb = nullptr;
    QCheckBox* m_wakeUp = nullptr;
    QWidget* m_wakeUpPanel = nullptr;
    QDateEdit* m_wakeDate = nullptr;
    QTimeEdit* m_wakeTime = nullptr;
    QSpinBox* m_count = nullptr;
    QSpinBox* m_interval = nullptr;
    QRadioButton* m_wakeChinese = nullptr;
    QRadioButton* m_wakeEnglish = nullptr;
};
