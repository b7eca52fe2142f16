/*
 * Builds the telephone window, fills it from the room's stored settings at each opening and hands
 * the entries over for sending on confirm. showLogic fixes the room and passes what it read to
 * showSettings; readSettings does the reverse, turning the widgets back into a RoomPhoneSettings
 * for confirm. The room number kept in m_room links the two, so showLogic has to run before
 * confirm. The wake-up entries sit in a panel that follows its check box.
 */
#include "roomdesk/inhouse/room_telephone_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/system_clock.h"
#include "platform/udp_exchange.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/room_phone_view.h"
#include "roomdesk/inhouse/send_room_phone_settings.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kRoomCaption = QStringLiteral("房间号：");

// A pair of radio buttons in a frame of their own, so that each pair is exclusive apart.
QGroupBox* languagePair(QWidget* parent, const char* name, QRadioButton*& chinese, QRadioButton*& english)
{
    // Radio buttons exclude each other among those with the same parent, hence the group box as
    // parent. The button names are built from the group's: "wakeLanguage" gives
    // "wakeLanguageChinese" and "wakeLanguageEnglish".
    auto* group = named(new QGroupBox(parent), name);
    chinese = named(new QRadioButton(QStringLiteral("中文"), group), QString::fromLatin1(name) + QStringLiteral("Chinese"));
    english = named(new QRadioButton(QStringLiteral("英文"), group), QString::fromLatin1(name) + QStringLiteral("English"));
    // One button is checked from the start, so the pair has a choice even when nothing is stored.
    chinese->setChecked(true);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(chinese);
    layout->addWidget(english);
    layout->addStretch();
    return group;
}

void choose(QRadioButton* chinese, QRadioButton* english, std::optional<PhoneLanguage> language)
{
    // Checking one button unchecks its partner. An empty language touches neither.
    if (language)
        (*language == PhoneLanguage::English ? english : chinese)->setChecked(true);
}

PhoneLanguage chosen(const QRadioButton* english)
{
    // Looking at one button is enough, since the pair is exclusive and starts with Chinese
    // checked.
    return english->isChecked() ? PhoneLanguage::English : PhoneLanguage::Chinese;
}

}  // namespace

RoomTelephoneWindow::RoomTelephoneWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(QStringLiteral("有客房间电话相关操作"));
    m_roomLabel = named(new QLabel(kRoomCaption, this), "roomLabel");
    QFont big = m_roomLabel->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_roomLabel->setFont(big);

    m_doNotDisturb = checkBox(this, "doNotDisturbCheck", QStringLiteral("电话免打扰"));
    m_wakeUp = checkBox(this, "wakeUpCheck", QStringLiteral("电话叫醒服务"));
    m_wakeUpPanel = buildWakeUpPanel();
    m_wakeUpPanel->hide();
    // The signal covers the user's clicks as well as setChecked calls that change the state.
    connect(m_wakeUp, &QCheckBox::toggled, m_wakeUpPanel, &QWidget::setVisible);

    auto* marks = new QHBoxLayout;
    marks->addWidget(m_doNotDisturb);
    marks->addSpacing(40);
    marks->addWidget(m_wakeUp);
    marks->addStretch();

    QHBoxLayout* buttons = buttonRow(this, {{"confirmButton", QStringLiteral("   确  定  &C"), [this] { confirm(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_roomLabel);
    layout->addWidget(buildRightsGroup());
    layout->addWidget(languagePair(this, "serviceLanguage", m_serviceChinese, m_serviceEnglish));
    layout->addLayout(marks);
    layout->addWidget(m_wakeUpPanel);
    layout->addStretch();
    layout->addLayout(buttons);
    // The fixed size keeps the window from jumping when the wake-up panel appears or goes; the
    // stretch above the buttons takes up the difference.
    setFixedSize(460, 430);
}

QWidget* RoomTelephoneWindow::buildRightsGroup()
{
    auto* group = named(new QGroupBox(this), "rightsGroup");
    const QString captions[] = {QStringLiteral("内部电话开通"), QStringLiteral("市话电话开通"),
                                QStringLiteral("国内长途开通"), QStringLiteral("国际长途开通")};
    auto* layout = new QGridLayout(group);
    // Index i stands for right digit i + 1 and fills a two-column grid row by row: i = 2 is digit
    // 3, named "right3Radio", in row 1, column 0.
    for (int i = 0; i < 4; ++i) {
        m_rights[i] = named(new QRadioButton(captions[i], group), QStringLiteral("right%1Radio").arg(i + 1));
        layout->addWidget(m_rights[i], i / 2, i % 2);
    }
    // Index 1 is digit 2, the same default as RoomPhoneSettings::right.
    m_rights[1]->setChecked(true);
    return group;
}

QWidget* RoomTelephoneWindow::buildWakeUpPanel()
{
    auto* panel = named(new QGroupBox(this), "wakeUpPanel");
    m_wakeDate = named(new QDateEdit(panel), "wakeDateEdit");
    m_wakeDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_wakeDate->setCalendarPopup(true);
    m_wakeTime = named(new QTimeEdit(panel), "wakeTimeEdit");
    m_wakeTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The boxes use the same limits as readRoomPhoneView, so the count and interval it returns fit
    // them. Widening one side alone would break that.
    m_count = wholeNumberBox(panel, "wakeCountBox", RoomPhoneLimits::minCount, RoomPhoneLimits::maxCount);
    m_count->setValue(RoomPhoneLimits::defaultCount);
    m_interval = wholeNumberBox(panel, "wakeIntervalBox", RoomPhoneLimits::minInterval, RoomPhoneLimits::maxInterval);
    m_interval->setValue(RoomPhoneLimits::defaultInterval);
    m_interval->setSuffix(QStringLiteral(" 秒"));

    auto* when = new QHBoxLayout;
    when->addWidget(m_wakeDate);
    when->addWidget(m_wakeTime);
    when->addStretch();
    auto* layout = new QGridLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("叫醒时间："), panel), 0, 0);
    layout->addLayout(when, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("叫醒次数："), panel), 1, 0);
    layout->addWidget(m_count, 1, 1, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("叫醒间隔："), panel), 2, 0);
    layout->addWidget(m_interval, 2, 1, Qt::AlignLeft);
    layout->addWidget(languagePair(panel, "wakeLanguage", m_wakeChinese, m_wakeEnglish), 3, 0, 1, 2);
    return panel;
}

