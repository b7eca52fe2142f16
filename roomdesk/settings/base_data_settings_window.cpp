/*
 * Shows the base data in a form, lets the operator change it and stores it again. The constructor
 * builds three groups of inputs and links those that depend on each other; showLogic later loads
 * the stored entry and showEntry spreads it over the inputs. On saving, entry gathers the inputs
 * into a new BaseDataEntry, saveBaseData judges and writes it, and the outcome decides whether the
 * window closes or the focus goes to the input at fault. Checking the values is left to
 * saveBaseData. GapFields, a local helper, places inputs inside the sentences of the rules.
 */
#include "roomdesk/settings/base_data_settings_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/text_format.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/settings/base_data_settings.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The runs of blanks are working space, not decoration: GapFields puts one input over each, so
// their length sets the room for it and their number must match the inputs passed with the
// caption.
const QString kEarlyCaption = QStringLiteral("凌晨                      点以前开房算前一天开房。");
// Three runs, filled from left to right by the noon hour, the afternoon hour and the part of a
// day.
const QString kNoonCaption =
    QStringLiteral("中午                     点至                     点之间退房加收                     天房费。");
const QString kAfternoonCaption = QStringLiteral("下午                     点以后退房收当天全天房费。");
// The copy counts are kept with two decimals, as the row stores them.
constexpr double kCopiesLimit = 999;
// Only the run in the middle takes an input. The blanks at the end have no text after them and do
// not count as a gap.
const QString kReminderCaption =
    QStringLiteral("房间退房时间到达前：                               分钟提醒至留言板                                ");

// Lays input fields over the runs of blanks inside a caption, where the caption leaves
// room for them, and keeps them there as the caption's widget changes size.
class GapFields : public QObject {
public:
    // The host widget becomes the parent of this object and of the fields, so it deletes them all
    // and callers need not keep the pointer. Events of the host are watched through a filter,
    // which spares a subclass for each kind of host.
    GapFields(QWidget* host, QString caption, std::vector<QWidget*> fields)
        : QObject(host), m_host(host), m_caption(std::move(caption)), m_fields(std::move(fields))
    {
        // The inputs are in no layout, so the host's own size hint ignores them. Its minimum
        // height is raised to the tallest input, or they would be cut off.
        int height = m_host->sizeHint().height();
        for (QWidget* field : m_fields) {
            field->setParent(m_host);
            height = std::max(height, field->sizeHint().height());
        }
        m_host->setMinimumHeight(height);
        m_host->installEventFilter(this);
    }

    // Show and font changes matter besides resizing, because the positions come from text widths
    // measured in the host's current font. Returning false lets the host still handle the event
    // itself.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::FontChange)
            place();
        return false;
    }

private:
    // In a check box the caption starts behind the indicator, at a distance the style decides;
    // other hosts are taken to start their text at the left edge of their contents.
    int textStart() const
    {
        if (auto* box = qobject_cast<QCheckBox*>(m_host)) {
            QStyleOptionButton option;
            option.initFrom(box);
            return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
        }
        return m_host->contentsRect().left();
    }

    void place()
    {
        const QFontMetrics metrics(m_host->font());
        const int start = textStart();
        // A gap is three or more blanks followed by a visible character, so a single blank between
        // words and trailing blanks are passed over.
        auto gaps = QRegularExpression(QStringLiteral(" {3,}(?=\\S)")).globalMatch(m_caption);
        for (QWidget* field : m_fields) {
            // Inputs beyond the number of gaps are not positioned.
            if (!gaps.hasNext())
                break;
            const auto gap = gaps.next();
            // The text before the gap is measured to find where it starts. The input is 6 pixels
            // narrower than the gap, but not below its minimum, and centred in it: a gap of 120
            // gives width 114 and an offset of 3, while a gap of 40 with a minimum of 60 gives an
            // offset of -10, overlapping the text on both sides.
            const int x = start + metrics.horizontalAdvance(m_caption.left(gap.capturedStart()));
            const int room = metrics.horizontalAdvance(gap.captured());
            const int width = std::max(room - 6, field->minimumSizeHint().width());
            const int height = field->sizeHint().height();
            field->setGeometry(x + (room - width) / 2, (m_host->height() - height) / 2, width, height);
        }
    }

    QWidget* m_host;
    QString m_caption;
    std::vector<QWidget*> m_fields;
};

