/*
 * Shows one modal box and returns when the operator closes it.
 */
#include "platform/plain_dialog.h"

#include <QMessageBox>

void showPlainDialog(const QString& title, const QString& text)
{
    QString shown = text;
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok);
    box.exec();
}
