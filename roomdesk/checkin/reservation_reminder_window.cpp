/*
 * Shows the reservations of a chosen reminder list as tiles on the left, and the details and rooms
 * of the current one on the right. A showing or a click on a radio button leads to showList, which
 * marks and reads the reservations in the database, refills the tiles and ends in showCurrent. A
 * move to another tile goes to showCurrent directly. A tile's row is the index into
 * m_reservations, so the two are replaced together. The rooms come from one view, refiltered by
 * reservation number, with -1 standing for no reservation.
 */
#include "roomdesk/checkin/reservation_reminder_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ReservationRules::ReminderList;

constexpr int kTileWidth = 83;
constexpr int kTileHeight = 70;

}  // namespace

ReservationReminderWindow::ReservationReminderWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_db(services.db),
      m_session(services.session),
      m_messages(services.messages),
      m_clock(services.clock)
{
    setWindowTitle(QStringLiteral("预订提醒"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QHBoxLayout(this);
    // The list's signal leads to showCurrent, which uses the labels and the room view made by
    // buildDetails. The list is still empty here, so the signal does not fire before both halves
    // exist.
    layout->addWidget(buildList(), 1);
    layout->addWidget(buildDetails(), 1);
    setFixedSize(960, 600);
}

QWidget* ReservationReminderWindow::buildList()
{
    auto* panel = new QWidget(this);
    m_today = named(new QRadioButton(ReminderText::today, panel), "todayRadio");
    m_tomorrow = named(new QRadioButton(ReminderText::tomorrow, panel), "tomorrowRadio");
    m_expired = named(new QRadioButton(ReminderText::expired, panel), "expiredRadio");
    // setChecked does not emit clicked, so preselecting a radio button marks nothing by itself. A
    // click on the button already chosen does emit it and reads the list again.
    connect(m_today, &QRadioButton::clicked, this, [this] { showList(ReminderList::Today); });
    connect(m_tomorrow, &QRadioButton::clicked, this, [this] { showList(ReminderList::Tomorrow); });
    connect(m_expired, &QRadioButton::clicked, this, [this] { showList(ReminderList::Expired); });

    m_list = named(new QListWidget(panel), "reservationList");
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setIconSize(QSize(40, 40));
    // A cell is the tile plus a gap of 4 pixels: 87 by 74.
    m_list->setGridSize(QSize(kTileWidth + 4, kTileHeight + 4));
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });

    m_registeredBy = named(new QLabel(panel), "registeredByLabel");
    m_registeredAt = named(new QLabel(panel), "registeredAtLabel");
    auto* stamps = new QGridLayout;
    stamps->addWidget(new QLabel(QStringLiteral("登记人员："), panel), 0, 0);
    stamps->addWidget(m_registeredBy, 0, 1);
    stamps->addWidget(new QLabel(QStringLiteral("预订时间："), panel), 1, 0);
    stamps->addWidget(m_registeredAt, 1, 1);

    auto* radios = new QHBoxLayout;
    for (QRadioButton* radio : {m_today, m_tomorrow, m_expired})
        radios->addWidget(radio);
    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(radios);
    layout->addWidget(m_list, 1);
    layout->addLayout(stamps);
    layout->addLayout(buttonRow(this, {{"closeButton", ReminderText::close, [this] { close(); }}}));
    return panel;
}

QWidget* ReservationReminderWindow::buildDetails()
{
    auto* panel = new QGroupBox(QStringLiteral("          预  订 资 料    "), this);
    auto* fields = new QGridLayout;
    auto addRow = [&](const QString& caption, const char* name) {
        auto* value = named(new QLabel(panel), name);
        // The row is read once, before the widgets go in: adding the caption raises rowCount, and
        // a second read would put the value one row below its caption.
        const int row = fields->rowCount();
        fields->addWidget(new QLabel(caption, panel), row, 0);
        fields->addWidget(value, row, 1);
        return value;
    };
    m_number = addRow(QStringLiteral("预订单号："), "numberLabel");
    m_name = addRow(QStringLiteral("预订客人姓名："), "nameLabel");
    m_phone = addRow(QStringLiteral("联系电话："), "phoneLabel");
    m_address = addRow(QStringLiteral("地址："), "addressLabel");
    m_remark = addRow(QStringLiteral("备注："), "remarkLabel");
    m_roomCount = named(new QLabel(QStringLiteral("预订房间列表："), panel), "roomCountLabel");

    m_rooms = new BoardView(m_db.main(), reservedRoomsDefinition(), {QVariant(qint64(-1))}, this);
    m_roomGrid = queryGrid(panel, "roomGrid", *m_rooms);
    hideGridField(*m_roomGrid, QStringLiteral("rid"));
    installTitleClickSort(*m_roomGrid, m_session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_rooms->sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_messages, "reserved rooms sort", error);
    });

    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(fields);
    layout->addWidget(m_roomCount);
    layout->addWidget(m_roomGrid, 1);
    return panel;
}

void ReservationReminderWindow::showLogic()
{
    m_today->setChecked(true);
    showList(ReminderList::Today);
}

void ReservationReminderWindow::showList(ReminderList list)
{
    // The computer's date, not the desk's clock.
    const auto marked = markReminders(m_db.main(), list, m_clock.now().date());
    // A failure is reported without returning, so the tiles and details are still replaced and the
    // previous list does not stay under the new choice.
    if (!marked.ok())
        reportDatabaseFailure(m_messages, "reminder marks", marked.error, ReservationText::failed);
    m_reservations = marked.value;
    {
        // Clearing and refilling can change the current row, which would run showCurrent while
        // tiles and m_reservations are out of step. The signals are held back, and the single call
        // after this block does the work.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (const ReservationRow& reservation : m_reservations)
            new QListWidgetItem(QIcon(boardPicture(BoardPicture::Reservation)), reservation.name, m_list);
        m_list->setCurrentRow(m_reservations.empty() ? -1 : 0);
    }
    showCurrent();
}

void ReservationReminderWindow::showCurrent()
{
    // An empty list has row -1, which leaves shown null: the labels go blank and the rooms are
    // filtered on -1.
    const int row = m_list->currentRow();
    const ReservationRow* shown =
        row >= 0 && row < static_cast<int>(m_reservations.size()) ? &m_reservations[static_cast<size_t>(row)] : nullptr;
    m_number->setText(shown ? QString::number(shown->number) : QString());
    m_name->setText(shown ? shown->name : QString());
    m_phone->setText(shown ? shown->phone : QString());
    m_address->setText(shown ? shown->address : QString());
    m_remark->setText(shown ? shown->remark : QString());
    m_registeredBy->setText(shown ? shown->registeredBy : QString());
    m_registeredAt->setText(shown ? shown->registeredAt : QString());
    if (const QString error = m_rooms->refilter({shown ? shown->number : qint64(-1)}); !error.isEmpty())
        reportDatabaseFailure(m_messages, "reserved rooms", error);
    hideGridField(*m_roomGrid, QStringLiteral("rid"));
    // Counted after the refilter, so the number belongs to the reservation now shown.
    m_roomCount->setText(ReminderText::roomCountText(m_rooms->rowCount()));
}
