/*
 * Lists the operators in a grid and adds, deletes or opens the fine rights of one. m_operators
 * holds the rows and the current operator; the grid's selection and the model's current row are
 * kept equal by two connections in the constructor. The entry fields serve new operators and do
 * not follow the grid. add() and remove() leave the database work to addOperator and
 * deleteOperator, show the outcome, and reread the list after a commit. The fine-rights editor
 * reports back through a callback, which rereads the list too.
 */
#include "staffdesk/staff_desk_main_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/query_grid.h"
#include "platform/row_colour_delegate.h"
#include "schema/database.h"
#include "schema/vocabulary.h"
#include "staffdesk/fine_rights.h"
#include "staffdesk/staff_operators.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Light blue even rows; the selected cell pale yellow with red text (Delphi colour values).
constexpr quint32 kEvenRow = 0xFFF0E1;
// Delphi keeps blue in the high byte and red in the low one: 0xD1F2FC is red FC, green F2, blue
// D1, and 0x0000FF is pure red.
constexpr SelectedCellColours kSelectedCell{0xD1F2FC, 0x0000FF};

// One list serves all four level boxes. The chosen text itself goes into the operator's row, and
// the room level also selects the preset of fine rights.
const QStringList kLevels = {OperatorLevel::manager, OperatorLevel::operatorLevel, OperatorLevel::attendant};

// Each list entry is one displayed line, so the breaks in the middle of a sentence are part of the
// text.
QString note()
{
    return QStringList{QStringLiteral("注："),
                       QStringLiteral("    系统管理员保留定义为：ADMIN  只有系统管理员才可进入"),
                       QStringLiteral("员工权"),
                       QStringLiteral("限设置。"),
                       QStringLiteral("   服务员级别为系统选择登记清扫房间人员等功能时调用，"),
                       QStringLiteral("服务员级"),
                       QStringLiteral("别不可登录系统。"),
                       QStringLiteral("    员工添加后初始密码为：794   请登录系统后在系统中自行"),
                       QStringLiteral("修改密码"),
                       QStringLiteral("。")}
        .join(QLatin1Char('\n'));
}

}  // namespace

