#pragma once
// A dBase table of an outside program, read-only (the telephone billing system's call table).
// dBase III/IV, FoxPro and Visual FoxPro files are read; a level-7 file, a field type not
// known here, a timestamp ('@') field or a header that does not fit the file is refused, so
// that a table read wrong is never taken for one without calls. Texts are decoded in the code
// page its ".cpg" side file names, else GBK; every value is copied out of the file's bytes,
// and no read goes past them.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class DbfTable {
public:
    DbfTable();
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // The file named tableName + ".dbf" in folder, found ignoring case; a folder written with
    // "\" as separator is read with "/". Empty when there is none.
    static QString findFile(const QString& folder, const QString& tableName);

    // Opens the file; the error text when it cannot be read as a table.
    QString open(const QString& path);
    bool isOpen() const;

    int recordCount() const;
    // The field of that name, ignoring case; -1 when none.
    int fieldIndex(const QString& name) const;
    // The field's dBase type letter ('C', 'N', 'T', …); 0 when there is no such field.
    char fieldType(int field) const;
    bool isDeleted(int record) const;

    // The field's text, decoded, as stored (blanks kept).
    QString text(int record, int field) const;
    // A number field (text, or binary: double, currency, integer) or a number in a text field;
    // none when blank or not a number.
    std::optional<double> number(int record, int field) const;
    // A date-time from a text field ("yyyy-MM-dd HH:mm:ss"), a date field (that day, 00:00:00)
    // or a date-time field; none when blank or unreadable.
    std::optional<QDateTime> dateTime(int record, int field) const;

private:
    QByteArray rawField(int record, int field) const;

    struct Handle;
    std::unique_ptr<Handle> m_handle;
};
