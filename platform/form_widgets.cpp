/*
 * Builds form controls with common settings, so windows need not repeat them. Controls are created
 * with their parent and passed through named() with their object name. buttonRow() and
 * buttonColumn() hand their descriptions to rowButton(), which wires the click, and return a
 * layout that the caller still has to install.
 */
#include "platform/form_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

QLineEdit* lineEdit(QWidget* parent, QAnyStringView name)
{
    return named(new QLineEdit(parent), name);
}

QDoubleSpinBox* moneyBox(QWidget* parent, QAnyStringView name, double minimum, double maximum)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setDecimals(2);
    // Qt rounds the bounds to the decimals in force, so those are set first: a maximum of 9.999
    // becomes 10.00.
    box->setRange(minimum, maximum);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QSpinBox* wholeNumberBox(QWidget* parent, QAnyStringView name, int minimum, int maximum)
{
    auto* box = named(new QSpinBox(parent), name);
    // With a minimum above the maximum, Qt makes the minimum the only legal value.
    box->setRange(minimum, maximum);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QComboBox* choiceBox(QWidget* parent, QAnyStringView name, const QStringList& items)
{
    auto* box = named(new QComboBox(parent), name);
    // Filling an empty box selects its first item; with an empty list the current index stays -1.
    box->addItems(items);
    return box;
}

QComboBox* editableChoiceBox(QWidget* parent, QAnyStringView name, const QStringList& items)
{
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    // Typed text confirmed with Enter stays in the edit field but is not added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

QDateEdit* dateEdit(QWidget* parent, QAnyStringView name)
{
    auto* edit = named(new QDateEdit(parent), name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QTimeEdit* timeEdit(QWidget* parent, QAnyStringView name)
{
    auto* edit = named(new QTimeEdit(parent), name);
    // A single H shows the hour without a leading zero, on the 24-hour clock: 9:05:00, 21:05:00.
    edit->setDisplayFormat(QStringLiteral("H:mm:ss"));
    return edit;
}

QCheckBox* checkBox(QWidget* parent, QAnyStringView name, const QString& caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QPushButton* rowButton(QWidget* window, const RowButton& button)
{
    auto* made = named(new QPushButton(button.caption, window), button.name);
    // The window is the connection's context, so the action is no longer called once the window is
    // destroyed.
    QObject::connect(made, &QPushButton::clicked, window, button.action);
    return made;
}

QHBoxLayout* buttonRow(QWidget* window, std::initializer_list<RowButton> buttons, RowPlacement placement)
{
    auto* row = new QHBoxLayout;
    // A stretch ahead of the buttons takes the spare width and pushes them to the right edge.
    if (placement == RowPlacement::Right)
        row->addStretch();
    for (const RowButton& button : buttons)
        row->addWidget(rowButton(window, button));
    return row;
}

QVBoxLayout* buttonColumn(QWidget* window, std::initializer_list<RowButton> buttons)
{
    auto* column = new QVBoxLayout;
    for (const RowButton& button : buttons)
        column->addWidget(rowButton(window, button));
    return column;
}

QListView* tileView(QWidget* parent, QAnyStringView name, const QSize& tile)
{
    auto* view = named(new QListView(parent), name);
    view->setViewMode(QListView::IconMode);
    // Icon mode lets the user drag items about by default; Static keeps the tiles in place.
    view->setMovement(QListView::Static);
    view->setFlow(QListView::LeftToRight);
    view->setWrapping(true);
    // Lays the tiles out again when the view is resized, so the number per row follows its width.
    view->setResizeMode(QListView::Adjust);
    view->setUniformItemSizes(true);
    // The grid gives the tiles cells of this size, whatever size their contents ask for.
    view->setGridSize(tile);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}
