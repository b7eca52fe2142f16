#pragma once
// "结账单补打印": the bill reprint and its lists; the focus stays where it was.

#include "roomdesk/cash/reprint_window.h"

class BillReprintWindow : public ReprintWindow {
    Q_OBJECT
public:
    explicit BillReprintWindow(DeskServices& services, QWidget* parent = nullptr);

protected:
    BilledCallsReader billedCalls() override;
};
