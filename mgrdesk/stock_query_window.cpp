/*
 * Shows rows of stock tables in a grid and narrows them by the criteria whose boxes are checked.
 * Opening a window runs showLogic: prepare refills the inputs, the grid shows unfiltered rows,
 * then afterShow runs. The query button instead has the subclass's filter turn the inputs into a
 * CriteriaFilter, shows the matching rows and reports their count. Subclass constructors describe
 * the window through a StockQueryShape and add their criteria to the base's panel, so the base
 * must be constructed first. The inputs act on the grid only when the query button is pressed.
 */
#include "mgrdesk/stock_query_window.h"

#include "mgrdesk/stock_documents.h"
#include "mgrdesk/stock_queries.h"
#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "platform/system_clock.h"
#include "roomdesk/access/module_services.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace {

// Every stock grid but the goods sold: even rows 15979479.
constexpr quint32 kStockEvenRow = 15979479;
// The largest int, 2147483647 where int has 32 bits, because a QSpinBox holds an int. Boxes that
// take negative numbers use its negation as the lower bound, so their range is symmetric.
constexpr int kNumberLimit = std::numeric_limits<int>::max();

}  // namespace

// Builds only what the windows share. The criteria rows come from the subclass constructors, and
// prepare and filter wait for showLogic and query, since a virtual call made here would not reach
// the subclass. m_criteria is built on m_panel, so m_panel has to stay declared before it.
StockQueryBase::StockQueryBase(ModuleServices& services, const StockQueryShape& shape, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_grid(this, "queryGrid", services, shape.select, shape.order, {shape.evenRow, true}),
      m_panel(new QGroupBox(shape.groupTitle, this)),
      m_criteria(new QGridLayout(m_panel))
{
    setWindowTitle(shape.title);
    resize(1100, 640);
    // The print action copies shape because the reference is to a temporary of the subclass
    // constructor, gone long before the button is clicked. The other two actions need only this.
    m_buttons = buttonRow(this, {{"queryButton", shape.queryCaption, [this] { query(); }},
                                 {"printButton", shape.printCaption, [this, shape] { m_grid.print(shape.title); }},
                                 {"returnButton", shape.returnCaption, [this] { close(); }}});
    // The order gives the grid index 0, the panel 1 and the buttons 2. StockMovementQueryWindow
    // relies on it, and on the layout being a QVBoxLayout, when it inserts its header line.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid.view(), 1);
    layout->addWidget(m_panel);
    layout->addLayout(m_buttons);
}

// prepare goes first so that lists and inputs are current when the rows appear, and afterShow goes
// last because it may read the grid's current row. The prepare methods here reset inputs but leave
// the check boxes as they were, so a box checked earlier can still be checked while the unfiltered
// rows show; it counts again at the next query.
void StockQueryBase::showLogic()
{
    prepare();
    m_grid.showAfresh({});
    afterShow();
}

// m_rows is the next free row of the panel, so the order of calls is the order on screen. The box
// takes column 0 and the input spans columns 1 to 5: the first call fills row 0, the second row 1.
// With a null input the row holds the box alone.
QCheckBox* StockQueryBase::addCriterion(const char* name, const QString& caption, QWidget* input)
{
    QCheckBox* box = checkBox(m_panel, name, caption);
    m_criteria->addWidget(box, m_rows, 0);
    if (input)
        m_criteria->addWidget(input, m_rows, 1, 1, 5);
    ++m_rows;
    return box;
}

// Like addCriterion, but a period has several widgets, so PeriodInputs places them itself, given
// this row and column 1. It shares m_rows with addCriterion, so both kinds can be mixed freely.
QCheckBox* StockQueryBase::addPeriodCriterion(const char* name, const QString& caption, PeriodInputs& inputs)
{
    QCheckBox* box = checkBox(m_panel, name, caption);
    m_criteria->addWidget(box, m_rows, 0);
    inputs.addTo(*m_criteria, m_rows, 1);
    ++m_rows;
    return box;
}

// afterShow runs even when show returns false, so whatever a subclass displays beside the grid
// follows the rows that are there now. Only the count message depends on the result.
void StockQueryBase::query()
{
    const bool shown = m_grid.show(filter());
    afterShow();
    if (shown)
        m_services.messages.info(queryCountText(m_grid.rows()));
}

// With quantityBounds the criteria fill rows 0 to 5; without it store and type move up to rows 2
// and 3. The two bound boxes and their check boxes then stay null, and m_above stands for all four
// when filter and prepare test it.
GoodsQueryBase::GoodsQueryBase(ModuleServices& services, const StockQueryShape& shape, bool quantityBounds,
                               QWidget* parent)
    : StockQueryBase(services, shape, parent),
      m_name(lineEdit(&panel(), "nameEdit")),
      m_code(lineEdit(&panel(), "codeEdit")),
      m_store(choiceBox(&panel(), "storeBox")),
      m_type(choiceBox(&panel(), "typeBox"))
{
    m_byName = addCriterion("nameCheck", QStringLiteral("商品名称"), m_name);
    m_byCode = addCriterion("codeCheck", QStringLiteral("商品代码"), m_code);
    if (quantityBounds) {
        m_above = wholeNumberBox(&panel(), "aboveBox", -kNumberLimit, kNumberLimit);
        m_below = wholeNumberBox(&panel(), "belowBox", -kNumberLimit, kNumberLimit);
        m_byAbove = addCriterion("aboveCheck", QStringLiteral("库存数量大于"), m_above);
        m_byBelow = addCriterion("belowCheck", QStringLiteral("库存数量小于"), m_below);
    }
    m_byStore = addCriterion("storeCheck", QStringLiteral("部门仓库"), m_store);
    m_byType = addCriterion("typeCheck", QStringLiteral("商品类别"), m_type);
}

CriteriaFilter GoodsQueryBase::filter() const
{
    GoodsCriteria criteria;
    criteria.name = whenChecked(*m_byName, m_name->text());
    criteria.code = whenChecked(*m_byCode, m_code->text());
    // Without bounds, above and below keep their defaults. With them, the template argument is
    // spelled out because the spin box yields an int while the criterion is a qint64.
    if (m_above) {
        criteria.above = whenChecked<qint64>(*m_byAbove, m_above->value());
        criteria.below = whenChecked<qint64>(*m_byBelow, m_below->value());
    }
    criteria.store = whenChecked(*m_byStore, m_store->currentText());
    criteria.type = whenChecked(*m_byType, m_type->currentText());
    return goodsFilter(criteria);
}

// The store and type lists are read from the database again at each opening, so a store added
// since the last one can be chosen. The bounds go back to 0.
void GoodsQueryBase::prepare()
{
    m_name->clear();
    m_code->clear();
    if (m_above) {
        m_above->setValue(0);
        m_below->setValue(0);
    }
    fillChoices(*m_store, storeNames(m_services.db.main()), m_services, "stores read");
    fillChoices(*m_type, goodsTypeNames(m_services.db.main()), m_services, "goods types read");
}

// The focus is set after the base has filled the inputs and shown the rows, so nothing in that
// work can take it away again.
void GoodsQueryBase::showLogic()
{
    StockQueryBase::showLogic();
    m_name->setFocus();
}

StockQueryWindow::StockQueryWindow(ModuleServices& services, QWidget* parent)
    : GoodsQueryBase(services,
                     {QStringLiteral("库存查询"), kStockQueryRows, kGoodsOrder, kStockEvenRow,
                      QStringLiteral(" 商 品 库 存 综 合 查 询 "), QStringLiteral("  查  询  &E"),
                      QStringLiteral("   打    印  &P"), QStringLiteral("   返  回 &C")},
                     true, parent)
{
}

CostAnalysisWindow::CostAnalysisWindow(ModuleServices& services, QWidget* parent)
    : GoodsQueryBase(services,
                     {QStringLiteral("成本分析"), kCostAnalysisRows, kGoodsOrder, kStockEvenRow, QString(),
                      QStringLiteral("  查  询  &S"), QStringLiteral("   打    印  &P"),
                      QStringLiteral("   返  回 &C")},
                     false, parent)
{
    // Index 1 puts the button directly after the first item of the row the base has already built.
    buttons().insertWidget(
        1, rowButton(this, {"costButton", QStringLiteral("成本核算  &H"), [this] { computeCosts(); }}));
}

// The refresh is passed as a callback, so costComputation decides when the grid is read again. It
// passes an empty filter, so a query made before the computation no longer limits the rows.
void CostAnalysisWindow::computeCosts()
{
    // Every row again, the new figures under the closing text.
    costComputation(m_services.db.main(), m_services.messages, [this] { m_grid.showAfresh({}); });
}

GoodsSalesQueryWindow::GoodsSalesQueryWindow(ModuleServices& services, QWidget* parent)
    : StockQueryBase(services,
                     {QStringLiteral("商品销售查询"), kGoodsSalesRows, std::nullopt, kEvenRowColour,
                      QStringLiteral("查询条件"), QStringLiteral("   查  询  &E"), QStringLiteral("   打印列表  &P"),
                      QStringLiteral("   返    回  &C")},
                     parent),
      m_period(&panel(), "period"),
      m_store(choiceBox(&panel(), "storeBox")),
      m_type(choiceBox(&panel(), "typeBox")),
      m_name(choiceBox(&panel(), "nameBox"))
{
    m_byPeriod = addPeriodCriterion("periodCheck", QStringLiteral("消费时间"), m_period);
    m_byStore = addCriterion("storeCheck", QStringLiteral("部门仓库"), m_store);
    m_byType = addCriterion("typeCheck", QStringLiteral("商品类别"), m_type);
    m_byName = addCriterion("nameCheck", QStringLiteral("商品名称"), m_name);
}

CriteriaFilter GoodsSalesQueryWindow::filter() const
{
    GoodsSalesCriteria criteria;
    criteria.period = whenChecked(*m_byPeriod, m_period.period());
    criteria.store = whenChecked(*m_byStore, m_store->currentText());
    criteria.type = whenChecked(*m_byType, m_type->currentText());
    criteria.name = whenChecked(*m_byName, m_name->currentText());
    return goodsSalesFilter(criteria);
}

// The goods names are those of all stores, and no signal ties the three lists together: choosing a
// store does not shorten the names. The period restarts from the current date of the services'
// clock, not from the last one entered.
void GoodsSalesQueryWindow::prepare()
{
    fillChoices(*m_store, storeNames(m_services.db.main()), m_services, "stores read");
    fillChoices(*m_type, goodsTypeNames(m_services.db.main()), m_services, "goods types read");
    fillChoices(*m_name, goodsNames(m_services.db.main()), m_services, "goods names read");
    m_period.reset(m_services.clock.now().date());
}

StockMovementQueryWindow::StockMovementQueryWindow(ModuleServices& services, QWidget* parent)
    : StockQueryBase(services,
                     {QStringLiteral("库存非销售变动查询"), kStockMovementRows, std::nullopt, kStockEvenRow,
                      QStringLiteral("查询条件"), QStringLiteral("   查  询"), QStringLiteral("   打印列表"),
                      QStringLiteral("   返回主界面")},
                     parent),
      m_period(&panel(), "period"),
      m_store(choiceBox(&panel(), "storeBox")),
      m_type(choiceBox(&panel(), "typeBox")),
      m_name(choiceBox(&panel(), "nameBox")),
      m_kind(choiceBox(&panel(), "kindBox", StockQueryText::documentKinds)),
      m_number(wholeNumberBox(&panel(), "numberBox", 0, kNumberLimit)),
      m_handler(named(new QLabel(this), "handlerText")),
      m_operator(named(new QLabel(this), "operatorText")),
      m_remark(named(new QLabel(this), "remarkText")),
      m_supplier(named(new QLabel(this), "supplierText"))
{
    m_byPeriod = addPeriodCriterion("periodCheck", QStringLiteral("时间"), m_period);
    m_byStore = addCriterion("storeCheck", QStringLiteral("部门仓库"), m_store);
    m_byType = addCriterion("typeCheck", QStringLiteral("商品类别"), m_type);
    m_byName = addCriterion("nameCheck", QStringLiteral("商品名称"), m_name);
    m_byKind = addCriterion("kindCheck", QStringLiteral("货单性质"), m_kind);
    m_byNumber = addCriterion("numberCheck", QStringLiteral("货单编号"), m_number);
    // A number belongs to a kind: checking it checks the kind, unchecking the kind unchecks it.
    connect(m_byNumber, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_byKind->setChecked(true);
    });
    // The two handlers cannot call each other endlessly, since toggled is emitted only on a
    // change. Checking the number with the kind off turns the kind on, and this handler ignores
    // that; unchecking the kind turns the number off, which the first handler ignores. Checking
    // the kind alone leaves the number as it is.
    connect(m_byKind, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_byNumber->setChecked(false);
    });
    // Hidden, yet afterShow still sets its text with the other three.
    m_supplier->hide();
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("经手人：    "), this));
    header->addWidget(m_handler);
    header->addWidget(new QLabel(QStringLiteral("登记操作员：    "), this));
    header->addWidget(m_operator);
    header->addWidget(new QLabel(QStringLiteral("   备注：    "), this));
    header->addWidget(m_remark, 1);
    header->addWidget(m_supplier);
    // Index 1 lies between the grid and the criteria panel. The cast holds because the base
    // constructor installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, header);
    // Moving to another row refreshes the header without a query. The connection belongs to this
    // selection model; a view given a new model gets a new selection model, and the header would
    // stop following the rows.
    connect(m_grid.view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { afterShow(); });
}

