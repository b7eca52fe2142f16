#pragma once
// Prints the desk's slips, bills, overprints and lists. Each print call takes a freshly
// filled layout (slip_layouts.h) and the number of copies, and prints every page of copy 1,
// then of copy 2, and so on. Whether a job is printed straight away or previewed follows the
// base-data switch 票据打印预览, read again before every job (0 prints, anything else
// previews), so a changed switch takes effect without a restart.
//
// A failure is returned, never thrown; the caller shows kSlipPrintFailureText after its
// commit, and the committed change stands.

#include "roomdesk/core/slip_layouts.h"

#include <QSqlDatabase>
#include <QString>

class PrintOutput;

// The one text every caller shows when a print fails.
inline const QString kSlipPrintFailureText = QStringLiteral("票据打印失败，请检查打印机！\n\r\n\r");

struct SlipPreviewSwitch {
    bool preview = true;
    QString error;  // the failure text of the read; preview is then meaningless
    bool ok() const { return error.isEmpty(); }
};

// ywdbh.票据打印预览: 0 prints straight away, any other value (or no row) previews.
SlipPreviewSwitch readSlipPreviewSwitch(const QSqlDatabase& main);

struct SlipPrintResult {
    int jobs = 0;   // jobs printed or previewed
    QString error;  // the first failure; nothing after it was printed
    bool ok() const { return error.isEmpty(); }
};

class SlipPrintReport {
public:
    SlipPrintReport(QSqlDatabase main, PrintOutput& output);

    // Copies below 1 print nothing. The signed form carries the part marks of each copy.
    // After the run, one message names the PDF files written where there is no printer.
    SlipPrintResult print(const CheckInSlip& slip, int copies);
    SlipPrintResult print(const SignedForm& form, int copies);
    SlipPrintResult print(const SignedFormAddedRooms& overprint, int copies);
    SlipPrintResult print(const CheckOutBill& bill, int copies);
    SlipPrintResult print(const SignedFormSettlement& overprint, int copies);
    SlipPrintResult print(const InterimBill& bill, int copies);
    SlipPrintResult print(const GoodsList& list, int copies);
    SlipPrintResult print(const ServiceList& list, int copies);
    SlipPrintResult print(const PhoneList& list, int copies);

private:
    template <class Layout>
    SlipPrintResult printCopies(const Layout& layout, int copies);

    QSqlDatabase m_main;
    PrintOutput& m_output;
};
