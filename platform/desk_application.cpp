#include "platform/desk_application.h"

#include "platform/desk_window.h"
#include "platform/qt_translation.h"
#include "schema/write_lock_wait.h"

#include <QGuiApplication>
#include <QThread>

void prepareDeskApplication()
{
    installQtChineseTranslation();
    useChineseLocale();
    installEnterPressesButton();
    // A write that waits for another program's write lock (another desk's audit of a month)
    // shows the wait cursor: the window takes no input until the write is done.
    setWriteLockWaitNotice([](bool waiting) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}
