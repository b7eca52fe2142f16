#pragma once
// "话费计费设置": whether this workstation's check-out reads the call charges from the
// telephone billing system (written the moment it is clicked), and where its data lie.

#include "platform/desk_window.h"

class HotelDb;
class MessageService;
class QCheckBox;
class QLineEdit;
struct DeskServices;

class PhoneBillingSettingsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit PhoneBillingSettingsWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void confirm();

protected:
    void showLogic() override;

private:
    void useClicked(bool checked);

    HotelDb& m_db;
    MessageService& m_messages;
    QCheckBox* m_use = nullptr;
    QLineEdit* m_path = nullptr;
};
