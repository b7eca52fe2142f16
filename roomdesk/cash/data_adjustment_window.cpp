/*
 * Runs the window that corrects settled business on four tabs: fees and goods, write-off
 * reversals, desk cash and stay times. The constructor builds the pages, showLogic loads them at
 * each opening, and the buttons pass the inputs to functions that do the writing. One model of
 * settled rooms feeds grids on two tabs. Picks and searches reach it through setCurrentRoom, and
 * roomChanged then fills the old fees, the goods and the time pickers. While goods are staged,
 * changing the room and sorting are refused, so the lines stay with their room.
 */
#include "roomdesk/cash/data_adjustment_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/keyed_ledger_model.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/text_format.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("营业性数据调整");
const QString kNote = QStringLiteral(
    "注： 数据因此功能发生变动后，请手动执行审核功能。审核变动相关的日期，以保证营业统计的准确。          ");

// Sets the order of the three columns on the reversal page. The texts and names in reversalPage,
// the entries of m_kinds and kindIndex all follow it, so a change has to be made in each of them.
constexpr std::array<WriteOffKind, 3> kKinds{WriteOffKind::Signed, WriteOffKind::BadDebt, WriteOffKind::OnAccount};

// The inverse of kKinds: BadDebt gives 1 and kKinds[1] is BadDebt. Whatever is neither Signed nor
// BadDebt lands on 2.
int kindIndex(WriteOffKind kind)
{
    return kind == WriteOffKind::Signed ? 0 : kind == WriteOffKind::BadDebt ? 1 : 2;
}

// Keeps the row key out of sight. It is called again after each sort, relist and reread of the
// documents, since a model reset can bring hidden columns back.
QString hiddenKey(QTableView& grid)
{
    hideGridField(grid, QStringLiteral("rid"));
    return QString();
}

}  // namespace

