#pragma once
// What a window test does to a window: find a child by its object name, click a button, type
// into an edit, and read the window host's current window of an id and whether it is open.
// Header only: the window tests link Qt Test, the support library does not.

#include "platform/keyed_ledger_model.h"
#include "platform/window_host.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace window_probe {

// The window's child of that name; a test failure when it has none.
template <typename T>
T* child(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

template <typename T>
T* child(const QObject* window, const char* name)
{
    return child<T>(*window, name);
}

// A left click in the middle of the named button, as the operator's mouse gives it.
inline void click(const QObject& window, const char* button)
{
    if (auto* found = child<QPushButton>(window, button))
        QTest::mouseClick(found, Qt::LeftButton);
}

inline void click(const QObject* window, const char* button) { click(*window, button); }

// Focuses the named edit and types text after what it holds. Qt Test types ASCII keys only;
// other text arrives as an input method would send it.
inline void type(const QObject& window, const char* edit, const QString& text)
{
    auto* found = child<QLineEdit>(window, edit);
    if (!found)
        return;
    found->setFocus();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(found, text);
    else
        found->insert(text);
}

// The host's current window of that id; none before its first opening.
inline QWidget* window(WindowHost& host, const QString& id) { return dynamic_cast<QWidget*>(host.window(id)); }

inline bool isOpen(WindowHost& host, const QString& id)
{
    const HostedWindow* shown = host.window(id);
    return shown != nullptr && host.isOpen(*shown);
}

// The rows a grid's model holds in memory: every row of a query read whole, the pages a
// ledger model read for the screen and the look-ups.
inline int rowsRead(const QAbstractItemModel& model)
{
    const auto* ledger = dynamic_cast<const KeyedLedgerModel*>(&model);
    return ledger ? ledger->rowsHeld() : model.rowCount();
}

}  // namespace window_probe
