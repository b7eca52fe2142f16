/*
 * Shows the customer the check-in or check-out in progress, in a frameless window with one panel
 * for each. Callers push ready-made texts, tables and picture bytes through the setters, which
 * replace what was shown before; the window reads no data itself. Both panels start hidden and are
 * shown and hidden independently, so a caller that switches from one to the other has to hide the
 * first.
 */
#include "roomdesk/desk/customer_display_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The table is for looking at only: no editing, selection or keyboard focus.
QTableWidget* makeTable(QWidget* parent)
{
    auto* table = new QTableWidget(parent);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Replaces the whole content. The column count has to be set before the labels, as labels beyond
// the existing columns are dropped. Cells beyond the headers are left out and short rows leave
// blanks: with three headers, a row of five texts shows three, and a row of two leaves its last
// cell empty.
void fill(QTableWidget& table, const DisplayTable& content)
{
    table.clear();
    table.setColumnCount(int(content.headers.size()));
    table.setHorizontalHeaderLabels(content.headers);
    table.setRowCount(int(content.rows.size()));
    for (int row = 0; row < content.rows.size(); ++row)
        for (int column = 0; column < content.rows[row].size() && column < content.headers.size(); ++column)
            table.setItem(row, column, new QTableWidgetItem(content.rows[row][column]));
}

void showPicture(QLabel& label, const QByteArray& bytes)
{
    QPixmap picture;
    // Empty or unreadable bytes clear the label, so the previous room's picture does not stay
    // beside the new room's facts.
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        label.clear();
        return;
    }
    // Scales to the label's own size, so the label needs its final size beforehand. In a 240 x 180
    // label a 480 x 480 picture becomes 180 x 180.
    label.setPixmap(picture.scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Returns the box and hands its label back through text; the box is the label's parent and deletes
// it. It starts hidden until setCheckOutInfo chooses between the two boxes.
QGroupBox* infoPanel(QWidget* parent, QLabel*& text)
{
    auto* box = new QGroupBox(QStringLiteral("信息提示栏"), parent);
    text = new QLabel(box);
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(text);
    box->hide();
    return box;
}

}  // namespace

// Qt::Window makes this a top-level window even when it has a parent, so it can stand on another
// screen.
CustomerDisplayWindow::CustomerDisplayWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    resize(800, 600);

    m_checkInPanel = new QWidget(this);
    m_pickedRooms = makeTable(m_checkInPanel);
    m_roomNumber = new QLabel(m_checkInPanel);
    m_roomType = new QLabel(m_checkInPanel);
    m_dayPrice = new QLabel(m_checkInPanel);
    m_hourPrice = new QLabel(m_checkInPanel);
    m_picture = new QLabel(m_checkInPanel);
    m_secondPicture = new QLabel(m_checkInPanel);
    for (QLabel* picture : {m_picture, m_secondPicture}) {
        // The fixed size keeps the layout still when pictures change, and gives showPicture a
        // valid size before the window is first shown.
        picture->setFixedSize(240, 180);
        picture->setAlignment(Qt::AlignCenter);
    }
    m_roomList = new QLabel(m_checkInPanel);
    m_deposit = new QLabel(m_checkInPanel);
    auto* roomFacts = new QVBoxLayout;
    for (QLabel* fact : {m_roomNumber, m_roomType, m_dayPrice, m_hourPrice})
        roomFacts->addWidget(fact);
    roomFacts->addStretch();
    auto* roomRow = new QHBoxLayout;
    roomRow->addLayout(roomFacts, 1);
    roomRow->addWidget(m_picture);
    roomRow->addWidget(m_secondPicture);
    auto* checkInLayout = new QVBoxLayout(m_checkInPanel);
    checkInLayout->addWidget(m_roomList);
    checkInLayout->addWidget(m_pickedRooms, 1);
    checkInLayout->addLayout(roomRow);
    checkInLayout->addWidget(m_deposit);
    // Without an explicit hide, a child widget would appear together with its window.
    m_checkInPanel->hide();

    m_checkOutPanel = new QWidget(this);
    auto* stayGroup = new QGroupBox(QStringLiteral("在住房间"), m_checkOutPanel);
    m_stayRooms = makeTable(stayGroup);
    (new QVBoxLayout(stayGroup))->addWidget(m_stayRooms);
    auto* leavingGroup = new QGroupBox(QStringLiteral("将退房间列表"), m_checkOutPanel);
    m_leavingRooms = makeTable(leavingGroup);
    (new QVBoxLayout(leavingGroup))->addWidget(m_leavingRooms);
    m_cashInfo = infoPanel(m_checkOutPanel, m_cashInfoText);
    m_signedInfo = infoPanel(m_checkOutPanel, m_signedInfoText);
    auto* checkOutLayout = new QVBoxLayout(m_checkOutPanel);
    checkOutLayout->addWidget(stayGroup, 1);
    checkOutLayout->addWidget(leavingGroup, 1);
    checkOutLayout->addWidget(m_cashInfo);
    checkOutLayout->addWidget(m_signedInfo);
    m_checkOutPanel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_checkInPanel);
    layout->addWidget(m_checkOutPanel);
}

void CustomerDisplayWindow::setPickedRooms(const DisplayTable& rooms)
{
    fill(*m_pickedRooms, rooms);
}

void CustomerDisplayWindow::setCurrentRoom(const DisplayRoom& room)
{
    m_roomNumber->setText(room.number);
    m_roomType->setText(room.type);
    m_dayPrice->setText(room.dayPrice);
    m_hourPrice->setText(room.hourPrice);
    showPicture(*m_picture, room.picture);
    showPicture(*m_secondPicture, room.secondPicture);
}

void CustomerDisplayWindow::setRoomListText(const QString& text)
{
    m_roomList->setText(text);
}

void CustomerDisplayWindow::setDepositText(const QString& text)
{
    m_deposit->setText(text);
}

void CustomerDisplayWindow::showCheckInPanel()
{
    m_checkInPanel->show();
}

void CustomerDisplayWindow::hideCheckInPanel()
{
    m_checkInPanel->hide();
}

bool CustomerDisplayWindow::isCheckInPanelShown() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // window is not on screen, even after showCheckInPanel.
    return !m_checkInPanel->isHidden();
}

void CustomerDisplayWindow::setStayRooms(const DisplayTable& rooms)
{
    fill(*m_stayRooms, rooms);
}

void CustomerDisplayWindow::setLeavingRooms(const DisplayTable& rooms)
{
    fill(*m_leavingRooms, rooms);
}

// Writes the lines, one below the other, to the box for this kind of stay and hides the other box,
// whose old text stays but is not seen. The chosen box appears only while the check-out panel is
// shown.
void CustomerDisplayWindow::setCheckOutInfo(bool signedStay, const QStringList& lines)
{
    (signedStay ? m_signedInfoText : m_cashInfoText)->setText(lines.join(QLatin1Char('\n')));
    m_signedInfo->setVisible(signedStay);
    m_cashInfo->setVisible(!signedStay);
}

void CustomerDisplayWindow::showCheckOutPanel()
{
    m_checkOutPanel->show();
}

void CustomerDisplayWindow::hideCheckOutPanel()
{
    m_checkOutPanel->hide();
}

bool CustomerDisplayWindow::isCheckOutPanelShown() const
{
    // Tests the panel's own hidden state, for the same reason as isCheckInPanelShown.
    return !m_checkOutPanel->isHidden();
}
