#pragma once
// Writes the telephone billing system's call table as that system would: a dBase file "bill"
// with caller, starttime, endtime and total, the end time as text, date or timestamp.

#include <QDir>
#include <QString>
#include <vector>

enum class EndField { Text, Date, Stamp };

struct BillRow {
    QString caller;
    QString end;            // "yyyy-MM-dd HH:mm:ss"; the date alone for a date field; empty: blank
    QString total;          // as typed into the field; empty: blank
    bool deleted = false;
    QString start = QStringLiteral("2024-03-01 09:00:00");
};

// Writes folder/fileName (its extension as given) and returns its path.
QString writeBill(const QString& folder, const std::vector<BillRow>& rows, EndField end = EndField::Text,
                  const QString& fileName = QStringLiteral("bill.dbf"));
// Marks the file as a dBase 7 table (its version byte).
void markLevelSeven(const QString& path);

// A call table laid out byte for byte as the common dBase writers lay it out (dBase III/IV,
// FoxPro, Visual FoxPro): the version byte, field types, a memo field and its side file, the
// Visual FoxPro back-link area and null flags, an end-of-file mark, and a ".cpg" side file.
struct ToolBill {
    unsigned char version = 0x03;  // 0x03, 0x83 and 0x8B (dBase), 0xF5 (FoxPro), 0x30 (Visual FoxPro)
    char endType = 'C';            // C, D, T or '@'
    char totalType = 'N';          // N, F, B, Y, I (or any other letter, written as blanks)
    QString codePage;              // written to bill.cpg when set; texts in UTF-8 when it is "UTF-8", else GBK
};
struct ToolCall {
    QString caller;
    QString end;  // "yyyy-MM-dd HH:mm:ss"
    double total = 0;
    bool deleted = false;
};
QString writeToolBill(const QString& folder, const ToolBill& layout, const std::vector<ToolCall>& calls);
