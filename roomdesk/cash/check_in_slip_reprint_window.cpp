/*
 * Sets up ReprintWindow for the check-in slip: title, number prompt, two reasons to choose from
 * and reprintCheckInSlip as the action.
 */
#include "roomdesk/cash/check_in_slip_reprint_window.h"

CheckInSlipReprintWindow::CheckInSlipReprintWindow(DeskServices& services, QWidget* parent)
    : ReprintWindow(services,
                    {QStringLiteral("入住单补打印"),
                     QStringLiteral("请输入需补打印的入住单单号:      "),
                     {QStringLiteral("客人遗失补打印"), QStringLiteral("内部需要补打印")},
                     true,
                     reprintCheckInSlip},
                    parent)
{
}
