#pragma once
// The page " 房态图 ": the tiles of the room map in a scroll area, the pie chart of the four
// counts beside it, and the buttons "刷新房态图" and "打  印" under the map.

#include "roomdesk/core/room_state_counts.h"
#include "roomdesk/desk/room_map.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPieSeries;
class QPushButton;
class QScrollArea;
class QChartView;

class RoomMapPage : public QWidget {
    Q_OBJECT
public:
    explicit RoomMapPage(QWidget* parent = nullptr);

    // Runs each time the page is shown (the map is built again there).
    void setShowHook(std::function<void()> hook) { m_onShow = std::move(hook); }

    // Shows the tiles as given: made, moved, coloured and captioned; tiles beyond them go.
    void showTiles(const RoomMapTiles& tiles);
    // The pie: slice labels the counts, the legend each state with its count and share.
    void showCounts(const RoomStateCounts& counts);

    QWidget& tilePanel() { return *m_panel; }
    const std::vector<QLabel*>& tileLabels() const { return m_tiles; }
    QPieSeries& pie() { return *m_pie; }
    QChartView& chartView() { return *m_chartView; }
    QPushButton& refreshButton() { return *m_refresh; }
    QPushButton& printButton() { return *m_print; }

    // The colour of a tile in another state ("开房中").
    static QColor defaultTileColour();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QScrollArea* m_scroll = nullptr;
    QWidget* m_panel = nullptr;
    std::vector<QLabel*> m_tiles;
    QChartView* m_chartView = nullptr;
    QPieSeries* m_pie = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_print = nullptr;
    std::function<void()> m_onShow;
};

// A line of the pie's legend: "清洁  24 间  80%".
QString roomMapLegendText(const QString& state, int count, int total);
