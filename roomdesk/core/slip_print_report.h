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
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

class PrintOutput;

// The one text every caller shows when a print fails.
inline const QString kSlipPrintFailureText = QStringLiteral("票据打印失败，请检查打印机！\n\r\n\r");

// ywdbh.票据打印预览: 0 prints straight away (false), any other value (or no row) previews
// (true). Or the failure text of the read.
Result<bool> readSlipPreviewSwitch(const QSqlDatabase& main);


class SlipPrintReport {
public:
    SlipPrintReport(QSqlDatabase main, PrintOutput& output);

    // Copies below 1 print nothing. The signed form carries the part marks of each copy.
    // After the run, one message names the PDF files written where there is no printer.
    // Each gives the jobs printed or previewed; with the first failure, the jobs before it
    // (nothing after it was printed).
    Result<int> print(const CheckInSlip& slip, int copies);
    Result<int> print(const SignedForm& form, int copies);
    Result<int> print(const SignedFormAddedRooms& overprint, int copies);
    Result<int> print(const CheckOutBill& bill, int copies);
    Result<int> print(const SignedFormSettlement& overprint, int copies);
    Result<int> print(const InterimBill& bill, int copies);
    Result<int> print(const GoodsList& list, int copies);
    Result<int> print(const ServiceList& list, int copies);
    Result<int> print(const PhoneList& list, int copies);

    // One layout per copy, copy 1 first, where copies differ (a unit carried from the last
    // room of one copy to the first of the next). The signed form still carries each copy's
    // part marks.
    Result<int> print(const std::vector<CheckInSlip>& copies);
    Result<int> print(const std::vector<SignedForm>& copies);
    Result<int> print(const std::vector<CheckOutBill>& copies);
    Result<int> print(const std::vector<SignedFormSettlement>& copies);

private:
    template <class Layout>
    Result<int> printCopies(const Layout& layout, int copies);
    template <class Layout>
    Result<int> printEach(const std::vector<Layout>& copies);

    QSqlDatabase m_main;
    PrintOutput& m_output;
};
