/*
 * Lists, issues, deletes and filters member cards, and opens the card windows for the current row.
 * Rows go from m_cards through m_grid.read() to the view; the row selected there goes back into
 * m_cards, where deleting and the card windows get their key. The filter lives in m_cards too, so
 * a read without new values keeps the last one. The constructor builds and wires the controls,
 * then showEvent reads cards, port and types and starts the timer. issueCard and deleteCard do the
 * database work, and their outcome decides what is said and whether the list is read again.
 */
#include "memberdesk/member_desk_main_window.h"

#include "memberdesk/card_reader_port_dialog.h"
#include "memberdesk/card_types_window.h"
#include "memberdesk/card_window.h"
#include "memberdesk/movement_list_window.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "schema/database.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// Milliseconds, the unit QTimer takes.
constexpr int kRefreshMs = 5000;
// Percent, as the "%" labels beside the fields show; showEvent puts it back into the three
// discount fields.
constexpr double kStartDiscount = 100;
constexpr int kOpenersPerRow = 5;
const QString kCaption = QStringLiteral("会员管理");
// The order matters: showEvent selects index 0, so the first kind is the preset of both the entry
// box and the query box.
const QStringList kKinds = {CardKind::storedValue, CardKind::points, CardKind::useCounts};
// The empty last entry lets the user choose no document kind.
const QStringList kDocumentKinds = {QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("工作证"),
                                    QString()};

// One arrow click moves the value by half a percent, from 100 to 99.5 for example.
QDoubleSpinBox* discountBox(QWidget* parent, const char* name)
{
    QDoubleSpinBox* box = moneyBox(parent, name);
    box->setSingleStep(0.5);
    return box;
}

}  // namespace