DataAdjustmentWindow::DataAdjustmentWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(kCaption);
    m_tabs = named(new QTabWidget(this), QStringLiteral("pages"));
    // The fee page has to be built before the time page, because it creates the m_rooms model that
    // both show.
    m_tabs->addTab(feePage(), QStringLiteral(" 已结算房间费用调整 "));
    m_tabs->addTab(reversalPage(), QStringLiteral(" 已核销签单、挂账、呆账 变更 "));
    m_tabs->addTab(cashPage(), QStringLiteral(" 前台现金调整 "));
    m_tabs->addTab(timePage(), QStringLiteral(" 入住时间、退房时间调整 "));
    // After both grids over the settled rooms exist: a header resets its hidden columns on the
    // model's reset, so the columns are hidden only after every header has had its turn.
    connect(m_rooms, &QAbstractItemModel::modelReset, this, &DataAdjustmentWindow::hideRoomFields);

    auto* note = named(new QLabel(kNote, this), QStringLiteral("noteLabel"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(rowButton(this, {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    // Only set up here: showLogic starts it and closeLogic stops it, so the cash is read twice a
    // second only while the window is open.
    m_cashTimer = new QTimer(this);
    m_cashTimer->setInterval(500);
    connect(m_cashTimer, &QTimer::timeout, this, &DataAdjustmentWindow::showCash);
    resize(1200, 700);
}

// Creates the settled rooms model and the page's grid over it, then the three fee boxes and the
// goods row. The grid reports picks to roomPicked, and the model's own row change drives
// roomChanged, so what is displayed follows the model and not the click.
QWidget* DataAdjustmentWindow::feePage()
{
    auto* page = new QWidget(this);
    m_rooms = new KeyedLedgerModel(m_services.db.main(), settledRoomsView(), {}, this);
    connect(m_rooms, &KeyedLedgerModel::readFailed, this,
            [this](const QString& error) { reportDatabaseFailure(m_services.messages, "settled rooms", error); });
    m_roomGrid = queryGrid(page, "roomGrid", *m_rooms);
    installTitleClickSort(*m_roomGrid, m_services.session.sortAscending,
                          [this](int, const SortChoice& choice) { sortRooms(choice); });
    connect(m_roomGrid, &QTableView::clicked, this, [this](const QModelIndex& index) { roomPicked(index.row()); });
    connect(m_roomGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) { roomPicked(index.row()); });
    // The one place where a new current room takes effect, whichever grid, search or reread caused
    // it.
    connect(m_rooms, &KeyedLedgerModel::currentRowChanged, this, &DataAdjustmentWindow::roomChanged);

    m_roomNumber = wholeNumberBox(page, "roomNumberBox", 0, 2147483647);
    auto* find = new QGroupBox(QStringLiteral("查找定位"), page);
    auto* findLayout = new QHBoxLayout(find);
    findLayout->addWidget(new QLabel(QStringLiteral("请输入业务单号："), find));
    findLayout->addWidget(m_roomNumber);
    findLayout->addWidget(rowButton(this, {"locateRoomButton", QStringLiteral("    查  询   "), [this] { locateRoom(); }}));
    m_feeRemark = lineEdit(page, "feeRemarkEdit");
    auto* remark = new QHBoxLayout;
    remark->addWidget(find);
    remark->addWidget(new QLabel(QStringLiteral("调整备注："), page));
    remark->addWidget(m_feeRemark, 1);

    // One fee box: its title, the caption of the old fee, the prefix of its object names and the
    // fee it adjusts. The prefix roomFee, for example, gives roomFeeOldEdit, roomFeeAmountBox and
    // roomFeeButton.
    struct Group {
        const char* title;
        const char* old;
        const char* name;
        FeeKind kind;
    };
    // The position in this array is also the index into m_oldFees and m_feeAmounts. The columns in
    // roomChanged and the mapping in adjustFee use the same order: room, phone, damage.
    const std::array<Group, 3> groups{Group{"房费调整", "原房费：", "roomFee", FeeKind::RoomFee},
                                      Group{"电话费调整", "原电话费：", "phone", FeeKind::Phone},
                                      Group{"赔偿费调整", "原赔偿费：", "damage", FeeKind::Damage}};
    auto* boxes = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        const Group& g = groups[i];
        auto* box = new QGroupBox(QString::fromUtf8(g.title), page);
        auto* grid = new QGridLayout(box);
        m_oldFees[i] = lineEdit(box, QStringLiteral("%1OldEdit").arg(QLatin1String(g.name)));
        m_oldFees[i]->setReadOnly(true);
        m_feeAmounts[i] = moneyBox(box, QStringLiteral("%1AmountBox").arg(QLatin1String(g.name)));
        m_feeAmounts[i]->setSingleStep(1);
        grid->addWidget(new QLabel(QString::fromUtf8(g.old), box), 0, 0);
        grid->addWidget(m_oldFees[i], 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("调整："), box), 1, 0);
        grid->addWidget(m_feeAmounts[i], 1, 1);
        // Copied so that the click handler can hold it by value; g refers to an array that is gone
        // once this method returns.
        const FeeKind kind = g.kind;
        auto* button = new QPushButton(QStringLiteral("    调    整   "), box);
        button->setObjectName(QStringLiteral("%1Button").arg(QLatin1String(g.name)));
        connect(button, &QPushButton::clicked, this, [this, kind] { adjustFee(kind); });
        grid->addWidget(button, 2, 1);
        boxes->addWidget(box);
    }
    auto* goods = new QHBoxLayout;
    // The widths are shared 3 to 2 while the goods panel is open; a hidden widget takes no space
    // in the layout, so otherwise the group fills the row.
    goods->addWidget(goodsGroup(page), 3);
    goods->addWidget(goodsPanel(), 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_roomGrid, 1);
    layout->addLayout(remark);
    layout->addLayout(boxes);
    layout->addLayout(goods, 1);
    return page;
}

// Builds the list of settled documents, unfiltered at first, and one column of controls per
// write-off kind. Choosing a radio filters the list and enables that kind's group; the group's
// buttons then find a document in the list and reverse its write-off.
QWidget* DataAdjustmentWindow::reversalPage()
{
    auto* page = new QWidget(this);
    m_documents = new KeyedLedgerModel(m_services.db.main(), settledDocumentsView(std::nullopt),
                                       settledDocumentsFilter(std::nullopt), this);
    connect(m_documents, &KeyedLedgerModel::readFailed, this,
            [this](const QString& error) { reportDatabaseFailure(m_services.messages, "settled documents", error); });
    m_documentGrid = queryGrid(page, "documentGrid", *m_documents);
    installTitleClickSort(*m_documentGrid, m_services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_documents->sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_services.messages, "settled documents sort", error);
        hiddenKey(*m_documentGrid);
    });
    connect(m_documentGrid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { m_documents->setCurrentRow(index.row()); });
    connect(m_documents, &KeyedLedgerModel::currentRowChanged, this,
            [this](int row) { selectGridRow(*m_documentGrid, row); });
    m_changeRemark = lineEdit(page, "changeRemarkEdit");
    auto* remark = new QHBoxLayout;
    remark->addWidget(new QLabel(QStringLiteral("变更备注："), page));
    remark->addWidget(m_changeRemark, 1);

    // These three arrays run parallel to kKinds, index by index.
    const std::array<const char*, 3> radios{"显示所有已核销签单记录    ", "显示所有已核销呆账记录    ",
                                            "显示所有已核销挂账记录    "};
    const std::array<const char*, 3> titles{"已核销签单变更", "已核销呆账变更", "已核销挂账变更"};
    const std::array<const char*, 3> names{"signed", "badDebt", "onAccount"};
    auto* kinds = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        const WriteOffKind kind = kKinds[i];
        const QString name = QLatin1String(names[i]);
        KindControls& k = m_kinds[i];
        auto* column = new QVBoxLayout;
        k.radio = named(new QRadioButton(QString::fromUtf8(radios[i]), page), name + QStringLiteral("Radio"));
        // Uses clicked and not toggled, since toggled would also fire for the radio that loses its
        // mark and relist the documents for the wrong kind.
        connect(k.radio, &QRadioButton::clicked, this, [this, kind] { chooseKind(kind); });
        k.group = named(new QGroupBox(QString::fromUtf8(titles[i]), page), name + QStringLiteral("Group"));
        // Stays disabled until chooseKind enables it, so a kind can be reversed only after its
        // list has been asked for.
        k.group->setEnabled(false);
        k.number = wholeNumberBox(k.group, name + QStringLiteral("NumberBox"), 0, 2147483647);
        k.cash = checkBox(k.group, name + QStringLiteral("CashBox"), QStringLiteral("变更时同步调整总台现金    "));
        auto* grid = new QGridLayout(k.group);
        grid->addWidget(new QLabel(QStringLiteral("按业务单编号:"), k.group), 0, 0);
        grid->addWidget(k.number, 0, 1);
        auto* locate = new QPushButton(QStringLiteral(" 定 位 "), k.group);
        locate->setObjectName(name + QStringLiteral("LocateButton"));
        connect(locate, &QPushButton::clicked, this, [this, kind] { locateDocument(kind); });
        grid->addWidget(locate, 0, 2);
        auto* change = new QPushButton(QStringLiteral("  变    更 "), k.group);
        change->setObjectName(name + QStringLiteral("ReverseButton"));
        connect(change, &QPushButton::clicked, this, [this, kind] { reverse(kind); });
        grid->addWidget(change, 1, 2);
        grid->addWidget(k.cash, 1, 0, 1, 2);
        column->addWidget(k.radio);
        column->addWidget(k.group);
        kinds->addLayout(column);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_documentGrid, 1);
    layout->addLayout(remark);
    layout->addLayout(kinds);
    return page;
}

