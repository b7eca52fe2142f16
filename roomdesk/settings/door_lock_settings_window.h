#pragma once
// "电子门锁设置": the door-lock interface codes shared by every desk, and whether this
// workstation has a card encoder (written the moment it is clicked). The notes beside them
// come from the data folder's notes file, if there is one.

#include "platform/desk_window.h"

class HotelDb;
class MessageService;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
struct DeskServices;

class DoorLockSettingsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit DoorLockSettingsWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void confirm();

protected:
    void showLogic() override;

private:
    void encoderClicked(bool checked);

    HotelDb& m_db;
    MessageService& m_messages;
    QLineEdit* m_vendorCode = nullptr;
    QSpinBox* m_encoderPort = nullptr;
    QSpinBox* m_cardKind = nullptr;
    QCheckBox* m_encoder = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};
