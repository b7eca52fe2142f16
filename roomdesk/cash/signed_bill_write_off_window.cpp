/*
 * Adds the signing unit, and its parent organisation as an alternative, to the conditions of the
 * shared write-off window. A change of the unit text leads to unitChanged, which looks the unit up
 * and brings the parent fields into line, while m_changingUnit holds off the signal caused by its
 * own edit.
 */
#include "roomdesk/cash/signed_bill_write_off_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "roomdesk/cash/signing_unit_list.h"
#include "roomdesk/core/signing_units.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

SignedBillWriteOffWindow::SignedBillWriteOffWindow(DeskServices& services, QWidget* parent)
    : WriteOffWindow(services, WriteOffKind::Signed, 0.1, parent)
{
    // Called from this constructor because virtual calls made during the base constructor would
    // not yet reach the overrides below.
    buildLayout();
}

QWidget* SignedBillWriteOffWindow::makeFourthField()
{
    m_unit = editableChoiceBox(this, "unitBox");
    m_unit->lineEdit()->setPlaceholderText(WriteOffText::unitPlaceholder);
    connect(m_unit, &QComboBox::editTextChanged, this, [this](const QString& text) { unitChanged(text); });
    return m_unit;
}

QString SignedBillWriteOffWindow::fourthValue() const
{
    return m_unit->currentText();
}

void SignedBillWriteOffWindow::addMoreConditions(QGridLayout& conditions)
{
    m_parentCheck = checkBox(this, "parentCheck", WriteOffText::parentCaption);
    m_parent = lineEdit(this, "parentEdit");
    m_parent->setReadOnly(true);
    // A query names either the unit or its parent organisation.
    connect(m_parentCheck, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            m_fourthCheck->setChecked(false);
    });
    // Read once, before anything is added: the first widget raises the row count, and the second
    // must land in the same row.
    const int row = conditions.rowCount();
    conditions.addWidget(m_parentCheck, row, 0, 1, 3);
    conditions.addWidget(m_parent, row, 3, 1, 4);
}

void SignedBillWriteOffWindow::resetMoreConditions()
{
    m_parentCheck->setChecked(false);
    m_parentCheck->hide();
    m_parent->hide();
    const Result<QStringList> names = readSigningUnitNames(m_services.db.main());
    if (!names.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("signing units"), names.error);
    // After a failed read the list is empty, so the box ends without a selection.
    m_unit->clear();
    m_unit->addItems(names.value);
    m_unit->setCurrentIndex(names.value.isEmpty() ? -1 : 0);
    // Called directly so that the parent fields are set even if filling the box raised no edit
    // signal.
    unitChanged(m_unit->currentText());
}

void SignedBillWriteOffWindow::addMoreTo(WriteOffConditions& conditions) const
{
    if (m_parentCheck->isChecked())
        conditions.parentUnit = m_parent->text();
}

void SignedBillWriteOffWindow::unitChanged(const QString& text)
{
    if (m_changingUnit)
        return;
    m_changingUnit = true;
    const QSqlDatabase main = m_services.db.main();
    // Replacing the code by the name signals again; the flag makes that nested call return at
    // once, and the lookup below reads the box anew because text still holds the code.
    if (const auto byCode = signingUnitByCode(main, text); byCode.ok() && byCode.value)
        m_unit->setEditText(byCode.value->name);
    const auto unit = signingUnitByName(main, m_unit->currentText());
    if (unit.ok() && unit.value) {
        m_parent->setText(unit.value->parentUnit);
        const bool hasParent = unit.value->parentUnit != SigningUnitText::noParent;
        // The tick is removed for each unit found, so one set for the former unit's parent cannot
        // carry over to another.
        m_parentCheck->setChecked(false);
        m_parentCheck->setVisible(hasParent);
        m_parent->setVisible(hasParent);
    }
    m_changingUnit = false;
}
