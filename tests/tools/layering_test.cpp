// The house rules of the source tree, read from the sources themselves: which folder may
// include which, and where a Qt Widgets or Charts header may appear. A window added in the
// wrong folder, or a rule that reaches for a widget, fails here before it is copied.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString sourceRoot = QStringLiteral(HOTEL_SOURCE_ROOT);

// The front desk's folders from the lowest up: each may include the folders before it.
const QStringList frontDeskOrder = {
    QStringLiteral("schema"),           QStringLiteral("platform"),
    QStringLiteral("roomdesk/core"),    QStringLiteral("roomdesk/access"),
    QStringLiteral("roomdesk/desk"),    QStringLiteral("roomdesk/settings"),
    QStringLiteral("roomdesk/checkin"), QStringLiteral("roomdesk/checkout"),
    QStringLiteral("roomdesk/inhouse"), QStringLiteral("roomdesk/cash"),
    QStringLiteral("roomdesk/reports"), QStringLiteral("roomdesk"),
};

// The small programs and the tools use the shared rules and the login, never the front
// desk's screens.
const QStringList sharedBase = {QStringLiteral("schema"), QStringLiteral("platform"),
                                QStringLiteral("roomdesk/core"), QStringLiteral("roomdesk/access")};

std::map<QString, QStringList> allowedIncludes()
{
    std::map<QString, QStringList> allowed;
    for (qsizetype i = 0; i < frontDeskOrder.size(); ++i)
        allowed[frontDeskOrder[i]] = frontDeskOrder.mid(0, i + 1);
    for (const char* program : {"staffdesk", "memberdesk", "hubdesk"})
        allowed[QString::fromLatin1(program)] = sharedBase + QStringList{QString::fromLatin1(program)};
    // mgrdesk shows memberdesk's card windows.
    allowed[QStringLiteral("mgrdesk")] = sharedBase + QStringList{QStringLiteral("memberdesk"), QStringLiteral("mgrdesk")};
    allowed[QStringLiteral("tools/hoteldb")] = {QStringLiteral("schema"), QStringLiteral("tools/hoteldb")};
    // The benchmarks are programs of their own over the whole front desk (and hubdesk's nightly
    // audit, the manager's statistics): they time its rules and screens on the sample hotel the
    // tests' fixture fills, a desk window over the desk's services the window tests build.
    allowed[QStringLiteral("bench")] =
        frontDeskOrder + QStringList{QStringLiteral("hubdesk"), QStringLiteral("mgrdesk"), QStringLiteral("tools/hoteldb"),
                                     QStringLiteral("tests/support"), QStringLiteral("tests/roomdesk/desk"),
                                     QStringLiteral("bench")};
    return allowed;
}

// A file may include a widget when its name says it is a screen.
const QStringList screenSuffixes = {QStringLiteral("_window"), QStringLiteral("_dialog"), QStringLiteral("_panel"),
                                    QStringLiteral("_page"),   QStringLiteral("_widget"), QStringLiteral("_delegate")};

// Screens whose names do not end in one of the suffixes above, by path without extension.
const QSet<QString> namedScreens = {
    QStringLiteral("platform/form_widgets"),       // the shared form controls
    QStringLiteral("platform/grid_printer"),       // prints a grid's model
    QStringLiteral("platform/grid_sort"),          // title-click sorting of a grid
    QStringLiteral("platform/gui_message_service"),  // the message box
    QStringLiteral("platform/print_output"),       // the print preview
    QStringLiteral("platform/query_grid"),         // the grids of query models
    QStringLiteral("platform/window_host"),        // keeps a hosted window above its opener
    QStringLiteral("roomdesk/access/module_main"),      // a small program's main
    QStringLiteral("roomdesk/access/module_services"),  // shows a small program's main window
    QStringLiteral("roomdesk/desk/desk_commands"),  // one QAction per command
    QStringLiteral("roomdesk/desk/desk_menu"),     // the menu bar and quick buttons
    QStringLiteral("roomdesk/desk/message_board_print"),
    QStringLiteral("roomdesk/desk/room_board"),    // the board's pages
    QStringLiteral("roomdesk/checkin/room_picker"),  // the check-in's room tiles
};

