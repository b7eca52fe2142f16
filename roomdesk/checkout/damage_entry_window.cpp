/*
 * Shows one room's pending damage lines beside the price list and passes the entry fields to
 * addDamage and deleteDamage. The opener must set the context before the window is shown, because
 * showLogic reads the room from it. The grids are never edited in place: after a change the lines
 * are queried again, and reloadLines refreshes grid and total together. rereadLines wraps it to
 * keep the cursor on the same line, for the buttons, the title sort and the fee monitor alike. On
 * close the total text goes to the opener's callback.
 */
#include "roomdesk/checkout/damage_entry_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/query_grid.h"
#include "roomdesk/checkout/damage_entry.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/core/own_lines_rule.h"
#include "roomdesk/core/pending_totals.h"
#include "roomdesk/core/voucher.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const SortChoice kTableOrder{QStringLiteral("rid"), true};
// Whole yuan either way: a negative amount reaches the rule that names it.
constexpr int kAmountLimit = 9999999;

}  // namespace

DamageEntryWindow::DamageEntryWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services), m_kindSort(kTableOrder), m_lineSort(kTableOrder)
{
    setWindowTitle(QStringLiteral("房间设施损坏赔偿登记查看"));
    buildLayout();
    // The monitor is optional; without one the lines refresh only through the window's own
    // actions.
    if (services.feeMonitor)
        connect(services.feeMonitor, &FeeMonitor::passFinished, this, [this] {
            // A hidden window skips the pass, since showLogic reads the lines afresh at the next
            // opening.
            if (isVisible())
                rereadLines();
        });
}

void DamageEntryWindow::buildLayout()
{
    m_kinds = new QSqlQueryModel(this);
    m_kindGrid = queryGrid(this, "kindGrid", *m_kinds);
    m_amount = wholeNumberBox(this, "amountBox", -kAmountLimit, kAmountLimit);
    // Below 1 is let through to the rule that names it; 1 at first and never reset.
    m_quantity = wholeNumberBox(this, "quantityBox", -9999, 9999);
    m_quantity->setValue(1);
    m_voucher = lineEdit(this, "voucherEdit");
    // A tenth character is cut off as it is typed or pasted.
    m_voucher->setMaxLength(VoucherNumber::length);
    m_voucher->setToolTip(DamageText::voucherHint);
    m_lines = new QSqlQueryModel(this);
    m_lineGrid = queryGrid(this, "lineGrid", *m_lines);
    m_total = named(new QLabel(QStringLiteral("0"), this), "totalLabel");
    m_roomLabel = named(new QLabel(this), "roomLabel");

    // Sorting is done by the query, so a title click stores the choice and runs the statement
    // again.
    installTitleClickSort(*m_kindGrid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_kindSort = choice;
        reloadKinds();
    });
    // The re-read that keeps the cursor is used here, so a new order does not change which line
    // the delete button will take.
    installTitleClickSort(*m_lineGrid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
        m_lineSort = choice;
        rereadLines();
    });

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("赔偿金额："), this), 0, 0);
    entry->addWidget(m_amount, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("数  量："), this), 1, 0);
    entry->addWidget(m_quantity, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("单据编号：    "), this), 2, 0);
    entry->addWidget(m_voucher, 2, 1);
    QHBoxLayout* buttons =
        buttonRow(this,
                  {{"addButton", QStringLiteral("加入损坏赔偿列表"), [this] { addLine(); }},
                   {"deleteButton", QStringLiteral("   删  除"), [this] { deleteSelectedLine(); }},
                   {"returnButton", QStringLiteral("   返    回"), [this] { close(); }}},
                  RowPlacement::Fill);
    auto* left = new QVBoxLayout;
    left->addLayout(entry);
    left->addStretch(1);
    left->addLayout(buttons);

    auto* top = new QHBoxLayout;
    top->addWidget(m_kindGrid, 3);
    top->addLayout(left, 2);

    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("房间号：         "), this));
    footer->addWidget(m_roomLabel);
    footer->addStretch(1);
    footer->addWidget(new QLabel(QStringLiteral("该房间设施损坏赔偿总计:"), this));
    footer->addWidget(m_total);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_lineGrid, 1);
    layout->addLayout(footer);
    setFixedSize(880, 560);

    // Only a click copies the reference amount. A cursor set by code, as reloadKinds does after a
    // sort, leaves an amount the operator has typed alone.
    connect(m_kindGrid, &QTableView::clicked, this, &DamageEntryWindow::kindClicked);
}

// Runs at each opening and puts back what the last room left behind: sort orders, amount, voucher
// and room label. The price list is loaded before its first row is selected and its amount taken.
void DamageEntryWindow::showLogic()
{
    m_kindSort = kTableOrder;
    m_lineSort = kTableOrder;
    reloadKinds();
    selectGridRow(*m_kindGrid, 0);
    // Rounded as on a click, so a first row at 80.5 starts the field at 80. An empty price list
    // gives 0.
    m_amount->setValue(m_kinds->rowCount() > 0
                           ? int(wholeDamageAmount(gridValue(*m_kinds, 0, QStringLiteral("参考赔偿金额")).toDouble()))
                           : 0);
    m_voucher->clear();
    m_roomLabel->setText(m_context.room);
    reloadLines();
    m_kindGrid->setFocus();
}

