/*
 * Builds the window for editing a room type's tariff and moves its figures between the boxes and
 * the database. A RoomTypeEntry carries them both ways: showType spreads one over the boxes and
 * entry gathers one back, so a figure must be handled in both to survive a load and a save. The
 * grid lists the types, and loadCurrentType takes the rid from its current row to read the full
 * tariff. save and deleteCurrent leave the checks to saveRoomType and deleteRoomType, then refill
 * the grid through reloadGrid. In the constructor, both rule panels must be built before showType
 * and the connections use their boxes.
 */
#include "roomdesk/settings/room_type_settings_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/settings/room_type_settings.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shows another box's figure: the band ends repeated as the next band's start.
QDoubleSpinBox* mirrorBox(QWidget* parent, const QString& name)
{
    // Read-only keeps the operator out, but setValue still works, which is how showType and the
    // editingFinished connections fill the box. Without a focus policy the Tab key passes over it.
    QDoubleSpinBox* box = moneyBox(parent, name);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The parent owns the label, so no caller has to delete it.
QLabel* label(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

}  // namespace

// The database, session and message service are kept as references, so they must outlive the
// window.
RoomTypeSettingsWindow::RoomTypeSettingsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_db(services.db), m_session(services.session), m_messages(services.messages)
{
    setWindowTitle(QStringLiteral("房间类型设置"));

    m_name = lineEdit(this, "typeNameEdit");
    m_dayPrice = moneyBox(this, "dayPriceBox");
    m_earlyPrice = moneyBox(this, "earlyPriceBox");
    auto* head = new QGridLayout;
    head->addWidget(label(this, QStringLiteral("房间类型：          ")), 0, 0);
    head->addWidget(m_name, 0, 1);
    head->addWidget(label(this, QStringLiteral("日租房单价(元/天)：      ")), 1, 0);
    head->addWidget(m_dayPrice, 1, 1);
    head->addWidget(label(this, QStringLiteral("凌晨房价：        ")), 2, 0);
    head->addWidget(m_earlyPrice, 2, 1);

    auto* rules = new QGroupBox(QStringLiteral("该房型钟点房计费规则"), this);
    // Radio buttons with the same parent exclude each other by default, so both rules must stay
    // children of this group box. Checking one then unchecks the other.
    m_rule1 = new QRadioButton(QStringLiteral("计费规则1"), rules);
    m_rule1->setObjectName(QStringLiteral("rule1Choice"));
    m_rule2 = new QRadioButton(QStringLiteral("计费规则2"), rules);
    m_rule2->setObjectName(QStringLiteral("rule2Choice"));
    // Both panels are built without a parent and adopted here, after which the group box owns
    // them.
    m_rule1Panel = buildRule1Panel();
    m_rule1Panel->setParent(rules);
    m_rule2Panel = buildRule2Panel();
    m_rule2Panel->setParent(rules);
    auto* choices = new QHBoxLayout;
    choices->addWidget(m_rule1);
    choices->addWidget(m_rule2);
    choices->addStretch();
    auto* rulesLayout = new QVBoxLayout(rules);
    rulesLayout->addLayout(choices);
    rulesLayout->addWidget(m_rule1Panel);
    rulesLayout->addWidget(m_rule2Panel);
    rulesLayout->addStretch();

    auto* tabs = new QTabWidget(this);
    tabs->addTab(buildPictureTab(0), QStringLiteral("房间示范照片一"));
    tabs->addTab(buildPictureTab(1), QStringLiteral("房间示范照片二"));

    QHBoxLayout* buttons = buttonRow(this,
                                     {{"saveButton", QStringLiteral("   添  加  &A"), [this] { save(); }},
                                      {"deleteButton", QStringLiteral("   删  除  &D"), [this] { deleteCurrent(); }},
                                      {"returnButton", QStringLiteral("   返  回 &C"), [this] { this->host().close(*this); }}},
                                     RowPlacement::Fill);

    m_model = new QSqlQueryModel(this);
    m_grid = queryGrid(this, "typeGrid", *m_model);
    m_grid->installEventFilter(this);
    // The choice is stored before the reload, so reloads after a save or a delete keep the clicked
    // order. Until a title is clicked m_sort is empty and the list comes in table order.
    installTitleClickSort(*m_grid, m_session.sortAscending, [this](int, const SortChoice& choice) {
        m_sort = choice;
        reloadGrid();
    });

    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addWidget(rules);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(m_grid, 1);
    right->addWidget(tabs);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    resize(1040, 600);

    showType(RoomTypeEntry{});  // the defaults of a new type
    // Rule 1's signal is enough for both buttons: choosing rule 2 unchecks rule 1, which toggles
    // it too. It is connected after the first showType, so the panels are first set by showLogic.
    connect(m_rule1, &QRadioButton::toggled, this, &RoomTypeSettingsWindow::showRulePanel);
    connect(m_grid, &QTableView::clicked, this, &RoomTypeSettingsWindow::loadCurrentType);
    // Indexes of the band ends that are repeated. End 1 (8 hours by default) goes to mirror 0, the
    // start of band 3, and end 4 (24 hours) goes to mirror 3, where counting starts over. Index 0
    // is left out, so no box repeats the end of band 1.
    const std::array<int, 4> mirroredEnds{1, 2, 3, 4};
    for (size_t i = 0; i < mirroredEnds.size(); ++i) {
        QDoubleSpinBox* end = m_bandEnds[size_t(mirroredEnds[i])];
        QDoubleSpinBox* start = m_nextBandStarts[i];
        // editingFinished comes from Enter or from leaving the box, not from setValue, so loading
        // a type must fill the mirrors itself.
        connect(end, &QDoubleSpinBox::editingFinished, start, [end, start] { start->setValue(end->value()); });
    }
}

QWidget* RoomTypeSettingsWindow::buildRule1Panel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("rule1Panel"));
    m_rule1HourlyPrice = moneyBox(panel, "rule1HourlyPriceBox");
    m_rule1Rounding = moneyBox(panel, "rule1RoundingBox");
    m_rule1MinimumHours = moneyBox(panel, "rule1MinimumHoursBox");
    m_rule1MinimumFee = moneyBox(panel, "rule1MinimumFeeBox");
    m_rule1BandEnd = moneyBox(panel, "rule1BandEndBox");
    m_rule1BandFee = moneyBox(panel, "rule1BandFeeBox");
    m_rule1DaySwitchHours = moneyBox(panel, "rule1DaySwitchBox");
    auto* grid = new QGridLayout(panel);
    grid->addWidget(label(panel, QStringLiteral("钟点房单价(元/小时)：        ")), 0, 0);
    grid->addWidget(m_rule1HourlyPrice, 0, 1);
    grid->addWidget(label(panel, QStringLiteral("计时四舍五入标准（分钟）：        ")), 1, 0);
    grid->addWidget(m_rule1Rounding, 1, 1);
    // Hours and fee belong together on this row and the next: 3 hours with 90 and 6 hours with 120
    // for a new type.
    grid->addWidget(label(panel, QStringLiteral("最低计时(小时)：")), 2, 0);
    grid->addWidget(m_rule1MinimumHours, 2, 1);
    grid->addWidget(label(panel, QStringLiteral("最低收费(元)：")), 2, 2);
    grid->addWidget(m_rule1MinimumFee, 2, 3);
    grid->addWidget(label(panel, QStringLiteral("计时至(小时)：")), 3, 0);
    grid->addWidget(m_rule1BandEnd, 3, 1);
    grid->addWidget(label(panel, QStringLiteral("最低收费(元)：")), 3, 2);
    grid->addWidget(m_rule1BandFee, 3, 3);
    grid->addWidget(label(panel, QStringLiteral("超过(小时)转为日租房：")), 4, 0);
    grid->addWidget(m_rule1DaySwitchHours, 4, 1);
    return panel;
}

