#pragma once
// Windows name their controls, so tests and the menu find them by object name.

#include <QLatin1String>

template <class Widget>
Widget* named(Widget* widget, const char* objectName)
{
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}
