#include "tests/support/window_shot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QWidget>

void saveWindowShot(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("WINDOW_SHOTS");
    if (folder.isEmpty())
        return;
    // Layouts settle on posted events, which a test that never returns to the loop holds back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}