QWidget* RoomTypeSettingsWindow::buildRule2Panel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("rule2Panel"));
    m_hourlyPrice = moneyBox(panel, "rule2HourlyPriceBox");
    m_rounding = moneyBox(panel, "rule2RoundingBox");
    for (size_t i = 0; i < 5; ++i) {
        // Object names count from 1 while the arrays count from 0: m_bandEnds[0] is bandEnd1Box.
        m_bandEnds[i] = moneyBox(panel, QStringLiteral("bandEnd%1Box").arg(i + 1));
        m_bandCharges[i] = moneyBox(panel, QStringLiteral("bandCharge%1Box").arg(i + 1));
    }
    // Mirrors are named after the band they open, so index 0 is nextBandStart3Box. Index 3 becomes
    // nextBandStart6Box, although there is no sixth band: it shows the hour at which counting
    // starts over.
    for (size_t i = 0; i < 4; ++i)
        m_nextBandStarts[i] = mirrorBox(panel, QStringLiteral("nextBandStart%1Box").arg(i + 3));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(label(panel, QStringLiteral("钟点房单价(元/小时)：        ")), 0, 0, 1, 2);
    grid->addWidget(m_hourlyPrice, 0, 2);
    grid->addWidget(label(panel, QStringLiteral("计时四舍五入标准（分钟）：        ")), 1, 0, 1, 2);
    grid->addWidget(m_rounding, 1, 2);
    // One row per band: its start, its end (hours) and its charge.
    const QString flat = QStringLiteral("小时  收费(元)：");
    const QString perHour = QStringLiteral("小时  每小时(元)：");
    // Lays out one band. With a mirror box the row begins with that box, band 1 begins with a
    // fixed 0, and band 2 has neither, so its first column stays empty. With the defaults, the row
    // for index 2 reads 8 to 12 hours at a flat 120.
    auto band = [&](int row, QWidget* start, int i, const QString& charge) {
        if (start)
            grid->addWidget(start, row, 0);
        else if (i == 0)
            grid->addWidget(label(panel, QStringLiteral("0")), row, 0, Qt::AlignRight);
        grid->addWidget(label(panel, QStringLiteral("至")), row, 1, Qt::AlignCenter);
        grid->addWidget(m_bandEnds[size_t(i)], row, 2);
        grid->addWidget(label(panel, charge), row, 3);
        grid->addWidget(m_bandCharges[size_t(i)], row, 4);
    };
    // A band's row is its index plus 2, below the price and rounding rows. The captions alternate
    // because odd bands charge flat and even ones per hour.
    band(2, nullptr, 0, flat);
    band(3, nullptr, 1, perHour);
    band(4, m_nextBandStarts[0], 2, flat);
    band(5, m_nextBandStarts[1], 3, perHour);
    band(6, m_nextBandStarts[2], 4, flat);
    grid->addWidget(label(panel, QStringLiteral("超过")), 7, 1, Qt::AlignCenter);
    grid->addWidget(m_nextBandStarts[3], 7, 2);
    grid->addWidget(label(panel, QStringLiteral("小时重新计时")), 7, 3, 1, 2);
    return panel;
}