CriteriaFilter StockMovementQueryWindow::filter() const
{
    StockMovementCriteria criteria;
    criteria.period = whenChecked(*m_byPeriod, m_period.period());
    criteria.store = whenChecked(*m_byStore, m_store->currentText());
    criteria.type = whenChecked(*m_byType, m_type->currentText());
    criteria.name = whenChecked(*m_byName, m_name->currentText());
    // The index is handed over even when the kind is unchecked, and kindOn says whether it counts.
    // The other criteria carry both facts in one value through whenChecked.
    criteria.kind = m_kind->currentIndex();
    criteria.kindOn = m_byKind->isChecked();
    criteria.number = whenChecked<qint64>(*m_byNumber, m_number->value());
    return stockMovementFilter(criteria);
}

void StockMovementQueryWindow::prepare()
{
    fillChoices(*m_store, storeNames(m_services.db.main()), m_services, "stores read");
    fillChoices(*m_type, goodsTypeNames(m_services.db.main()), m_services, "goods types read");
    fillChoices(*m_name, goodsNames(m_services.db.main()), m_services, "goods names read");
    m_number->setValue(1000);
    m_kind->setCurrentIndex(0);
    m_period.reset(m_services.clock.now().date());
}

// Runs after each showing and on each change of the current row, with one database read for a
// valid line. Without a current line the default header is written, so the texts of the previous
// line do not linger.
void StockMovementQueryWindow::afterShow()
{
    MovementHeader header;
    const QVariant line = m_grid.current(QStringLiteral("rid"));
    if (line.isValid()) {
        const Result<MovementHeader> read = movementHeader(m_services.db.main(), line.toLongLong());
        if (!read.ok())
            reportDatabaseFailure(m_services.messages, QStringLiteral("movement header read"), read.error);
        header = read.value;
    }
    m_handler->setText(header.handler);
    m_operator->setText(header.operatorName);
    m_remark->setText(header.remark);
    m_supplier->setText(header.supplier);
}
