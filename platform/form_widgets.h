#pragma once
// The input fields every window builds, made alike so that a figure is typed, shown and
// limited the same way in every window, and named for the tests. Any other control is
// named with named() where it is made.

#include "platform/named_widget.h"
#include "schema/amounts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QHBoxLayout;
class QLineEdit;
class QListView;
class QPushButton;
class QSize;
class QSpinBox;
class QTimeEdit;
class QVBoxLayout;
class QWidget;

QLineEdit* lineEdit(QWidget* parent, QAnyStringView name);

// Two decimals, right-aligned: prices and amounts, and the hours, rates and counts typed
// beside them. The default limits let a negative figure through to the rule that names it;
// a figure that may never be negative gets 0 as its minimum.
QDoubleSpinBox* moneyBox(QWidget* parent, QAnyStringView name, double minimum = -kMoneyLimit,
                         double maximum = kMoneyLimit);

// Right-aligned whole numbers between the limits.
QSpinBox* wholeNumberBox(QWidget* parent, QAnyStringView name, int minimum, int maximum);

// A pick from the list only.
QComboBox* choiceBox(QWidget* parent, QAnyStringView name, const QStringList& items = {});
// A pick from the list or a typed text; the typed text is the value, never a new item of the list.
QComboBox* editableChoiceBox(QWidget* parent, QAnyStringView name, const QStringList& items = {});

// A date in the desk's format (yyyy-MM-dd), its calendar one click away.
QDateEdit* dateEdit(QWidget* parent, QAnyStringView name);
// A time to the second (H:mm:ss).
QTimeEdit* timeEdit(QWidget* parent, QAnyStringView name);

QCheckBox* checkBox(QWidget* parent, QAnyStringView name, const QString& caption);

// Tiles of rooms, stays or reservations, as the board shows them: fixed in place, filled
// left to right and wrapped to the view's width, one current tile, never edited.
QListView* tileView(QWidget* parent, QAnyStringView name, const QSize& tile);

// One button of a window's button row: its object name, its caption (with its shortcut) and what it does.
struct RowButton {
    const char* name;
    QString caption;
    std::function<void()> action;
};

enum class RowPlacement {
    Right,  // at their own size, at the row's right end
    Fill,   // sharing the row's width
};

// One button, named and connected to its action; for buttons placed one by one (a grid of
// buttons, a button sized apart).
QPushButton* rowButton(QWidget* window, const RowButton& button);

// The buttons side by side in a row for the window's layout, each connected to its action.
QHBoxLayout* buttonRow(QWidget* window, std::initializer_list<RowButton> buttons,
                       RowPlacement placement = RowPlacement::Right);
// The buttons one above the other, from the top, each connected to its action.
QVBoxLayout* buttonColumn(QWidget* window, std::initializer_list<RowButton> buttons);