// Builds the cash page. Its figure is filled in by showCash, both from the timer and right after
// an adjustment.
QWidget* DataAdjustmentWindow::cashPage()
{
    auto* page = new QWidget(this);
    m_cash = named(new QLabel(page), QStringLiteral("cashLabel"));
    m_cashAmount = moneyBox(page, "cashAmountBox");
    m_cashAmount->setSingleStep(1);
    m_cashRemark = lineEdit(page, "cashRemarkEdit");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("当前前台现金为："), page), 0, 0);
    grid->addWidget(m_cash, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), page), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("将前台现金量调整："), page), 1, 0);
    grid->addWidget(m_cashAmount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), page), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("变更备注："), page), 2, 0);
    grid->addWidget(m_cashRemark, 2, 1, 1, 2);
    grid->addWidget(rowButton(this, {"cashAdjustButton", QStringLiteral("  调   整   "), [this] { adjustCash(); }}), 3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(
        QStringLiteral("对于系统初始运营时前台的已有现金、或现金因其他不可知原因长短时可用此功能进行现金调平。          "),
        page));
    layout->addWidget(new QLabel(QStringLiteral("注：此处前台现金调整是为维护系统正确动作而设置，若一般情况下因操作失误而"
                                                "引起的现金不符请查证相应错误后用其他数据调整功能修改。          "),
                                 page));
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

