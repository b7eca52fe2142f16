/*
 * Shows the slip print settings in boxes and writes them back when the window closes; there is no
 * separate save button. showLogic loads the row and closeLogic stores it, with m_loaded between
 * them: after a failed load nothing is written, so empty boxes cannot replace stored settings. In
 * between, a changed height or copy count goes through checkHeight or checkCopies, whether it was
 * typed or set by a printer preset. After a save the row is read again to renew the hotel header
 * in the session.
 */
#include "roomdesk/settings/slip_print_settings_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/settings/slip_print_settings.h"
#include "schema/database.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* checkedBox(QWidget* parent, const char* name)
{
    // Values below the limits are let in, then named and raised.
    QSpinBox* box = wholeNumberBox(parent, name, -9999, 9999);
    // Checked when the typing is done, not at each digit.
    box->setKeyboardTracking(false);
    return box;
}

}  // namespace

SlipPrintSettingsWindow::SlipPrintSettingsWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_db(services.db), m_session(services.session), m_messages(services.messages)
{
    setWindowTitle(QStringLiteral("票据打印设置"));
    auto* printers = new QGroupBox(this);
    auto* printerLayout = new QVBoxLayout(printers);
    const QStringList captions{QStringLiteral("A4激光打印机      "), QStringLiteral("A4针式打印机"),
                               QStringLiteral("80MM宽POS打印机"), QStringLiteral("58MM宽POS打印机")};
    // The button at index i stands for printer kind i + 1, matching SlipPrinter's 1 to 4.
    for (int i = 0; i < 4; ++i) {
        auto* choice = new QRadioButton(captions[i], printers);
        choice->setObjectName(QStringLiteral("printer%1Choice").arg(i + 1));
        m_printers[size_t(i)] = choice;
        printerLayout->addWidget(choice);
        // clicked, unlike toggled, is not emitted by setChecked. With toggled, checking the stored
        // kind in showLogic would put the preset into the boxes.
        connect(choice, &QRadioButton::clicked, this, [this, i] { printerChosen(i + 1); });
    }

    m_width = checkedBox(this, "widthBox");
    // The width cannot be typed; it comes from the stored row or from the chosen preset.
    m_width->setEnabled(false);
    m_height = checkedBox(this, "heightBox");
    m_cashCheckInCopies = checkedBox(this, "cashCheckInCopiesBox");
    m_signedCheckInCopies = checkedBox(this, "signedCheckInCopiesBox");
    m_cashBillCopies = checkedBox(this, "cashBillCopiesBox");
    m_signedBillCopies = checkedBox(this, "signedBillCopiesBox");
    m_listCopies = checkedBox(this, "listCopiesBox");
    m_hotelName = lineEdit(this, "hotelNameEdit");
    m_address = lineEdit(this, "addressEdit");
    m_phone = lineEdit(this, "phoneEdit");

    auto* fields = new QGridLayout;
    int row = 0;
    // Puts a caption and its field on the same grid row, then moves on to the next row, so the
    // calls below set the order on screen.
    auto addRow = [&](const QString& caption, QWidget* field) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        fields->addWidget(field, row++, 1);
    };
    addRow(QStringLiteral("票据宽度(MM)："), m_width);
    addRow(QStringLiteral("票据高度(MM)："), m_height);
    addRow(QStringLiteral("现金入住单打印份数："), m_cashCheckInCopies);
    addRow(QStringLiteral("签单入住单打印份数："), m_signedCheckInCopies);
    addRow(QStringLiteral("现金结账单打印份数："), m_cashBillCopies);
    addRow(QStringLiteral("签单结账单打印份数："), m_signedBillCopies);
    addRow(QStringLiteral("消费清单打印份数："), m_listCopies);
    addRow(QStringLiteral("酒店宾馆名称："), m_hotelName);
    addRow(QStringLiteral("地址："), m_address);
    addRow(QStringLiteral("前台电话："), m_phone);

    QHBoxLayout* buttons = buttonRow(
        this, {{"closeButton", QStringLiteral("关闭设置窗口  &C"), [this] { this->host().close(*this); }}});
    auto* columns = new QHBoxLayout;
    columns->addWidget(printers);
    columns->addLayout(fields, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    resize(620, 380);

    // One slot serves all five copy boxes, so each connection captures its own box. The width has
    // no check, as it is not typed.
    for (QSpinBox* copies : {m_cashCheckInCopies, m_signedCheckInCopies, m_cashBillCopies, m_signedBillCopies, m_listCopies})
        connect(copies, &QSpinBox::valueChanged, this, [this, copies] { checkCopies(copies); });
    connect(m_height, &QSpinBox::valueChanged, this, &SlipPrintSettingsWindow::checkHeight);
}

