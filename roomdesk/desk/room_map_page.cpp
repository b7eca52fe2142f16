#include "roomdesk/desk/room_map_page.h"

#include "roomdesk/desk/printed_room_map.h"
#include "schema/vocabulary.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = kRoomMapColumns * kRoomMapTileWidth;

// The slices in the row order of kfztktj, named by their state, in the map's colours.
const QString kSliceStates[] = {RoomState::cleaning, RoomState::clean, RoomState::repair, RoomState::occupied};

// Its colour inside a one-pixel border of a darker shade; the tiles stand a gap apart, so
// thirty rooms of one state read as thirty rooms rather than one block.
class RoomTile : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Window).darker(170));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Half the gap between two tiles.
constexpr int kTileInset = 1;

void colourTile(QLabel& tile, const RoomMapTile& shown)
{
    QPalette palette = tile.palette();
    palette.setColor(QPalette::Window, shown.colour.value_or(RoomMapPage::defaultTileColour()));
    palette.setColor(QPalette::WindowText, shown.blackText ? Qt::black : Qt::white);
    tile.setPalette(palette);
}

}  // namespace

QColor RoomMapPage::defaultTileColour()
{
    return QColor(128, 128, 128);
}

RoomMapPage::RoomMapPage(QWidget* parent) : QWidget(parent)
{
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("roomMapPanel"));
    m_panel->setAutoFillBackground(true);
    QPalette white = m_panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::white);
    m_panel->setPalette(white);
    m_panel->setFont(QFont(QStringLiteral("Arial")));
    m_panel->setFixedSize(kPanelWidth, kRoomMapHeight);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_panel);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for a scroll bar, so that one never covers the last column of tiles.
    m_scroll->setFixedWidth(kPanelWidth + m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Lower on a small screen: the map then scrolls.
    m_scroll->setMinimumHeight(160);
    m_scroll->setMaximumHeight(kRoomMapHeight);

    m_pie = new QPieSeries;
    for (const QString& state : kSliceStates) {
        QPieSlice* slice = m_pie->append(QStringLiteral("0"), 0);
        slice->setColor(*roomMapTileColour(state));
        slice->setLabelVisible(false);
    }
    auto* chart = new QChart;
    chart->addSeries(m_pie);
    chart->setTitle(QString());
    chart->setBackgroundRoundness(0);
    // The legend lists the counts one under the other, below the pie.
    chart->legend()->detachFromChart();
    chart->legend()->setAlignment(Qt::AlignLeft);
    chart->legend()->setBackgroundVisible(false);
    m_chartView = new QChartView(chart, this);
    m_chartView->setObjectName(QStringLiteral("roomStateChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(220, 260);
    m_chartView->setMaximumSize(264, kRoomMapHeight);
    // The pie above, its legend of four lines below it (one state a line: each line names its
    // state, count and share), placed again as the chart resizes.
    constexpr int legendHeight = 136;
    chart->setMargins(QMargins(8, 8, 8, legendHeight + 8));
    connect(chart, &QChart::geometryChanged, chart, [chart] {
        const QSizeF size = chart->size();
        chart->legend()->setGeometry(QRectF(12, size.height() - legendHeight - 4, size.width() - 24, legendHeight));
        chart->legend()->update();
    });

    m_refresh = new QPushButton(QStringLiteral("刷新房态图"), this);
    m_print = new QPushButton(QStringLiteral("打  印"), this);

    auto* side = new QVBoxLayout;
    side->addWidget(m_chartView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_print);
    buttons->addStretch();
    side->addLayout(buttons);
    side->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    m_scroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(m_scroll);
    layout->addLayout(side, 1);
}

void RoomMapPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_onShow)
        m_onShow();
}

void RoomMapPage::showTiles(const RoomMapTiles& tiles)
{
    const std::vector<RoomMapTile>& shown = tiles.tiles();
    // Hidden while the tiles change, so that they appear at once.
    m_panel->hide();
    while (m_tiles.size() > shown.size()) {
        delete m_tiles.back();
        m_tiles.pop_back();
    }
    for (size_t k = 0; k < shown.size(); ++k) {
        if (k == m_tiles.size()) {
            auto* tile = new RoomTile(m_panel);
            tile->setAlignment(Qt::AlignCenter);
            tile->setAutoFillBackground(true);
            tile->setFrameShape(QFrame::NoFrame);
            m_tiles.push_back(tile);
        }
        QLabel* tile = m_tiles[k];
        tile->setGeometry(shown[k].rect.adjusted(kTileInset, kTileInset, -kTileInset, -kTileInset));
        tile->setText(shown[k].caption);
        colourTile(*tile, shown[k]);
        tile->show();
    }
    // Past 323 rooms the map is taller than its place and scrolls.
    m_panel->setFixedHeight(tiles.contentHeight());
    m_panel->show();
}

void RoomMapPage::showCounts(const RoomStateCounts& counts)
{
    const auto values = counts.inRowOrder();
    const int total = counts.total();
    const QList<QPieSlice*> slices = m_pie->slices();
    for (int i = 0; i < slices.size() && i < int(values.size()); ++i) {
        slices[i]->setValue(values[size_t(i)]);
        slices[i]->setLabel(QString::number(values[size_t(i)]));
        slices[i]->setLabelVisible(values[size_t(i)] > 0);
    }
    // The legend names each state with its count and share (0 when there is no room at all).
    const QList<QLegendMarker*> markers = m_chartView->chart()->legend()->markers(m_pie);
    for (int i = 0; i < markers.size() && i < int(values.size()); ++i)
        markers[i]->setLabel(roomMapLegendText(kSliceStates[i], values[size_t(i)], total));
}

QString roomMapLegendText(const QString& state, int count, int total)
{
    return state + QStringLiteral("  ") + QString::number(count) + QStringLiteral(" 间  ")
           + roomShareText(count, total) + QStringLiteral("%");
}
