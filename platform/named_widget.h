#pragma once
// Windows name their controls, so tests and the menu find them by object name.

#include <QAnyStringView>

template <class Widget>
Widget* named(Widget* widget, QAnyStringView objectName)
{
    widget->setObjectName(objectName);
    return widget;
}
