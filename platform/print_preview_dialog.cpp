/*
 * Shows a job's pages in a preview widget, with a toolbar for zoom, page turning, printing and
 * closing. The widget asks for its pages through paintRequested, which renders the job onto the
 * printer it hands over. Printing goes through the m_print callback instead of that printer. Both
 * ways report into m_error, where the first failure stays, and the opener reads it after the
 * dialog has closed.
 */
#include "platform/print_preview_dialog.h"

#include "platform/page_renderer.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

PrintPreviewDialog::PrintPreviewDialog(QPrinter& printer, const PrintJob& job, std::function<QString()> print,
                                       QWidget* parent)
    : QDialog(parent), m_printer(printer), m_print(std::move(print))
{
    setWindowTitle(titleFor(job, parent));
    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("previewView"));
    // The job is captured by value because this runs again whenever the widget rebuilds its pages,
    // after the constructor has returned. A later success does not clear an earlier error.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this, job](QPrinter* target) {
        if (const QString failed = renderJob(*target, job); !failed.isEmpty() && m_error.isEmpty())
            m_error = failed;
    });

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this, tools](const QString& text, const char* name, auto slot) {
        QAction* action = tools->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_printAction = add(QStringLiteral("打  印"), "printAction", [this] { printNow(); });
    tools->addSeparator();
    add(QStringLiteral("整页"), "fitPageAction", [this] { m_view->fitInView(); });
    add(QStringLiteral("页宽"), "fitWidthAction", [this] { m_view->fitToWidth(); });
    add(QStringLiteral("放大"), "zoomInAction", [this] { m_view->zoomIn(); });
    add(QStringLiteral("缩小"), "zoomOutAction", [this] { m_view->zoomOut(); });
    tools->addSeparator();
    add(QStringLiteral("首页"), "firstPageAction", [this] { goToPage(1); });
    // No range check is needed here or for the next page: the widget ignores a page below 1 or
    // past the last one, so 0 from page 1 changes nothing.
    add(QStringLiteral("上一页"), "previousPageAction", [this] { goToPage(m_view->currentPage() - 1); });
    add(QStringLiteral("下一页"), "nextPageAction", [this] { goToPage(m_view->currentPage() + 1); });
    add(QStringLiteral("末页"), "lastPageAction", [this] { goToPage(m_view->pageCount()); });
    m_pageNumber = new QLabel(this);
    tools->addWidget(m_pageNumber);
    tools->addSeparator();
    add(QStringLiteral("关  闭"), "closeAction", [this] { reject(); });
    // Connected only after m_pageNumber exists, since the slot writes to that label. The page
    // count becomes known when the pages have been painted, and this signal then brings the label
    // up to date.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewDialog::showPageNumber);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_view, 1);

    if (job.zoom == PreviewZoom::WholePage)
        m_view->fitInView();
    else
        m_view->fitToWidth();
    m_view->setFocus();
}

QString PrintPreviewDialog::titleFor(const PrintJob& job, const QWidget* opener)
{
    if (!job.title.isEmpty())
        return job.title;
    // The opener may be a child widget, so the caption is taken from its top-level window. Without
    // an opener or a caption the application name is used.
    if (opener && !opener->window()->windowTitle().isEmpty())
        return opener->window()->windowTitle();
    return QCoreApplication::applicationName();
}

void PrintPreviewDialog::printNow()
{
    // An empty callback counts as success; calling it would throw.
    const QString failed = m_print ? m_print() : QString();
    if (!failed.isEmpty() && m_error.isEmpty())
        m_error = failed;
    // Printed (or failed, which the caller reports): the preview has done its work.
    accept();
}

void PrintPreviewDialog::goToPage(int page)
{
    // The label is refreshed directly, without waiting for previewChanged.
    m_view->setCurrentPage(page);
    showPageNumber();
}

void PrintPreviewDialog::showPageNumber()
{
    m_pageNumber->setText(QStringLiteral("  第 %1 / %2 页  ").arg(m_view->currentPage()).arg(m_view->pageCount()));
}