void SlipPrintSettingsWindow::showLogic()
{
    const Result<SlipPrintSettings> load = loadSlipPrintSettings(m_db.main());
    // Set on every showing, so closeLogic goes by the latest load.
    m_loaded = load.ok();
    if (!m_loaded) {
        reportDatabaseFailure(m_messages, QStringLiteral("slip print settings: load"), load.error, load.error);
        return;
    }
    const SlipPrintSettings& s = load.value;
    // Kept for closeLogic: a stored kind outside 1 to 4 checks no button and would otherwise be
    // lost on closing.
    m_loadedPrinter = s.printer;
    for (int i = 0; i < 4; ++i)
        m_printers[size_t(i)]->setChecked(s.printer == i + 1);
    // Only the editable flag is taken from the preset; the stored height itself is shown below.
    // The range test keeps unknown kinds away from the cast.
    if (s.printer >= 1 && s.printer <= 4)
        m_height->setEnabled(slipPrinterPreset(SlipPrinter(s.printer)).heightEditable);
    // The stored values as they are: the limits speak only of what the operator types.
    for (auto [box, value] : {std::pair{m_width, s.width}, std::pair{m_height, s.height},
                              std::pair{m_cashCheckInCopies, s.cashCheckInCopies},
                              std::pair{m_signedCheckInCopies, s.signedCheckInCopies},
                              std::pair{m_cashBillCopies, s.cashBillCopies},
                              std::pair{m_signedBillCopies, s.signedBillCopies}, std::pair{m_listCopies, s.listCopies}}) {
        // Holds back valueChanged for this box until the end of the loop turn. Without it a stored
        // height of 60 would bring up the message and be raised to 74 merely by opening the
        // window.
        const QSignalBlocker quiet(box);
        box->setValue(value);
    }
    m_hotelName->setText(s.hotel.name);
    m_address->setText(s.hotel.address);
    m_phone->setText(s.hotel.phone);
}

// Puts the preset of the clicked kind into the boxes, replacing any sizes and copy counts typed
// before. The list copies stay. These setValue calls do run the limit checks, but the presets pass
// them: heights are 99 or 999 and copies 1 to 3.
void SlipPrintSettingsWindow::printerChosen(int printer)
{
    const SlipPrinterPreset preset = slipPrinterPreset(SlipPrinter(printer));
    m_width->setValue(preset.width);
    m_height->setValue(preset.height);
    m_cashCheckInCopies->setValue(preset.cashCheckInCopies);
    m_signedCheckInCopies->setValue(preset.signedCheckInCopies);
    m_cashBillCopies->setValue(preset.cashBillCopies);
    m_signedBillCopies->setValue(preset.signedBillCopies);
    // For the two roll printers this locks the height at the preset's 999.
    m_height->setEnabled(preset.heightEditable);
}

// Corrects a copy count below zero: -2 brings the message and becomes 0. The setValue at the end
// emits valueChanged and enters this method once more, where 0 is within the limit and the chain
// ends.
void SlipPrintSettingsWindow::checkCopies(QSpinBox* box)
{
    const LimitedValue limited = limitCopyCount(box->value());
    if (limited.message.isEmpty())
        return;
    m_messages.info(limited.message);
    box->setValue(limited.value);
}

// Works like checkCopies for the height: 50 brings the message and becomes 74, and the second pass
// finds 74 acceptable.
void SlipPrintSettingsWindow::checkHeight()
{
    const LimitedValue limited = limitSlipHeight(m_height->value());
    if (limited.message.isEmpty())
        return;
    m_messages.info(limited.message);
    m_height->setValue(limited.value);
}

// Writes all the boxes back to the row, changed or not, then renews the session's hotel header.
// interpretText must come before the values are read, since keyboard tracking is off and
// unfinished typing has not yet been reported.
void SlipPrintSettingsWindow::closeLogic()
{
    if (!m_loaded)
        return;
    // A value still being typed is taken (and checked) before the row is written.
    for (QSpinBox* box : {m_height, m_cashCheckInCopies, m_signedCheckInCopies, m_cashBillCopies, m_signedBillCopies,
                          m_listCopies})
        box->interpretText();
    SlipPrintSettings s;
    s.hotel = {m_hotelName->text(), m_address->text(), m_phone->text()};
    // Starts from the loaded kind, so it stays when no button is checked; a checked button then
    // overrides it.
    s.printer = m_loadedPrinter;
    for (int i = 0; i < 4; ++i)
        if (m_printers[size_t(i)]->isChecked())
            s.printer = i + 1;
    s.width = m_width->value();
    s.height = m_height->value();
    s.cashCheckInCopies = m_cashCheckInCopies->value();
    s.signedCheckInCopies = m_signedCheckInCopies->value();
    s.cashBillCopies = m_cashBillCopies->value();
    s.signedBillCopies = m_signedBillCopies->value();
    s.listCopies = m_listCopies->value();
    // When the write fails the session keeps the hotel header it had, since the reload below is
    // not reached.
    if (const auto saved = saveSlipPrintSettings(m_db.main(), s); !saved.done()) {
        m_messages.info(saved.text);
        return;
    }
    // The next slip carries the hotel texts as stored now.
    const Result<SlipPrintSettings> stored = loadSlipPrintSettings(m_db.main());
    // The header is replaced only after a good read; otherwise the earlier one stays in use
    // although the row has been saved.
    if (stored.ok())
        m_session.hotelHeader = stored.value.hotel;
    else
        reportDatabaseFailure(m_messages, QStringLiteral("slip print settings: reload"), stored.error, stored.error);
}