// The class must declare m_cards before m_grid: members are initialised in declaration order, and
// the grid keeps a reference to the model. The list starts with the values of an empty filter, the
// same that issue() goes back to.
MemberDeskMainWindow::MemberDeskMainWindow(ModuleServices& services, QWidget* parent)
    : ModuleMainWindow(services, parent),
      m_cards(services.db.main(), cardList(), cardFilterValues({})),
      m_grid(this, "cardGrid", m_cards, services),
      m_readerPort(new CardReaderPortDialog(services, this)),
      m_number(lineEdit(this, "numberEdit")),
      m_kind(choiceBox(this, "kindBox", kKinds)),
      m_type(choiceBox(this, "typeBox")),
      m_roomDiscount(discountBox(this, "roomDiscountBox")),
      m_cateringDiscount(discountBox(this, "cateringDiscountBox")),
      m_bathDiscount(discountBox(this, "bathDiscountBox")),
      m_name(lineEdit(this, "nameEdit")),
      m_male(named(new QRadioButton(QStringLiteral("男  "), this), "maleButton")),
      m_female(named(new QRadioButton(QStringLiteral("女  "), this), "femaleButton")),
      m_phone(lineEdit(this, "phoneEdit")),
      m_address(lineEdit(this, "addressEdit")),
      m_documentKind(editableChoiceBox(this, "documentKindBox", kDocumentKinds)),
      m_documentNumber(lineEdit(this, "documentNumberEdit")),
      m_byKind(checkBox(this, "byKindBox", QStringLiteral("会员卡性质"))),
      m_queryKind(editableChoiceBox(this, "queryKindBox", kKinds)),
      m_byDate(checkBox(this, "byDateBox", QStringLiteral("办卡时间"))),
      m_from(queryDateEdit(this, "fromDateEdit")),
      m_to(queryDateEdit(this, "toDateEdit")),
      m_byName(checkBox(this, "byNameBox", QStringLiteral("会员姓名"))),
      m_queryName(lineEdit(this, "queryNameEdit")),
      m_byNumber(checkBox(this, "byNumberBox", QStringLiteral("会员卡号"))),
      m_queryNumber(lineEdit(this, "queryNumberEdit")),
      m_refreshFailure(named(new QLabel(this), "refreshFailureLabel"))
{
    setWindowTitle(kCaption);
    setWindowFlag(Qt::Tool);
    resize(1300, 660);

    // Sets the interval without starting the timer; showEvent starts it once the cards have been
    // read.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &MemberDeskMainWindow::refresh);
    // The dialog may have changed the stored port, so the index is read again when it closes and
    // the next opening starts from the current value.
    m_readerPort->closed = [this] { readReaderPortIndex(); };
    // The group makes the two buttons exclusive: checking one unchecks the other. That is why
    // entry() can read m_male alone, and one of them has to be checked from the start.
    auto* sexes = new QButtonGroup(this);
    sexes->addButton(m_male);
    sexes->addButton(m_female);
    m_male->setChecked(true);
    // The field starts with one space, and entry() does not trim, so an untouched phone reaches
    // issueCard as that space and not as an empty text.
    m_phone->setText(QStringLiteral(" "));
    m_documentKind->setCurrentText(QStringLiteral("身份证"));

    // Entry of a new card.
    auto* discounts = new QHBoxLayout;
    // The form row's own label names the first field, so each label in between closes the percent
    // value before it and names the field after it.
    discounts->addWidget(m_roomDiscount);
    discounts->addWidget(new QLabel(QStringLiteral("%  餐饮"), this));
    discounts->addWidget(m_cateringDiscount);
    discounts->addWidget(new QLabel(QStringLiteral("%  洗浴"), this));
    discounts->addWidget(m_bathDiscount);
    discounts->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* sex = new QHBoxLayout;
    sex->addWidget(m_male);
    sex->addWidget(m_female);
    sex->addStretch();
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("会员卡号：                  "), m_number);
    left->addRow(QStringLiteral("性质：                  "), m_kind);
    left->addRow(QStringLiteral("会员卡类型：                  "), m_type);
    left->addRow(QStringLiteral("会员卡折扣：客房"), discounts);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("姓名："), m_name);
    right->addRow(QStringLiteral("姓别：                  "), sex);
    right->addRow(QStringLiteral("电话："), m_phone);
    right->addRow(QStringLiteral("地址："), m_address);
    right->addRow(QStringLiteral("证件类型："), m_documentKind);
    right->addRow(QStringLiteral("证件号码："), m_documentNumber);
    // The lambda calls issue() without arguments; what was typed is collected there at the click,
    // not here.
    QPushButton* issueButton = rowButton(this, {"issueButton", QStringLiteral("    增加会员 &A"), [this] { issue(); }});
    QPushButton* deleteButton = rowButton(this, {"deleteButton", QStringLiteral("    删除会员 &D"), [this] { remove(); }});
    auto* entryButtons = new QVBoxLayout;
    entryButtons->addWidget(issueButton);
    entryButtons->addWidget(deleteButton);
    entryButtons->addStretch();
    auto* entryBox = new QGroupBox(this);
    auto* entryLayout = new QHBoxLayout(entryBox);
    entryLayout->addLayout(left, 1);
    entryLayout->addLayout(right, 1);
    entryLayout->addLayout(entryButtons);

    // The query bar.
    QPushButton* queryButton = rowButton(this, {"queryButton", QStringLiteral("      查  询   "), [this] { query(); }});
    QPushButton* printButton =
        rowButton(this, {"printButton", QStringLiteral("  打印列表"), [this] { m_grid.print(kCaption); }});
    auto* queryBar = new QHBoxLayout;
    queryBar->addWidget(m_byKind);
    queryBar->addWidget(m_queryKind);
    queryBar->addWidget(m_byDate);
    queryBar->addWidget(m_from);
    queryBar->addWidget(new QLabel(QStringLiteral("至                          "), this));
    queryBar->addWidget(m_to);
    queryBar->addWidget(m_byName);
    queryBar->addWidget(m_queryName);
    queryBar->addWidget(m_byNumber);
    queryBar->addWidget(m_queryNumber);
    queryBar->addWidget(queryButton);
    queryBar->addWidget(printButton);
    queryBar->addStretch();

    // The openers: the card windows get the current card's key first.
    QPushButton* topUpButton =
        openerButton({"topUpButton", QStringLiteral("储值卡充值"), windowId<CardTopUpDialog>()}, {}, [this] {
            openCardWindow(windowId<CardTopUpDialog>(), CardKind::storedValue, MemberText::notStoredValue);
        });
    QPushButton* pointsButton =
        openerButton({"pointsButton", QStringLiteral("积分卡积分修改"), windowId<CardPointsDialog>()}, {}, [this] {
            openCardWindow(windowId<CardPointsDialog>(), CardKind::points, MemberText::notPoints);
        });
    QPushButton* useCountButton =
        openerButton({"useCountButton", QStringLiteral("计次卡次数修改"), windowId<CardUseCountDialog>()}, {},
                     [this] {
                         openCardWindow(windowId<CardUseCountDialog>(), CardKind::useCounts, MemberText::notUseCounts);
                     });
    QPushButton* typesButton = openerButton(
        {"cardTypesButton", QStringLiteral("会员卡类型设置 "), windowId<CardTypesWindow>()}, {}, [this] { openCardTypes(); });
    // The three record lists pass no action of their own, since they are not tied to the current
    // card and need no key or kind check.
    QPushButton* storedValueRecordsButton = openerButton(
        {"storedValueRecordsButton", QStringLiteral("储值金额变动记录"), windowId<StoredValueRecordsWindow>()});
    QPushButton* pointsRecordsButton =
        openerButton({"pointsRecordsButton", QStringLiteral("会员积分'变动记录"), windowId<PointsRecordsWindow>()});
    QPushButton* useCountRecordsButton =
        openerButton({"useCountRecordsButton", QStringLiteral("会员次数变动记录"), windowId<UseCountRecordsWindow>()});
    // An empty kind switches the kind check off, so the password window opens for a card of any
    // kind, and the refusal text is never shown.
    QPushButton* passwordButton =
        openerButton({"passwordButton", QStringLiteral("    会员卡密码修改"), windowId<CardPasswordDialog>()}, {},
                     [this] { openCardWindow(windowId<CardPasswordDialog>(), QString(), QString()); });
    // The index is read through this at the click, so a value that readReaderPortIndex() fetched
    // after construction is the one used.
    QPushButton* readerPortButton = rowButton(this, {"readerPortButton", QStringLiteral("读卡器端口设置"),
                                                     [this] { m_readerPort->open(m_readerPortIndex); }});
    QPushButton* closeButton = rowButton(this, {"closeButton", QStringLiteral(" 关  闭    &C"), [this] { close(); }});
    auto* openers = new QGridLayout;
    // The position in this array decides the place in the grid; a button moved here moves on the
    // screen.
    QPushButton* const order[] = {topUpButton,          pointsButton,          useCountButton,
                                        typesButton,          storedValueRecordsButton, pointsRecordsButton,
                                        useCountRecordsButton, passwordButton,       readerPortButton,
                                        closeButton};
    int place = 0;
    // Fills row by row with five to a row: place 7, the password button, gives row 7 / 5 = 1 and
    // column 7 % 5 = 2.
    for (QPushButton* button : order) {
        openers->addWidget(button, place / kOpenersPerRow, place % kOpenersPerRow);
        ++place;
    }
    // The password text comes from MemberText, so the note follows a change of that constant.
    auto* note = named(new QLabel(QStringLiteral("注：新增会员卡密码为") + MemberText::defaultCardPassword +
                                      QString(46, QLatin1Char(' ')),
                                  this),
                       "noteLabel");
    note->setStyleSheet(QStringLiteral("color: red;"));
    // Hidden and empty is the resting state; refresh() takes an empty text to mean that no failure
    // has been said yet, so nothing else may write to this label.
    m_refreshFailure->setStyleSheet(QStringLiteral("color: red;"));
    m_refreshFailure->hide();

    // The list type is written out because the controls are of different classes and the compiler
    // could not deduce a common one. The buttons made by openerButton are not in the list; a new
    // control made any other way has to be added by hand.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_grid.view(), m_number, m_kind, m_type, m_roomDiscount, m_cateringDiscount, m_bathDiscount, m_name,
             m_male, m_female, m_phone, m_address, m_documentKind, m_documentNumber, issueButton, deleteButton,
             m_byKind, m_queryKind, m_byDate, m_from, m_to, m_byName, m_queryName, m_byNumber, m_queryNumber,
             queryButton, printButton, readerPortButton, closeButton})
        followMainWindow(control);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid.view(), 1);
    layout->addWidget(entryBox);
    layout->addLayout(queryBar);
    layout->addLayout(openers);
    layout->addWidget(note);
    layout->addWidget(m_refreshFailure);
}

