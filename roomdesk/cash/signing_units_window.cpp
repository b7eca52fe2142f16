/*
 * Builds the entry window for signing units and connects its three buttons to the list operations.
 * An add gathers the four fields into one SigningUnitEntry, a delete passes the current key, and
 * both work on the main database connection. The list is reloaded only when the operation answers
 * Committed. Rows come through readList, which passes on the sort it is given.
 */
#include "roomdesk/cash/signing_units_window.h"

#include "platform/form_widgets.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "roomdesk/cash/signing_unit_list.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

SigningUnitsWindow::SigningUnitsWindow(DeskServices& services, QWidget* parent)
    : ListEditWindow(services, SigningUnitText::windowTitle,
                     {{QStringLiteral("代码"), true}, QStringLiteral("rid"), "signing units"}, parent)
{
    buildLayout();
}

void SigningUnitsWindow::buildLayout()
{
    m_name = lineEdit(this, "nameEdit");
    m_code = lineEdit(this, "codeEdit");
    m_discount = moneyBox(this, "discountBox", 0);
    m_discount->setSingleStep(1);
    m_parent = lineEdit(this, "parentEdit");
    auto* discount = new QWidget(this);
    auto* discountRow = new QHBoxLayout(discount);
    discountRow->setContentsMargins(0, 0, 0, 0);
    discountRow->addWidget(m_discount, 1);
    discountRow->addWidget(new QLabel(QStringLiteral("%"), discount));

    m_units = new QSqlQueryModel(this);
    m_grid = listGrid("unitsGrid", *m_units);

    layOutBesideList({{"签单单位名称：", m_name}, {"代  码：  ", m_code}, {"折扣率：", discount}, {"上级单位：  ", m_parent}},
                     buttonRow(this,
                               {{"addButton", QStringLiteral("   添  加  &A"), [this] { addUnit(); }},
                                {"deleteButton", QStringLiteral("   删  除  &D"), [this] { deleteSelectedUnit(); }},
                                {"returnButton", QStringLiteral("   返   回&C"), [this] { close(); }}},
                               RowPlacement::Fill));
    // The two notes above the buttons.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The labels go in at 1, 2 and 3, so they stay in reading order and push what followed
    // position 0 down. The cast above is unchecked: layOutBesideList must have given the window a
    // QVBoxLayout before this point.
    const QStringList notes = QStringList{SigningUnitText::codeNote} + SigningUnitText::parentNote;
    for (int i = 0; i < notes.size(); ++i)
        layout->insertWidget(1 + i, named(new QLabel(notes.at(i), this), QStringLiteral("noteLabel%1").arg(i + 1)));
    setFixedSize(820, 480);
}

// An entry left as it stands here names "无" as its parent unit and carries the full rate of 100,
// that is, no discount.
void SigningUnitsWindow::clearEntry()
{
    m_name->clear();
    m_code->clear();
    m_parent->setText(SigningUnitText::noParent);
    m_discount->setValue(SigningUnitText::fullPrice);
    m_name->setFocus();
}

// The focus is set once more after showList, so the name field has it whatever the list did with
// it.
void SigningUnitsWindow::showLogic()
{
    clearEntry();
    showList();
    m_name->setFocus();
}

SqlResult SigningUnitsWindow::readList(const SortChoice& sort)
{
    return signingUnitList(m_services.db.main(), sort);
}

// The fields are cleared only after Committed, so a refused entry stays on screen to be corrected.
// rowCount() is read after the reload because the row number must fit the new list: with 4 rows it
// selects row 3.
void SigningUnitsWindow::addUnit()
{
    const SigningUnitEntry entry{m_name->text(), m_code->text(), m_discount->value(), m_parent->text()};
    if (AddSigningUnit(m_services.db.main(), entry, m_services.messages).outcome != OperationOutcome::Committed)
        return;
    clearEntry();
    reload();
    selectGridRow(*m_grid, m_units->rowCount() - 1);
}

// An empty list has no current key; DeleteSigningUnit then does nothing.
void SigningUnitsWindow::deleteSelectedUnit()
{
    if (DeleteSigningUnit(m_services.db.main(), currentKey(), m_services.messages).outcome ==
        OperationOutcome::Committed)
        reload();
}