QWidget* RoomTypeSettingsWindow::buildPictureTab(int index)
{
    // Created without a parent because addTab in the constructor takes the page over.
    auto* tab = new QWidget;
    auto* picture = new QLabel(tab);
    picture->setObjectName(QStringLiteral("samplePicture%1").arg(index + 1));
    picture->setMinimumSize(320, 160);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    m_pictures[size_t(index)] = picture;
    auto* button = new QPushButton(QStringLiteral("读入房型示范照片.... &L"), tab);
    button->setObjectName(QStringLiteral("loadPicture%1Button").arg(index + 1));
    connect(button, &QPushButton::clicked, this, [this, index] { loadPicture(index); });
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(picture, 1);
    layout->addWidget(button, 0, Qt::AlignLeft);
    return tab;
}

// Fills the grid and loads its first type, so the boxes open on a stored tariff. With no types in
// the table the boxes keep what they held, which after construction is the set of new type
// defaults.
void RoomTypeSettingsWindow::showLogic()
{
    m_rule1->setChecked(true);
    // Needed even after setChecked: when rule 1 is already checked nothing toggles, and the panels
    // would not be switched.
    showRulePanel();
    reloadGrid();
    if (m_model->rowCount() > 0) {
        selectGridRow(*m_grid, 0);
        // Selecting a row from code does not emit clicked, so the type is loaded here directly.
        loadCurrentType();
    }
    m_name->setFocus();
}