// Runs again at a later show too: query dates, types, kinds and discounts go back to their start
// values, while number, name, phone, address and document keep what was typed. The filter of an
// earlier query also stays, because readCards() is called without values, so the rows need not
// match the dates now in the query bar.
void MemberDeskMainWindow::showEvent(QShowEvent* event)
{
    ModuleMainWindow::showEvent(event);
    readCards();
    readReaderPortIndex();
    const QDate today = services().clock.now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    // Comes before the controls are refreshed, as it empties and refills the type box and selects
    // its first type.
    fillTypes();
    m_kind->setCurrentIndex(0);
    m_queryKind->setCurrentIndex(0);
    for (QDoubleSpinBox* discount : {m_roomDiscount, m_cateringDiscount, m_bathDiscount})
        discount->setValue(kStartDiscount);
    m_number->setFocus();
    refreshControls();
    // Starting a running timer would begin its interval anew, so a repeated show leaves the
    // pending tick alone.
    if (!m_refresh.isActive())
        m_refresh.start();
}

// Without values the filter in force stays; with values it is replaced. A failure is reported
// through the message service, which suits reads the user asked for; the timer's refresh() reads
// the grid directly to avoid that.
void MemberDeskMainWindow::readCards(const std::optional<QVariantList>& filterValues)
{
    if (const QString error = m_grid.read(filterValues); !error.isEmpty())
        reportDatabaseFailure(services().messages, QStringLiteral("card list"), error);
}