// Made afresh for each action, so the operator tag is the one of that moment. It refers to the
// clock and the message service without owning them and must not outlive the services.
AdjustmentContext DataAdjustmentWindow::context()
{
    return {m_services.session.operatorTag(), m_services.clock, m_services.messages};
}

// Puts the window into its starting state at each opening: lists reread, first rows current,
// inputs reset. The widgets are kept between openings, so anything not reset here would show what
// was left from the last time.
void DataAdjustmentWindow::showLogic()
{
    // Comes before the reread and the move to the first room, because setCurrentRoom refuses to
    // move while goods are staged.
    m_goods = GoodsLineStaging();
    m_goodsPanel->hide();
    // An invalid key differs from that of any room, so roomChanged loads the stored times even if
    // the same room was current at the last opening.
    m_timesKey = QVariant();
    rereadRooms();
    // If the reread already left row 0 current, this takes the loadRoom path and still loads the
    // goods and times. An empty list gives -1.
    setCurrentRoom(m_rooms->rowCount() > 0 ? 0 : -1);
    if (const QString error = m_inHouse->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "rooms in house", error);
    m_inHouse->setCurrentRow(m_inHouse->rowCount() > 0 ? 0 : -1);
    // Needed besides setCurrentRow, whose signal only moves the highlight; with nobody in house it
    // sets the pickers to the present time.
    loadInHouseRoom();
    rereadDocuments();
    for (QDoubleSpinBox* box : m_feeAmounts)
        box->setValue(0);
    m_cashAmount->setValue(0);
    m_roomNumber->setValue(10000);
    m_settledNumber->setValue(10000);
    m_inHouseNumber->setValue(10000);
    for (QLineEdit* edit : {m_feeRemark, m_changeRemark, m_cashRemark, m_timeRemark})
        edit->clear();
    // The radios go unchecked without filtering anew: the list and the enabled group stay.
    for (KindControls& k : m_kinds) {
        k.number->setValue(10000);
        k.cash->setChecked(true);
        const QSignalBlocker block(k.radio);
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the moment and restored afterwards.
        k.radio->setAutoExclusive(false);
        k.radio->setChecked(false);
        k.radio->setAutoExclusive(true);
    }
    // Shows the figure at once; the timer's first tick comes only half a second later.
    showCash();
    m_cashTimer->start();
}

// Stops the cash readings, runs the close hook if one is set and drops the staging. showLogic
// builds everything up again at the next opening.
void DataAdjustmentWindow::closeLogic()
{
    m_cashTimer->stop();
    if (m_closeHook)
        m_closeHook();
    // Staged goods were never written: closing forgets them.
    m_goods = GoodsLineStaging();
    m_goodsPanel->hide();
}

// The gate for changes of the settled room made by picks, searches and the opening. The current
// row is loaded again, another row is refused while goods are staged, and otherwise the model
// moves and roomChanged does the rest.
void DataAdjustmentWindow::setCurrentRoom(int row)
{
    // Tested before the staged goods, so picking their own room again is not refused.
    if (row == m_rooms->currentRow()) {
        loadRoom();
        return;
    }
    if (m_goods.hasStaged()) {
        m_services.messages.info(GoodsLineText::roomSwitch);
        // Puts the highlight back in both grids. With goods staged on row 2 and row 5 clicked, the
        // model never left row 2 and the grids return to it.
        selectRoomRows(m_rooms->currentRow());
        return;
    }
    m_rooms->setCurrentRow(row);
}

// Highlights the row in both grids over the settled rooms. Each selection makes its grid report a
// row change, and m_selecting tells roomPicked to ignore those, so that they are not taken for
// picks by the user.
void DataAdjustmentWindow::selectRoomRows(int row)
{
    const QScopedValueRollback<bool> selecting(m_selecting, true);
    selectGridRow(*m_roomGrid, row);
    selectGridRow(*m_settledGrid, row);
}

