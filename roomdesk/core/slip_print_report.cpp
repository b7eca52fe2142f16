/*
 * Turns each copy of a filled layout into its print jobs and hands them one by one to the output,
 * asking the database before each whether to print or preview. The public overloads all end in
 * printEach, either directly with a list of differing copies or through printCopies, which repeats
 * one layout. Copies are numbered from 1, and the number matters only to the two signed-form
 * layouts. The first error ends the run.
 */
#include "roomdesk/core/slip_print_report.h"

#include "platform/print_output.h"
#include "schema/sql_run.h"

#include <algorithm>

namespace {

constexpr auto kReadPreviewSwitch = R"(SELECT "票据打印预览" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";

// Part marks already set by the caller are overwritten, on a local copy, so the caller's form
// stays as it was.
std::vector<PrintJob> jobsOfCopy(const SignedForm& form, int copy)
{
    SignedForm marked = form;
    marked.partMarks = signedFormPartMarks(copy);
    return slipJobs(marked);
}

// The marks go into the nested form, as the overprint has none of its own.
std::vector<PrintJob> jobsOfCopy(const SignedFormSettlement& overprint, int copy)
{
    SignedFormSettlement marked = overprint;
    marked.form.partMarks = signedFormPartMarks(copy);
    return slipJobs(marked);
}

// Takes the layouts without an exact overload above and drops the copy number. A new layout that
// varies by copy needs its own overload, or its copies come out alike.
template <class Layout>
std::vector<PrintJob> jobsOfCopy(const Layout& layout, int)
{
    return slipJobs(layout);
}

}  // namespace

Result<bool> readSlipPreviewSwitch(const QSqlDatabase& main)
{
    const Result<QVariant> read = queryScalar(main, kReadPreviewSwitch, "票据打印预览");
    if (!read.ok())
        return {true, databaseFailureText(read.error)};
    // Both checks must come before the conversion: toLongLong turns a missing or null value into
    // 0, which would print instead of preview.
    const bool prints = read.value.isValid() && !read.value.isNull() && read.value.toLongLong() == 0;
    return {!prints, QString()};
}

SlipPrintReport::SlipPrintReport(QSqlDatabase main, PrintOutput& output) : m_main(std::move(main)), m_output(output)
{
}

template <class Layout>
Result<int> SlipPrintReport::printCopies(const Layout& layout, int copies)
{
    // Without the clamp a negative count would become a huge unsigned size; -1 gives an empty list
    // instead.
    return printEach(std::vector<Layout>(std::size_t(std::max(copies, 0)), layout));
}

template <class Layout>
Result<int> SlipPrintReport::printEach(const std::vector<Layout>& copies)
{
    Result<int> result;
    for (int copy = 1; copy <= int(copies.size()) && result.ok(); ++copy) {
        for (const PrintJob& job : jobsOfCopy(copies[std::size_t(copy - 1)], copy)) {
            const Result<bool> preview = readSlipPreviewSwitch(m_main);
            // When the switch can't be read, its error stands in for the output's, and the job is
            // not sent.
            result.error = preview.ok() ? m_output.output(job, preview.value) : preview.error;
            if (!result.ok())
                break;
            // Counted only after success: with three jobs a copy and a failure at the second job
            // of copy 2, the value is 4 beside the error.
            ++result.value;
        }
    }
    // Also after a failure: the files already written are named.
    m_output.reportSavedPdfs();
    return result;
}

Result<int> SlipPrintReport::print(const CheckInSlip& slip, int copies) { return printCopies(slip, copies); }
Result<int> SlipPrintReport::print(const SignedForm& form, int copies) { return printCopies(form, copies); }
Result<int> SlipPrintReport::print(const SignedFormAddedRooms& overprint, int copies)
{
    return printCopies(overprint, copies);
}
Result<int> SlipPrintReport::print(const CheckOutBill& bill, int copies) { return printCopies(bill, copies); }
Result<int> SlipPrintReport::print(const SignedFormSettlement& overprint, int copies)
{
    return printCopies(overprint, copies);
}
Result<int> SlipPrintReport::print(const InterimBill& bill, int copies) { return printCopies(bill, copies); }
Result<int> SlipPrintReport::print(const GoodsList& list, int copies) { return printCopies(list, copies); }
Result<int> SlipPrintReport::print(const ServiceList& list, int copies) { return printCopies(list, copies); }
Result<int> SlipPrintReport::print(const PhoneList& list, int copies) { return printCopies(list, copies); }
Result<int> SlipPrintReport::print(const std::vector<CheckInSlip>& copies) { return printEach(copies); }
Result<int> SlipPrintReport::print(const std::vector<SignedForm>& copies) { return printEach(copies); }
Result<int> SlipPrintReport::print(const std::vector<CheckOutBill>& copies) { return printEach(copies); }
Result<int> SlipPrintReport::print(const std::vector<SignedFormSettlement>& copies) { return printEach(copies); }
