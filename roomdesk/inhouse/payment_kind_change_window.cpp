/*
 * Puts the open stays on screen and turns the operator's entries into one
 * PaymentKindChangeRequest. The current row of m_stays ties the window together: choosing a tile
 * sets it, its change signal runs showStay, and showStay refills the guest figures and reads the
 * rooms again by the stay's number. The constructor builds and wires the widgets, while showLogic
 * reads the data and resets the entries. kindChosen decides which entries are visible, but confirm
 * sends the text of all of them. The outcome of the change then decides whether the lists are read
 * again or the window closes.
 */
#include "roomdesk/inhouse/payment_kind_change_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "roomdesk/checkin/check_in.h"
#include "roomdesk/checkin/check_in_form.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/signing_units.h"
#include "roomdesk/core/stay_views.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/payment_kind_change.h"
#include "schema/database.h"
#include "schema/vocabulary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QSize kTileSize(84, 94);
constexpr int kTileColumns = 5;
constexpr int kTileRows = 4;

// The stay panel: caption and field, in screen order.
const std::pair<const char*, const char*> kFigures[] = {
    {"业务单编号：", "业务单编号"}, {"客人姓名：", "客人姓名"}, {"证件类型：", "证件类型"},
    {"证件号码：", "证件号码"},     {"地    址：", "地址"},     {"付款方式：", "付款方式"},
    {"当前房费：", "当前房费"},     {"预收款：", "预收款"},     {"费用不足：", "费用不足"},
};

}  // namespace

PaymentKindChangeWindow::PaymentKindChangeWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(PaymentKindChangeText::windowTitle);
    const QSqlDatabase main = services.db.main();
    m_stays = new BoardView(main, stayFiguresView(), {}, this);
    // The null key stands in until a stay is current; showStay then passes the stay's number
    // through rereadOn.
    m_rooms = new BoardView(main, paymentKindStayRoomsView(), {QVariant()}, this);

    m_stayTiles = tileView(this, "stayTiles", kTileSize);
    m_stayTiles->setItemDelegate(new BoardItemDelegate(
        {kTileSize, boardPicture(BoardPicture::Guest), QStringLiteral("客人姓名"), QStringLiteral("业务单编号"), QString(),
         {QStringLiteral("客人图1"), QStringLiteral("客人图2")}},
        m_stayTiles));
    m_stayTiles->setModel(m_stays);
    // 5 columns of 84 plus 24 make 444 wide, and 4 rows of 94 plus 12 make 388 high.
    m_stayTiles->setFixedSize(kTileColumns * kTileSize.width() + 24, kTileRows * kTileSize.height() + 12);
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one. The row test ends the circle of tile, setCurrentRow,
    // showStay and back to the tile, and an invalid index is ignored so that losing the tile does
    // not move the stay.
    connect(m_stayTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_stays->currentRow())
                    m_stays->setCurrentRow(current.row());
            });
    connect(m_stays, &BoardView::currentRowChanged, this, &PaymentKindChangeWindow::showStay);

    auto* listPanel = named(new QGroupBox(QStringLiteral("在店客人列表"), this), "stayListPanel");
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->addWidget(m_stayTiles);

    auto* upper = new QHBoxLayout;
    upper->addWidget(listPanel);
    upper->addWidget(buildStayPanel(), 1);

    QTableView* roomsGrid = queryGrid(this, "roomsGrid", *m_rooms);
    // Done after each reset, when the model has its fields, and by field name, so the order of the
    // columns in the view does not matter.
    connect(m_rooms, &QAbstractItemModel::modelReset, roomsGrid, [this, roomsGrid] {
        hideGridField(*roomsGrid, QStringLiteral("rid"));
        roomsGrid->setColumnWidth(m_rooms->fieldIndex(QStringLiteral("开房时间")), 150);
    });
    roomsGrid->setFixedHeight(110);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(roomsGrid);
    layout->addWidget(buildChange());
    setFixedSize(980, 700);
}

QWidget* PaymentKindChangeWindow::buildStayPanel()
{
    auto* panel = named(new QGroupBox(QStringLiteral("客人信息"), this), "stayPanel");
    auto* form = new QFormLayout(panel);
    // Each field name serves three times: as the label's object name, as its key in m_figures and,
    // in showStay, as the column looked up in m_stays. A name changed here must therefore exist in
    // the stay view.
    for (const auto& [caption, field] : kFigures) {
        auto* label = named(new QLabel(panel), QString::fromUtf8(field));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_figures[QString::fromUtf8(field)] = label;
        form->addRow(QString::fromUtf8(caption), label);
    }
    return panel;
}

