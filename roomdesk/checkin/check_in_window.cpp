#include "roomdesk/checkin/check_in_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/row_colour_delegate.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/access/stored_value_card_check_dialog.h"
#include "roomdesk/checkin/room_picker.h"
#include "roomdesk/core/counters.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/signing_units.h"
#include "roomdesk/desk/board_selection.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/customer_display_place.h"
#include "roomdesk/desk/customer_display_window.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "schema/vocabulary.h"

#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kWindowLeft = 112;

// The confirm's messages, with the confirm button off from its question on: a second press
// cannot start a second confirm while the operator answers.
class ConfirmButtonMessages : public MessageService {
public:
    ConfirmButtonMessages(MessageService& messages, QPushButton& button) : m_messages(messages), m_button(button) {}
    void info(const QString& text) override { m_messages.info(text); }
    Answer question(const QString& text) override
    {
        m_button.setEnabled(false);
        return m_messages.question(text);
    }
    bool isShowing() const override { return m_messages.isShowing(); }

private:
    MessageService& m_messages;
    QPushButton& m_button;
};

bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void setComboText(QComboBox& box, const QString& text)
{
    const QSignalBlocker quiet(&box);
    const int index = box.findText(text);
    if (box.isEditable()) {
        box.setCurrentIndex(index);
        box.setEditText(text);
    } else {
        box.setCurrentIndex(index);
    }
}

}  // namespace

CheckInWindow::CheckInWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_db(services.db),
      m_session(services.session),
      m_clock(services.clock),
      m_messages(services.messages),
      m_services(services),
      m_printSlip([&slips = services.slipPrinter](const CheckInSlipPrintout& printout) {
          return printCheckInSlip(slips, printout);
      }),
      m_cardCheck(std::make_unique<StoredValueCardCheckDialog>(services.db.main(), services.host, services.messages))
{
    setWindowTitle(CheckInFormText::windowTitle);
    buildLayout();
    connectHandlers();
    m_cardCheck->setDepositSource([this] { return m_deposit->value(); });
    m_cardCheck->setOutcome([this](const std::optional<QString>& card) { cardCheckClosed(card); });
    setFixedSize(791, 606);
}

CheckInWindow::~CheckInWindow() = default;

