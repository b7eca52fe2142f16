/*
 * Shows the member cards in a grid and lets the user filter, add, delete and print them. The list
 * shown depends on m_typeFilter: showLogic clears it, filterByType sets it, and reloadGrid runs
 * the query with it after each of these and after a successful add or delete. The model keeps rid
 * as its first column, hidden in the view, because deletion identifies a card by it and printing
 * skips it. Validation lives in addMemberCard; the window turns its result into a message and a
 * focus change.
 */
#include "roomdesk/settings/legacy_member_list_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_printer.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/settings/legacy_member_list.h"
#include "schema/database.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("会员设置");

}  // namespace

LegacyMemberListWindow::LegacyMemberListWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_db(services.db),
      m_messages(services.messages),
      m_clock(services.clock),
      m_printer(services.gridPrinter)
{
    setWindowTitle(kTitle);
    // Editable, so a type missing from the type table can still be typed and searched for.
    m_filterType = editableChoiceBox(this, "filterTypeBox");
    m_filterType->setMinimumWidth(140);
    QPushButton* queryButton = rowButton(this, {"queryButton", QStringLiteral("   查  询"), [this] { filterByType(); }});
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("会员卡类型："), this));
    filter->addWidget(m_filterType);
    filter->addWidget(queryButton);
    filter->addStretch();

    m_model = new QSqlQueryModel(this);
    m_grid = queryGrid(this, "memberGrid", *m_model);

    QHBoxLayout* buttons = buttonRow(this, {{"addButton", QStringLiteral("  增加会员 &A"), [this] { addCard(); }},
                                            {"deleteButton", QStringLiteral("  删除会员 "), [this] { deleteCurrent(); }},
                                            {"printButton", QStringLiteral("  打印列表"), [this] { printList(); }}});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildEntryGroup());
    layout->addLayout(buttons);
    resize(980, 600);

}

QWidget* LegacyMemberListWindow::buildEntryGroup()
{
    auto* group = new QGroupBox(this);
    m_cardNumber = lineEdit(group, "cardNumberEdit");
    m_cardType = editableChoiceBox(group, "cardTypeBox");
    // The range admits zero and negative values, so the check that a discount is above 0 is left
    // to addMemberCard. A fresh entry starts at 0 and is refused until a discount is entered.
    m_discount = moneyBox(group, "discountBox", -999, 999);
    m_name = lineEdit(group, "nameEdit");
    m_sex = choiceBox(group, "sexBox", {LegacyMemberText::male, LegacyMemberText::female});
    m_phone = lineEdit(group, "phoneEdit");
    m_address = lineEdit(group, "addressEdit");
    m_documentKind = lineEdit(group, "documentKindEdit");
    m_documentNumber = lineEdit(group, "documentNumberEdit");
    m_employer = lineEdit(group, "employerEdit");
    m_note = lineEdit(group, "noteEdit");

    auto* layout = new QGridLayout(group);
    const std::vector<std::pair<QString, QWidget*>> fields{
        {QStringLiteral("会员卡号："), m_cardNumber}, {QStringLiteral("会员卡类型："), m_cardType},
        {QStringLiteral("折扣："), m_discount},       {QStringLiteral("姓名："), m_name},
        {QStringLiteral("性别："), m_sex},            {QStringLiteral("电话："), m_phone},
        {QStringLiteral("地址："), m_address},        {QStringLiteral("证件类型："), m_documentKind},
        {QStringLiteral("证件号码："), m_documentNumber}, {QStringLiteral("工作单位："), m_employer},
        {QStringLiteral("备注："), m_note}};
    // Three label-and-field pairs to a row, each pair taking two grid columns. Index 4 (sex) lands
    // in row 1 with its label in column 2 and its box in column 3; the eleventh field, index 10,
    // ends in row 3.
    for (size_t i = 0; i < fields.size(); ++i) {
        const int row = int(i / 3);
        const int column = int(i % 3) * 2;
        layout->addWidget(new QLabel(fields[i].first, group), row, column);
        layout->addWidget(fields[i].second, row, column + 1);
    }
    // Must follow the creation of the widgets, since it writes to each of the entry fields.
    resetEntry();
    return group;
}