// Receives the clicks and row changes of both settled room grids. A negative row, as when a grid
// loses its current cell, is no pick.
void DataAdjustmentWindow::roomPicked(int row)
{
    if (m_selecting || row < 0)
        return;
    if (!m_goods.hasStaged()) {
        setCurrentRoom(row);
        return;
    }
    // The refusal waits until the grid has done with its press or key: a box opened inside a
    // mouse press leaves the press half handled, and the grid would highlight the refused row.
    // A press and its click make one refusal.
    if (m_pickPending)
        return;
    m_pickPending = true;
    // Runs once control is back in the event loop and is dropped if the window is destroyed first.
    // setCurrentRoom then checks the staging anew, as it may have changed meanwhile.
    QTimer::singleShot(0, this, [this, row] {
        // Cleared before the call, which may open a message box, so that a later pick is not
        // swallowed as part of this one.
        m_pickPending = false;
        setCurrentRoom(row);
    });
}

// Brings the display in line with the model's current row, for a new room as well as after a
// reread. Row -1 means no room and empties the fee boxes.
void DataAdjustmentWindow::roomChanged(int row)
{
    selectRoomRows(row);
    const std::array<const char*, 3> columns{"房费", "电话费", "房间设施损坏赔偿"};
    for (int i = 0; i < 3; ++i)
        m_oldFees[i]->setText(row < 0 ? QString() : m_rooms->value(row, QString::fromUtf8(columns[i])).toString());
    m_goodsOld->setText(row < 0 ? QString() : m_rooms->value(row, QStringLiteral("房间消费商品价")).toString());
    // A re-read keeps what was loaded for the same room: staged goods, the pickers as changed.
    const QVariant key = m_rooms->currentKey();
    const std::optional<qint64> line = key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt;
    // Staged goods survive only for their own line: with goods staged on key 7, a reread that
    // comes back with 7 leaves them, while another key, or none, loads that room's goods in their
    // place.
    if (!m_goods.hasStaged() || m_goods.lineKey() != line) {
        if (const QString error = m_goods.load(m_services.db.main(), line); !error.isEmpty())
            reportDatabaseFailure(m_services.messages, "settled room goods", error);
        showGoods();
    }
    // With the same key the pickers are left alone, so a time changed but not yet committed
    // outlasts a reread.
    if (key != m_timesKey)
        loadSettledTimes();
}

// The same room picked again: its goods total and its times as stored (staged goods stay).
void DataAdjustmentWindow::loadRoom()
{
    if (!m_goods.hasStaged()) {
        if (const QString error = m_goods.load(m_services.db.main(), m_goods.lineKey()); !error.isEmpty())
            reportDatabaseFailure(m_services.messages, "settled room goods", error);
        showGoods();
    }
    // No key is compared here, unlike in roomChanged: picking the room again gives up changed
    // pickers in favour of the stored times.
    loadSettledTimes();
}

// Refused while goods are staged, with the same text as a change of room. Both settled room grids
// end here, since they share one order.
void DataAdjustmentWindow::sortRooms(const SortChoice& choice)
{
    if (m_goods.hasStaged()) {
        m_services.messages.info(GoodsLineText::roomSwitch);
        return;
    }
    if (const QString error = m_rooms->sortBy(choice); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "settled rooms sort", error);
}

// Used at the opening and after commits. The grids and fee boxes are not touched here; they follow
// through the model's signals.
void DataAdjustmentWindow::rereadRooms()
{
    if (const QString error = m_rooms->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "settled rooms", error);
}

void DataAdjustmentWindow::rereadDocuments()
{
    if (const QString error = m_documents->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "settled documents", error);
    hiddenKey(*m_documentGrid);
}

void DataAdjustmentWindow::locateRoom()
{
    findSettledRoom(m_roomNumber->value(), AdjustmentText::roomNotFound);
}

// The search behind both settled room pages. A failed lookup and a missing number are kept apart:
// the first is reported as a database failure, the second, a negative row, shows the caller's
// text. Neither moves the current room.
void DataAdjustmentWindow::findSettledRoom(int number, const QString& notFound)
{
    const Result<int> row = m_rooms->locate(QStringLiteral("业务单编号"), number);
    if (!row.ok()) {
        reportDatabaseFailure(m_services.messages, "settled room lookup", row.error);
        return;
    }
    if (row.value < 0) {
        m_services.messages.info(notFound);
        return;
    }
    setCurrentRoom(row.value);
}