QWidget* CheckInWindow::buildGuestPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("guestPanel"));
    panel->setFrameShape(QFrame::StyledPanel);

    m_name = lineEdit(panel, "nameEdit");
    m_name->setFixedWidth(110);
    m_documentKind = editableChoiceBox(panel, "documentKindBox", CheckInLists::documentKinds);
    m_documentKind->setFixedWidth(80);
    m_documentNumber = lineEdit(panel, "documentNumberEdit");
    m_documentNumber->setFixedWidth(170);
    m_male = new QRadioButton(CheckInFormText::male, panel);
    m_male->setObjectName(QStringLiteral("maleButton"));
    m_female = new QRadioButton(CheckInFormText::female, panel);
    m_female->setObjectName(QStringLiteral("femaleButton"));
    m_nativePlace = editableChoiceBox(panel, "nativePlaceBox", CheckInLists::nativePlaces);
    m_nativePlace->setFixedWidth(110);
    m_guestKind = choiceBox(panel, "guestKindBox", CheckInLists::guestKinds);
    m_paymentKind = editableChoiceBox(panel, "paymentKindBox", CheckInLists::paymentKinds);
    m_paymentKind->setFixedWidth(90);
    m_signingUnit = editableChoiceBox(panel, "signingUnitBox");
    m_signingUnit->setFixedWidth(170);
    m_depositLabel = new QLabel(QStringLiteral("预收款："), panel);
    // A negative deposit would raise a card's balance and book negative income.
    m_deposit = moneyBox(panel, "depositBox", 0);
    m_deposit->setFixedWidth(95);
    m_depositUnit = new QLabel(QStringLiteral("元"), panel);
    m_address = lineEdit(panel, "addressEdit");
    m_remark = lineEdit(panel, "remarkEdit");
    m_sharedLabel = new QLabel(CheckInFormText::cardNumberLabel, panel);
    m_sharedLabel->setObjectName(QStringLiteral("sharedEntryLabel"));
    m_sharedEntry = lineEdit(panel, "sharedEntryEdit");
    m_sharedEntry->setFixedWidth(230);
    m_bankLabel = new QLabel(QStringLiteral("开户银行:  "), panel);
    m_bankLabel->setObjectName(QStringLiteral("bankLabel"));
    // The entries beside the address and the remark sit right after them.
    m_sharedLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_bankLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_bank = editableChoiceBox(panel, "bankBox", CheckInLists::banks);
    m_bank->setFixedWidth(130);

    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("姓    名："), panel));
    first->addWidget(m_name);
    first->addWidget(new QLabel(QStringLiteral("证件类型："), panel));
    first->addWidget(m_documentKind);
    first->addWidget(new QLabel(QStringLiteral("证件号码："), panel));
    first->addWidget(m_documentNumber);
    first->addWidget(new QLabel(QStringLiteral("性别："), panel));
    first->addWidget(m_male);
    first->addWidget(m_female);
    first->addStretch();

    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("籍    贯："), panel));
    second->addWidget(m_nativePlace);
    second->addWidget(new QLabel(QStringLiteral("性质："), panel));
    second->addWidget(m_guestKind);
    second->addWidget(new QLabel(QStringLiteral("付款方式："), panel));
    second->addWidget(m_paymentKind);
    second->addWidget(m_depositLabel);
    second->addWidget(m_deposit);
    second->addWidget(m_depositUnit);
    second->addWidget(m_signingUnit);
    second->addStretch();

    auto* third = new QHBoxLayout;
    third->addWidget(new QLabel(QStringLiteral("住    址："), panel));
    third->addWidget(m_address);
    third->addWidget(m_sharedLabel);
    third->addWidget(m_sharedEntry);
    third->addStretch();

    auto* fourth = new QHBoxLayout;
    fourth->addWidget(new QLabel(QStringLiteral("备    注："), panel));
    fourth->addWidget(m_remark);
    fourth->addWidget(m_bankLabel);
    fourth->addWidget(m_bank);
    fourth->addStretch();

    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(7);
    rows->addLayout(first);
    rows->addLayout(second);
    rows->addLayout(third);
    rows->addLayout(fourth);
    return panel;
}

void CheckInWindow::buildLayout()
{
    QWidget* guest = buildGuestPanel();

    PickRules rules;
    m_picker = new RoomPicker(m_db, m_clock, m_messages, rules, this);
    m_picker->setObjectName(QStringLiteral("roomPicker"));

    // No ID-card reader is driven.
    QPushButton* readerButton = rowButton(this, {"idReaderButton", QStringLiteral("二代身份证识别 &R"), [] {}});
    m_stayNumberLabel = new QLabel(this);
    m_stayNumberLabel->setObjectName(QStringLiteral("stayNumberLabel"));
    m_confirm = rowButton(this, {"confirmButton", QStringLiteral("  确定登记   &Y  "), [this] { confirm(); }});
    QPushButton* cancelButton =
        rowButton(this, {"cancelButton", QStringLiteral("  取消返回   &C  "), [this] { cancel(); }});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(readerButton);
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("业务单号："), this));
    buttons->addWidget(m_stayNumberLabel);
    buttons->addSpacing(20);
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(guest);
    layout->addWidget(m_picker, 1);
    layout->addLayout(buttons);

    // Over the rooms, below the name: the guest history matches.
    m_historyPanel = new QFrame(this);
    m_historyPanel->setObjectName(QStringLiteral("historyPanel"));
    m_historyPanel->setFrameShape(QFrame::Box);
    m_historyPanel->setAutoFillBackground(true);
    m_historyGrid = new QTableWidget(0, 4, m_historyPanel);
    m_historyGrid->setObjectName(QStringLiteral("historyGrid"));
    m_historyGrid->setHorizontalHeaderLabels(
        {QStringLiteral("姓名"), QStringLiteral("证件号码"), QStringLiteral("入住次数"), QStringLiteral("类别")});
    m_historyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_historyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_historyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_historyGrid->verticalHeader()->hide();
    m_historyGrid->horizontalHeader()->setStretchLastSection(true);
    m_historyGrid->setItemDelegate(new RowColourDelegate(m_historyGrid));
    // The ID number whole: a resident ID has 18 characters.
    const QFontMetrics digits = m_historyGrid->fontMetrics();
    m_historyGrid->setColumnWidth(0, 90);
    m_historyGrid->setColumnWidth(1, digits.horizontalAdvance(QStringLiteral("00000000000000000X")) + 24);
    m_historyGrid->setColumnWidth(2, 70);
    QPushButton* chooseButton = rowButton(m_historyPanel, {"chooseButton", QStringLiteral("选 择"), [this] {
                                              takeHistoryRow(m_historyGrid->currentRow(), SexMatch::FirstCharacter);
                                          }});
    auto* historyLayout = new QVBoxLayout(m_historyPanel);
    historyLayout->addWidget(m_historyGrid);
    historyLayout->addWidget(chooseButton, 0, Qt::AlignRight);
    m_historyPanel->setGeometry(12, 40, 520, 200);
    m_historyPanel->hide();

    connect(m_historyGrid, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { takeHistoryRow(row, SexMatch::WholeText); });
}

