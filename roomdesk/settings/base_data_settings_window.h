#pragma once
// "基础数据设置": the base data every desk shares (fee-rule hours, deposit, slips, audit time,
// document number) and this workstation's ID reader and customer display. The save writes
// everything and closes; closing has the program read the base data again.

#include "platform/desk_window.h"

#include <functional>

class HotelDb;
class MessageService;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
struct BaseDataEntry;
struct DeskServices;

class BaseDataSettingsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit BaseDataSettingsWindow(DeskServices& services, QWidget* parent = nullptr);

    // Run whenever the window closes: the program reads the base data again.
    void setBaseDataReread(std::function<void()> reread) { m_baseDataReread = std::move(reread); }

public slots:
    void save();

protected:
    void showLogic() override;
    void closeLogic() override;

private:
    QWidget* buildHoursGroup();
    QWidget* buildSlipsGroup();
    QWidget* buildDeskGroup();
    void showEntry(const BaseDataEntry& entry);
    BaseDataEntry entry() const;

    HotelDb& m_db;
    MessageService& m_messages;
    std::function<void()> m_baseDataReread;

    QComboBox* m_earlyHour = nullptr;
    QComboBox* m_noonHour = nullptr;
    QComboBox* m_afternoonHour = nullptr;
    QComboBox* m_afternoonMirror = nullptr;
    QComboBox* m_partDay = nullptr;
    QCheckBox* m_earlyPrice = nullptr;
    QSpinBox* m_deposit = nullptr;
    QCheckBox* m_scanner = nullptr;
    QCheckBox* m_cardReader = nullptr;
    QCheckBox* m_customerDisplay = nullptr;
    QDoubleSpinBox* m_cashCheckInCopies = nullptr;
    QDoubleSpinBox* m_cashBillCopies = nullptr;
    QDoubleSpinBox* m_signedSlipCopies = nullptr;
    QRadioButton* m_wideSlip = nullptr;
    QRadioButton* m_rollSlip = nullptr;
    QCheckBox* m_preview = nullptr;
    QLineEdit* m_auditTime = nullptr;
    QCheckBox* m_inspection = nullptr;
    QLineEdit* m_nativePlace = nullptr;
    QSpinBox* m_stayNumber = nullptr;
    QCheckBox* m_skipNumbers = nullptr;
    QSpinBox* m_reminderMinutes = nullptr;
};