void LegacyMemberListWindow::showLogic()
{
    const Result<QStringList> types = memberCardTypes(m_db.main());
    if (!types.ok())
        reportDatabaseFailure(m_messages, QStringLiteral("member list: card types"), types.error);
    for (QComboBox* box : {m_filterType, m_cardType}) {
        // Clearing and refilling an editable combo box replaces its text, so the text is saved
        // first and restored after. This keeps the default type that resetEntry set before the
        // lists had any items.
        const QString shown = box->currentText();
        box->clear();
        box->addItems(types.value);
        box->setEditText(shown);
    }
    // The grid starts with all cards even if the filter box still shows a type; that text takes
    // effect again when the query button is pressed.
    m_typeFilter.reset();
    reloadGrid();
}

void LegacyMemberListWindow::reloadGrid()
{
    if (const QString error = showGridQuery(*m_model, memberCardList(m_db.main(), m_typeFilter)); !error.isEmpty())
        reportDatabaseFailure(m_messages, QStringLiteral("member list: grid"), error);
    // rid is hidden rather than left out of the query, because deleteCurrent reads it from the
    // model.
    hideGridField(*m_grid, QStringLiteral("rid"));
}

void LegacyMemberListWindow::resetEntry()
{
    m_cardNumber->clear();
    m_cardType->setEditText(LegacyMemberText::defaultType);
    m_discount->setValue(0);
    m_name->clear();
    m_sex->setCurrentText(LegacyMemberText::male);
    m_phone->clear();
    m_address->clear();
    m_documentKind->setText(LegacyMemberText::defaultDocument);
    m_documentNumber->clear();
    m_employer->clear();
    m_note->clear();
}

void LegacyMemberListWindow::filterByType()
{
    // The text is copied when the query runs. Later edits in the box do not affect the reloads
    // after an add or delete until the next query.
    m_typeFilter = m_filterType->currentText();
    reloadGrid();
}

void LegacyMemberListWindow::addCard()
{
    // Filled by position, so the order must match the members of MemberCardEntry. Most are
    // strings, and two swapped ones would compile and be stored in the wrong columns.
    const MemberCardEntry entry{m_cardNumber->text(),   m_cardType->currentText(), m_discount->value(),
                                m_name->text(),         m_sex->currentText(),      m_phone->text(),
                                m_address->text(),      m_documentKind->text(),    m_documentNumber->text(),
                                m_employer->text(),     m_note->text()};
    const auto result = addMemberCard(m_db.main(), entry, m_clock.now());
    if (!result.text.isEmpty())
        m_messages.info(result.text);
    // A refusal names the field to correct. Success and database failures both carry None and
    // leave the focus alone.
    switch (result.field) {
    case MemberField::CardNumber: m_cardNumber->setFocus(); break;
    case MemberField::CardType: m_cardType->setFocus(); break;
    case MemberField::Discount: m_discount->setFocus(); break;
    case MemberField::Name: m_name->setFocus(); break;
    case MemberField::None: break;
    }
    // After a refusal or failure the typed entry stays for another try; it is reset only once the
    // card is stored. The reload keeps the active filter, so a new card of another type does not
    // appear in the grid.
    if (!result.done())
        return;
    reloadGrid();
    resetEntry();
}

void LegacyMemberListWindow::deleteCurrent()
{
    // The row number is taken before the reload because it is needed afterwards to place the
    // selection.
    const int row = currentGridRow(*m_grid);
    const QVariant rid = gridValue(*m_model, row, QStringLiteral("rid"));
    // Without a valid rid there is no card to delete, so the click ends here with no message.
    if (!rid.isValid())
        return;
    const auto result = deleteMemberCard(m_db.main(), rid.toLongLong());
    if (!result.done()) {
        m_messages.info(result.text);
        return;
    }
    reloadGrid();
    // The card that followed moves up into the same row number. With five rows, deleting row 1
    // selects row 1 again; deleting the last, row 4, leaves four rows and selects row 3. If no
    // rows remain, the argument is -1.
    selectGridRow(*m_grid, std::min(row, m_model->rowCount() - 1));
}

void LegacyMemberListWindow::printList()
{
    std::vector<GridPrintColumn> columns;
    // Starts at 1 because column 0 is rid, the first column selected in kList. Reordering that
    // query would change which column is left off the printout.
    for (int column = 1; column < m_model->columnCount(); ++column)
        columns.push_back({column, false});
    GridPrintSettings settings;
    settings.title = kTitle;
    settings.orientation = GridPrintSettings::Orientation::Landscape;
    // The preview takes the grid's own model, so the printout follows the current filter.
    if (const QString error = m_printer.preview(*m_model, columns, settings); !error.isEmpty())
        m_messages.info(error);
}
