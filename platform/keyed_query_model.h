#pragma once
// A keyed query model: the rows of one named query, read whole (the SQLite driver hands
// rows over 256 at a time, and the board counts rows), with a current row that survives a
// re-read by its key. A title-click sort holds until the next re-read; a new master row
// keeps it. The front desk knows it as BoardView.

#include "platform/grid_sort.h"

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>
#include <map>
#include <optional>

struct KeyedQuery {
    // A named constant of the rule that owns the data: SELECT "rid", … FROM … [WHERE … with ?
    // for the filter values], without ORDER BY (the model adds its order, then "rid").
    const char* select;
    QString order;     // the ORDER BY of a re-read; empty: table order
    QString keyField;  // the field that identifies the current row across re-reads
    std::map<QString, QString> titles;  // column titles other than the field names
};

class KeyedQueryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    KeyedQueryModel(QSqlDatabase db, KeyedQuery definition, QVariantList filterValues = {}, QObject* parent = nullptr);

    // Reads again in the view's own order (ending a title-click sort) and keeps the current
    // row by its key; when that key is gone, the row now at its position. Returns the
    // driver's text on failure, with the rows left as they were.
    QString reread();
    // Reads the rows of new filter values (a new master row, another month). The current
    // row goes to the first row; the sort stays.
    QString refilter(const QVariantList& values);
    // A re-read of a view that follows a master row: the same values re-read as reread()
    // does; new values read their rows from the first row. Either way the sort ends.
    QString rereadOn(const QVariantList& values);
    // Sorts by the chosen field until the next re-read; the current row stays by key.
    QString sortBy(const SortChoice& choice);

    const QVariantList& filterValues() const { return m_filterValues; }
    // A title-click sort holds (until the next re-read).
    bool isSorted() const { return !m_sort.isEmpty(); }
    const KeyedQuery& definition() const { return m_definition; }

    // -1 when the view has no row.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The key of the current row; invalid when there is none.
    QVariant currentKey() const;
    // A numeric key (a stay's 业务单编号) of the current row; none when there is no row.
    std::optional<qint64> currentNumber() const;

    int fieldIndex(const QString& field) const;
    QVariant value(int row, const QString& field) const;
    QVariant currentValue(const QString& field) const;
    // The first row whose field equals value exactly, or -1.
    int locate(const QString& field, const QVariant& value) const;

    // Numbers as the desk writes them (no trailing zeros, at most 15 digits).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Also after every read, so that what follows the row reads it again.
    void currentRowChanged(int row);

private:
    QString run(const QString& orderBy);
    void placeCurrent(int row);

    QSqlDatabase m_db;
    KeyedQuery m_definition;
    QVariantList m_filterValues;
    QString m_sort;  // the ORDER BY of a title-click sort, until the next re-read
    int m_current = -1;
};
