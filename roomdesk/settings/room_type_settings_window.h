#pragma once
// "房间类型设置": the room types with their day, early-morning and hourly tariffs. Both
// hourly rule panels are kept filled; the radio buttons choose which one the type uses.
// The two sample pictures are only for looking at: they are not stored.

#include "platform/desk_window.h"
#include "platform/grid_sort.h"

#include <array>
#include <functional>
#include <optional>

class DeskSession;
class HotelDb;
class MessageService;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSqlQueryModel;
class QTableView;
class QWidget;
struct RoomTypeEntry;
struct DeskServices;

class RoomTypeSettingsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit RoomTypeSettingsWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void save();
    void deleteCurrent();

protected:
    void showLogic() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildRule1Panel();
    QWidget* buildRule2Panel();
    QWidget* buildPictureTab(int index);
    void reloadGrid(const std::optional<QString>& keepType = std::nullopt);
    void loadCurrentType();
    void showType(const RoomTypeEntry& type);
    RoomTypeEntry entry() const;
    void showRulePanel();
    void loadPicture(int index);

    HotelDb& m_db;
    DeskSession& m_session;
    MessageService& m_messages;
    std::optional<SortChoice> m_sort;

    QLineEdit* m_name = nullptr;
    QDoubleSpinBox* m_dayPrice = nullptr;
    QDoubleSpinBox* m_earlyPrice = nullptr;
    QRadioButton* m_rule1 = nullptr;
    QRadioButton* m_rule2 = nullptr;
    QWidget* m_rule1Panel = nullptr;
    QWidget* m_rule2Panel = nullptr;
    // Rule 1
    QDoubleSpinBox* m_rule1HourlyPrice = nullptr;
    QDoubleSpinBox* m_rule1Rounding = nullptr;
    QDoubleSpinBox* m_rule1MinimumHours = nullptr;
    QDoubleSpinBox* m_rule1MinimumFee = nullptr;
    QDoubleSpinBox* m_rule1BandEnd = nullptr;
    QDoubleSpinBox* m_rule1BandFee = nullptr;
    QDoubleSpinBox* m_rule1DaySwitchHours = nullptr;
    // Rule 2
    QDoubleSpinBox* m_hourlyPrice = nullptr;
    QDoubleSpinBox* m_rounding = nullptr;
    std::array<QDoubleSpinBox*, 5> m_bandEnds{};
    std::array<QDoubleSpinBox*, 5> m_bandCharges{};
    // The start of bands 3, 4 and 5 and the hour billing starts over: copies of the band
    // end before each, not stored.
    std::array<QDoubleSpinBox*, 4> m_nextBandStarts{};

    std::array<QLabel*, 2> m_pictures{};
    QSqlQueryModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
};