// Reads the rows again under the same filter and then settles the current card. The caller takes
// the key beforehand, because the read can change which row is current.
void MemberDeskMainWindow::keepCard(const QVariant& key)
{
    readCards();
    holdCard(key);
}

// An invalid key means no card was current before the read, so there is nothing to hold and the
// model's own row stands.
void MemberDeskMainWindow::holdCard(const QVariant& key)
{
    // The current card stays by its key; only when it is gone does the first card become current.
    if (key.isValid() && m_cards.locate(QStringLiteral("rid"), key) < 0) {
        // With three rows left the current row becomes 0; with an empty list it becomes -1, the
        // value remove() and openCardWindow() test for.
        m_cards.setCurrentRow(m_cards.rowCount() > 0 ? 0 : -1);
        selectGridRow(*m_grid.view(), m_cards.currentRow());
    }
}

// Runs on the timer's tick: skips while a message is showing, notes the current key, reads under
// the same filter and sort, and then holds the card by that key.
void MemberDeskMainWindow::refresh()
{
    // A box held open waits: the refresh would move the grid under it.
    if (services().messages.isShowing())
        return;
    // Has to be taken before the read, which can move the current row.
    const QVariant key = m_cards.currentKey();
    if (const QString error = m_grid.read(); !error.isEmpty()) {
        // Said once while the cards cannot be read, and not in a box: a box at every refresh
        // would pile up, and the refresh waits while one is open, so it would not go on by
        // itself once the database answers again.
        if (m_refreshFailure->text().isEmpty()) {
            // The text set below doubles as the mark that the failure has been said; the next
            // failing ticks find it filled and stay silent.
            qWarning().noquote() << "card list refresh:" << error;
            m_refreshFailure->setText(databaseFailureText(error));
            m_refreshFailure->show();
        }
        // Leaves before holdCard(), so a failed read is not mistaken for a deleted card.
        return;
    }
    m_refreshFailure->hide();
    // Emptying the text, not just hiding the label, is what lets a later failure be said again.
    m_refreshFailure->clear();
    holdCard(key);
}

// Runs at each show and when the card types window closes, so new or renamed types reach the
// entry. The box is rebuilt from nothing, which drops the type chosen before.
void MemberDeskMainWindow::fillTypes()
{
    const Result<QStringList> types = cardTypeNames(services().db.main());
    if (!types.ok())
        reportDatabaseFailure(services().messages, QStringLiteral("card types"), types.error);
    m_type->clear();
    m_type->addItems(types.value);
    // -1 is Qt's index for no choice; with at least one type the first is selected.
    m_type->setCurrentIndex(types.value.isEmpty() ? -1 : 0);
}

// On failure the index read last stays in use, or 0 if none has been read yet.
void MemberDeskMainWindow::readReaderPortIndex()
{
    const Result<int> port = readReaderPort(services().db.settings());
    if (!port.ok()) {
        reportDatabaseFailure(services().messages, QStringLiteral("reader port"), port.error);
        return;
    }
    m_readerPortIndex = port.value;
}

// Takes the fields as they stand, with no trimming and no checks; a refusal of bad input comes
// from issueCard.
NewCard MemberDeskMainWindow::entry() const
{
    NewCard card;
    card.number = m_number->text();
    card.kind = m_kind->currentText();
    card.type = m_type->currentText();
    card.roomDiscount = m_roomDiscount->value();
    card.cateringDiscount = m_cateringDiscount->value();
    card.bathDiscount = m_bathDiscount->value();
    card.name = m_name->text();
    card.male = m_male->isChecked();
    card.phone = m_phone->text();
    card.address = m_address->text();
    card.documentKind = m_documentKind->currentText();
    card.documentNumber = m_documentNumber->text();
    return card;
}

