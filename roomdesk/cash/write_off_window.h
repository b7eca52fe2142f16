#pragma once
// What the three write-off windows share: the query conditions over the settled documents, the
// grid in document order (re-sorted by a title click), the write-off of the row under the
// cursor with the filter and the current row kept, and the grid's print preview. The kinds fill
// in their differences (WriteOffShape, the fourth condition, the amount field).

#include "platform/desk_window.h"
#include "platform/grid_sort.h"
#include "roomdesk/cash/write_offs.h"

class KeyedLedgerModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;
class QTableView;
class QTimeEdit;
struct DeskServices;

class WriteOffWindow : public DeskWindow {
    Q_OBJECT
public:
    WriteOffKind kind() const { return m_kind; }

public slots:
    void runQuery();
    void writeOffCurrent();
    void printGrid();

protected:
    // amountStep: the amount field's step; 0 for a kind without one (the whole bad debt).
    WriteOffWindow(DeskServices& services, WriteOffKind kind, double amountStep, QWidget* parent);

    // The fourth condition's field, made once while the window is built.
    virtual QWidget* makeFourthField() = 0;
    // Its value when its box is checked.
    virtual QString fourthValue() const = 0;
    // The kind's conditions beyond the fourth, added below it; reset at each show.
    virtual void addMoreConditions(QGridLayout&) {}
    virtual void resetMoreConditions() {}
    virtual void addMoreTo(WriteOffConditions&) const {}

    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

    // Lays the window out; the kind's constructor calls it once its own fields can be made.
    void buildLayout();
    // The amount outstanding on a row: 应收金额 − 实收金额.
    void setAmountFromRow(int row);

    DeskServices& m_services;
    QCheckBox* m_fourthCheck = nullptr;

private:
    WriteOffConditions conditions() const;
    // Reads the rows of the filter again, keeping the row of this document current.
    void reread(const QVariant& document);

    WriteOffKind m_kind;
    const WriteOffShape& m_shape;
    WriteOffFilter m_filter;
    SortChoice m_sort;
    KeyedLedgerModel* m_rows = nullptr;
    QTableView* m_grid = nullptr;
    QCheckBox* m_settledCheck = nullptr;
    QDateEdit* m_settledFromDate = nullptr;
    QTimeEdit* m_settledFromTime = nullptr;
    QDateEdit* m_settledToDate = nullptr;
    QTimeEdit* m_settledToTime = nullptr;
    QCheckBox* m_writtenOffCheck = nullptr;
    QDateEdit* m_writtenOffFromDate = nullptr;
    QTimeEdit* m_writtenOffFromTime = nullptr;
    QDateEdit* m_writtenOffToDate = nullptr;
    QTimeEdit* m_writtenOffToTime = nullptr;
    QCheckBox* m_documentCheck = nullptr;
    QSpinBox* m_document = nullptr;
    QCheckBox* m_stateCheck = nullptr;
    QComboBox* m_state = nullptr;
    QDoubleSpinBox* m_amount = nullptr;  // none for bad debts
    QLineEdit* m_remark = nullptr;
};
