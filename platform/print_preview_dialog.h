#pragma once
// The preview of one print job: the pages on the printer prepared for the job, zoom and page
// buttons, and "打  印", which prints the job the way "print straight away" does (its own
// paper size and orientation; a PDF file and a message where there is no printer). No page
// setup or orientation is offered: a slip's paper is the slip's.

#include "platform/page_model.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // print: prints the job straight away; returns the error text, empty on success.
    PrintPreviewDialog(QPrinter& printer, const PrintJob& job, std::function<QString()> print,
                       QWidget* parent = nullptr);

    QPrinter& printer() { return m_printer; }
    QPrintPreviewWidget& view() { return *m_view; }
    QAction& printAction() { return *m_printAction; }
    // The first failure of painting the pages or of the print, empty when none.
    const QString& error() const { return m_error; }

    // The title: the job's own, else the caption of the window it was opened from.
    static QString titleFor(const PrintJob& job, const QWidget* opener);

private:
    void printNow();
    void goToPage(int page);
    void showPageNumber();

    QPrinter& m_printer;
    std::function<QString()> m_print;
    QPrintPreviewWidget* m_view = nullptr;
    QAction* m_printAction = nullptr;
    QLabel* m_pageNumber = nullptr;
    QString m_error;
};