void CheckInWindow::connectHandlers()
{
    connect(m_name, &QLineEdit::textChanged, this, &CheckInWindow::nameChanged);
    connect(m_documentNumber, &QLineEdit::textChanged, this, &CheckInWindow::documentNumberChanged);
    connect(m_sharedEntry, &QLineEdit::textChanged, this, &CheckInWindow::sharedEntryChanged);
    connect(m_paymentKind, &QComboBox::currentTextChanged, this, &CheckInWindow::paymentKindChanged);
    connect(m_guestKind, &QComboBox::currentTextChanged, this, &CheckInWindow::guestKindChanged);
    connect(m_signingUnit, &QComboBox::currentTextChanged, this, &CheckInWindow::signingUnitChanged);
    connect(m_deposit, &QDoubleSpinBox::valueChanged, this, &CheckInWindow::depositChanged);
    connect(m_picker, &RoomPicker::movedIn, this, &CheckInWindow::movedIn);
    connect(m_picker, &RoomPicker::movedOut, this, &CheckInWindow::movedOut);
    connect(m_picker, &RoomPicker::listEntered, m_historyPanel, &QWidget::hide);
    connect(m_picker, &RoomPicker::picksChanged, this, &CheckInWindow::showPicksOnDisplay);
    connect(m_picker, &RoomPicker::currentRoomChanged, this, &CheckInWindow::showCurrentRoomOnDisplay);

    // The Enter order of the guest panel, and the entries whose focus hides the history.
    QList<QWidget*> watched{m_name,      m_documentKind, m_documentNumber, m_male,        m_female,
                            m_nativePlace, m_guestKind,  m_paymentKind,    m_signingUnit, m_sharedEntry,
                            m_bank,      m_address,      m_deposit};
    for (QComboBox* box : {m_documentKind, m_nativePlace, m_paymentKind, m_signingUnit, m_bank})
        if (box->lineEdit())
            watched << box->lineEdit();
    for (QWidget* widget : watched)
        widget->installEventFilter(this);
}

// ---- Opening and closing ----

