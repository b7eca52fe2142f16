/*
 * Shows one kind of card movement in a grid that can be narrowed by dates or by card number. Both
 * buttons build a list of filter values and pass it to query(), which replaces the model's filter
 * and reads. The three classes at the end differ in the movement kind and the caption they hand to
 * the shared constructor.
 */
#include "memberdesk/movement_list_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/system_clock.h"
#include "schema/database.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The kind selects the list's query and the caption serves as window title and print title. m_rows
// has to be declared before m_grid, which keeps a reference to it.
MovementListWindow::MovementListWindow(ModuleServices& services, QWidget* parent, MovementKind kind,
                                       const QString& caption)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_rows(services.db.main(), movementList(kind), allMovements()),
      m_grid(this, "movementGrid", m_rows, services),
      m_from(queryDateEdit(this, "fromDateEdit")),
      m_to(queryDateEdit(this, "toDateEdit")),
      m_card(lineEdit(this, "cardNumberEdit"))
{
    setWindowTitle(caption);
    resize(980, 600);

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("时间："), this));
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(m_to);
    // The dates are read at the click, so the button works on what the fields show then. The card
    // number field plays no part in this query.
    dates->addWidget(rowButton(this, {"dateQueryButton", QStringLiteral("  按时间查询  &S"), [this] {
                                          query(movementsBetween(m_from->date(), m_to->date()));
                                      }}));
    dates->addSpacing(24);
    dates->addWidget(new QLabel(QStringLiteral("会员卡号：         "), this));
    dates->addWidget(m_card);
    dates->addWidget(rowButton(this, {"cardQueryButton", QStringLiteral("  按卡号查询  &K"),
                                      [this] { query(movementsOfCard(m_card->text())); }}));
    dates->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(m_grid.view(), 1);
    layout->addLayout(buttonRow(this, {{"printButton", QStringLiteral("  打印列表"), [this, caption] { m_grid.print(caption); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { close(); }}}));
}

// The fields are reset but the rows are not: after a query by card, reopening shows an empty card
// field and today's dates above that card's movements.
void MovementListWindow::showLogic()
{
    m_card->clear();
    const QDate today = m_services.clock.now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    // The filter of an earlier query stays in force.
    if (const QString error = m_grid.read(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("movement list"), error);
}

// The values stand for the whole filter, so a query by card drops the dates of the one before.
// They remain in the model for the next showLogic().
void MovementListWindow::query(const QVariantList& values)
{
    if (const QString error = m_grid.read(values); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("movement list"), error);
}

// Returns after closing so that the base class does not handle the same key a second time; other
// keys go on to it.
void MovementListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DeskWindow::keyPressEvent(event);
}

StoredValueRecordsWindow::StoredValueRecordsWindow(ModuleServices& services, QWidget* parent)
    : MovementListWindow(services, parent, MovementKind::StoredValue, QStringLiteral("会员卡储值金额变动记录"))
{
}

PointsRecordsWindow::PointsRecordsWindow(ModuleServices& services, QWidget* parent)
    : MovementListWindow(services, parent, MovementKind::Points, QStringLiteral("积分变动记录"))
{
}

UseCountRecordsWindow::UseCountRecordsWindow(ModuleServices& services, QWidget* parent)
    : MovementListWindow(services, parent, MovementKind::UseCounts, QStringLiteral("会员卡可使用次数变动记录"))
{
}
