#pragma once
// The room picker of the check-in and add-room windows: the clean rooms as tiles (three by
// three, by 客房号) with the room-type filter and the four-character quick entry; the
// standard price, the rate and the price of the next room; "按小时计费    " with the hourly
// packages of a rule-2 type; the planned stay; "凌晨房价"; " 移  入 &A" and " 移  出 &D";
// the pick list as tiles (two by three) with its count.
//
// The window that holds the picker runs its opening and closing steps in its own order
// (the methods below), keeps the deposit (movedIn / movedOut carry each estimate) and puts
// the quick entry at the end of its own Enter order. What differs between the windows is in
// PickRules.

#include "roomdesk/checkin/room_picking.h"

#include <QVariant>
#include <QWidget>
#include <memory>

class BoardView;
class HotelDb;
class MessageService;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;
class SystemClock;

class RoomPicker : public QWidget {
    Q_OBJECT
public:
    RoomPicker(HotelDb& db, const SystemClock& clock, MessageService& messages, PickRules rules,
               QWidget* parent = nullptr);
    ~RoomPicker() override;

    // ---- Opening and closing steps ----

    // Hourly off with its packages hidden, "预住：  ", "天", planned stay 1, the early-morning
    // box offered when earlyPriceOffered, unchecked, its price 0 and hidden.
    void resetEntries(bool earlyPriceOffered);
    // Every "开房中" room of the house back to "清洁" (and the pick list emptied); both lists
    // read again. A failure is shown; false then.
    bool releasePicks(bool emptyPickList);
    // The list on every clean or picked room, rate 100, standing on the given room when it
    // is listed, and the price Round(P).
    void showAllRooms(const QString& room);
    // "所有可开房型房间" and every room type; the first entry chosen, without filtering.
    void rebuildTypeFilter();
    // Both lists read again, each keeping its current row.
    void reread();
    void updateCount();
    void setHourly(bool hourly);

    // ---- What the window reads and sets ----

    int pickCount() const;
    double rate() const;
    // Sets the rate without recomputing the price.
    void setRate(double rate);
    // Price := Round(R × P) of the current room, when a standard price is shown.
    void priceFromRate();
    bool hasStandardPrice() const;
    // Shows, clears and focuses the quick entry.
    void focusQuickEntry();
    QPushButton& moveInButton() { return *m_moveIn; }
    // The current room of the list: empty when the list is empty.
    QString currentRoom() const;
    QVariant currentRoomValue(const QString& field) const;
    BoardView& roomList() { return *m_rooms; }
    BoardView& pickList() { return *m_picks; }

public slots:
    void moveIn();
    void moveOut();

signals:
    void movedIn(double estimate);
    void movedOut(double estimate);
    // After every read of the pick list.
    void picksChanged();
    void currentRoomChanged();
    // The focus went into either list.
    void listEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QListView* makeTiles(BoardView& model, QSize tile, int columns, int rows, const char* name);
    double standardPrice() const;
    void showStandardPrice();
    void setPrice(double price);
    void setPlannedStay(double value);
    double plannedStay() const;
    void resetEarlyMorning();
    void resetAfterMove(QStringList standOn = {});
    void positionOn(const QStringList& candidates);
    void showFailure(const QString& error);
    void rateEdited(double rate);
    void priceLeft();
    void listClicked();
    void quickEntryChanged(const QString& text);
    void typeFilterChanged(int index);
    void hourlyToggled(bool hourly);
    void packageChosen(int index);
    void earlyMorningClicked();

    HotelDb& m_db;
    const SystemClock& m_clock;
    MessageService& m_messages;
    PickRules m_rules;
    std::unique_ptr<BoardView> m_rooms;
    std::unique_ptr<BoardView> m_picks;
    bool m_earlyOffered = false;
    RoomTypeTariff m_tariff;                 // of the room current when hourly was checked
    std::vector<HourlyPackage> m_packageList;
    double m_packageHours = 0;               // the planned stay while a package is chosen

    QListView* m_roomTiles = nullptr;
    QListView* m_pickTiles = nullptr;
    QComboBox* m_typeFilter = nullptr;
    QLineEdit* m_quickEntry = nullptr;
    QLabel* m_dayPrice = nullptr;
    QLabel* m_hourPrice = nullptr;
    QDoubleSpinBox* m_rate = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QCheckBox* m_hourly = nullptr;
    QComboBox* m_packages = nullptr;
    QLabel* m_plannedLabel = nullptr;
    QSpinBox* m_planned = nullptr;
    QLabel* m_unit = nullptr;
    QCheckBox* m_early = nullptr;
    QDoubleSpinBox* m_earlyPrice = nullptr;
    QPushButton* m_moveIn = nullptr;
    QPushButton* m_moveOut = nullptr;
    QLabel* m_count = nullptr;
};