void CheckInWindow::showLogic()
{
    move(kWindowLeft, y());
    setComboText(*m_signingUnit, CheckInText::signingUnitPlaceholder);

    const Result<CheckInDefaults> read = readCheckInDefaults(m_db.main());
    if (!read.ok())
        showFailure(read.error);
    const CheckInDefaults& defaults = read.value;
    m_name->setFocus();
    m_confirm->setEnabled(true);
    m_running.start(defaults.deposit);
    m_picker->setHourly(false);
    m_historyPanel->hide();
    setDeposit(defaults.deposit);

    const Result<qint64> reserved = reserveStayNumber(m_db.main());
    m_stayNumberReserved = reserved.ok();
    m_stayNumber = reserved.ok() ? reserved.value : 0;
    m_stayNumberLabel->setText(reserved.ok() ? QString::number(m_stayNumber) : QString());
    if (!reserved.ok()) {
        // No check-in without its own number: the window closes at once.
        showFailure(reserved.error);
        host().close(*this);
        return;
    }

    resetGuestPanel(defaults);

    const Result<QStringList> units = readSigningUnitNames(m_db.main());
    if (!units.ok())
        showFailure(units.error);
    {
        const QSignalBlocker quiet(m_signingUnit);
        m_signingUnit->clear();
        m_signingUnit->addItems(units.value);
        m_signingUnit->setCurrentIndex(-1);
        m_signingUnit->setEditText(CheckInText::signingUnitPlaceholder);
    }

    m_picker->releasePicks(true);
    m_picker->showAllRooms(m_services.board.currentRoom(BoardPage::Clean));
    if (m_session.reservationToCheckIn)
        fillFromReservation();
    m_picker->rebuildTypeFilter();
    m_picker->updateCount();
}

void CheckInWindow::resetGuestPanel(const CheckInDefaults& defaults)
{
    m_name->clear();
    m_documentNumber->clear();
    m_address->clear();
    m_remark->clear();
    setComboText(*m_documentKind, CheckInFormText::idCard);
    m_male->setChecked(true);
    setComboText(*m_nativePlace, defaults.nativePlace);
    setComboText(*m_guestKind, GuestKind::individual);
    setComboText(*m_paymentKind, PaymentKind::cash);
    m_picker->resetEntries(defaults.earlyPriceOffered);
    m_address->setFixedWidth(625);
    m_remark->setFixedWidth(625);
    m_bankLabel->hide();
    m_sharedLabel->hide();
    m_bank->hide();
    m_sharedEntry->clear();
    m_sharedEntry->setEnabled(true);
    m_sharedEntry->hide();
    m_signingUnit->hide();
    m_depositLabel->show();
    m_deposit->show();
    m_depositUnit->show();
}

void CheckInWindow::fillFromReservation()
{
    const std::optional<qint64> reservation = m_services.board.currentReservation();
    if (!reservation)
        return;
    const Result<ReservationFill> filled = ::fillFromReservation(m_db.main(), *reservation);
    if (!filled.ok()) {
        showFailure(filled.error);
        m_picker->reread();
        return;
    }
    const ReservationFill& fill = filled.value;
    if (!fill.found)
        return;
    m_name->setText(fill.guestName);
    m_address->setText(fill.address);
    m_remark->setText(fill.remark);
    setComboText(*m_documentKind, fill.documentKind);
    m_running.add(fill.deposit);
    m_picker->reread();
    // After the picks are written: no box opens inside their transaction.
    for (int i = 0; i < fill.unavailable; ++i)
        m_messages.info(CheckInFormText::reservedRoomUnavailable);
    setDeposit(m_running.value());
}

void CheckInWindow::closeLogic()
{
    if (m_services.customerDisplay) {
        const Result<bool> display = readCustomerDisplaySetting(m_db.settings());
        if (!display.ok())
            showFailure(display.error);
        else if (display.value)
            m_services.customerDisplay->hideCheckInPanel();
    }
    m_session.reservationToCheckIn = 0;
    m_picker->setHourly(false);
    // Only a number this opening took is given back.
    if (m_stayNumberReserved) {
        if (const QString error = releaseStayNumber(m_db.main(), m_stayNumber); !error.isEmpty())
            showFailure(error);
        m_stayNumberReserved = false;
    }
    m_historyPanel->hide();
    m_picker->releasePicks(false);
    if (m_services.rereadBoard)
        m_services.rereadBoard();
    if (m_services.recountRoomStates)
        m_services.recountRoomStates();
    m_picker->showAllRooms(QString());
}

