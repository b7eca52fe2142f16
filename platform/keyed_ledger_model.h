#pragma once
// A keyed list over a ledger (a table that grows for years) that a window moves through by
// number: the rows are counted with COUNT(*) and read a page at a time as the view shows them,
// never all at once; the current row is kept by its key across re-reads and title-click
// sorts; a look-up asks the database for the first matching row in the order shown and for
// how many rows come before it. It answers KeyedQueryModel's calls, so a window keeps its
// routes (look-up, sort, current row) when its list outgrows being read whole.
//
// A page is read from the nearest row already read (the rows after it, or before it, in the
// order shown), or from either end of the list, so a page near a found row or beside one on
// the screen costs an index seek rather than a walk over the rows before it. No statement is
// left open between calls: the desk writes through the same connection while the list shows.

#include "platform/grid_sort.h"
#include "schema/result.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <deque>
#include <map>
#include <optional>
#include <vector>

struct LedgerQuery {
    // A named constant of the rule that owns the data: SELECT "rid", … FROM … [WHERE … with ?
    // for the filter values], without ORDER BY.
    const char* select;
    // The order of a re-read, then "rid" (rows that tie keep table order); none: table order.
    std::optional<SortChoice> order;
    QString keyField;  // the field that identifies the current row across reads
    std::map<QString, QString> titles;  // column titles other than the field names
};

class KeyedLedgerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The rows one read brings: the first page, and each page the view or a look-up asks for.
    static constexpr int kPageRows = 128;

    KeyedLedgerModel(QSqlDatabase db, LedgerQuery definition, QVariantList filterValues = {}, QObject* parent = nullptr);

    // Counts again in the list's own order (ending a title-click sort) and keeps the current
    // row by its key; when that key is gone, the row now at its position. Returns the
    // driver's text on failure, with the rows left as they were.
    QString reread();
    // The rows of new filter values; the current row goes to the first row, the sort stays.
    QString refilter(const QVariantList& values);
    // Another select of the same columns (a list whose condition differs) in this order (none:
    // table order), from its first row; the order holds as a title-click sort does.
    QString relist(const QString& select, const std::optional<SortChoice>& order, const QVariantList& values);
    // A re-read of a list that follows a master row or a search: the same values re-read as
    // reread() does; new values read their rows from the first row. Either way the sort ends.
    QString rereadOn(const QVariantList& values);
    // Sorts by the chosen field until the next re-read; the current row stays by key.
    QString sortBy(const SortChoice& choice);

    const QVariantList& filterValues() const { return m_filterValues; }
    bool isSorted() const { return m_sorted; }
    const std::optional<SortChoice>& order() const { return m_order; }

    // -1 when the list has no row.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The key of the current row as it was read when the row became current; invalid when
    // there is none.
    QVariant currentKey() const;
    // A numeric key of the current row; none when there is no row.
    std::optional<qint64> currentNumber() const;
    QVariant currentValue(const QString& field) const;
    // A row's value, read with its page when the view has not shown it yet.
    QVariant value(int row, const QString& field) const;
    // The first row, in the order shown, whose field equals value exactly; -1 when none.
    Result<int> locate(const QString& field, const QVariant& value);

    int fieldIndex(const QString& field) const { return m_fields.indexOf(field); }
    QString fieldName(int column) const { return m_fields.value(column); }
    // The rows read and kept now: the pages the view and the look-ups asked for.
    int rowsHeld() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Numbers as the desk writes them (no trailing zeros, at most 15 digits).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Also after every read, so that what follows the row reads it again.
    void currentRowChanged(int row);
    // A page the view asked for could not be read (its cells stay empty); once a read.
    void readFailed(const QString& error);

private:
    using Row = QVariantList;
    struct Page {
        int first = 0;  // the position of its first row
        std::vector<Row> rows;
    };
    // The rows a read lists, in the order they show.
    struct Listing {
        QString select;
        std::optional<SortChoice> order;
        QVariantList filterValues;
    };
    // What one read shows: the listing, the count, the columns and the first page.
    struct Shown {
        Listing listing;
        int total = 0;
        QStringList fields;
        Page firstPage;
    };

    Result<Shown> read(const Listing& listing) const;
    void show(Shown shown, bool sorted);
    // Where the first row of the field's value stands now, its page read; -1 when none.
    Result<int> find(const QString& field, const QVariant& value);
    // Up to limit rows from offset on, in the order shown or read against it (then turned to
    // the order shown); only those after the anchor (with it when inclusive), or before it
    // when reversed, when there is one. fields: set to the columns' names.
    Result<std::vector<Row>> readRows(const Listing& listing, const Row* anchor, bool reversed, bool inclusive,
                                      int offset, int limit, QStringList* fields = nullptr) const;
    // The row at the position, its page read when the list holds it not.
    const Row* row(int position) const;
    void keep(Page page) const;
    void placeCurrent(int row);
    QVariant field(const Row& row, const QString& name) const;

    Listing listing() const { return {m_select, m_order, m_filterValues}; }

    QSqlDatabase m_db;
    LedgerQuery m_definition;
    QString m_select;
    QVariantList m_filterValues;
    std::optional<SortChoice> m_order;
    bool m_sorted = false;
    int m_total = 0;
    QStringList m_fields;
    mutable std::map<int, Page> m_pages;  // by page number
    mutable std::deque<int> m_pageUse;    // page numbers, the last used last
    mutable bool m_failureShown = false;
    int m_current = -1;
    Row m_currentRow;
};