// Hour 0 stands last, so an index is not an hour: index 0 is 1 o'clock and index 23 is midnight.
// Read the text of the box, as entry does.
QStringList hourItems()
{
    QStringList items;
    for (int hour = 1; hour <= 23; ++hour)
        items << QString::number(hour);
    return items << QStringLiteral("0");
}

// Gives 0.1 to 1.0 with one decimal. Dividing by 10.0 keeps the fraction that an integer division
// would drop.
QStringList partDayItems()
{
    QStringList items;
    for (int tenth = 1; tenth <= 10; ++tenth)
        items << QString::number(tenth / 10.0, 'f', 1);
    return items;
}

// Shows a stored value; one outside the list is added to it, so a save keeps it.
void selectValue(QComboBox* box, double value)
{
    // The item texts are compared as numbers with a small tolerance, so 0.5 finds the item "0.5"
    // despite floating-point rounding. A stored 0.25 matches none and is appended as a new last
    // item.
    for (int i = 0; i < box->count(); ++i) {
        if (std::abs(box->itemText(i).toDouble() - value) < 1e-9) {
            box->setCurrentIndex(i);
            return;
        }
    }
    box->addItem(numberText(value));
    box->setCurrentIndex(box->count() - 1);
}

QLabel* note(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The inputs hold no stored data until showLogic runs.
BaseDataSettingsWindow::BaseDataSettingsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_db(services.db), m_messages(services.messages)
{
    setWindowTitle(QStringLiteral("基础数据设置"));
    QHBoxLayout* buttons =
        buttonRow(this, {{"saveButton", QStringLiteral("  确定修改   &Y"), [this] { save(); }},
                         {"returnButton", QStringLiteral("  返回主界面"), [this] { this->host().close(*this); }}});

    // The build functions create the inputs and set their member pointers, so they have to run
    // before the connections further down.
    auto* left = new QVBoxLayout;
    left->addWidget(buildHoursGroup());
    left->addWidget(buildDeskGroup());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(buildSlipsGroup());
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    resize(1100, 640);

    // The afternoon hour shows in both captions; either box sets the other.
    connect(m_afternoonHour, &QComboBox::currentIndexChanged, m_afternoonMirror, [this](int index) {
        // The blocker keeps this change from coming back through the opposite connection. Passing
        // the index on is enough because both boxes are filled from the same hourItems list.
        const QSignalBlocker quiet(m_afternoonMirror);
        m_afternoonMirror->setCurrentIndex(index);
    });
    connect(m_afternoonMirror, &QComboBox::currentIndexChanged, m_afternoonHour, [this](int index) {
        const QSignalBlocker quiet(m_afternoonHour);
        m_afternoonHour->setCurrentIndex(index);
    });
    // One ID device at most.
    connect(m_scanner, &QCheckBox::clicked, this, [this](bool checked) {
        // Only a tick clears the other box; removing a tick leaves both empty, which entry stores
        // as no device. The clicked signal comes from the user alone, so setChecked in showEntry
        // does not trigger this.
        if (checked)
            m_cardReader->setChecked(false);
    });
    connect(m_cardReader, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            m_scanner->setChecked(false);
    });
}