// Members are initialised in the order the header declares them. m_operators has to stay ahead of
// m_grid there, because the grid is built on the model.
StaffDeskMainWindow::StaffDeskMainWindow(ModuleServices& services, QWidget* parent)
    : ModuleMainWindow(services, parent),
      m_operators(services.db.main(), operatorList()),
      m_grid(queryGrid(this, "operatorGrid", m_operators)),
      m_userName(lineEdit(this, "userNameEdit")),
      m_name(lineEdit(this, "nameEdit")),
      m_staffNumber(lineEdit(this, "staffNumberEdit")),
      m_roomLevel(choiceBox(this, "roomLevelBox", kLevels)),
      m_cateringLevel(choiceBox(this, "cateringLevelBox", kLevels)),
      m_entertainmentLevel(choiceBox(this, "entertainmentLevelBox", kLevels)),
      m_golfLevel(choiceBox(this, "golfLevelBox", kLevels)),
      m_memberRight(checkBox(this, "memberRightBox", QStringLiteral("会员管理"))),
      m_stockRight(checkBox(this, "stockRightBox", QStringLiteral("库房管理"))),
      m_serviceRight(checkBox(this, "serviceRightBox", QStringLiteral("服务管理"))),
      m_documentRight(checkBox(this, "documentRightBox", QStringLiteral("单据管理")))
{
    setWindowTitle(QStringLiteral("员工权限设置"));
    setWindowFlag(Qt::Tool);
    resize(980, 640);

    // The view does not take ownership of a delegate; the grid as its parent is what deletes it.
    m_grid->setItemDelegate(new RowColourDelegate(m_grid, kEvenRow, kSelectedCell));
    // Grid to model: an invalid index, as when nothing is selected, becomes row -1, which the rest
    // of the window reads as "no operator". The connection belongs to the present selection model,
    // and giving the grid another model would replace that and lose it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_operators.setCurrentRow(current.isValid() ? current.row() : -1); });
    // Model to grid. The comparison ends the circle: a click on row 3 makes the model's row 3, the
    // grid is already there, and no second selection follows. The controls are refreshed in either
    // case, since the fine-rights button depends on the current row.
    connect(&m_operators, &KeyedQueryModel::currentRowChanged, this, [this](int row) {
        if (currentGridRow(*m_grid) != row)
            selectGridRow(*m_grid, row);
        refreshControls();
    });

    auto* listBox = new QGroupBox(QStringLiteral("      员 工 基 本 资 料    "), this);
    (new QVBoxLayout(listBox))->addWidget(m_grid);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名：    "), m_userName);
    fields->addRow(QStringLiteral("姓    名：    "), m_name);
    fields->addRow(QStringLiteral("工    号：    "), m_staffNumber);
    auto* levels = new QFormLayout;
    levels->addRow(QStringLiteral("客房管理级别：    "), m_roomLevel);
    levels->addRow(QStringLiteral("餐饮管理级别：    "), m_cateringLevel);
    levels->addRow(QStringLiteral("娱乐管理级别：    "), m_entertainmentLevel);
    levels->addRow(QStringLiteral("GOLF管理级别：    "), m_golfLevel);
    auto* rights = new QVBoxLayout;
    rights->addWidget(new QLabel(QStringLiteral("其它辅助模块是否有权登录：    "), this));
    for (QCheckBox* box : {m_memberRight, m_stockRight, m_serviceRight, m_documentRight})
        rights->addWidget(box);
    rights->addStretch();

    auto* noteView = named(new QPlainTextEdit(note(), this), "noteView");
    noteView->setReadOnly(true);

    QPushButton* addButton = rowButton(this, {"addButton", QStringLiteral("  添  加   &A"), [this] { add(); }});
    QPushButton* deleteButton =
        rowButton(this, {"deleteButton", QStringLiteral("  删  除   &D"), [this] { remove(); }});
    // This button has its own condition, a current operator, and is therefore absent from the
    // followMainWindow list below.
    QPushButton* fineRightsButton =
        openerButton({"fineRightsButton", QStringLiteral("  客房管理权限细化设置   &Z"), StaffWindowId::fineRightsEditor},
                     [this] { return m_operators.currentRow() >= 0; }, [this] { openFineRights(); });
    QPushButton* exitButton = rowButton(this, {"exitButton", QStringLiteral("   退  出    &C"), [this] { close(); }});
    // The element type is spelled out because the list mixes several widget classes, from which no
    // common type would be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_grid, m_userName, m_name, m_staffNumber, m_roomLevel, m_cateringLevel, m_entertainmentLevel, m_golfLevel,
             m_memberRight, m_stockRight, m_serviceRight, m_documentRight, addButton, deleteButton, exitButton})
        followMainWindow(control);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {addButton, deleteButton, fineRightsButton, exitButton})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* entry = new QHBoxLayout;
    entry->addLayout(fields);
    entry->addLayout(levels);
    entry->addLayout(rights);
    entry->addWidget(noteView, 1);
    entry->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listBox, 1);
    layout->addLayout(entry);
}

void StaffDeskMainWindow::showEvent(QShowEvent* event)
{
    // Every showing reads the operators afresh and starts an empty entry.
    ModuleMainWindow::showEvent(event);
    if (const QString error = m_operators.refilter({}); !error.isEmpty())
        reportDatabaseFailure(services().messages, QStringLiteral("operator list"), error);
    // The rid has to be in the query, as the key for deleting and for the editor, but is not meant
    // for the user. It is hidden again after each read, here and in readOperators.
    hideGridField(*m_grid, QStringLiteral("rid"));
    selectGridRow(*m_grid, m_operators.currentRow());
    // The level boxes get their default here and not in clearEntry, so a choice survives from one
    // added operator to the next until the window is shown again.
    for (QComboBox* level : {m_roomLevel, m_cateringLevel, m_entertainmentLevel, m_golfLevel})
        level->setCurrentText(OperatorLevel::operatorLevel);
    clearEntry();
}

// Used after a change, where showEvent's fresh start would lose the place in the list. It leaves
// the entry fields alone. The controls are refreshed explicitly, so this does not depend on the
// current row having changed.
void StaffDeskMainWindow::readOperators()
{
    // Keeps the current operator by its key.
    if (const QString error = m_operators.reread(); !error.isEmpty())
        reportDatabaseFailure(services().messages, QStringLiteral("operator list"), error);
    hideGridField(*m_grid, QStringLiteral("rid"));
    selectGridRow(*m_grid, m_operators.currentRow());
    refreshControls();
}

