#pragma once
// "入住单补打印": the check-in slip reprint; the focus on the number at each showing.

#include "roomdesk/cash/reprint_window.h"

class CheckInSlipReprintWindow : public ReprintWindow {
    Q_OBJECT
public:
    explicit CheckInSlipReprintWindow(DeskServices& services, QWidget* parent = nullptr);
};