const QStringList sourceFolders = {QStringLiteral("schema"),    QStringLiteral("platform"),
                                   QStringLiteral("roomdesk"),  QStringLiteral("staffdesk"),
                                   QStringLiteral("memberdesk"), QStringLiteral("mgrdesk"),
                                   QStringLiteral("hubdesk"),   QStringLiteral("tools"),
                                   QStringLiteral("bench")};

struct Include {
    QString header;
    bool quoted;
    int line;
};

struct SourceFile {
    QString path;  // from the source root
    QList<Include> includes;
};

QList<SourceFile> projectSources()
{
    QList<SourceFile> files;
    static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    for (const QString& folder : sourceFolders) {
        QDirIterator it(sourceRoot + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString absolute = it.next();
            QFile file(absolute);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            SourceFile source{QDir(sourceRoot).relativeFilePath(absolute), {}};
            QTextStream in(&file);
            int number = 0;
            while (!in.atEnd()) {
                const QString line = in.readLine();
                ++number;
                const auto match = includeLine.match(line);
                if (match.hasMatch())
                    source.includes.append({match.captured(2), match.captured(1) == QLatin1String("\""), number});
            }
            files.append(source);
        }
    }
    return files;
}

QString folderOf(const QString& path) { return QFileInfo(path).path(); }

QSet<QString> headersIn(const QString& folder)
{
    QSet<QString> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        names.insert(name);
    return names;
}

// <QWidget>, <QtWidgets/QWidget>, <QtCharts>, <qwidget.h>: any header of the two modules.
bool isWidgetsOrCharts(const QString& header)
{
    static const QSet<QString> widgets = headersIn(QStringLiteral(HOTEL_QT_WIDGETS_HEADERS));
    static const QSet<QString> charts = headersIn(QStringLiteral(HOTEL_QT_CHARTS_HEADERS));
    if (header.startsWith(QLatin1String("QtWidgets")) || header.startsWith(QLatin1String("QtCharts")))
        return true;
    return widgets.contains(header) || charts.contains(header);
}

bool mayShowWidgets(const QString& path)
{
    if (path.startsWith(QLatin1String("schema/")) || path.startsWith(QLatin1String("roomdesk/core/")))
        return false;
    const QFileInfo info(path);
    // A program's main builds the application; so does each benchmark.
    if (info.fileName() == QLatin1String("main.cpp") || path.startsWith(QLatin1String("bench/")))
        return true;
    const QString stem = info.completeBaseName();
    for (const QString& suffix : screenSuffixes)
        if (stem.endsWith(suffix))
            return true;
    return namedScreens.contains(info.path() + QLatin1Char('/') + stem);
}

TEST(HouseRules, SourcesAreFound)
{
    // Guards the two tests below against passing on an empty tree.
    const auto files = projectSources();
    EXPECT_GT(files.size(), 100);
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const SourceFile& file) { return file.path.startsWith(QLatin1String("bench/")); }));
    EXPECT_FALSE(headersIn(QStringLiteral(HOTEL_QT_WIDGETS_HEADERS)).isEmpty());
    EXPECT_TRUE(isWidgetsOrCharts(QStringLiteral("QWidget")));
    EXPECT_TRUE(isWidgetsOrCharts(QStringLiteral("QChartView")));
    EXPECT_FALSE(isWidgetsOrCharts(QStringLiteral("QSqlQuery")));
}

TEST(HouseRules, IncludesPointDownTheFolderOrder)
{
    const auto allowed = allowedIncludes();
    QStringList faults;
    for (const SourceFile& file : projectSources()) {
        const QString from = folderOf(file.path);
        const auto rule = allowed.find(from);
        if (rule == allowed.end()) {
            faults << file.path + QStringLiteral(": folder %1 has no place in the order").arg(from);
            continue;
        }
        for (const Include& include : file.includes) {
            if (!include.quoted)
                continue;
            const QString to = folderOf(include.header);
            if (!rule->second.contains(to))
                faults << QStringLiteral("%1:%2 includes %3").arg(file.path).arg(include.line).arg(include.header);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(HouseRules, OnlyScreensIncludeWidgetsOrCharts)
{
    QStringList faults;
    for (const SourceFile& file : projectSources()) {
        if (mayShowWidgets(file.path))
            continue;
        for (const Include& include : file.includes)
            if (!include.quoted && isWidgetsOrCharts(include.header))
                faults << QStringLiteral("%1:%2 includes <%3>").arg(file.path).arg(include.line).arg(include.header);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
