#pragma once
// mgrdesk's four stock queries on one base: a grid over one table, the criteria (check box
// and input) that filter it, a query that reports the count, a print and a return. The rules
// and the SQL are in stock_queries.h.

#include "mgrdesk/query_panel_widget.h"
#include "platform/desk_window.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

struct StockQueryShape {
    QString title;
    const char* select;
    std::optional<SortChoice> order;  // the grid's own order; none: table order
    quint32 evenRow;
    QString groupTitle;
    QString queryCaption, printCaption, returnCaption;
};

class StockQueryBase : public DeskWindow {
    Q_OBJECT
public:
    FilteredGrid& grid() { return m_grid; }

protected:
    StockQueryBase(ModuleServices& services, const StockQueryShape& shape, QWidget* parent);

    // The subclass's criteria from its inputs.
    virtual CriteriaFilter filter() const = 0;
    // Fills its lists and resets its inputs; runs at each opening before every row shows.
    virtual void prepare() = 0;
    // After each showing of the rows (the current row may not have changed).
    virtual void afterShow() {}

    void showLogic() override;
    // A check box and its input in the next row of the criteria panel.
    QCheckBox* addCriterion(const char* name, const QString& caption, QWidget* input);
    QCheckBox* addPeriodCriterion(const char* name, const QString& caption, PeriodInputs& inputs);
    QHBoxLayout& buttons() { return *m_buttons; }
    QWidget& panel() { return *m_panel; }
    void query();

    ModuleServices& m_services;
    FilteredGrid m_grid;

private:
    QWidget* m_panel;
    QGridLayout* m_criteria;
    QHBoxLayout* m_buttons;
    int m_rows = 0;
};

// The goods of every store (库存查询) or their costs (成本分析): both open sorted by 代码 with
// the focus on the goods name.
class GoodsQueryBase : public StockQueryBase {
    Q_OBJECT
protected:
    GoodsQueryBase(ModuleServices& services, const StockQueryShape& shape, bool quantityBounds, QWidget* parent);
    CriteriaFilter filter() const override;
    void prepare() override;
    void showLogic() override;

private:
    QLineEdit* m_name;
    QLineEdit* m_code;
    QSpinBox* m_above = nullptr;
    QSpinBox* m_below = nullptr;
    QComboBox* m_store;
    QComboBox* m_type;
    QCheckBox* m_byName;
    QCheckBox* m_byCode;
    QCheckBox* m_byAbove = nullptr;
    QCheckBox* m_byBelow = nullptr;
    QCheckBox* m_byStore;
    QCheckBox* m_byType;
};

class StockQueryWindow : public GoodsQueryBase {
    Q_OBJECT
public:
    explicit StockQueryWindow(ModuleServices& services, QWidget* parent = nullptr);
};

class CostAnalysisWindow : public GoodsQueryBase {
    Q_OBJECT
public:
    explicit CostAnalysisWindow(ModuleServices& services, QWidget* parent = nullptr);

private:
    void computeCosts();
};

class GoodsSalesQueryWindow : public StockQueryBase {
    Q_OBJECT
public:
    explicit GoodsSalesQueryWindow(ModuleServices& services, QWidget* parent = nullptr);

protected:
    CriteriaFilter filter() const override;
    void prepare() override;

private:
    PeriodInputs m_period;
    QComboBox* m_store;
    QComboBox* m_type;
    QComboBox* m_name;
    QCheckBox* m_byPeriod;
    QCheckBox* m_byStore;
    QCheckBox* m_byType;
    QCheckBox* m_byName;
};

class StockMovementQueryWindow : public StockQueryBase {
    Q_OBJECT
public:
    explicit StockMovementQueryWindow(ModuleServices& services, QWidget* parent = nullptr);

protected:
    CriteriaFilter filter() const override;
    void prepare() override;

    // The current line's header.
    void afterShow() override;

private:
    PeriodInputs m_period;
    QComboBox* m_store;
    QComboBox* m_type;
    QComboBox* m_name;
    QComboBox* m_kind;
    QSpinBox* m_number;
    QCheckBox* m_byPeriod;
    QCheckBox* m_byStore;
    QCheckBox* m_byType;
    QCheckBox* m_byName;
    QCheckBox* m_byKind;
    QCheckBox* m_byNumber;
    QLabel* m_handler;
    QLabel* m_operator;
    QLabel* m_remark;
    QLabel* m_supplier;
};