// The afternoon hour gets two boxes because two of the rules name it; entry reads only
// m_afternoonHour.
QWidget* BaseDataSettingsWindow::buildHoursGroup()
{
    auto* group = new QGroupBox(this);
    m_earlyHour = choiceBox(group, "earlyHourBox", hourItems());
    m_noonHour = choiceBox(group, "noonHourBox", hourItems());
    m_afternoonHour = choiceBox(group, "afternoonHourBox", hourItems());
    m_afternoonMirror = choiceBox(group, "afternoonMirrorBox", hourItems());
    m_partDay = choiceBox(group, "partDayBox", partDayItems());
    auto* layout = new QVBoxLayout(group);
    // The inputs are listed in the order of the gaps in their caption. Swapping two would put them
    // at each other's place in the sentence without any error.
    const std::vector<std::pair<QString, std::vector<QWidget*>>> captions{
        {kEarlyCaption, {m_earlyHour}},
        {kNoonCaption, {m_noonHour, m_afternoonHour, m_partDay}},
        {kAfternoonCaption, {m_afternoonMirror}}};
    int i = 0;
    for (const auto& [caption, fields] : captions) {
        // These rules always apply: the boxes stay checked.
        QCheckBox* always = checkBox(group, QStringLiteral("hourRule%1Check").arg(++i), caption);
        always->setChecked(true);
        // A click has already removed the tick when this runs, so it is set again. setChecked
        // emits no clicked signal, hence no loop. Disabling the box instead would also disable the
        // inputs lying inside it.
        connect(always, &QCheckBox::clicked, always, [always] { always->setChecked(true); });
        new GapFields(always, caption, fields);
        layout->addWidget(always);
    }
    m_earlyPrice = checkBox(group, "earlyPriceCheck", QStringLiteral("凌晨0点至6点入住当日使用凌晨房价计费标准  "));
    layout->addWidget(m_earlyPrice);

    auto* hourly = new QGroupBox(QStringLiteral("钟点房计时计费规则"), group);
    auto* hourlyLayout = new QVBoxLayout(hourly);
    hourlyLayout->addWidget(new QLabel(QStringLiteral("钟点房计时计费规则与房型相关，在房间类型里面设置。                  "), hourly));
    layout->addWidget(hourly);

    // Whole amounts only, from 0 up; a value outside the range is brought to the nearest limit
    // when shown.
    m_deposit = wholeNumberBox(group, "depositBox", 0, 99999999);
    auto* deposit = new QHBoxLayout;
    deposit->addWidget(new QLabel(QStringLiteral("默认押金(元)："), group));
    deposit->addWidget(m_deposit);
    deposit->addStretch();
    layout->addLayout(deposit);
    layout->addWidget(note(group, QStringLiteral("入住登记时，以预计房费加默认押金作为建议预收款，操作员可以修改。")));
    return group;
}

QWidget* BaseDataSettingsWindow::buildDeskGroup()
{
    auto* group = new QGroupBox(this);
    m_scanner = checkBox(group, "scannerCheck", QStringLiteral("本机使用上海矽感身份证扫描仪"));
    m_cardReader = checkBox(group, "cardReaderCheck", QStringLiteral("本机使用华视CVR-100身份证阅读器"));
    m_customerDisplay = checkBox(group, "customerDisplayCheck", QStringLiteral("本机带客户显示屏                  "));
    m_nativePlace = lineEdit(group, "nativePlaceEdit");
    // A spin box holds an int although the entry keeps this number as qint64, so INT_MAX is the
    // highest number that can be typed here.
    m_stayNumber = wholeNumberBox(group, "stayNumberBox", 0, INT_MAX);
    m_skipNumbers = checkBox(group, "skipNumbersCheck", QStringLiteral("实行跳单业务单号  "));
    m_reminderMinutes = wholeNumberBox(group, "reminderMinutesBox", 0, 99999);
    auto* reminder = new QLabel(kReminderCaption, group);
    // GapFields gets the same text as the label, since it measures the gaps in the string it is
    // given, not in the widget. Changing just one of them would shift the input.
    new GapFields(reminder, kReminderCaption, {m_reminderMinutes});

    auto* layout = new QGridLayout(group);
    layout->addWidget(m_scanner, 0, 0, 1, 3);
    layout->addWidget(m_cardReader, 1, 0, 1, 3);
    layout->addWidget(m_customerDisplay, 2, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("入住登记时默认客人的籍贯：                                    "), group), 3, 0);
    layout->addWidget(m_nativePlace, 3, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("初始业务单号:"), group), 4, 0);
    layout->addWidget(m_stayNumber, 4, 1);
    layout->addWidget(m_skipNumbers, 4, 2);
    layout->addWidget(note(group, QStringLiteral("实行跳单时，每打开一次入住登记窗口即用去一个业务单号；"
                                                 "否则只有完成入住登记才用去业务单号。")),
                      5, 0, 1, 3);
    layout->addWidget(reminder, 6, 0, 1, 3);
    return group;
}

