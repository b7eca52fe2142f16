/*
 * Shows the shift's figures and goods and starts the report or the handover from them. The
 * constructor builds the form once; showLogic then fills m_figures, the single copy behind the
 * labels, printReport and handOver, so what is printed and written is what was on screen. When
 * that read fails, its text stays in m_figuresError, which figuresRead tests before either action.
 * Labels are reached by object name through m_labels, so the names in showFigures must be ones the
 * constructor passed to figureLabel.
 */
#include "roomdesk/cash/shift_handover_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "platform/print_output.h"
#include "platform/query_grid.h"
#include "platform/system_clock.h"
#include "platform/text_format.h"
#include "roomdesk/cash/shift_handover.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// services is kept by reference and must outlive the window. The goods model is created in the
// initializer list because queryGrid needs it further down.
ShiftHandoverWindow::ShiftHandoverWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services),
      m_goods(std::make_unique<KeyedQueryModel>(services.db.main(), shiftGoodsGrid()))
{
    setWindowTitle(ShiftHandoverText::windowTitle);

    auto* cash = new QGridLayout;
    // Each logical column takes two grid columns, caption then value: row(2, 1, ...) fills grid
    // columns 2 and 3. In the second and third groups row 0 holds a heading across both, so their
    // figures begin at row 1.
    auto row = [&](int at, int column, const QString& caption, const char* name) {
        cash->addWidget(new QLabel(caption, this), at, column * 2, Qt::AlignRight);
        cash->addWidget(figureLabel(name), at, column * 2 + 1);
    };
    row(0, 0, QStringLiteral("上班转入（元）："), "label9");
    row(1, 0, QStringLiteral("本班收入（元）："), "label10");
    row(2, 0, QStringLiteral("应交现金（元）："), "label2");
    row(3, 0, QStringLiteral("本班上缴财务款（元）："), "label27");
    cash->addWidget(new QLabel(QStringLiteral("本班内核销或调整变更账务："), this), 0, 2, 1, 2);
    row(1, 1, QStringLiteral("签单（元）："), "label21");
    row(2, 1, QStringLiteral("挂账（元）："), "label23");
    row(3, 1, QStringLiteral("呆账（元）："), "label25");
    cash->addWidget(new QLabel(QStringLiteral("未核销累计账务："), this), 0, 4, 1, 2);
    row(1, 2, QStringLiteral("签单（元）："), "label18");
    row(2, 2, QStringLiteral("挂账（元）："), "label17");
    row(3, 2, QStringLiteral("呆账（元）："), "label16");

    auto* checkOuts = new QVBoxLayout;
    checkOuts->addWidget(new QLabel(QStringLiteral("班内退房结账（包括签单）："), this));
    // The order is that of the lines on screen, not of the numbers; showFigures repeats it, so
    // label31 gets the first check-out line and label33 the fifth.
    for (const char* name : {"label31", "label28", "label29", "label30", "label33"})
        checkOuts->addWidget(figureLabel(name));

    m_goodsGrid = queryGrid(this, "goodsGrid", *m_goods);

    m_remark = lineEdit(this, "remarkEdit");
    m_userName = lineEdit(this, "userNameEdit");
    m_password = lineEdit(this, "passwordEdit");
    m_password->setEchoMode(QLineEdit::Password);
    // Shown as "*", whatever the style's own mask.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    auto* entries = new QGridLayout;
    entries->addWidget(new QLabel(QStringLiteral("交接班备注："), this), 0, 0);
    entries->addWidget(m_remark, 0, 1, 1, 3);
    entries->addWidget(new QLabel(QStringLiteral("接班人员用户名："), this), 1, 0);
    entries->addWidget(m_userName, 1, 1);
    entries->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 2);
    entries->addWidget(m_password, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cash);
    layout->addLayout(checkOuts);
    layout->addWidget(new QLabel(QStringLiteral("应交前台商品列表："), this));
    layout->addWidget(m_goodsGrid, 1);
    layout->addLayout(entries);
    layout->addLayout(buttonRow(this, {{"printButton", QStringLiteral("   打印交班表"), [this] { printReport(); }},
                                       {"handOverButton", QStringLiteral("  接  班"), [this] { handOver(); }},
                                       {"returnButton", QStringLiteral("  返  回  "), [this] { host().close(*this); }}}));
    // The names must match those given to buttonRow: findChild returns null for a name it does not
    // find, and showLogic dereferences both pointers.
    m_printButton = findChild<QPushButton*>(QStringLiteral("printButton"));
    m_handOverButton = findChild<QPushButton*>(QStringLiteral("handOverButton"));
    resize(820, 640);
}

