/*
 * Lists the stays open to a top-up as tiles and hands the chosen stay, amount and remark to
 * topUpDeposit, which does the checking, the writing and the talking to the operator. One
 * BoardView holds the current row. A tile click moves that row, the row change refills the figures
 * through showStay, and confirm reads the stay number back from it. showLogic resets the entries
 * and picks the starting stay on each showing. A committed top-up closes the window, and
 * closeLogic then refreshes the fee marks and the board behind it.
 */
#include "roomdesk/checkin/deposit_top_up_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "roomdesk/checkin/check_in_slip.h"
#include "roomdesk/checkin/deposit_top_up.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QSize kTileSize(84, 94);

// The figures beside the list: caption and field, in screen order.
const std::pair<const char*, const char*> kFigures[] = {
    {"业务单号：", "业务单编号"}, {"客人姓名：", "客人姓名"}, {"证件类型：", "证件类型"},
    {"证件号码：", "证件号码"},   {"地    址：", "地址"},     {"付款方式：", "付款方式"},
    {"当前预付款：", "预收款"},   {"费用不足：", "费用不足"}, {"当前房费：", "当前房费"},
};

}  // namespace

// The handed stay is kept as a function and called in showLogic, not here, so each showing asks
// for the stay that applies at that moment.
DepositTopUpWindow::DepositTopUpWindow(DeskServices& services, HandedStay handedStay, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_handedStay(std::move(handedStay))
{
    setWindowTitle(TopUpText::windowTitle);

    m_stays = new BoardView(services.db.main(), topUpStaysView(), topUpStayFilter(), this);
    m_stayTiles = tileView(this, "stayTiles", kTileSize);
    m_stayTiles->setItemDelegate(new BoardItemDelegate(
        {kTileSize, boardPicture(BoardPicture::Guest), QStringLiteral("客人姓名"), QStringLiteral("业务单编号"), QString(),
         {QStringLiteral("客人图1"), QStringLiteral("客人图2")}},
        m_stayTiles));
    m_stayTiles->setModel(m_stays);
    // The view's selection and the model's current row are separate, so a tile click has to be
    // passed on. The row test makes this a no-op when showLogic moves the tile to the row that is
    // already current.
    connect(m_stayTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_stays->currentRow())
                    m_stays->setCurrentRow(current.row());
            });
    connect(m_stays, &BoardView::currentRowChanged, this, &DepositTopUpWindow::showStay);

    auto* listPanel = named(new QGroupBox(QStringLiteral(" 在住客人列表    请选择续费客人"), this), "stayPanel");
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->addWidget(m_stayTiles);

    m_confirm = rowButton(this, {"confirmButton", QStringLiteral("   确  定"), [this] { confirm(); }});
    QPushButton* cancel = rowButton(this, {"cancelButton", QStringLiteral("   取  消"), [this] { host().close(*this); }});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);

    auto* upper = new QHBoxLayout;
    upper->addWidget(listPanel, 1);
    upper->addWidget(buildFigures());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);
    layout->addLayout(buttons);
    setFixedSize(760, 440);
}

QWidget* DepositTopUpWindow::buildFigures()
{
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    for (const auto& [caption, field] : kFigures) {
        auto* label = named(new QLabel(panel), QString::fromUtf8(field));
        // Keyed by the database field name, so showStay can fill each label by looking up the same
        // name in the view. A new entry in kFigures therefore needs a field of that name in
        // topUpStaysView.
        m_figures[QString::fromUtf8(field)] = label;
        form->addRow(QString::fromUtf8(caption), label);
    }
    m_amount = moneyBox(panel, "amountBox");
    m_amount->setSingleStep(0.1);
    form->addRow(QStringLiteral("请输入续费金额："), m_amount);
    m_remark = lineEdit(panel, "remarkEdit");
    form->addRow(QStringLiteral(" 备 注："), m_remark);
    panel->setFixedWidth(280);
    return panel;
}

std::optional<qint64> DepositTopUpWindow::currentStay() const
{
    return m_stays->currentNumber();
}

void DepositTopUpWindow::showLogic()
{
    // A failed read is reported but does not stop the showing; the steps below work with whatever
    // rows the view then holds.
    if (const QString error = m_stays->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "top-up stays", error);
    m_remark->setText(QStringLiteral(" "));
    m_amount->setValue(0);
    // keyPressEvent tests this same state, so with an empty list neither the button nor Enter
    // starts a top-up.
    m_confirm->setEnabled(m_stays->rowCount() > 0);
    // The stay the command handed over, not the first of the same guest name.
    const QString handed = m_handedStay ? m_handedStay() : QString();
    // Both an empty hand-over and a stay missing from the list give -1, and the next line then
    // falls back to the first row.
    const int row = handed.isEmpty() ? -1 : m_stays->locate(QStringLiteral("业务单编号"), handed.toLongLong());
    m_stays->setCurrentRow(row >= 0 ? row : 0);
    if (m_stays->currentRow() >= 0)
        m_stayTiles->setCurrentIndex(m_stays->index(m_stays->currentRow(), 0));
    // Called directly so the figures are right even if setting the row raised no change signal,
    // for example when the row stayed the same after a reread.
    showStay();
    m_amount->setFocus();
    m_amount->selectAll();
}

void DepositTopUpWindow::showStay()
{
    // Figures as the desk writes them (no trailing zeros), through the view's own display.
    const int row = m_stays->currentRow();
    // With no current row every label is blanked, so no figures of an earlier stay remain on
    // screen.
    for (const auto& [field, label] : m_figures)
        label->setText(row >= 0 ? m_stays->data(m_stays->index(row, m_stays->fieldIndex(field))).toString() : QString());
}

void DepositTopUpWindow::confirm()
{
    DeskSession& session = m_services.session;
    const CheckInSlipContext slip{session.hotelHeader, session.printCopies, session.deskClock().dateText(),
                                  session.deskClock().timeText()};
    SlipPrintReport& slips = m_services.slipPrinter;
    const TopUpContext context{m_services.clock, session.operatorTag(), m_services.messages, slip,
                               [&slips](const CheckInSlipPrintout& printout) { return printCheckInSlip(slips, printout); }};
    const TopUpResult result =
        topUpDeposit(m_services.db, {currentStay(), m_amount->value(), m_remark->text()}, context);
    if (result.outcome == OperationOutcome::Committed) {
        host().close(*this);
        return;
    }
    // noStay is also the answer when nothing was selected, and rereading is then pointless, so it
    // counts only while a stay is current. showLogic also clears the amount and remark; after
    // other refusals the operator's entries stay for correction.
    if (result.text == TopUpText::stayLeft || (result.text == TopUpText::noStay && currentStay()))
        showLogic();  // the list without the stay that left
    m_amount->setFocus();
}

void DepositTopUpWindow::closeLogic()
{
    // Only a tick: the desk is still disabled here. The pass after the close sees the new deposit.
    if (m_services.feeMonitorPass)
        m_services.feeMonitorPass();
    // Comes after the monitor call, so the board is read last. Both callbacks are optional and are
    // tested before use.
    if (m_services.rereadBoard)
        m_services.rereadBoard();
}

void DepositTopUpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    // The return after confirm matters: a committed top-up has already closed the window, so the
    // key must not be handled further.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_confirm->isEnabled()) {
        confirm();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