void CheckInWindow::showFailure(const QString& error)
{
    reportDatabaseFailure(m_messages, QStringLiteral("check-in window"), error);
}

// ---- Confirm and cancel ----

CheckInRequest CheckInWindow::readRequest() const
{
    CheckInRequest request;
    request.stayNumber = m_stayNumber;
    request.guestName = m_name->text();
    request.documentKind = m_documentKind->currentText();
    request.documentNumber = m_documentNumber->text();
    request.sex = m_female->isChecked() ? CheckInFormText::female : CheckInFormText::male;
    request.nativePlace = m_nativePlace->currentText();
    request.guestKind = m_guestKind->currentText();
    request.address = m_address->text();
    request.remark = m_remark->text();
    request.paymentKind = m_paymentKind->currentText();
    request.signingUnit = m_signingUnit->currentText();
    request.bank = m_bank->currentText();
    request.sharedEntry = m_sharedEntry->text();
    request.deposit = m_deposit->value();
    return request;
}

void CheckInWindow::confirm()
{
    ConfirmButtonMessages messages(m_messages, *m_confirm);
    const CheckInSlipContext slip{m_session.hotelHeader, m_session.printCopies, m_session.deskClock().dateText(),
                                  m_session.deskClock().timeText()};
    const CheckInContext context{m_clock, m_session.operatorTag(), messages, m_services.rereadBoard, slip,
                                 m_printSlip};
    const CheckInResult result = confirmCheckIn(m_db, readRequest(), context);
    switch (result.outcome) {
    case OperationOutcome::Refused:
    case OperationOutcome::Declined:
        m_confirm->setEnabled(true);
        break;
    case OperationOutcome::Committed:
    case OperationOutcome::Failed:
        host().close(*this);
        break;
    }
}

void CheckInWindow::cancel()
{
    if (m_messages.question(CheckInFormText::closeQuestion) == MessageService::Yes)
        host().close(*this);
}

void CheckInWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    DeskWindow::keyPressEvent(event);
}

// ---- Guest panel ----

void CheckInWindow::focusAfterPayment()
{
    const QString kind = m_paymentKind->currentText();
    if (kind == PaymentKind::signedBill)
        m_signingUnit->setFocus();
    else if (kind == PaymentKind::storedValueCard || kind == PaymentKind::pointsCard || kind == PaymentKind::creditCard
             || kind == PaymentKind::cheque)
        m_sharedEntry->setFocus();
    else
        m_address->setFocus();
}

bool CheckInWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto is = [watched](QComboBox* box) { return watched == box || watched == box->lineEdit(); };
    if ((watched == m_documentNumber || watched == m_deposit) && event->type() == QEvent::FocusIn)
        m_historyPanel->hide();
    if (!isEnterKey(event))
        return DeskWindow::eventFilter(watched, event);

    const QString kind = m_paymentKind->currentText();
    if (watched == m_name)
        m_documentKind->setFocus();
    else if (is(m_documentKind))
        m_documentNumber->setFocus();
    else if (watched == m_documentNumber)
        m_male->setFocus();
    else if (watched == m_male || watched == m_female)
        m_nativePlace->setFocus();
    else if (is(m_nativePlace))
        m_guestKind->setFocus();
    else if (watched == m_guestKind)
        m_paymentKind->setFocus();
    else if (is(m_paymentKind))
        focusAfterPayment();
    else if (is(m_signingUnit))
        m_address->setFocus();
    else if (watched == m_sharedEntry)
        (kind == PaymentKind::creditCard || kind == PaymentKind::cheque) ? m_bank->setFocus() : m_address->setFocus();
    else if (is(m_bank))
        m_address->setFocus();
    else if (watched == m_address)
        m_picker->focusQuickEntry();
    else if (watched == m_deposit)
        m_picker->moveInButton().setFocus();
    else
        return DeskWindow::eventFilter(watched, event);
    return true;
}