QWidget* PaymentKindChangeWindow::buildChange()
{
    auto* group = named(new QGroupBox(QStringLiteral("变更为："), this), "changePanel");
    m_kind = choiceBox(group, "kindBox", PaymentKindChangeLists::kinds);
    // Created without text, because the wording depends on the kind; kindChosen fills it in.
    m_numberPrompt = named(new QLabel(group), "numberPrompt");
    m_number = lineEdit(group, "numberEdit");
    m_bankPrompt = named(new QLabel(QStringLiteral("开户银行：    "), group), "bankPrompt");
    m_bank = editableChoiceBox(group, "bankBox", CheckInLists::banks);
    m_signingUnitPrompt = named(new QLabel(QStringLiteral("请输入或选择签单单位：    "), group), "signingUnitPrompt");
    m_signingUnit = editableChoiceBox(group, "signingUnitBox");
    m_remark = lineEdit(group, "remarkEdit");
    m_kind->setMinimumWidth(120);
    m_bank->setMinimumWidth(120);
    // Connected only once the entries below the kind exist, since kindChosen uses their pointers
    // without testing them. The signing unit's signal also fires when code changes the text, not
    // just when someone types.
    connect(m_kind, &QComboBox::currentTextChanged, this, &PaymentKindChangeWindow::kindChosen);
    connect(m_signingUnit, &QComboBox::editTextChanged, this, &PaymentKindChangeWindow::signingUnitTyped);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("付款方式："), group), 0, 0);
    grid->addWidget(m_kind, 0, 1);
    grid->addWidget(m_signingUnitPrompt, 0, 2);
    grid->addWidget(m_signingUnit, 0, 3);
    grid->addWidget(m_bankPrompt, 1, 0);
    grid->addWidget(m_bank, 1, 1);
    grid->addWidget(m_numberPrompt, 1, 2);
    grid->addWidget(m_number, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备    注："), group), 2, 0);
    grid->addWidget(m_remark, 2, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    // The card reader is not attached: its button stays hidden and does nothing.
    auto* buttons = buttonRow(this, {{"confirmButton", QStringLiteral("确定变更   &Y"), [this] { confirm(); }},
                                     {"returnButton", QStringLiteral("  返回主界面  &C"), [this] { host().close(*this); }}});
    // The row hands back only its layout, so the button is fetched by object name. The name must
    // stay equal to the one given above, or m_confirm is null when showLogic uses it.
    m_confirm = findChild<QPushButton*>(QStringLiteral("confirmButton"));
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The entries come and go with the kind; the lists above keep their place.
    group->setFixedHeight(150);
    return group;
}

std::optional<qint64> PaymentKindChangeWindow::currentStay() const
{
    return m_stays->currentNumber();
}

void PaymentKindChangeWindow::showLogic()
{
    // A failed read is reported and the showing goes on; the row count further down then decides
    // whether confirming is possible.
    if (const QString error = m_stays->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "payment kind stays", error);
    // On the board's current stay, as the list is the board's own.
    const std::optional<qint64> boardStay = m_services.board.currentStay();
    // No current stay on the board, or one that is not in this list, gives -1 and falls back to
    // row 0. A stay found at row 3 gives 3.
    const int row = boardStay ? m_stays->locate(QStringLiteral("业务单编号"), *boardStay) : -1;
    m_stays->setCurrentRow(row >= 0 ? row : 0);
    // The units are filled before kindChosen runs, because that method looks at their count to
    // choose between the first name and the placeholder.
    fillSigningUnits();
    m_kind->setCurrentText(PaymentKind::cash);
    // Called directly because setCurrentText sends no signal when cash is already selected, as it
    // may be on a second showing; the number from last time would then stay in its box.
    kindChosen();
    m_bank->setCurrentIndex(0);
    // A remark left untouched reaches the request as one blank, not as empty text.
    m_remark->setText(QStringLiteral(" "));
    m_confirm->setEnabled(m_stays->rowCount() > 0);
    m_stayTiles->setFocus();
}

void PaymentKindChangeWindow::fillSigningUnits()
{
    // Cleared first, or each showing would add the same names once more.
    m_signingUnit->clear();
    const Result<QStringList> names = readSigningUnitNames(m_services.db.main());
    if (!names.ok())
        reportDatabaseFailure(m_services.messages, "signing units", names.error);
    m_signingUnit->addItems(names.value);
}

void PaymentKindChangeWindow::showStay()
{
    const int row = m_stays->currentRow();
    // Brings the tile along when the row was set from code. After a click the rows are already
    // equal and nothing is set.
    if (row >= 0 && m_stayTiles->currentIndex().row() != row)
        m_stayTiles->setCurrentIndex(m_stays->index(row, 0));
    // Figures as the desk writes them (no trailing zeros), through the view's own display.
    for (const auto& [field, label] : m_figures)
        label->setText(row >= 0 ? m_stays->data(m_stays->index(row, m_stays->fieldIndex(field))).toString() : QString());
    // Runs even without a current row, so the grid is asked again instead of keeping the rooms of
    // the stay before.
    if (const QString error = m_rooms->rereadOn({m_stays->currentValue(QStringLiteral("业务单编号"))}); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "payment kind rooms", error);
}

void PaymentKindChangeWindow::kindChosen()
{
    const PaymentKindBoxes boxes = paymentKindBoxes(m_kind->currentText());
    if (!boxes.known) {
        m_services.messages.info(CheckInFormText::choosePaymentKind);
        // Going back to cash changes the text, and that signal runs this method again for cash.
        // The inner call has set the entries by then, so this one returns without touching them.
        m_kind->setCurrentText(PaymentKind::cash);
        return;
    }
    // An empty prompt means the kind needs no number, so the prompt and its box follow the same
    // test.
    m_numberPrompt->setVisible(!boxes.numberPrompt.isEmpty());
    m_numberPrompt->setText(boxes.numberPrompt);
    m_number->setVisible(!boxes.numberPrompt.isEmpty());
    // Emptied on each choice, because confirm sends the number even when its box is hidden; a card
    // number typed for one kind would otherwise go along with the next.
    m_number->clear();
    m_number->setEnabled(boxes.numberEnabled);
    m_bankPrompt->setVisible(boxes.bankShown);
    m_bank->setVisible(boxes.bankShown);
    m_signingUnitPrompt->setVisible(boxes.signingUnitShown);
    m_signingUnit->setVisible(boxes.signingUnitShown);
    if (boxes.signingUnitShown && m_signingUnit->count() > 0)
        m_signingUnit->setCurrentIndex(0);
    if (m_signingUnit->count() == 0)
        m_signingUnit->setEditText(CheckInText::signingUnitPlaceholder);
}

void PaymentKindChangeWindow::signingUnitTyped(const QString& text)
{
    if (m_replacingCode)
        return;
    // Looked up at each change of the text. When no unit has this code the text stays as typed, so
    // a name can be entered freely.
    const auto unit = signingUnitByCode(m_services.db.main(), text);
    if (!unit.ok()) {
        reportDatabaseFailure(m_services.messages, "signing unit code", unit.error);
        return;
    }
    if (!unit.value)
        return;
    // setEditText sends editTextChanged at once and re-enters this method. The flag makes that
    // inner call return, or the name just written would be looked up as a code.
    m_replacingCode = true;
    m_signingUnit->setEditText(unit.value->name);
    m_replacingCode = false;
}

void PaymentKindChangeWindow::confirm()
{
    // confirm is a public slot and can be called without the button, so the disabled state alone
    // does not cover an empty list.
    if (m_stays->rowCount() == 0)
        return;
    // The present kind comes from the row on screen, so the change is judged against what the
    // operator saw.
    const PaymentKindChangeRequest request{currentStay(),
                                           m_stays->currentValue(QStringLiteral("付款方式")).toString(),
                                           m_kind->currentText(),
                                           m_number->text(),
                                           m_bank->currentText(),
                                           m_signingUnit->currentText(),
                                           m_remark->text()};
    const ChangeResult result = changePaymentKind(
        m_services.db.main(), request,
        {m_services.clock, m_services.session.operatorTag(), m_services.messages});
    if (result.outcome == OperationOutcome::Failed) {
        host().close(*this);
        return;
    }
    // Any outcome other than failed or committed leaves the entries in place for another try.
    if (result.outcome == OperationOutcome::Committed)
        reread();
}

// After the commit the change stands: a failed read is reported as a read, never as the change.
void PaymentKindChangeWindow::reread()
{
    if (const QString error = m_stays->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "payment kind stays", error);
    // The callback may be unset, so it is tested before the call.
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void PaymentKindChangeWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same way out as the return button; other keys keep the base window's
    // handling.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
