#pragma once
// "票据打印设置": the slip printer kind with its paper and copy counts, and the hotel's name,
// address and phone printed on every slip. Everything is written when the window closes,
// and the program's slips take the new hotel texts from then on.

#include "platform/desk_window.h"

#include <array>

class DeskSession;
class HotelDb;
class MessageService;
class QLineEdit;
class QRadioButton;
class QSpinBox;
struct DeskServices;

class SlipPrintSettingsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit SlipPrintSettingsWindow(DeskServices& services, QWidget* parent = nullptr);

protected:
    void showLogic() override;
    void closeLogic() override;

private:
    void printerChosen(int printer);
    void checkCopies(QSpinBox* box);
    void checkHeight();

    HotelDb& m_db;
    DeskSession& m_session;
    MessageService& m_messages;
    int m_loadedPrinter = 1;
    bool m_loaded = false;  // nothing is written over a row that could not be shown

    std::array<QRadioButton*, 4> m_printers{};
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_cashCheckInCopies = nullptr;
    QSpinBox* m_signedCheckInCopies = nullptr;
    QSpinBox* m_cashBillCopies = nullptr;
    QSpinBox* m_signedBillCopies = nullptr;
    QSpinBox* m_listCopies = nullptr;
    QLineEdit* m_hotelName = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_phone = nullptr;
};