void StaffDeskMainWindow::clearEntry()
{
    m_userName->clear();
    m_name->clear();
    m_staffNumber->clear();
    for (QCheckBox* box : {m_memberRight, m_stockRight, m_serviceRight, m_documentRight})
        box->setChecked(false);
    // Puts the cursor where the next operator's entry begins.
    m_userName->setFocus();
}

void StaffDeskMainWindow::add()
{
    // The values are matched to NewOperator's members by position. The levels are all strings and
    // the rights all bools, so a swapped pair would compile and store the wrong values; keep this
    // order in step with the struct.
    const NewOperator entry{m_userName->text(),
                            m_name->text(),
                            m_staffNumber->text(),
                            m_roomLevel->currentText(),
                            m_cateringLevel->currentText(),
                            m_entertainmentLevel->currentText(),
                            m_golfLevel->currentText(),
                            m_memberRight->isChecked(),
                            m_stockRight->isChecked(),
                            m_serviceRight->isChecked(),
                            m_documentRight->isChecked()};
    const AddOperatorResult result = addOperator(services().db.main(), entry);
    switch (result.outcome) {
    case OperationOutcome::Committed:
        // The list is reread by key, so the operator that was current stays current rather than
        // the new one being selected.
        readOperators();
        // The level lists keep their choice; nothing is shown.
        clearEntry();
        return;
    case OperationOutcome::Refused:
        services().messages.info(result.text);
        // Just the two empty-field refusals name a field. A taken number or user name comes back
        // with None and leaves the focus where it was. The input is kept after every refusal,
        // ready to be corrected.
        if (result.focus == OperatorField::UserName)
            m_userName->setFocus();
        else if (result.focus == OperatorField::Name)
            m_name->setFocus();
        return;
    // addOperator itself returns Committed, Refused or Failed; Declined merely shares the failure
    // branch. The step tells the log which part failed.
    case OperationOutcome::Declined:
    case OperationOutcome::Failed:
        reportDatabaseFailure(services().messages, result.step, result.text);
        return;
    }
}

void StaffDeskMainWindow::remove()
{
    const int row = m_operators.currentRow();
    if (row < 0)
        return;  // no operator listed: nothing to delete
    // Key and user name come from the same current row and are taken before the question appears.
    // The key decides what is deleted, while the name serves the question and the administrator
    // check.
    const DeleteOperatorResult result =
        deleteOperator(services().db.main(), m_operators.currentKey().toLongLong(),
                       m_operators.value(row, QStringLiteral("用户名")).toString(), services().messages);
    switch (result.outcome) {
    case OperationOutcome::Committed:
        // Also reached when another copy had already deleted the row; the reread then removes it
        // from the grid.
        readOperators();
        return;
    case OperationOutcome::Refused:
        services().messages.info(result.text);
        return;
    case OperationOutcome::Failed:
        reportDatabaseFailure(services().messages, QStringLiteral("operator delete"), result.text);
        return;
    // The user answered the question with something other than yes, so there is nothing to report.
    case OperationOutcome::Declined:
        return;
    }
}

void StaffDeskMainWindow::openFineRights()
{
    // Without a current row there is no key to hand to the editor.
    if (m_operators.currentRow() < 0)
        return;
    // The editor gets the key and reads the operator itself, so it does not depend on what the
    // grid last showed. The callback captures this window, which must therefore outlive the
    // editor. Failures have been reported by the editor before the callback runs, so it passes on
    // just whether the operator was gone.
    openFineRightsEditor(services().host,
                         {m_operators.currentKey().toLongLong(), [this](const FineRightsWritten& result) {
                              fineRightsWritten(result.outcome == OperationOutcome::Refused);
                          }});
}

// Rereads after every write-back, whatever its result. An operator that is gone cannot be found by
// key again, so the first row is chosen instead, unless the list is empty.
void StaffDeskMainWindow::fineRightsWritten(bool operatorGone)
{
    readOperators();
    // The edited operator stays current by its key; one deleted meanwhile leaves the first.
    if (operatorGone && m_operators.rowCount() > 0) {
        // The grid is set as well as the model, because a model already at row 0 may announce no
        // change.
        m_operators.setCurrentRow(0);
        selectGridRow(*m_grid, 0);
    }
}