void CheckInWindow::nameChanged(const QString& name)
{
    m_historyPanel->hide();
    if (name.isEmpty())
        return;
    const Result<std::vector<GuestHistoryRow>> lookup = findGuestHistory(m_db.main(), name);
    if (!lookup.ok()) {
        showFailure(lookup.error);
        return;
    }
    m_history = lookup.value;
    if (m_history.empty())
        return;
    m_historyGrid->setRowCount(int(m_history.size()));
    for (int row = 0; row < int(m_history.size()); ++row) {
        const GuestHistoryRow& guest = m_history[size_t(row)];
        const QStringList cells{guest.name, guest.documentNumber, QString::number(guest.stays), guest.category};
        for (int column = 0; column < cells.size(); ++column)
            m_historyGrid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    m_historyGrid->setCurrentCell(0, 0);
    m_historyPanel->show();
    m_historyPanel->raise();
}

void CheckInWindow::takeHistoryRow(int row, SexMatch match)
{
    if (row < 0 || row >= int(m_history.size()))
        return;
    const TakenGuest guest = takeGuest(m_history[size_t(row)], match);
    setComboText(*m_documentKind, guest.documentKind);
    m_documentNumber->setText(guest.documentNumber);
    (guest.sex == CheckInFormText::male ? m_male : m_female)->setChecked(true);
    setComboText(*m_nativePlace, guest.nativePlace);
    m_address->setText(guest.address);
    m_remark->setText(guest.remark);
    m_paymentKind->setFocus();
    m_historyPanel->hide();
}

void CheckInWindow::documentNumberChanged(const QString& number)
{
    const Result<std::optional<QString>> region = regionOfIdNumber(m_db, m_documentKind->currentText(), number);
    if (!region.ok()) {
        showFailure(region.error);
        return;
    }
    if (region.value)
        m_address->setText(*region.value);
}

void CheckInWindow::sharedEntryChanged(const QString& text)
{
    // Emptying the entry names no card.
    if (text.isEmpty())
        return;
    const Result<std::optional<MemberCard>> lookup = findMemberCard(m_db.main(), text, m_paymentKind->currentText());
    if (!lookup.ok()) {
        showFailure(lookup.error);
        return;
    }
    if (!lookup.value)
        return;
    const MemberCard& card = *lookup.value;
    // The card's rate stands for the next price computed; the price shown stays.
    m_picker->setRate(card.roomRate);
    m_name->setText(card.name);
    setComboText(*m_documentKind, card.documentKind);
    m_documentNumber->setText(card.documentNumber);
    (card.sex == CheckInFormText::male ? m_male : m_female)->setChecked(true);
    m_address->setText(card.address);
}

void CheckInWindow::applyPanel(const PaymentPanel& panel)
{
    m_depositLabel->setVisible(panel.depositShown);
    m_deposit->setVisible(panel.depositShown);
    m_depositUnit->setVisible(panel.depositShown);
    if (panel.deposit)
        setDeposit(*panel.deposit);
    m_signingUnit->setVisible(panel.signingUnitShown);
    m_sharedLabel->setVisible(panel.sharedEntryShown);
    m_sharedEntry->setVisible(panel.sharedEntryShown);
    if (panel.sharedEntryShown)
        m_sharedLabel->setText(panel.sharedEntryLabel);
    if (panel.sharedEntryCleared)
        m_sharedEntry->clear();
    m_sharedEntry->setEnabled(panel.sharedEntryEnabled);
    m_bankLabel->setVisible(panel.bankShown);
    m_bank->setVisible(panel.bankShown);
    if (panel.bankReset)
        setComboText(*m_bank, CheckInFormText::firstBank);
    if (panel.rate)
        m_picker->setRate(*panel.rate);
    m_address->setFixedWidth(panel.addressWidth);
    m_remark->setFixedWidth(panel.remarkWidth);
}

void CheckInWindow::paymentKindChanged(const QString& kind)
{
    const PaymentPanel panel = paymentPanel(kind);
    if (!panel.known) {
        m_messages.info(CheckInFormText::choosePaymentKind);
        setComboText(*m_paymentKind, PaymentKind::cash);
    }
    if (panel.opensCardCheck) {
        m_cardCheck->move(geometry().center() - m_cardCheck->rect().center());
        host().open(*m_cardCheck, this);
        return;
    }
    applyPanel(panel);
}

void CheckInWindow::cardCheckClosed(const std::optional<QString>& cardNumber)
{
    if (!cardNumber) {
        setComboText(*m_paymentKind, PaymentKind::cash);
        applyPanel(storedValueCardDeclined());
        return;
    }
    applyPanel(storedValueCardAccepted());
    // The number fills the guest's data from the card, as typing it would.
    m_sharedEntry->setText(*cardNumber);
}

void CheckInWindow::guestKindChanged(const QString& kind)
{
    const GroupPanel panel = groupPanel(kind);
    m_sharedLabel->setText(panel.sharedEntryLabel);
    m_sharedLabel->setVisible(panel.sharedEntryShown);
    m_sharedEntry->setVisible(panel.sharedEntryShown);
    m_sharedEntry->clear();
    m_sharedEntry->setEnabled(true);
    m_address->setFixedWidth(panel.addressWidth);
}

void CheckInWindow::signingUnitChanged(const QString& text)
{
    const Result<SigningUnitChoice> chosen = chooseSigningUnit(m_db.main(), text);
    if (!chosen.ok()) {
        showFailure(chosen.error);
        return;
    }
    const SigningUnitChoice& choice = chosen.value;
    if (choice.replacedText) {
        const QSignalBlocker quiet(m_signingUnit);
        m_signingUnit->setEditText(*choice.replacedText);
    }
    m_picker->setRate(choice.rate);
    if (choice.unitFound)
        m_picker->priceFromRate();
}

void CheckInWindow::setDeposit(double value)
{
    m_deposit->setValue(value);
}

void CheckInWindow::depositChanged(double value)
{
    if (m_services.customerDisplay)
        m_services.customerDisplay->setDepositText(numberText(value));
}

void CheckInWindow::movedIn(double estimate)
{
    m_running.movedIn(estimate, m_paymentKind->currentText());
    if (takesDeposit(m_paymentKind->currentText()))
        setDeposit(m_running.value());
}

void CheckInWindow::movedOut(double estimate)
{
    m_running.movedOut(estimate, m_paymentKind->currentText());
    if (takesDeposit(m_paymentKind->currentText()))
        setDeposit(m_running.value());
}

// ---- Customer display ----

void CheckInWindow::showPicksOnDisplay()
{
    if (!m_services.customerDisplay)
        return;
    BoardView& picks = m_picker->pickList();
    DisplayTable table;
    table.headers = {QStringLiteral("客房号"), QStringLiteral("开房价"), QStringLiteral("计费方式"), QStringLiteral("预住时间")};
    for (int row = 0; row < picks.rowCount(); ++row)
        table.rows << QStringList{picks.value(row, QStringLiteral("客房号")).toString(),
                                  numberText(picks.value(row, QStringLiteral("开房价")).toDouble()),
                                  picks.value(row, QStringLiteral("计费方式")).toString(),
                                  numberText(picks.value(row, QStringLiteral("预住时间")).toDouble())};
    m_services.customerDisplay->setPickedRooms(table);
}

void CheckInWindow::showCurrentRoomOnDisplay()
{
    if (!m_services.customerDisplay || m_picker->currentRoom().isEmpty())
        return;
    const QString type = m_picker->currentRoomValue(QStringLiteral("房间类型")).toString();
    const Result<RoomTypePictures> read = readRoomTypePictures(m_db.main(), type);
    if (!read.ok())
        qWarning() << "customer display:" << read.error;
    const RoomTypePictures& pictures = read.value;
    m_services.customerDisplay->setCurrentRoom(
        {m_picker->currentRoom(), type, numberText(m_picker->currentRoomValue(QStringLiteral("房间单价")).toDouble()),
         numberText(m_picker->currentRoomValue(QStringLiteral("钟点房价")).toDouble()), pictures.first,
         pictures.second});
}