// Passes the amount of the chosen fee box for the current room to FeeAdjustment. A failure closes
// the window, a commit rereads the rooms so the old fees show the new values, and a refusal leaves
// all as it was.
void DataAdjustmentWindow::adjustFee(FeeKind kind)
{
    const int index = kind == FeeKind::RoomFee ? 0 : kind == FeeKind::Phone ? 1 : 2;
    const QVariant key = m_rooms->currentKey();
    const std::optional<qint64> line = key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt;
    const AdjustmentResult result = FeeAdjustment(m_services.db.main(), kind, line, m_feeAmounts[index]->value(),
                                                  m_feeRemark->text(), context());
    if (result.outcome == OperationOutcome::Failed) {
        host().close(*this);
        return;
    }
    if (result.outcome == OperationOutcome::Committed)
        rereadRooms();
}

// Swaps the document list for the written-off ones of this kind and leaves only that kind's group
// enabled. Signed, for instance, has index 0, so groups 1 and 2 are switched off.
void DataAdjustmentWindow::chooseKind(WriteOffKind kind)
{
    // The present order is handed back in, so a sort chosen by title click carries over to the new
    // list.
    if (const QString error = m_documents->relist(QString::fromUtf8(settledDocumentsView(kind).select),
                                                    m_documents->order(), settledDocumentsFilter(kind));
        !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "settled documents", error);
    hiddenKey(*m_documentGrid);
    for (int i = 0; i < 3; ++i)
        m_kinds[i].group->setEnabled(i == kindIndex(kind));
}

// Looks only through the list now shown. The kind selects the number box to read and the text for
// a number that is not there.
void DataAdjustmentWindow::locateDocument(WriteOffKind kind)
{
    const Result<int> row = m_documents->locate(QStringLiteral("业务单编号"), m_kinds[kindIndex(kind)].number->value());
    if (!row.ok()) {
        reportDatabaseFailure(m_services.messages, "settled document lookup", row.error);
        return;
    }
    if (row.value < 0) {
        m_services.messages.info(AdjustmentText::notFound(kind));
        return;
    }
    m_documents->setCurrentRow(row.value);
}

// Reverses the write-off of the document that is current in the model; the check box of the kind
// decides whether the cash box books it. With no current document nothing is passed, and
// WriteOffReversal refuses without a text.
void DataAdjustmentWindow::reverse(WriteOffKind kind)
{
    const std::optional<qint64> document = m_documents->currentNumber().has_value()
        ? std::optional<qint64>(m_documents->currentValue(QStringLiteral("业务单编号")).toLongLong())
        : std::nullopt;
    const AdjustmentResult result = WriteOffReversal(m_services.db.main(), kind, document, m_changeRemark->text(),
                                                     m_kinds[kindIndex(kind)].cash->isChecked(), context());
    // A refusal with a text also rereads, because it can mean that the document's state changed
    // since the list was read. Only a refusal without text, where there was nothing to act on,
    // skips it.
    if (result.outcome != OperationOutcome::Refused || !result.text.isEmpty())
        rereadDocuments();
}

// The outcome needs no branch here: CashAdjustment shows its own texts, and the figure is read
// again whichever way it ended.
void DataAdjustmentWindow::adjustCash()
{
    CashAdjustment(m_services.db.main(), m_cashAmount->value(), m_cashRemark->text(), context());
    showCash();
}

// Shows the balance of the last cash entry. The timer calls it twice a second, so a failed read
// just leaves the previous figure standing; a message here would come back at every tick.
void DataAdjustmentWindow::showCash()
{
    // Timer events still arrive while a message box is open, so the reading is skipped until it is
    // closed.
    if (m_services.messages.isShowing())
        return;
    const LastCashEntry last = lastCashEntry(m_services.db.main());
    if (last.ok())
        m_cash->setText(numberText(last.balance()));
}

// Escape closes the window just as the return button does; other keys go on to the base class.
void DataAdjustmentWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
