#pragma once
// The record queries as data: each query window of the family is one QueryDef (its table, grid
// columns, criteria, buttons, opening rules and print settings), and the filter is built from
// the definition and the operator's inputs. Values are bound, never pasted into the text, so
// a quote in a typed name is just a character.

#include "platform/grid_printer.h"
#include "schema/result.h"

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>
#include <map>
#include <vector>

namespace RecordQuery {

// When a criterion joins the filter.
enum class Gate { Always, CheckBox, Radio, ListNotFirst };
// How its value is entered.
enum class Input { DateTime, FixedTimeDate, Number, Edit, List, None };
enum class Piece { DateRange, Number, Text, Fixed };

// Where a list's items come from: a column of a table in table order, the signing units, or
// fixed items.
struct ListSource {
    QString table;
    QString column;
    bool signingUnits = false;
    QStringList fixed;
    bool editable = false;
    QString prompt;  // the text an editable list starts with
};

struct Criterion {
    QString caption;  // the gate's caption: binds the inputs, whatever the boxes are numbered
    Piece piece = Piece::Text;
    QString column;
    Gate gate = Gate::CheckBox;
    Input input = Input::Edit;
    ListSource list = {};
    QVariant fixedValue = {};
    // Items compared as another stored value.
    QMap<QString, QString> compareAs = {};
    // Date pickers with fixed times: days before today of the lower date.
    int lowerDaysBack = 0;
};

struct Action {
    QString name;     // object name of the button
    QString caption;  // its text
    QStringList pieces;  // captions of the criteria it applies, in filter order
};

struct Column {
    QString field;
    QString title;
};

enum class OpenFilter { Off, Fixed, Kept };
enum class OpenSort { Kept, Document, Id };

struct QueryDef {
    QString windowCaption;
    QString table;
    std::vector<Column> columns;
    QString prompt;
    std::vector<Criterion> criteria;
    std::vector<Action> actions;
    OpenFilter openFilter = OpenFilter::Off;
    OpenSort openSort = OpenSort::Kept;
    bool resetInputs = false;
    QStringList emptiedAtOpening;  // captions of criteria whose edit is emptied at every opening
    QString messagePrefix;         // empty: no result message
    bool stripes = true;
    bool titleSort = true;
    QString printCaption = QStringLiteral("  打印列表");
    QString returnCaption = QStringLiteral("  返回主界面");
    GridPrintSettings print;
    QStringList sumFields;  // printed with a grand total

    const Criterion* criterion(const QString& caption) const;
};

// What the operator entered for one criterion.
struct Entry {
    bool on = false;  // box or radio checked; for a list gate, not on its first item
    QString lower, upper;  // full "yyyy-MM-dd HH:mm:ss" texts
    qint64 number = 0;
    QString text;
};
using Entries = std::map<QString, Entry>;

struct Filter {
    QString where;  // empty: every row
    QVariantList values;
    bool operator==(const Filter&) const = default;
};

// The pieces named, in definition order, each only when its gate lets it; joined by AND.
Filter buildFilter(const QueryDef& def, const Entries& entries, const QStringList& pieces);
// The fixed pieces alone (the opening filter of the members that set one).
Filter fixedFilter(const QueryDef& def);

// SELECT "rid", columns FROM table [WHERE …], without ORDER BY.
QString selectText(const QueryDef& def, const Filter& filter);

QString resultMessage(const QString& prefix, qint64 count);
// "合计金额：  " + the sum (up to 15 significant digits) + "   元".
QString totalText(double sum);
// The sum of a column over the rows of the filter.
Result<double> columnSum(const QSqlDatabase& db, const QueryDef& def, const Filter& filter, const QString& field);
// Every item of a list, in table order, duplicates kept.
Result<QStringList> listItems(const QSqlDatabase& db, const ListSource& source);

// The check-in rows of one stay: the detail grid of the guests' arrivals and departures.
extern const char kStayCheckInRows[];

QString bound(const QDate& date, const QTime& time);

inline const QString kSigningUnitPrompt = QStringLiteral("请输入或选择签单单位名称");

}  // namespace RecordQuery