// Acts on the key's release because the grid moves its current row on the press; by now the
// current row is the new one. The event still goes on to the base class.
bool RoomTypeSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Moving through the grid by keyboard shows each type as it becomes current.
    if (watched == m_grid && event->type() == QEvent::KeyRelease)
        loadCurrentType();
    return DeskWindow::eventFilter(watched, event);
}

// Runs the list query again in the order held by m_sort. A type to keep is found by name, not by
// row number, since an added type or another sort order can shift the rows.
void RoomTypeSettingsWindow::reloadGrid(const std::optional<QString>& keepType)
{
    if (const QString error = showGridQuery(*m_model, roomTypeList(m_db.main(), m_sort)); !error.isEmpty())
        reportDatabaseFailure(m_messages, QStringLiteral("room types settings: grid"), error);
    // The rid is hidden rather than left out of the query because loadCurrentType reads it from
    // the model.
    hideGridField(*m_grid, QStringLiteral("rid"));
    if (keepType)
        selectGridRow(*m_grid, gridRowWith(*m_model, QStringLiteral("房型"), *keepType));
}

// Reads the whole tariff by rid, as the grid carries only a few of its columns. The boxes stay as
// they are when there is no valid rid, when the load fails, or when the row has gone since the
// grid was filled.
void RoomTypeSettingsWindow::loadCurrentType()
{
    const QVariant rid = gridValue(*m_model, currentGridRow(*m_grid), QStringLiteral("rid"));
    if (!rid.isValid())
        return;
    const Result<std::optional<RoomTypeEntry>> load = loadRoomType(m_db.main(), rid.toLongLong());
    if (!load.ok())
        reportDatabaseFailure(m_messages, QStringLiteral("room types settings: load a type"), load.error);
    else if (load.value)
        showType(*load.value);
}

// Fills both panels whichever rule is chosen, because entry later collects both for the save. A
// stored rule other than 2 is shown as rule 1, and a save would then write 1.
void RoomTypeSettingsWindow::showType(const RoomTypeEntry& type)
{
    m_name->setText(type.name);
    m_dayPrice->setValue(type.dayPrice);
    m_earlyPrice->setValue(type.earlyPrice);
    (type.rule == 2 ? m_rule2 : m_rule1)->setChecked(true);
    m_rule1HourlyPrice->setValue(type.rule1HourlyPrice);
    m_rule1Rounding->setValue(type.rule1Rounding);
    m_rule1MinimumHours->setValue(type.rule1MinimumHours);
    m_rule1MinimumFee->setValue(type.rule1MinimumFee);
    m_rule1BandEnd->setValue(type.rule1BandEnd);
    m_rule1BandFee->setValue(type.rule1BandFee);
    m_rule1DaySwitchHours->setValue(type.rule1DaySwitchHours);
    m_hourlyPrice->setValue(type.hourlyPrice);
    m_rounding->setValue(type.rounding);
    for (size_t i = 0; i < 5; ++i) {
        m_bandEnds[i]->setValue(type.bandEnds[i]);
        m_bandCharges[i]->setValue(type.bandCharges[i]);
    }
    // Copies ends 2 to 5 into the mirrors: ends of 4, 8, 12, 18 and 24 give 8, 12, 18 and 24.
    for (size_t i = 0; i < 4; ++i)
        m_nextBandStarts[i]->setValue(type.bandEnds[i + 1]);
}

