/*
 * Builds form widgets with the shared helper functions and operates them as a user would, by keys
 * and clicks, or through their setters. The checks cover the limits of money boxes, typed choices,
 * the binding of buttons to their actions and the language of the date picker. Widgets are looked
 * up by object name, so the names given to the helpers are part of what is tested.
 */
#include "platform/form_widgets.h"
#include "platform/qt_translation.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

TEST(FormWidgets, MoneyBoxTakesCentsAndHoldsItsLimits)
{
    QWidget window;
    QDoubleSpinBox* deposit = moneyBox(&window, "depositBox", 0);
    EXPECT_EQ(window.findChild<QDoubleSpinBox*>(QStringLiteral("depositBox")), deposit);
    // Selects the shown value first, so that the typed digits replace it.
    deposit->selectAll();
    QTest::keyClicks(deposit, QStringLiteral("168.55"));
    EXPECT_DOUBLE_EQ(deposit->value(), 168.55);
    // The third argument of moneyBox is the lower limit, so -5 becomes 0; 1e12 is cut to
    // kMoneyLimit in the same way.
    deposit->setValue(-5);
    EXPECT_DOUBLE_EQ(deposit->value(), 0);
    deposit->setValue(1e12);
    EXPECT_DOUBLE_EQ(deposit->value(), kMoneyLimit);
    EXPECT_DOUBLE_EQ(moneyBox(&window, "priceBox")->minimum(), -kMoneyLimit) << "negatives reach the rule that names them";
}

TEST(FormWidgets, TypedChoiceIsAValueNotANewItem)
{
    QWidget window;
    QComboBox* bank = editableChoiceBox(&window, "bankBox", {QStringLiteral("工商银行"), QStringLiteral("农业银行")});
    bank->lineEdit()->setText(QStringLiteral("招商银行"));
    // Return is the critical key: an editable QComboBox by default adds the typed text to its list
    // at this point.
    QTest::keyClick(bank->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(bank->currentText(), QStringLiteral("招商银行"));
    EXPECT_EQ(bank->count(), 2);
}

TEST(FormWidgets, EachRowButtonRunsItsOwnAction)
{
    QWidget window;
    QStringList done;
    QHBoxLayout* row = buttonRow(&window, {{"saveButton", QStringLiteral("保 存"), [&] { done << QStringLiteral("save"); }},
                                           {"returnButton", QStringLiteral("返 回"), [&] { done << QStringLiteral("return"); }}});
    window.setLayout(row);
    // Clicked against the order of the row, so that a mix-up of the actions would show in the
    // list.
    window.findChild<QPushButton*>(QStringLiteral("returnButton"))->click();
    window.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(done, QStringList({QStringLiteral("return"), QStringLiteral("save")}));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("saveButton"))->text(), QStringLiteral("保 存"));
}

TEST(FormWidgets, AButtonColumnStacksItsButtonsFromTheTopInOrder)
{
    QWidget window;
    QStringList done;
    QVBoxLayout* column = buttonColumn(&window, {{"addButton", QStringLiteral("追 加 &A"), [&] { done << QStringLiteral("add"); }},
                                                 {"closeButton", QStringLiteral("关 闭 &C"), [&] { done << QStringLiteral("close"); }}});
    window.setLayout(column);
    ASSERT_EQ(column->count(), 2);
    EXPECT_EQ(column->itemAt(0)->widget()->objectName(), QStringLiteral("addButton"));
    EXPECT_EQ(column->itemAt(1)->widget()->objectName(), QStringLiteral("closeButton"));
    // A single button made without a row or column must also carry its text and action.
    QPushButton* alone = rowButton(&window, {"findButton", QStringLiteral("查  找 &S"), [&] { done << QStringLiteral("find"); }});
    EXPECT_EQ(alone->text(), QStringLiteral("查  找 &S"));
    alone->click();
    window.findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    EXPECT_EQ(done, QStringList({QStringLiteral("find"), QStringLiteral("close")}));
}

TEST(FormWidgets, DatePickersCalendarSpeaksChineseOnceTheProgramChoseItsLocale)
{
    // useChineseLocale() changes the default locale of the whole process, so the old one is kept
    // and set back at the end for the tests that follow.
    const QLocale before;
    useChineseLocale();
    // Created after the locale was chosen, because a widget takes the default locale when it is
    // constructed.
    QWidget window;
    QDateEdit* edit = dateEdit(&window, "day");
    edit->setDate(QDate(2024, 12, 2));
    EXPECT_EQ(edit->text(), QStringLiteral("2024-12-02"));
    const QLocale shown = edit->calendarWidget()->locale();
    EXPECT_EQ(shown.standaloneMonthName(12), QStringLiteral("十二月"));
    EXPECT_TRUE(shown.dayName(1, QLocale::ShortFormat).startsWith(QStringLiteral("周")));
    QLocale::setDefault(before);
}
