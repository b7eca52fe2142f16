#include "platform/banded_report.h"

std::vector<PageContent> layOutBands(const BandedReport& report)
{
    const double left = report.page.margins.left();
    const double top = report.page.margins.top();
    const double bottom = report.page.size.height() - report.page.margins.bottom();

    std::vector<PageContent> pages(1);
    double y = top;
    auto place = [&](const Band& band) {
        // A band never starts a page it cannot fit on, unless the page is still empty.
        if (y + band.height > bottom + 1e-9 && y > top) {
            pages.emplace_back();
            y = top;
        }
        pages.back().append(band.content, left, y);
        y += band.height;
    };

    if (report.title)
        place(*report.title);
    for (const Band& band : report.details)
        place(band);
    if (report.summary)
        place(*report.summary);
    return pages;
}
