/*
 * Lets a user pick a goods row, see its booked stock, enter the counted quantity and record it,
 * with past counts in a grid that can be searched. The entry side runs on signals: choosing a
 * store refills the goods list, and a change of goods reads the stock into the two number boxes.
 * m_store holds the store actually chosen, which may differ from what the store box displays after
 * opening. Recording passes the displayed stock along with the count, so a stock that has changed
 * meanwhile is noticed.
 */
#include "mgrdesk/stock_taking_window.h"

#include "mgrdesk/stock_documents.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/access/module_services.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace {

constexpr quint32 kEvenRow = 15979479;
constexpr int kCountLimit = std::numeric_limits<int>::max();

}  // namespace

StockTakingWindow::StockTakingWindow(ModuleServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_counts(this, "countsGrid", services, kStockCountRows, std::nullopt, {kEvenRow, true}),
      m_entryStore(choiceBox(this, "entryStoreBox")),
      m_entryGoods(editableChoiceBox(this, "entryGoodsBox")),
      m_booked(wholeNumberBox(this, "bookedBox", -kCountLimit, kCountLimit)),
      m_count(wholeNumberBox(this, "countBox", -kCountLimit, kCountLimit)),
      m_queryGoods(choiceBox(this, "queryGoodsBox")),
      m_code(lineEdit(this, "codeEdit")),
      m_queryStore(choiceBox(this, "queryStoreBox")),
      m_period(this, "period")
{
    setWindowTitle(QStringLiteral("库存盘点"));
    resize(1100, 640);
    m_booked->setReadOnly(true);
    m_booked->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Shown only: Tab goes from the goods to the count.
    m_booked->setFocusPolicy(Qt::NoFocus);
    connect(m_entryStore, &QComboBox::currentIndexChanged, this, [this] { chooseStore(); });
    // Both goods lists show the entry's goods, as the entry list's own change does.
    connect(m_entryGoods, &QComboBox::currentTextChanged, this, [this] { showGoods(); });
    // The handler looks up the entry's goods, not the one picked here, so this signal rereads the
    // entry's stock and sets the count back to it.
    connect(m_queryGoods, &QComboBox::currentIndexChanged, this, [this] { showGoods(); });

    auto* entry = new QGroupBox(QStringLiteral("库 存 盘 点 数 量 输 入"), this);
    auto* entryLayout = new QGridLayout(entry);
    int row = 0;
    for (const auto& [caption, field] : {std::pair<const char*, QWidget*>{"部门仓库：    ", m_entryStore},
                                         {"商品名称：    ", m_entryGoods},
                                         {"库存数量：    ", m_booked},
                                         {"盘点数量：    ", m_count}}) {
        entryLayout->addWidget(new QLabel(QString::fromUtf8(caption), entry), row, 0);
        entryLayout->addWidget(field, row++, 1);
    }
    // row is 4 after the four fields, so the button lands beneath them, across both columns.
    entryLayout->addLayout(
        buttonRow(this, {{"confirmButton", QStringLiteral("  确  定  &Y"), [this] { record(); }}}), row, 0, 1, 2);

    auto* search = new QGroupBox(QStringLiteral(" 商 品 盘 点 综 合 查 询 "), this);
    auto* searchLayout = new QGridLayout(search);
    row = 0;
    // Works on the outer row by reference: it places the box, then moves row on, so the code after
    // a call sees the next free row. row was set back to 0 because this is a second grid.
    auto criterion = [&](const char* name, const QString& caption, QWidget* input) {
        QCheckBox* box = checkBox(search, name, caption);
        searchLayout->addWidget(box, row, 0);
        if (input)
            searchLayout->addWidget(input, row, 1, 1, 5);
        ++row;
        return box;
    };
    m_byName = criterion("nameCheck", QStringLiteral("商品名称"), m_queryGoods);
    m_byCode = criterion("codeCheck", QStringLiteral("商品代码"), m_code);
    m_byStore = criterion("storeCheck", QStringLiteral("部门仓库"), m_queryStore);
    m_differing = criterion("differingCheck", QStringLiteral("有盘点盈亏"), nullptr);
    m_byPeriod = criterion("periodCheck", QStringLiteral("盘点时间"), nullptr);
    // criterion has already moved on: after five calls row is 5, and the period box sits in row 4.
    // The inputs therefore go to row - 1, and the buttons below take row 5.
    m_period.addTo(*searchLayout, row - 1, 1);
    searchLayout->addLayout(buttonRow(this, {{"queryButton", QStringLiteral("  查  询  &E"), [this] { query(); }},
                                             {"printButton", QStringLiteral("   打    印  &P"),
                                              [this] { m_counts.print(windowTitle()); }}}),
                            row, 0, 1, 6);

    auto* groups = new QHBoxLayout;
    groups->addWidget(entry, 1);
    groups->addWidget(search, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_counts.view(), 1);
    layout->addLayout(groups);
    layout->addLayout(buttonRow(this, {{"returnButton", QStringLiteral("   返  回 &C"), [this] { close(); }}}));
}

// Opens with no store chosen, so the goods list covers all stores although the store box may
// display one. The blockers keep it so: filling the store box would otherwise run chooseStore,
// which sets m_store and narrows the goods. The query store box has no handler and needs no
// blocker. As the goods signals are blocked too, showGoods is called once by hand after the lists
// are complete.
void StockTakingWindow::showLogic()
{
    m_store.reset();
    {
        const QSignalBlocker entryStore(m_entryStore);
        const QSignalBlocker entryGoods(m_entryGoods);
        const QSignalBlocker queryGoods(m_queryGoods);
        const Result<QStringList> stores = storeNames(m_services.db.main());
        fillChoices(*m_entryStore, stores, m_services, "stores read");
        fillChoices(*m_queryStore, stores, m_services, "stores read");
        const Result<QStringList> goods = stockGoodsNames(m_services.db.main(), std::nullopt);
        fillChoices(*m_entryGoods, goods, m_services, "goods read");
        fillChoices(*m_queryGoods, goods, m_services, "goods read");
    }
    m_code->clear();
    m_period.reset(m_services.clock.now().date());
    showGoods();
    m_counts.showAfresh({});
}

void StockTakingWindow::chooseStore()
{
    m_store = m_entryStore->currentText();
    {
        // Keeps the refill from starting a lookup for each intermediate text; the lookup follows
        // once, below.
        const QSignalBlocker entryGoods(m_entryGoods);
        fillChoices(*m_entryGoods, stockGoodsNames(m_services.db.main(), m_store), m_services, "goods read");
    }
    // The figures follow the store's first goods at once, never another store's.
    if (m_entryGoods->count() == 0)
        showFigures(std::nullopt);
    else
        showGoods();
}

// The goods box is editable, so this also runs while a name is being typed. Text that matches no
// goods, or a failed read, leaves the last figures standing instead of flashing zeros; a name that
// is still unknown on confirming is refused by recordStockCount.
void StockTakingWindow::showGoods()
{
    const auto goods = stockGoods(m_services.db.main(), m_store, m_entryGoods->currentText());
    if (!goods.ok()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("goods read"), goods.error);
        return;
    }
    if (goods.value)
        showFigures(goods.value);
}