// The callback is taken out of the context before it is called, so a further close hands nothing
// back until an opener sets a new context.
void DamageEntryWindow::closeLogic()
{
    // Handed back once, to the opener that handed the room over.
    if (auto receive = std::exchange(m_context.receiveTotal, {}))
        receive(roomTotalText());
}

// This is the label's text as last loaded; no query runs here.
QString DamageEntryWindow::roomTotalText() const
{
    return m_total->text();
}

// Escape is consumed by closing the window; other keys go on to the base class.
void DamageEntryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}

// The current rid is read before the query replaces the rows and looked up again afterwards,
// because a new order moves it: the row at position 0 may come back at position 4.
void DamageEntryWindow::reloadKinds()
{
    const QVariant current = gridValue(*m_kinds, currentGridRow(*m_kindGrid), QStringLiteral("rid"));
    if (const QString error = showGridQuery(*m_kinds, damageKindList(m_services.db.main(), m_kindSort));
        !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "damage price list", error);
    hideGridField(*m_kindGrid, QStringLiteral("rid"));
    // At the first load there is no current row to restore, and showLogic selects the first one
    // itself.
    if (current.isValid())
        selectGridRow(*m_kindGrid, gridRowWith(*m_kinds, QStringLiteral("rid"), current));
}

// Does not keep the cursor, so callers that refresh a list already on screen go through
// rereadLines.
void DamageEntryWindow::reloadLines()
{
    const QSqlDatabase main = m_services.db.main();
    if (const QString error = showGridQuery(*m_lines, damageLineList(main, m_context.room, m_lineSort));
        !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "damage lines", error);
    hideGridField(*m_lineGrid, QStringLiteral("rid"));
    // Columns count from 0 with the hidden rid included, so 2 is the damage description.
    m_lineGrid->resizeColumnToContents(2);
    // The total comes from its own query over the room's pending lines and is not added up from
    // the grid rows.
    const Result<PendingTotals> totals = pendingTotalsOfRoom(main, m_context.room);
    if (!totals.ok())
        reportDatabaseFailure(m_services.messages, "damage total", totals.error);
    m_total->setText(pendingTotalText(totals.value.damages));
}

// The line is found again by rid and not by position, since an add, a delete or another desk can
// shift the rows.
void DamageEntryWindow::rereadLines()
{
    const QVariant current = gridValue(*m_lines, currentGridRow(*m_lineGrid), QStringLiteral("rid"));
    reloadLines();
    if (current.isValid())
        selectGridRow(*m_lineGrid, gridRowWith(*m_lines, QStringLiteral("rid"), current));
}

void DamageEntryWindow::kindClicked(const QModelIndex& index)
{
    const QVariant amount = gridValue(*m_kinds, index.row(), QStringLiteral("参考赔偿金额"));
    if (amount.isValid())
        m_amount->setValue(int(wholeDamageAmount(amount.toDouble())));
}

// No value means an empty price list, which addDamage answers with a silent refusal.
std::optional<qint64> DamageEntryWindow::currentKind() const
{
    if (m_kinds->rowCount() == 0)
        return std::nullopt;
    // The cursor rests on the first row until another is chosen.
    const int row = currentGridRow(*m_kindGrid);
    return gridValue(*m_kinds, row >= 0 ? row : 0, QStringLiteral("rid")).toLongLong();
}

// With lines present but no cursor the first line is meant, and the delete question names its room
// and damage before anything is removed. No value leads to the nothing-to-delete text.
std::optional<qint64> DamageEntryWindow::currentLine() const
{
    if (m_lines->rowCount() == 0)
        return std::nullopt;
    const int row = currentGridRow(*m_lineGrid);
    return gridValue(*m_lines, row >= 0 ? row : 0, QStringLiteral("rid")).toLongLong();
}

// The fields are read at the moment of the click and passed on unchecked; the limits and their
// texts belong to addDamage.
void DamageEntryWindow::addLine()
{
    const DamageRequest request{currentKind(), m_amount->value(), m_quantity->value(), m_voucher->text()};
    const DamageResult result =
        addDamage(m_services.db.main(), m_context, request,
                  {m_services.clock, m_services.session.operatorTag(), m_services.messages});
    // Focus follows the emptied field so that another number can be typed at once. Amount and
    // quantity stay as entered.
    if (result.clearVoucher) {
        m_voucher->clear();
        m_voucher->setFocus();
    }
    // The total is recomputed after every add, a refused one too.
    rereadLines();
}

void DamageEntryWindow::deleteSelectedLine()
{
    const DamageDeleteRequest request{currentLine(), m_services.session.userName(), m_services.session.operatorTag()};
    const DamageResult result = deleteDamage(m_services.db.main(), request, m_services.messages);
    // A declined or failed delete leaves the list as it is. linesChanged covers the refusal in
    // which the line was already gone.
    if (result.outcome == OperationOutcome::Committed || result.linesChanged)
        rereadLines();
}