QWidget* BaseDataSettingsWindow::buildSlipsGroup()
{
    auto* group = new QGroupBox(this);
    // The range lets in zero and negative counts; they are not refused on saving but stored as 1
    // by storedCopyCount, so a typed -3 becomes 1.
    m_cashCheckInCopies = moneyBox(group, "cashCheckInCopiesBox", -kCopiesLimit, kCopiesLimit);
    m_cashBillCopies = moneyBox(group, "cashBillCopiesBox", -kCopiesLimit, kCopiesLimit);
    m_signedSlipCopies = moneyBox(group, "signedSlipCopiesBox", -kCopiesLimit, kCopiesLimit);
    // Both choices have the group box as parent, which is what makes Qt treat them as one
    // exclusive pair.
    m_wideSlip = new QRadioButton(QStringLiteral("宽：210MM   高：99MM                 "), group);
    m_wideSlip->setObjectName(QStringLiteral("wideSlipChoice"));
    m_rollSlip = new QRadioButton(QStringLiteral("宽：80MM     高：打印纸长度                 "), group);
    m_rollSlip->setObjectName(QStringLiteral("rollSlipChoice"));
    m_preview = checkBox(group, "previewCheck", QStringLiteral("票据打印前预览       "));
    m_auditTime = lineEdit(group, "auditTimeEdit");
    m_inspection = checkBox(group, "inspectionCheck", QStringLiteral("使用查房登记功能    "));

    auto* layout = new QGridLayout(group);
    int row = 0;
    // The lambda shares the row counter with the direct addWidget calls below, so each line of the
    // form must advance it exactly once.
    auto addRow = [&](const QString& caption, QWidget* field) {
        layout->addWidget(new QLabel(caption, group), row, 0);
        layout->addWidget(field, row++, 1);
    };
    addRow(QStringLiteral("入住单打印份数：                  "), m_cashCheckInCopies);
    addRow(QStringLiteral("结账单打印份数：                  "), m_cashBillCopies);
    addRow(QStringLiteral("签单入住票据打印份数：                  "), m_signedSlipCopies);
    // The counter is not advanced here, so this caption and the first slip choice share a row; the
    // second choice then takes the row below.
    layout->addWidget(new QLabel(QStringLiteral("票据类型：                  "), group), row, 0);
    layout->addWidget(m_wideSlip, row++, 1);
    layout->addWidget(m_rollSlip, row++, 1);
    layout->addWidget(m_preview, row++, 0, 1, 2);
    addRow(QStringLiteral("每天自动审核时间：           "), m_auditTime);
    layout->addWidget(note(group, QStringLiteral("注：在此自动审核时间，请务必保证主程序在运行。                        ")),
                      row++, 0, 1, 2);
    layout->addWidget(m_inspection, row++, 0, 1, 2);
    layout->addWidget(note(group, QStringLiteral("勾选些项功能，退房前必须进行查房登记                           ")),
                      row++, 0, 1, 2);
    return group;
}

// When loading fails, the inputs are left as they were and the failure is reported; no partly
// filled entry reaches the form.
void BaseDataSettingsWindow::showLogic()
{
    const Result<BaseDataEntry> load = loadBaseData(m_db.main(), m_db.settings());
    if (!load.ok()) {
        reportDatabaseFailure(m_messages, QStringLiteral("base data settings: load"), load.error, load.error);
        return;
    }
    showEntry(load.value);
}

