/*
 * Takes a check-out line from the grid with a category, amount and remark, and hands them to
 * addFee. Goods go a longer way: stageGoods collects lines in m_staged under the current stay and
 * room, the amount box shows their total, and confirm sends them along. The entry belongs to the
 * current grid row, so an operator's move resets it through lineChanged, while readLines sets
 * m_rereading to keep its own row changes from doing so. The constructor leaves the grids empty;
 * showLogic fills them at each opening. The outcome of addFee decides whether confirm re-reads,
 * leaves the window standing or closes it.
 */
#include "roomdesk/inhouse/fee_addition_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/keyed_ledger_model.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "platform/text_format.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kFirstStayNumber = 10000;
// The order must match the texts that showStagedLines puts into each row, as both go by position.
const QStringList kStagedColumns{QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("所属部门"),
                                 QStringLiteral("消费价格"), QStringLiteral("消费金额")};

QVariant modelValue(const QSqlQueryModel& model, int row, const char* field)
{
    return gridValue(model, row, QString::fromUtf8(field));
}

}  // namespace

// The three models are made first because the grids are built on them. The select is still empty
// here, so nothing that depends on the columns of the lines can be done yet.
FeeAdditionWindow::FeeAdditionWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(FeeAdditionText::windowTitle);
    // The lines of every stay or of the one found; the select comes with each read.
    m_lines = new KeyedLedgerModel(services.db.main(), {"", std::nullopt, QStringLiteral("rid"), {}}, {}, this);
    connect(m_lines, &KeyedLedgerModel::readFailed, this,
            [this](const QString& error) { reportDatabaseFailure(m_services.messages, "check-out lines", error); });
    m_goods = new QSqlQueryModel(this);
    m_stagedLines = new QStandardItemModel(this);

    m_findNumber = wholeNumberBox(this, "findNumberBox", 0, 999999999);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("业务单编号："), this));
    findRow->addWidget(m_findNumber);
    findRow->addWidget(rowButton(this, {"findButton", QStringLiteral("查  找 &S"), [this] { find(); }}));
    findRow->addStretch();

    m_linesGrid = queryGrid(this, "linesGrid", *m_lines);
    // The figures narrow and the times whole, so that a line fits the window's width.
    m_linesGrid->horizontalHeader()->setDefaultSectionSize(70);
    // The columns exist only once a select has been read, so hiding the key and setting the widths
    // waits for the reset.
    connect(m_lines, &QAbstractItemModel::modelReset, m_linesGrid, [this] {
        hideGridField(*m_linesGrid, QStringLiteral("rid"));
        for (const char* time : {"开房时间", "退房时间"})
            m_linesGrid->setColumnWidth(m_lines->fieldIndex(QString::fromUtf8(time)), 140);
    });
    // The selection model belongs to the model set on the view. Setting another model on the grid
    // later would replace it, and lineChanged would no longer be called.
    connect(m_linesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });

    auto* lower = new QHBoxLayout;
    lower->addWidget(buildGoodsPanel(), 3);
    auto* stagedGroup = new QGroupBox(QStringLiteral("追加客人消费商品列表"), this);
    auto* stagedLayout = new QVBoxLayout(stagedGroup);
    stagedLayout->addWidget(buildStagedGrid());
    lower->addWidget(stagedGroup, 2);

    auto* note = named(new QLabel(FeeAdditionText::note, this), "noteLabel");
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addWidget(m_linesGrid, 1);
    layout->addWidget(buildEntry());
    layout->addLayout(lower);
    layout->addWidget(note);
    setFixedSize(1100, 700);
}

QWidget* FeeAdditionWindow::buildEntry()
{
    auto* group = new QWidget(this);
    m_category = choiceBox(group, "categoryBox", FeeCategory::all);
    m_amount = moneyBox(group, "amountBox");
    m_remark = lineEdit(group, "remarkEdit");
    // The signal activated comes from the operator's choice alone, not from setCurrentText. Code
    // that sets the category itself must therefore call categoryChosen afterwards, and
    // categoryChosen can correct the box without calling itself again.
    connect(m_category, &QComboBox::activated, this, [this] { categoryChosen(); });
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("追加类别："), group));
    row->addWidget(m_category);
    row->addWidget(new QLabel(QStringLiteral("追加金额："), group));
    row->addWidget(m_amount);
    row->addWidget(new QLabel(QStringLiteral("备注："), group));
    row->addWidget(m_remark, 1);
    row->addLayout(buttonRow(this, {{"confirmButton", QStringLiteral("  确定追加    &Y"), [this] { confirm(); }},
                                    {"returnButton", QStringLiteral("取消返回  &C"), [this] { host().close(*this); }}}));
    return group;
}