// Defined here because the header only declares KeyedQueryModel, and the unique_ptr needs the
// complete type to delete it.
ShiftHandoverWindow::~ShiftHandoverWindow() = default;

// The window owns the label as its parent, and the map merely refers to it. A name may be used
// once; a second label of the same name would take over the entry.
QLabel* ShiftHandoverWindow::figureLabel(const char* name)
{
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    m_labels[QLatin1String(name)] = label;
    return label;
}

// Starts each showing afresh: the remark returns to its default, and the user name and password of
// an earlier try are removed.
void ShiftHandoverWindow::showLogic()
{
    m_remark->setText(ShiftHandoverText::defaultRemark);
    m_userName->clear();
    m_password->clear();
    const Result<ShiftFigures> read = readShiftFigures(m_services.db.main());
    // After a failed read the figures of the previous showing are dropped too, so they cannot be
    // taken for current ones.
    m_figures = read.ok() ? read.value : ShiftFigures{};
    m_figuresError = read.error;
    m_printButton->setEnabled(read.ok());
    m_handOverButton->setEnabled(read.ok());
    if (read.ok())
        showFigures();
    else
        for (const auto& [name, label] : m_labels)
            label->clear();  // never zeros that were not read
    // The grid has its own read, and its failure leaves the buttons as they are, because the
    // report takes its goods from m_figures and not from the grid.
    if (const QString error = m_goods->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("shift goods"), error);
    hideGridField(*m_goodsGrid, QStringLiteral("rid"));
    m_userName->setFocus();
    // Reported last, when the labels are already cleared and both buttons disabled.
    if (!read.ok())
        reportDatabaseFailure(m_services.messages, QStringLiteral("shift figures"), read.error);
}

void ShiftHandoverWindow::showFigures()
{
    const std::pair<const char*, double> figures[] = {
        {"label9", m_figures.broughtIn},
        {"label10", m_figures.income},
        {"label2", m_figures.cashOnHand},
        {"label27", m_figures.financeHandIns},
        {"label21", m_figures.signedWrittenOff},
        {"label23", m_figures.onAccountWrittenOff},
        {"label25", m_figures.badDebtWrittenOff},
        {"label18", m_figures.outstanding.signedBills},
        {"label17", m_figures.outstanding.onAccount},
        {"label16", m_figures.outstanding.badDebt},
    };
    // operator[] would insert a null pointer for a name without a label, so every name in the
    // table above has to exist in m_labels.
    for (const auto& [name, value] : figures)
        m_labels[QLatin1String(name)]->setText(numberText(value));
    const char* lines[] = {"label31", "label28", "label29", "label30", "label33"};
    // value(i) gives an empty text past the end of the list, so with three lines the last two
    // labels are blank.
    for (int i = 0; i < 5; ++i)
        m_labels[QLatin1String(lines[i])]->setText(m_figures.checkOutLines.value(i));
}

// Disabled buttons do not stop a direct call of printReport or handOver, which are public slots;
// this test does.
bool ShiftHandoverWindow::figuresRead()
{
    if (m_figuresError.isEmpty())
        return true;
    reportDatabaseFailure(m_services.messages, QStringLiteral("shift figures"), m_figuresError);
    return false;
}

// Writes nothing to the database and can be repeated. It uses the remark as it now stands and the
// time of the click, while a later handover prints its own report with a new time.
void ShiftHandoverWindow::printReport()
{
    if (!figuresRead())
        return;
    const QString error = m_services.printOutput.print(handoverReport(
        m_figures, m_services.session.operatorCaption(), m_remark->text(), m_services.clock.now()));
    if (!error.isEmpty())
        m_services.messages.plain(kSlipPrintFailureText);
    m_services.printOutput.reportSavedPdfs();
}

// The request refers to m_figures without reading again, so a shift changed since the showing is
// noticed by its start. The outcome needs no handling here: ShiftHandover shows its own messages
// and calls the closing callback only after a commit, so a refused entry stays in the fields for
// correction.
void ShiftHandoverWindow::handOver()
{
    if (!figuresRead())
        return;
    const ShiftHandoverRequest request{m_userName->text(), m_password->text(), m_remark->text(), m_figures};
    ShiftHandover(m_services.db.main(), request,
                  {m_services.session, m_services.switches, m_services.host, m_services.messages, m_services.clock,
                   m_services.printOutput, [this] { host().close(*this); }});
}

// Escape acts like the return button and is not passed on; other keys go to the base class.
void ShiftHandoverWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