void BaseDataSettingsWindow::showEntry(const BaseDataEntry& e)
{
    // The second afternoon box is not set here; it follows m_afternoonHour through the connection
    // made in the constructor.
    selectValue(m_earlyHour, e.earlyHour);
    selectValue(m_noonHour, e.noonHour);
    selectValue(m_afternoonHour, e.afternoonHour);
    selectValue(m_partDay, e.partDay);
    m_earlyPrice->setChecked(e.earlyPrice);
    m_deposit->setValue(e.defaultDeposit);
    m_scanner->setChecked(e.scanner == IdScanner::Scanner);
    m_cardReader->setChecked(e.scanner == IdScanner::CardReader);
    m_customerDisplay->setChecked(e.customerDisplay);
    m_cashCheckInCopies->setValue(e.cashCheckInCopies);
    m_cashBillCopies->setValue(e.cashBillCopies);
    m_signedSlipCopies->setValue(e.signedSlipCopies);
    // A stored style other than 1 or 2 leaves both choices empty.
    m_wideSlip->setAutoExclusive(false);
    m_rollSlip->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive pair be unchecked. With exclusivity still
    // on, a stored style of 0 would leave the earlier choice ticked, and a save would then
    // overwrite the stored style.
    m_wideSlip->setChecked(e.slipStyle == 1);
    m_rollSlip->setChecked(e.slipStyle == 2);
    m_wideSlip->setAutoExclusive(true);
    m_rollSlip->setAutoExclusive(true);
    m_preview->setChecked(e.preview);
    m_auditTime->setText(e.auditTime);
    m_inspection->setChecked(e.inspection);
    m_nativePlace->setText(e.nativePlace);
    // Limited before the conversion: 3000000000 is shown as 2147483647, whereas a plain cast would
    // not keep the value.
    m_stayNumber->setValue(int(std::min<qint64>(e.stayNumber, INT_MAX)));
    m_skipNumbers->setChecked(e.skipNumbers);
    m_reminderMinutes->setValue(e.reminderMinutes);
}

// Builds the entry from the inputs alone, without any check. Each field is assigned, so the
// defaults of BaseDataEntry do not reach the database by way of this form.
BaseDataEntry BaseDataSettingsWindow::entry() const
{
    BaseDataEntry e;
    e.earlyHour = m_earlyHour->currentText().toInt();
    e.noonHour = m_noonHour->currentText().toInt();
    e.afternoonHour = m_afternoonHour->currentText().toInt();
    e.partDay = m_partDay->currentText().toDouble();
    e.earlyPrice = m_earlyPrice->isChecked();
    e.defaultDeposit = m_deposit->value();
    e.cashCheckInCopies = m_cashCheckInCopies->value();
    e.cashBillCopies = m_cashBillCopies->value();
    e.signedSlipCopies = m_signedSlipCopies->value();
    // With neither choice ticked the style is 0, which tells saveBaseData to leave the stored one
    // alone.
    e.slipStyle = m_wideSlip->isChecked() ? 1 : m_rollSlip->isChecked() ? 2 : 0;
    e.preview = m_preview->isChecked();
    e.auditTime = m_auditTime->text();
    e.inspection = m_inspection->isChecked();
    e.nativePlace = m_nativePlace->text();
    e.stayNumber = m_stayNumber->value();
    e.skipNumbers = m_skipNumbers->isChecked();
    e.reminderMinutes = m_reminderMinutes->value();
    e.scanner = idScannerOf(m_scanner->isChecked(), m_cardReader->isChecked());
    e.customerDisplay = m_customerDisplay->isChecked();
    return e;
}

// The text is shown whatever the outcome. After a refusal or failure the window stays open with
// the typed values, so they can be corrected and saved again.
void BaseDataSettingsWindow::save()
{
    const auto result = saveBaseData(m_db.main(), m_db.settings(), entry());
    m_messages.info(result.text);
    // The hours are checked as a group, so the focus goes to the first of them even if the last
    // one is out of order. A database failure names no field and leaves the focus alone.
    if (result.field == BaseDataField::Hours)
        m_earlyHour->setFocus();
    else if (result.field == BaseDataField::AuditTime)
        m_auditTime->setFocus();
    // Closing comes last, after the message and the focus, and no member is used behind it.
    if (result.outcome == SettingsOutcome::Saved)
        host().close(*this);
}

// The callback is optional and is called without regard to whether anything was saved, so it must
// cope with unchanged data.
void BaseDataSettingsWindow::closeLogic()
{
    if (m_baseDataReread)
        m_baseDataReread();
}