// The counterpart of entry(): a field added to one has to be added to the other, or it is lost
// when issue() puts the entry back.
void MemberDeskMainWindow::showEntry(const NewCard& card)
{
    m_number->setText(card.number);
    m_kind->setCurrentText(card.kind);
    // findText gives -1 for a type that is not in the box, which clears the choice. setCurrentText
    // on a box that is not editable would leave the previous type selected instead.
    m_type->setCurrentIndex(m_type->findText(card.type));
    m_roomDiscount->setValue(card.roomDiscount);
    m_cateringDiscount->setValue(card.cateringDiscount);
    m_bathDiscount->setValue(card.bathDiscount);
    m_name->setText(card.name);
    (card.male ? m_male : m_female)->setChecked(true);
    m_phone->setText(card.phone);
    m_address->setText(card.address);
    m_documentKind->setCurrentText(card.documentKind);
    m_documentNumber->setText(card.documentNumber);
}

// Clears the filter, collects the fields and lets issueCard decide. The fields change only after a
// commit; a refused or failed attempt leaves them as typed, so the user can correct and try again.
void MemberDeskMainWindow::issue()
{
    // Every attempt, a refused one too, switches the list's filter off.
    readCards(cardFilterValues({}));
    const NewCard card = entry();
    const CardResult result = issueCard(services().db.main(), card, services().clock.now());
    switch (result.outcome) {
    case OperationOutcome::Committed:
        // The key is that of the card already current, not of the new one: the read brings the new
        // card into the list without moving the user to it.
        keepCard(m_cards.currentKey());
        // entryAfterIssue decides from the issued card what the fields hold for the next one.
        showEntry(entryAfterIssue(card));
        m_number->setFocus();
        return;
    case OperationOutcome::Refused:
        services().messages.info(result.text);
        return;
    case OperationOutcome::Declined:
    // Declined shares the failure path, so it too is reported with the step it happened in.
    case OperationOutcome::Failed:
        reportDatabaseFailure(services().messages, result.step, result.text);
        return;
    }
}

// Deletes the current card. A Refused or Declined outcome ends here without a word from this
// window, and the list stays as it is.
void MemberDeskMainWindow::remove()
{
    if (m_cards.currentRow() < 0) {
        services().messages.question(MemberText::deleteQuestion);
        return;  // nothing listed: nothing to delete
    }
    // deleteCard is given the message service, so it can talk to the user itself before it
    // returns. The key is the card's rid.
    const CardResult result = deleteCard(services().db.main(), m_cards.currentKey().toLongLong(), services().messages);
    if (result.outcome == OperationOutcome::Failed)
        reportDatabaseFailure(services().messages, result.step, result.text);
    // A plain read is enough: the deleted card's key could not be found again, so there is nothing
    // to hold.
    if (result.outcome == OperationOutcome::Committed)
        readCards();
}

// Hands over both the tick marks and the field values, ticked or not; cardFilterValues turns them
// into the list's parameters. The result stays in force for the timer's refreshes until the next
// query or the next issue().
void MemberDeskMainWindow::query()
{
    CardFilter filter;
    filter.byIssueDate = m_byDate->isChecked();
    filter.from = m_from->date();
    filter.to = m_to->date();
    filter.byName = m_byName->isChecked();
    filter.name = m_queryName->text();
    filter.byKind = m_byKind->isChecked();
    filter.kind = m_queryKind->currentText();
    filter.byNumber = m_byNumber->isChecked();
    filter.number = m_queryNumber->text();
    readCards(cardFilterValues(filter));
}

// Opens a window on the current card after two checks, a current row and a matching kind. The call
// at the end needs its leading :: because the plain name would find this member again. The
// callback it passes asks for the current key when it runs, not when the window opens.
void MemberDeskMainWindow::openCardWindow(const QString& windowId, const QString& kind, const QString& notKindText)
{
    if (m_cards.currentRow() < 0) {
        services().messages.info(MemberText::noCard);
        return;
    }
    // An empty kind skips the comparison.
    if (!kind.isEmpty() && m_cards.currentValue(QStringLiteral("性质")).toString() != kind) {
        services().messages.info(notKindText);
        return;
    }
    ::openCardWindow(services().host, windowId,
                     {m_cards.currentKey().toLongLong(), [this] { keepCard(m_cards.currentKey()); }});
}

// The callback is set before the window opens, so closing it always refills the type box. If the
// host has no such window, the cast gives null and nothing happens.
void MemberDeskMainWindow::openCardTypes()
{
    if (auto* window = dynamic_cast<CardTypesWindow*>(services().host.window(windowId<CardTypesWindow>()))) {
        window->closed = [this] { fillTypes(); };
        services().host.open(windowId<CardTypesWindow>());
    }
}