// The count starts at the booked stock, so confirming it untouched records a difference of 0. A
// count already typed is overwritten whenever the figures are shown again.
void StockTakingWindow::showFigures(const std::optional<StockGoods>& goods)
{
    const qint64 shown = goods ? goods->shown() : 0;
    m_booked->setValue(int(shown));
    m_count->setValue(int(shown));
}

void StockTakingWindow::record()
{
    StockCountInput input;
    input.store = m_store;
    input.name = m_entryGoods->currentText();
    // The figure on screen is sent, not a fresh read, since recordStockCount compares it with the
    // stock at that moment.
    input.shown = m_booked->value();
    input.count = m_count->value();
    input.operatorName = m_services.session.loginName;
    const StockCountResult result = recordStockCount(m_services.db.main(), input, m_services.clock, m_services.messages);
    // A refusal that carries goods means the stock changed: the new figures replace the old ones
    // and the user has to count again. Other outcomes, failures and refusals without goods
    // included, go on to reread the grid and select its last row.
    if (result.outcome == OperationOutcome::Refused && result.goods) {
        showFigures(result.goods);
        return;
    }
    m_counts.reshow();
    m_counts.selectLast();
}

// Uses the search side's own goods and store boxes, so m_store and the entry fields have no
// influence. differing is set straight from its box, as there is no input beside it. The count is
// reported only when show returns true.
void StockTakingWindow::query()
{
    StockCountCriteria criteria;
    criteria.name = whenChecked(*m_byName, m_queryGoods->currentText());
    criteria.code = whenChecked(*m_byCode, m_code->text());
    criteria.store = whenChecked(*m_byStore, m_queryStore->currentText());
    criteria.differing = m_differing->isChecked();
    criteria.period = whenChecked(*m_byPeriod, m_period.period());
    if (m_counts.show(stockCountFilter(criteria)))
        m_services.messages.info(queryCountText(m_counts.rows()));
}
