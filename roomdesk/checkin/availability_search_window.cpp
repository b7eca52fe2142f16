/*
 * Lets the operator choose an arrival date, time and room type and shows the matching rooms as
 * priced tiles. Showing the window refills the type choice, sets the moment to now and resets the
 * shared marks, so it opens with the full list. The search button turns the entries into one
 * moment text, runs the marking search and redraws. Both paths end in the same redraw, which
 * replaces the whole list.
 */
#include "roomdesk/checkin/availability_search_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/checkin/availability_search.h"
#include "roomdesk/checkin/reservations.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/settings/room_settings.h"
#include "schema/database.h"
#include "schema/date_time_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The tile size sets both the grid cell and the fixed window width: a cell is 68 by 82 pixels, and
// twelve cells plus 40 give a width of 856. Changing it moves both together.
constexpr int kTileWidth = 64;
constexpr int kTileHeight = 78;

}  // namespace

AvailabilitySearchWindow::AvailabilitySearchWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_db(services.db), m_messages(services.messages), m_clock(services.clock)
{
    setWindowTitle(QStringLiteral("可预定房间查询"));
    m_date = named(new QDateEdit(this), "arrivalDateEdit");
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QString::fromLatin1(DateTimeText::kDateFormat));
    m_time = named(new QTimeEdit(this), "arrivalTimeEdit");
    m_time->setDisplayFormat(QString::fromLatin1(DateTimeText::kTimeFormat));
    m_type = choiceBox(this, "typeBox");

    m_rooms = named(new QListWidget(this), "roomList");
    m_rooms->setViewMode(QListView::IconMode);
    m_rooms->setMovement(QListView::Static);
    m_rooms->setResizeMode(QListView::Adjust);
    m_rooms->setIconSize(QSize(40, 40));
    m_rooms->setGridSize(QSize(kTileWidth + 4, kTileHeight + 4));

    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(QStringLiteral("预定入住时间："), this));
    query->addWidget(m_date);
    query->addWidget(m_time);
    query->addSpacing(20);
    query->addWidget(new QLabel(QStringLiteral("房型："), this));
    query->addWidget(m_type);
    query->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(query);
    layout->addWidget(m_rooms, 1);
    layout->addLayout(buttonRow(this, {{"searchButton", QStringLiteral("可预订房间查询"), [this] { search(); }},
                                       {"returnButton", QStringLiteral("  返回预定管理界面"), [this] { close(); }}}));
    // Twelve tiles a row.
    setFixedSize(12 * (kTileWidth + 4) + 40, 560);
}

void AvailabilitySearchWindow::showLogic()
{
    const Result<QStringList> types = roomTypeNames(m_db.main());
    if (!types.ok())
        reportDatabaseFailure(m_messages, "room types", types.error);
    m_type->clear();
    m_type->addItem(AvailabilityText::allTypes);
    m_type->addItems(types.value);
    m_type->setCurrentIndex(0);
    // One reading fills both fields, so date and time cannot come from two sides of midnight.
    const QDateTime now = m_clock.now();
    m_date->setDate(now.date());
    m_time->setTime(now.time());
    const auto rooms = clearAvailabilityMarks(m_db.main());
    // A failure here does not end the showing: the list is still redrawn, so tiles of an earlier
    // search do not stay up.
    if (!rooms.ok())
        reportDatabaseFailure(m_messages, "availability marks", rooms.error, ReservationText::failed);
    showRooms(rooms.value);
}

void AvailabilitySearchWindow::search()
{
    const QString moment = DateTimeText::format(QDateTime(m_date->date(), m_time->time()));
    const auto rooms = searchAvailableRooms(m_db.main(), m_type->currentText(), moment);
    // Leaving before the redraw keeps the previous tiles on the window, and no count is announced
    // for a search that failed.
    if (!rooms.ok()) {
        reportDatabaseFailure(m_messages, "availability search", rooms.error, ReservationText::failed);
        return;
    }
    showRooms(rooms.value);
    m_messages.info(AvailabilityText::resultText(static_cast<int>(rooms.value.size())));
}

void AvailabilitySearchWindow::showRooms(const std::vector<AvailableRoom>& rooms)
{
    m_rooms->clear();
    const QIcon picture(boardPicture(BoardPicture::CleanRoom));
    for (const AvailableRoom& room : rooms) {
        // Passing the list as parent appends the item and gives the list its ownership, so the
        // clear above frees the tiles of the last showing.
        auto* item = new QListWidgetItem(picture, room.room + QLatin1Char('\n') + QStringLiteral("￥")
                                                      + numberText(room.price), m_rooms);
        item->setTextAlignment(Qt::AlignCenter);
    }
}
