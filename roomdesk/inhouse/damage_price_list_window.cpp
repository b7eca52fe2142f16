/*
 * Runs a fixed-size window in which damage kinds and their amounts are added, deleted or edited in
 * the grid. The buttons call the slots directly, while a cell edit travels from the model's
 * setData() through a queued call to saveCellEdit(). The list functions get the message service
 * and hand back an outcome, on which the window decides whether to clear its fields and read the
 * list again. An edit does not change the model itself, so what the grid shows comes from the last
 * query.
 */
#include "roomdesk/inhouse/damage_price_list_window.h"

#include "platform/form_widgets.h"
#include "platform/query_grid.h"
#include "roomdesk/checkout/damage_entry.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/damage_kinds.h"
#include "schema/database.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

// The list with its two columns editable in place. An edit is handed on after the editor has
// committed, so the list is read again (and a refusal shown) outside the view's commit.
class DamageKindModel : public QSqlQueryModel {
public:
    using Edit = std::function<void(int row, int column, const QVariant& value)>;
    DamageKindModel(QObject* parent, Edit edit) : QSqlQueryModel(parent), m_edit(std::move(edit)) {}

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QSqlQueryModel::flags(index);
        // Column 0 keeps the base model's flags and so stays read-only; the columns after it open
        // an editor.
        if (index.column() > 0)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Leaving an editor without a change ends here, so no update is run and the list is not
        // read again.
        if (role != Qt::EditRole || !index.isValid() || value == data(index, Qt::EditRole))
            return false;
        // Row, column and value are captured by copy, because the index and the value reference
        // may be gone when the event loop runs the call. With the model as context, the call is
        // dropped if the model is destroyed first.
        QMetaObject::invokeMethod(
            this, [edit = m_edit, row = index.row(), column = index.column(), value] { edit(row, column, value); },
            Qt::QueuedConnection);
        // True means the edit was taken over, not that it was saved: the outcome is known only
        // once the queued call has run.
        return true;
    }

private:
    Edit m_edit;
};

namespace {

constexpr int kAmountLimit = 9999999;

}  // namespace

DamagePriceListWindow::DamagePriceListWindow(DeskServices& services, QWidget* parent)
    : ListEditWindow(services, QStringLiteral("赔偿设置"),
                     {{QStringLiteral("rid"), true}, QStringLiteral("rid"), "damage price list"}, parent)
{
    buildLayout();
}

void DamagePriceListWindow::buildLayout()
{
    m_name = lineEdit(this, "nameEdit");
    // Negative amounts are stored; 0 is refused by the rule.
    m_amount = wholeNumberBox(this, "amountBox", -kAmountLimit, kAmountLimit);
    m_kinds = new DamageKindModel(this, [this](int row, int column, const QVariant& value) {
        saveCellEdit(row, column, value);
    });
    m_grid = listGrid("kindGrid", *m_kinds);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("损坏现象："), this), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("参考赔偿金额："), this), 1, 0);
    fields->addWidget(m_amount, 1, 1);
    QHBoxLayout* buttons = buttonRow(this,
                                     {{"addButton", QStringLiteral("   添  加  &A"), [this] { addKind(); }},
                                      {"deleteButton", QStringLiteral("   删  除  &D"), [this] { deleteSelectedKind(); }},
                                      {"returnButton", QStringLiteral("   返   回&C"), [this] { close(); }}},
                                     RowPlacement::Fill);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setFixedSize(520, 460);
}

void DamagePriceListWindow::showLogic()
{
    m_name->clear();
    m_amount->setValue(0);
    showList();
    m_name->setFocus();
}

SqlResult DamagePriceListWindow::readList(const SortChoice& sort)
{
    return damageKindList(m_services.db.main(), sort);
}

void DamagePriceListWindow::addKind()
{
    const ListResult result =
        addDamageKind(m_services.db.main(), {m_name->text(), m_amount->value()}, m_services.messages);
    // After a refused or failed add the fields stay as typed, so the operator can correct them.
    if (result.outcome != OperationOutcome::Committed)
        return;
    m_name->clear();
    m_amount->setValue(0);
    reload();
    // Rows count from 0: with five rows after the reload, row 4 is selected.
    selectGridRow(*m_grid, m_kinds->rowCount() - 1);
}

void DamagePriceListWindow::deleteSelectedKind()
{
    const ListResult result = deleteDamageKind(m_services.db.main(), currentKey(), m_services.messages);
    if (result.outcome == OperationOutcome::Committed)
        reload();
}

void DamagePriceListWindow::saveCellEdit(int row, int column, const QVariant& value)
{
    // A row number is only a position in the current result, so the update is addressed by the rid
    // found there.
    const QVariant rid = gridValue(*m_kinds, row, QStringLiteral("rid"));
    if (!rid.isValid())
        return;
    // setData() left the model alone, so these are still the values last read. Both fields are
    // sent: changing an amount from 50 to 80 sends the old name with 80.
    DamageKind kind{gridValue(*m_kinds, row, QStringLiteral("损坏现象")).toString(),
                    wholeDamageAmount(gridValue(*m_kinds, row, QStringLiteral("参考赔偿金额")).toDouble())};
    // The column is recognised by its field name, not its position. Whatever is not the name is
    // taken as the amount, so a third editable column would need a branch of its own.
    if (m_kinds->record().fieldName(column) == QStringLiteral("损坏现象"))
        kind.name = value.toString();
    else
        kind.amount = wholeDamageAmount(value.toDouble());
    editDamageKind(m_services.db.main(), rid.toLongLong(), kind, m_services.messages);
    // Read again either way: a saved edit shows as stored, a refused one is taken back.
    reload();
}
