#pragma once
// Reports made of bands: a title band on the first page, one detail band per row and a
// summary band after the last row. Each band places its items from its own top-left corner;
// the bands are stacked down the page inside the margins and break onto a new page when the
// next one does not fit.

#include "platform/page_model.h"

#include <optional>
#include <vector>

struct Band {
    double height = 0;  // millimetres
    PageContent content;
};

struct BandedReport {
    PageSetup page;
    std::optional<Band> title;
    std::vector<Band> details;
    std::optional<Band> summary;
};

// The pages, with every item at its place on the page. A band taller than the space between
// the margins still gets a page of its own. A report with no band gives one empty page.
std::vector<PageContent> layOutBands(const BandedReport& report);