QWidget* FeeAdditionWindow::buildGoodsPanel()
{
    m_goodsPanel = named(new QGroupBox(QStringLiteral("房间商品列表"), this), "goodsPanel");
    m_goodsGrid = queryGrid(m_goodsPanel, "goodsGrid", *m_goods);
    connect(m_goods, &QAbstractItemModel::modelReset, m_goodsGrid, [this] { hideGridField(*m_goodsGrid, QStringLiteral("ID")); });
    connect(m_goodsGrid, &QTableView::clicked, this, [this] { goodsPicked(); });
    m_unitPrice = moneyBox(m_goodsPanel, "unitPriceBox", 0);
    // The range reaches below 1 so that a wrong quantity can be typed and is then answered by the
    // refusal of StagedGoods::stage, rather than being silently corrected by the box.
    m_quantity = wholeNumberBox(m_goodsPanel, "quantityBox", -9999, 9999);
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("单价："), m_goodsPanel));
    entry->addWidget(m_unitPrice);
    entry->addWidget(new QLabel(QStringLiteral("数量："), m_goodsPanel));
    entry->addWidget(m_quantity);
    entry->addLayout(buttonRow(this, {{"stageButton", QStringLiteral("加入列表"), [this] { stageGoods(); }},
                                      {"closePanelButton", QStringLiteral("关 闭"), [this] { closeGoodsPanel(); }}}));
    auto* layout = new QVBoxLayout(m_goodsPanel);
    layout->addWidget(m_goodsGrid);
    layout->addLayout(entry);
    m_goodsPanel->setFixedHeight(200);
    return m_goodsPanel;
}

