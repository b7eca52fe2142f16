/*
 * Draws the room map as one child frame per room, each with a label inside, on a white area of
 * fixed size. Showing the window and the refresh button both lead to draw(), which reads the cells
 * anew, deletes the old frames and builds new ones, so no cell state is kept between drawings.
 */
#include "mgrdesk/room_status_overview_window.h"

#include "mgrdesk/room_status_map.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "roomdesk/access/module_services.h"
#include "schema/database.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

void setCellColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

void styleLabel(QLabel& label, RoomLabelFont font)
{
    // A default cell keeps the label's own font and text colour; the other two differ only in
    // colour.
    if (font == RoomLabelFont::Default)
        return;
    QFont bold = label.font();
    bold.setPointSize(10);
    bold.setBold(true);
    label.setFont(bold);
    setCellColour(label, QPalette::WindowText, font == RoomLabelFont::RedBold ? QColor(255, 0, 0) : QColor(0, 255, 255));
}

}  // namespace

RoomStatusOverviewWindow::RoomStatusOverviewWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_area(named(new QFrame(this), "mapArea"))
{
    setWindowTitle(QStringLiteral("客房房间状态查询"));
    m_area->setFixedSize(905, 587);
    m_area->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_area->setLineWidth(1);
    m_area->setAutoFillBackground(true);
    setCellColour(*m_area, QPalette::Window, Qt::white);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_area);
    layout->addLayout(buttonRow(this, {{"refreshButton", QStringLiteral("刷新房态图"), [this] { draw(); }},
                                       {"returnButton", QStringLiteral("   返   回   &C"), [this] { close(); }}}));
}

void RoomStatusOverviewWindow::showLogic()
{
    draw();
}

void RoomStatusOverviewWindow::draw()
{
    const Result<std::vector<RoomCell>> map = roomStatusMap(m_services.db.main());
    // Reported without returning: the old cells are still removed and the map is built from
    // whatever map.value holds.
    if (!map.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("room status map"), map.error);
    // Painting is held back until the new cells stand, so the half-built map does not flicker.
    m_area->setUpdatesEnabled(false);
    // Direct children only: QLabel is itself a QFrame, so a recursive search would also list the
    // labels, which their frames delete, and each would be deleted twice.
    qDeleteAll(m_area->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly));
    for (const RoomCell& cell : map.value) {
        auto* frame = new QFrame(m_area);
        frame->setObjectName(QStringLiteral("cell_") + cell.room);
        frame->setGeometry(cell.rect);
        // The area is white; a cell without a colour of its own shows the panels' usual face.
        frame->setAutoFillBackground(true);
        setCellColour(*frame, QPalette::Window,
                      cell.colour.isValid() ? cell.colour : QGuiApplication::palette().color(QPalette::Window));
        auto* label = new QLabel(frame);
        label->move(2, 2);
        styleLabel(*label, cell.font);
        label->setText(QString(cell.text).replace(QStringLiteral("\n\r"), QStringLiteral("\n")));
        // Must follow the font and the text, since both decide the label's size.
        label->adjustSize();
        // Needed because a child added to a parent that is already visible stays hidden until it
        // is shown.
        frame->show();
    }
    m_area->setUpdatesEnabled(true);
}