// The reverse of showType. The hidden panel is read as well, so the rule not in use keeps its
// figures. The mirrors are left out because they only repeat band ends, and the name goes on
// exactly as typed.
RoomTypeEntry RoomTypeSettingsWindow::entry() const
{
    RoomTypeEntry e;
    e.name = m_name->text();
    e.dayPrice = m_dayPrice->value();
    e.earlyPrice = m_earlyPrice->value();
    e.rule = m_rule2->isChecked() ? 2 : 1;
    e.rule1HourlyPrice = m_rule1HourlyPrice->value();
    e.rule1Rounding = m_rule1Rounding->value();
    e.rule1MinimumHours = m_rule1MinimumHours->value();
    e.rule1MinimumFee = m_rule1MinimumFee->value();
    e.rule1BandEnd = m_rule1BandEnd->value();
    e.rule1BandFee = m_rule1BandFee->value();
    e.rule1DaySwitchHours = m_rule1DaySwitchHours->value();
    e.hourlyPrice = m_hourlyPrice->value();
    e.rounding = m_rounding->value();
    for (size_t i = 0; i < 5; ++i) {
        e.bandEnds[i] = m_bandEnds[i]->value();
        e.bandCharges[i] = m_bandCharges[i]->value();
    }
    return e;
}

// Shows exactly one panel. Hiding the other leaves the values in its boxes untouched.
void RoomTypeSettingsWindow::showRulePanel()
{
    const bool rule1 = m_rule1->isChecked();
    m_rule1Panel->setVisible(rule1);
    m_rule2Panel->setVisible(!rule1);
}

// Hands the boxes to saveRoomType and shows its text whatever the outcome. The entry holds no rid,
// so the current grid row plays no part in which type is written.
void RoomTypeSettingsWindow::save()
{
    const RoomTypeEntry e = entry();
    const auto result = saveRoomType(m_db.main(), e);
    m_messages.info(result.text);
    // The result names the box at fault. Index 4 is the end of the fifth band, the one the rule 2
    // coverage check points to.
    if (result.field == RoomTypeField::Name)
        m_name->setFocus();
    else if (result.field == RoomTypeField::LastBandEnd)
        m_bandEnds[4]->setFocus();
    // After a refusal or failure the typed figures stay in the boxes for correction.
    if (!result.done())
        return;
    reloadGrid(e.name);
    // After an addition only the name is cleared, so the next type can start from the same
    // figures. After an update the name stays.
    if (result.outcome == SettingsOutcome::Added) {
        m_name->clear();
        m_name->setFocus();
    }
}

// Deletes the type on the current grid row, not the one in the name box. The row number is taken
// before the reload, because it decides which row is selected afterwards.
void RoomTypeSettingsWindow::deleteCurrent()
{
    const int row = currentGridRow(*m_grid);
    const QVariant name = gridValue(*m_model, row, QStringLiteral("房型"));
    if (!name.isValid())
        return;
    const auto result = deleteRoomType(m_db.main(), name.toString());
    // A successful delete carries no text, so only refusals and failures are announced.
    if (!result.text.isEmpty())
        m_messages.info(result.text);
    if (result.outcome != SettingsOutcome::Deleted)
        return;
    reloadGrid();
    // The row that moved up is selected, or the new last one. Deleting row 4 of 0 to 4 leaves four
    // rows, and min(4, 3) selects row 3. An emptied grid gives -1.
    selectGridRow(*m_grid, std::min(row, m_model->rowCount() - 1));
}

// Shows a chosen bitmap in the label of the given tab, 0 or 1. Cancelling keeps the picture
// already there.
void RoomTypeSettingsWindow::loadPicture(int index)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("samplePictureDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QPixmap picture(dialog.selectedFiles().constFirst());
    QLabel* shown = m_pictures[size_t(index)];
    // Fitted to the label's present size with its proportions kept: a 640 by 640 picture in a 320
    // by 160 label becomes 160 by 160. A file that cannot be read gives a null pixmap, which
    // leaves the label empty.
    shown->setPixmap(picture.scaled(shown->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
