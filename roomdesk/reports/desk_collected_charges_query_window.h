#pragma once
// "前台代收费用列表": the charges taken at the desk for other outlets, by time and kind or by the
// room's document, with the total of the rows shown. Opening keeps the last query.

#include "roomdesk/reports/record_query_window.h"

class QLabel;

class DeskCollectedChargesQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit DeskCollectedChargesQueryWindow(DeskServices& services, QWidget* parent = nullptr);

    QString totalText() const;

protected:
    void rowsShown() override;

private:
    QLabel* m_total = nullptr;
};