void RoomTelephoneWindow::showLogic()
{
    // The room is remembered here and confirm uses this copy, so the settings go to the room named
    // in the label even if the board's selection has moved since.
    m_room = m_services.board.currentRoom(BoardPage::Occupied);
    m_roomLabel->setText(kRoomCaption + QStringLiteral("  ") + m_room + QStringLiteral("       "));
    // The clock's time is passed in as the wake-up time to show when none is stored or it cannot
    // be read.
    const Result<RoomPhoneView> view = readRoomPhoneView(m_services.db.main(), m_room, m_services.clock.now());
    if (!view.ok()) {
        reportDatabaseFailure(m_services.messages, "room telephone settings", view.error);
        return;
    }
    showSettings(view.value);
}

void RoomTelephoneWindow::showSettings(const RoomPhoneView& view)
{
    // A value no entry stands for leaves the entry shown before.
    if (view.right)
        m_rights[*view.right - 1]->setChecked(true);
    choose(m_serviceChinese, m_serviceEnglish, view.serviceLanguage);
    choose(m_wakeChinese, m_wakeEnglish, view.wakeUpLanguage);
    m_doNotDisturb->setChecked(view.doNotDisturb);
    // One stored moment is split over two editors; readSettings joins them again.
    m_wakeDate->setDate(view.wakeTime.date());
    m_wakeTime->setTime(view.wakeTime.time());
    m_count->setValue(view.count);
    m_interval->setValue(view.interval);
    m_wakeUp->setChecked(view.wakeUp);
    // toggled is emitted only when the check state changes, so the panel is also set directly.
    // Otherwise an unchanged check box would leave its visibility to whatever was there before.
    m_wakeUpPanel->setVisible(view.wakeUp);
}

RoomPhoneSettings RoomTelephoneWindow::readSettings() const
{
    RoomPhoneSettings settings;
    // The four buttons share one group box, so at most one is checked and the loop finds its
    // digit: m_rights[3] gives 4.
    for (int i = 0; i < 4; ++i)
        if (m_rights[i]->isChecked())
            settings.right = i + 1;
    settings.serviceLanguage = chosen(m_serviceEnglish);
    settings.doNotDisturb = m_doNotDisturb->isChecked();
    // The panel's entries count only while the box is ticked. Unticked, wakeUp stays empty
    // whatever the hidden editors hold.
    if (m_wakeUp->isChecked()) {
        settings.wakeUp = WakeUpCall{QDateTime(m_wakeDate->date(), m_wakeTime->time()),
                                     m_count->value(), m_interval->value(), chosen(m_wakeEnglish)};
    }
    return settings;
}

void RoomTelephoneWindow::confirm()
{
    const RoomPhoneResult result = sendRoomPhoneSettings(m_services.db.main(), m_room, readSettings(),
                                                         UdpExchange(), m_services.messages);
    // The result text has been shown by now. A refusal keeps the window and its entries for
    // another try; a failure closes it just as success does.
    if (result.outcome != RoomPhoneOutcome::Refused)
        host().close(*this);
}

void RoomTelephoneWindow::closeLogic()
{
    // The callback may be unset, so it is tested before the call.
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void RoomTelephoneWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through the host like the close after confirm, and returns so that the base
    // class does not handle the key as well.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
