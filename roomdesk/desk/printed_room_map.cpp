/*
 * Lays the room map out as a banded report: one title band with the legend and counts, then one
 * detail band for each row of eight rooms. The legend and the cells take their shapes from the
 * same state lookup, so the two cannot disagree. All positions are millimetres relative to the
 * band. The stored counts give the figures and the room list gives the cells; neither is checked
 * against the other.
 */
#include "roomdesk/desk/printed_room_map.h"

#include "platform/banded_report.h"
#include "platform/text_format.h"
#include "schema/rounding.h"
#include "schema/vocabulary.h"

namespace {

// A4 portrait; margins left 3, top 18, right 18, bottom 1.
const PageSetup kPage{QSizeF(210.0, 297.0), QMarginsF(3.0, 18.0, 18.0, 1.0)};
constexpr double kBandWidth = 210.0 - 3.0 - 18.0;
constexpr double kTitleHeight = 46.5;
constexpr double kDetailHeight = 10.6;
const QSizeF kShapeSize(17.2, 7.3);
constexpr double kCellPitch = 21.17;

PrintFont heiti(double points, bool bold)
{
    return {QStringLiteral("黑体"), points, bold};
}

PrintFont song(double points, bool bold = false)
{
    return {QStringLiteral("宋体"), points, bold};
}

struct StateShape {
    PrintShape::Kind kind;
    PenStyle style;
};

// Rectangle or ellipse and solid or dotted line together tell the four states apart without
// colour. Any other state gives no value, and the caller decides what to draw.
std::optional<StateShape> shapeOfState(const QString& state)
{
    if (state == RoomState::clean)
        return StateShape{PrintShape::Kind::Rectangle, PenStyle::Solid};
    if (state == RoomState::occupied)
        return StateShape{PrintShape::Kind::Ellipse, PenStyle::Solid};
    if (state == RoomState::cleaning)
        return StateShape{PrintShape::Kind::Rectangle, PenStyle::Dotted};
    if (state == RoomState::repair)
        return StateShape{PrintShape::Kind::Ellipse, PenStyle::Dotted};
    return std::nullopt;
}

// A legend entry: the shape, its caption inside it, the count label on the caption's line.
void addLegend(PageContent& band, double left, double top, StateShape shape, const QString& caption,
               double labelLeft, const QString& label)
{
    // The point takes left before top, while addText() takes the distance from the top first.
    band.addShape(shape.kind, QRectF(QPointF(left, top), kShapeSize), kThinPenMm, shape.style);
    band.addText(top + 2.2, left + 4.0, caption, song(9));
    band.addText(top + 2.2, labelLeft, label, song(9));
}

Band titleBand(const PrintedRoomMap& map)
{
    const RoomStateCounts& c = map.counts;
    const int total = c.total();
    Band band{kTitleHeight, {}};
    PageContent& page = band.content;
    page.addText(4.0, 71.0, PrintedRoomMapText::title, heiti(14, true));
    page.addText(14.6, 5.7, PrintedRoomMapText::printTimePrefix + map.printTime, song(10, true));
    page.addText(14.6, 109.8, roomTotalLabel(total), song(10, true));
    page.addHorizontalRule(19.4, 0, kBandWidth);
    page.addHorizontalRule(42.3, 0, kBandWidth);
    // The lookups here are dereferenced unchecked, so each of these four states has to keep a
    // shape in shapeOfState().
    addLegend(page, 15.9, 22.9, *shapeOfState(RoomState::clean), PrintedRoomMapText::clean, 37.5,
              roomCountLabel(c.clean, total));
    addLegend(page, 86.4, 22.9, *shapeOfState(RoomState::occupied), PrintedRoomMapText::occupied, 108.0,
              roomCountLabel(c.occupied, total));
    addLegend(page, 15.9, 33.5, *shapeOfState(RoomState::cleaning), PrintedRoomMapText::cleaning, 37.5,
              roomCountLabel(c.cleaning, total));
    addLegend(page, 86.4, 33.5, *shapeOfState(RoomState::repair), PrintedRoomMapText::repair, 108.0,
              roomCountLabel(c.repair, total));
    return band;
}

// Draws the eight cells that start at room index first. With nine rooms the second band starts at
// 8: its first cell holds the last room and the other seven hold a line.
Band detailBand(const std::vector<RoomMapRoom>& rooms, size_t first)
{
    Band band{kDetailHeight, {}};
    PageContent& page = band.content;
    for (int i = 0; i < kPrintedRoomMapCellsPerRow; ++i) {
        const QRectF cell(QPointF(3.5 + kCellPitch * i, 1.8), kShapeSize);
        const size_t at = first + size_t(i);
        if (at >= rooms.size()) {
            // A cell past the last room gets a line through its middle, at 1.8 + 3.65 = 5.45 mm,
            // to mark it as unused.
            page.addHorizontalRule(cell.center().y(), cell.left(), cell.right());
            continue;
        }
        const RoomMapRoom& room = rooms[at];
        if (const auto shape = shapeOfState(room.state))
            page.addShape(shape->kind, cell, kThinPenMm, shape->style);
        else
            // Another state ("开房中"): an empty grey outline, unlike the four shapes.
            page.addShape(PrintShape::Kind::Rectangle, cell, kThinPenMm, PenStyle::Solid, kGreyPen);
        // The room number starts 2.7 mm right of the cell's left edge and moves with the same
        // pitch as the shape.
        page.addText(3.5, 6.2 + kCellPitch * i, room.room, PrintFont{QStringLiteral("Arial"), 8, false});
    }
    return band;
}

}  // namespace

// 1 of 3 gives 3333.33, rounded to 3333 and shown as 33.33. 1 of 32 gives exactly 312.5, which
// goes to the even 312 and shows 3.12. Each share is rounded alone, so three shares of a third add
// up to 99.99. The zero check also keeps the division from a zero total.
QString roomShareText(int count, int total)
{
    if (total == 0)
        return QStringLiteral("0");
    return numberText(roundHalfEven(double(count) / double(total) * 10000.0) / 100.0);
}

QString roomCountLabel(int count, int total)
{
    return QString::number(count) + QStringLiteral("  间  占: ") + roomShareText(count, total)
        + QStringLiteral(" ％\u3000");
}

QString roomTotalLabel(int total)
{
    return QStringLiteral("  总:  ") + QString::number(total) + QStringLiteral("  间  ");
}

// 17 rooms make three bands, starting at 0, 8 and 16. Without rooms the report has its title band
// only.
BandedReport printedRoomMapReport(const PrintedRoomMap& map)
{
    BandedReport report;
    report.page = kPage;
    report.title = titleBand(map);
    for (size_t first = 0; first < map.rooms.size(); first += kPrintedRoomMapCellsPerRow)
        report.details.push_back(detailBand(map.rooms, first));
    return report;
}

// The job takes its page setup from the same report that is laid out, so the sheet and the
// positions on it match.
PrintJob printedRoomMapJob(const PrintedRoomMap& map)
{
    const BandedReport report = printedRoomMapReport(map);
    return PrintJob{QStringLiteral("RoomMap"), report.page, PreviewZoom::WholePage, layOutBands(report),
                    QStringLiteral("实时房态图")};
}