QTableView* FeeAdditionWindow::buildStagedGrid()
{
    m_stagedLines->setHorizontalHeaderLabels(kStagedColumns);
    auto* view = named(new QTableView(this), "stagedGrid");
    view->setModel(m_stagedLines);
    view->setItemDelegate(new RowColourDelegate(view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultSectionSize(80);
    view->setFixedHeight(170);
    return view;
}

// The order matters: the staged lines and the stay filter are cleared before readLines, which uses
// both, and the category is applied once lines and goods are loaded, since categoryChosen looks at
// them.
void FeeAdditionWindow::showLogic()
{
    m_staged = StagedGoods();
    m_findNumber->setValue(kFirstStayNumber);
    m_stayFilter.reset();
    readLines(std::nullopt);
    if (const QString error = showGridQuery(*m_goods, readStagingGoods(m_services.db.main())); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "fee addition goods", error);
    m_category->setCurrentText(FeeCategory::roomFee);
    categoryChosen();
    // The remark starts as one space, not as an empty text, and confirm passes it on untrimmed.
    m_remark->setText(QStringLiteral(" "));
    m_quantity->setValue(1);
    m_linesGrid->setFocus();
}

void FeeAdditionWindow::closeLogic()
{
    // Staged goods were never booked: closing forgets them.
    m_staged = StagedGoods();
    m_stagedLines->removeRows(0, m_stagedLines->rowCount());
}

void FeeAdditionWindow::readLines(std::optional<qint64> keep)
{
    // While this is set, lineChanged returns at once. Without it, the row changes caused by the
    // re-read would put the category back to 房费 and the amount to 0. Since lineChanged is muted,
    // the staged lines have to be shown by hand at the end.
    m_rereading = true;
    // The select for one stay has one placeholder, the select for all has none, so the list of
    // values must be filled or empty to match the same filter.
    if (const QString error = m_lines->relist(checkOutLinesSelect(m_stayFilter.has_value()), std::nullopt,
                                              m_stayFilter ? QVariantList{*m_stayFilter} : QVariantList{});
        !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "check-out lines", error);
    if (keep)
        selectLine(*keep);
    else
        selectGridRow(*m_linesGrid, 0);
    m_rereading = false;
    showStagedLines();
}

void FeeAdditionWindow::selectLine(qint64 rid)
{
    const Result<int> row = m_lines->locate(QStringLiteral("rid"), rid);
    if (!row.ok())
        reportDatabaseFailure(m_services.messages, "check-out lines", row.error);
    // A negative row, for a key no longer in the list, falls back to the first row, so that a line
    // is current whenever the list has any.
    selectGridRow(*m_linesGrid, row.value >= 0 ? row.value : 0);
}

// An empty result stands for no current line and travels in that form into the request's lineKey,
// so 0 is never mistaken for a key.
std::optional<qint64> FeeAdditionWindow::currentLineKey() const
{
    const QVariant key = currentLineValue("rid");
    if (!key.isValid())
        return std::nullopt;
    return key.toLongLong();
}

QVariant FeeAdditionWindow::currentLineValue(const char* field) const
{
    return m_lines->value(currentGridRow(*m_linesGrid), QString::fromUtf8(field));
}

// An invalid value converts to 0 here and to an empty text in currentRoom. Callers that must tell
// an empty grid apart check the row count or currentLineKey instead.
qint64 FeeAdditionWindow::currentStayNumber() const
{
    return currentLineValue("业务单编号").toLongLong();
}

QString FeeAdditionWindow::currentRoom() const
{
    return currentLineValue("房间号").toString();
}

// An operator's move to another line starts the entry afresh; a re-read keeps it.
void FeeAdditionWindow::lineChanged()
{
    if (m_rereading)
        return;
    showStagedLines();
    m_category->setCurrentText(FeeCategory::roomFee);
    categoryChosen();
}

// Brings the whole entry into line with the chosen category. The box is first set to what the
// category books as: choosing 服务费 turns it into 房费. 商品费 opens the goods panel when there are goods
// to pick; with an empty goods list it is treated like the other categories.
void FeeAdditionWindow::categoryChosen()
{
    const QString booked = FeeCategory::booked(m_category->currentText());
    if (booked != m_category->currentText())
        m_category->setCurrentText(booked);
    if (booked == FeeCategory::goods && m_goods->rowCount() > 0) {
        // Asked before the panel opens, so that no goods are staged for a document that can take
        // no more. Both early returns leave panel, grid and amount as they were.
        const Result<bool> writtenOff = signedBillWrittenOff(m_services.db.main(), currentStayNumber());
        if (!writtenOff.ok()) {
            reportDatabaseFailure(m_services.messages, "settled document", writtenOff.error);
            return;
        }
        if (writtenOff.value) {
            m_services.messages.info(FeeAdditionText::writtenOffAdjustment);
            return;
        }
        m_goodsPanel->show();
        // stageGoods files each line under the current stay and room, so the operator must not
        // move to another line while staging.
        m_linesGrid->setEnabled(false);
        // For goods the amount is a result, the total of the staged lines, and not an entry.
        m_amount->setReadOnly(true);
        goodsPicked();
        // Lines staged earlier for this stay and room are still held, so reopening the panel
        // resumes with their total rather than 0.
        m_amount->setValue(m_staged.totalOf(currentStayNumber(), currentRoom()));
        return;
    }
    // This branch undoes what the goods branch set. It also clears the amount on each choice: 50
    // typed under 房费 becomes 0 when 赔偿费 is chosen, so the category has to be chosen before the
    // amount is typed.
    m_goodsPanel->hide();
    m_linesGrid->setEnabled(true);
    m_amount->setReadOnly(false);
    m_amount->setValue(0);
}

// Copies the list price into the box as a proposal. stageGoods takes the price from the box, so a
// price changed there is the one that is staged.
void FeeAdditionWindow::goodsPicked()
{
    const int row = currentGridRow(*m_goodsGrid);
    m_unitPrice->setValue(modelValue(*m_goods, row >= 0 ? row : 0, "价格").toDouble());
}

void FeeAdditionWindow::stageGoods()
{
    if (m_lines->rowCount() == 0)
        return;
    // With no current row the first one counts, the same rule as in goodsPicked, so that name and
    // proposed price come from the same row.
    const int goodsRow = std::max(currentGridRow(*m_goodsGrid), 0);
    const StagedGoodsLine line{currentStayNumber(),
                               currentRoom(),
                               modelValue(*m_goods, goodsRow, "商品名称").toString(),
                               modelValue(*m_goods, goodsRow, "所属部门").toString(),
                               m_unitPrice->value(),
                               m_quantity->value()};
    // A refused line is not staged, so the amount and the staged grid stay valid without an
    // update.
    if (const QString refusal = m_staged.stage(line); !refusal.isEmpty()) {
        m_services.messages.info(refusal);
        return;
    }
    m_amount->setValue(m_staged.totalOf(line.stayNumber, line.room));
    showStagedLines();
}

// Hides the panel but keeps the staged lines, the category and the amount, so the goods can still
// be confirmed afterwards. The amount stays read-only until another category is chosen.
void FeeAdditionWindow::closeGoodsPanel()
{
    m_unitPrice->setValue(0);
    m_linesGrid->setEnabled(true);
    m_goodsPanel->hide();
}

// Rebuilds the grid from m_staged, limited to the current stay and room. Lines staged for other
// rooms are kept but not shown. The model takes ownership of the appended items.
void FeeAdditionWindow::showStagedLines()
{
    m_stagedLines->removeRows(0, m_stagedLines->rowCount());
    for (const StagedGoodsLine& line : m_staged.linesOf(currentStayNumber(), currentRoom())) {
        QList<QStandardItem*> row;
        for (const QString& text : {line.goodsName, QString::number(line.quantity), line.store,
                                    numberText(line.price), numberText(line.amount())})
            row << new QStandardItem(text);
        m_stagedLines->appendRow(row);
    }
}

// Looks before it filters: a number without check-out lines, or a failed query, leaves the present
// list and filter alone. Once set, the filter also holds for the re-read after an addition and is
// lifted when showLogic runs again.
void FeeAdditionWindow::find()
{
    const qint64 number = m_findNumber->value();
    const Result<bool> found = hasCheckOutLines(m_services.db.main(), number);
    if (!found.ok()) {
        reportDatabaseFailure(m_services.messages, "find check-out lines", found.error);
        return;
    }
    if (!found.value) {
        m_services.messages.info(FeeAdditionText::stayNotFound);
        return;
    }
    m_stayFilter = number;
    readLines(std::nullopt);
}

void FeeAdditionWindow::confirm()
{
    if (m_lines->rowCount() == 0)
        return;
    // Key, stay and room are taken before addFee because the later steps need them to mean the
    // line that was charged, whatever the grid shows by then.
    const std::optional<qint64> key = currentLineKey();
    const qint64 stay = currentStayNumber();
    const QString room = currentRoom();
    const FeeAdditionRequest request{key, m_category->currentText(), m_amount->value(), m_remark->text(),
                                     m_staged.linesOf(stay, room)};
    const ChangeResult result = addFee(m_services.db.main(), request,
                                       {m_services.clock, m_services.session.operatorTag(), m_services.messages});
    // Outcomes are told apart by their text here, so a changed wording in addFee must come from
    // the same constant. The written-off refusal is the one result that leaves the goods panel as
    // it is.
    if (result.text != FeeAdditionText::writtenOffAddition)
        closeGoodsPanel();
    if (result.text == FeeAdditionText::negativeAmount)
        m_amount->setValue(0);
    if (result.outcome == OperationOutcome::Failed) {
        host().close(*this);
        return;
    }
    // After a refusal or a declined question the staged lines and the remark remain, so the
    // operator can correct the entry and confirm again.
    if (result.outcome != OperationOutcome::Committed)
        return;
    // The booked lines are dropped before the re-read, which redraws the staged grid. If they
    // stayed, the next confirmation of goods for this room would send them again.
    if (FeeCategory::booked(request.category) == FeeCategory::goods) {
        m_staged.dropLinesOf(stay, room);
        m_amount->setValue(0);
    }
    readLines(key);
}

// Escape goes through the host, the same way as the return button, and is not passed on to the
// base class.
void FeeAdditionWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
