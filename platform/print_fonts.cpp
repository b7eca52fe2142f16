/*
 * Makes copies of the installed Noto CJK fonts in which radicals and strokes no longer share a
 * glyph with an ordinary character, and registers them under new family names. The first call of
 * mendedCjkFamily does all the work: for each style registerMended finds the installed file, takes
 * the tables of the matching face, replaces its cmap and name tables, and writes and loads the new
 * font. A copy already in the cache folder is loaded without being rebuilt. A family is replaced
 * only when both its styles succeed; otherwise its installed name is returned.
 */
#include "platform/print_fonts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

// Raised whenever the mending changes, so that an older copy in the cache is not used.
constexpr int kMendVersion = 2;

// A read outside the data gives 0, so a truncated font yields empty counts and no matches instead
// of a read past the end.
quint16 u16(const QByteArray& data, qsizetype at)
{
    return at >= 0 && at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

quint32 u32(const QByteArray& data, qsizetype at)
{
    return at >= 0 && at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

// Font files are big-endian whatever the host's byte order.
void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// One table of a face: its four-letter tag and its bytes without padding, which fontFile adds.
struct Table {
    QByteArray tag;
    QByteArray data;
};

// The Windows-platform names of one id in a name table.
QStringList namesOf(const QByteArray& name, quint16 nameId)
{
    QStringList names;
    const quint16 count = u16(name, 2);
    const quint16 strings = u16(name, 4);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        // Platform 3 is Windows, whose names are UTF-16 big-endian; the decoding below would
        // garble the one-byte names of other platforms.
        if (u16(name, record) != 3 || u16(name, record + 6) != nameId)
            continue;
        // The string's offset counts from the start of the string storage, not of the table.
        const QByteArray bytes = name.mid(strings + u16(name, record + 10), u16(name, record + 8));
        QString text;
        for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
            text += QChar(u16(bytes, at));
        names << text;
    }
    return names;
}

// The tables of the face of a font file (a collection or one font) whose family is family.
std::vector<Table> faceTables(const QByteArray& file, const QString& family, QByteArray& version)
{
    // A single font has its table directory at offset 0; a collection lists one directory offset
    // per face from byte 12 on.
    std::vector<qsizetype> faces{0};
    if (file.startsWith("ttcf")) {
        faces.clear();
        for (quint32 i = 0; i < u32(file, 8) && i < 64; ++i)
            faces.push_back(u32(file, 12 + 4 * qsizetype(i)));
    }
    for (qsizetype face : faces) {
        std::vector<Table> tables;
        bool whole = true;
        for (quint16 t = 0; t < u16(file, face + 4); ++t) {
            const qsizetype record = face + 12 + 16 * qsizetype(t);
            // Table offsets count from the start of the file even in a collection, which lets its
            // faces share tables.
            const qsizetype offset = u32(file, record + 8);
            const qsizetype length = u32(file, record + 12);
            // mid() shortens a range past the end without complaint, so a cut-off table is noted
            // here and its face passed over.
            whole = whole && offset + length <= file.size();
            tables.push_back({file.mid(record, 4), file.mid(offset, length)});
        }
        const auto name = std::find_if(tables.begin(), tables.end(), [](const Table& t) { return t.tag == "name"; });
        if (!whole || name == tables.end())
            continue;
        // Name 1 is the family and 16 the typographic family; a font may carry the wanted name in
        // either.
        if (namesOf(name->data, 1).contains(family) || namesOf(name->data, 16).contains(family)) {
            // The face's first four bytes tell the kind of outlines it holds, so fontFile must
            // write them back unchanged.
            version = file.mid(face, 4);
            return tables;
        }
    }
    return {};
}

// Radicals, strokes and kanbun marks: their glyphs are the ideographs' own.
bool isLookAlike(quint32 code)
{
    return (code >= 0x2E80 && code <= 0x2FDF) || (code >= 0x3190 && code <= 0x319F) || (code >= 0x31C0 && code <= 0x31EF);
}

// A cmap of one full (format 12) subtable, with every look-alike that shares its glyph with
// another character left out. Empty when the font has no full subtable.
QByteArray mendedCmap(const QByteArray& cmap)
{
    std::map<quint32, quint32> glyphOf;
    for (quint16 i = 0; i < u16(cmap, 2) && glyphOf.empty(); ++i) {
        const qsizetype record = 4 + 8 * qsizetype(i);
        const qsizetype at = u32(cmap, record + 4);
        if (u16(cmap, at) != 12)
            continue;
        const quint32 groups = u32(cmap, at + 12);
        // The group count comes from the file, so the loop also ends where the table does.
        for (quint32 g = 0; g < groups && at + 16 + 12 * qsizetype(g + 1) <= cmap.size(); ++g) {
            const qsizetype group = at + 16 + 12 * qsizetype(g);
            const quint32 first = u32(cmap, group), last = u32(cmap, group + 4), glyph = u32(cmap, group + 8);
            // The upper limit is the last Unicode code point; it also ends the loop when a damaged
            // group claims a last code of 0xFFFFFFFF.
            for (quint32 code = first; code <= last && code <= 0x10FFFF; ++code)
                glyphOf[code] = glyph + (code - first);
        }
    }
    if (glyphOf.empty())
        return {};
    // This needs a pass of its own: the radicals come before the ideographs in code order, so a
    // single pass would not yet know which glyphs the ideographs use.
    QHash<quint32, bool> ownGlyph;
    for (const auto& [code, glyph] : glyphOf) {
        if (!isLookAlike(code))
            ownGlyph.insert(glyph, true);
    }
    std::vector<std::array<quint32, 3>> groups;
    for (const auto& [code, glyph] : glyphOf) {
        // Where U+2F00 and U+4E00 share a glyph, only U+4E00 stays mapped. A look-alike with a
        // glyph of its own is kept.
        if (isLookAlike(code) && ownGlyph.contains(glyph))
            continue;
        // A group grows while code and glyph both advance by one: 0x41 to glyph 34 and 0x42 to
        // glyph 35 become {0x41, 0x42, 34}. The map's ascending order gives the sorted groups that
        // format 12 requires.
        if (!groups.empty() && groups.back()[1] + 1 == code && groups.back()[2] + (code - groups.back()[0]) == glyph)
            groups.back()[1] = code;
        else
            groups.push_back({code, code, glyph});
    }
    // One subtable under both Windows Unicode records: without a (3, 1) record FreeType makes
    // up an empty one, and Qt takes the last Unicode map it sees.
    QByteArray out;
    put16(out, 0);
    put16(out, 2);
    for (quint16 encoding : {1, 10}) {
        put16(out, 3);
        put16(out, encoding);
        // Both records point at the same subtable, right after the header: 4 + 2 * 8 = 20.
        put32(out, 20);
    }
    put16(out, 12);
    put16(out, 0);
    // The length covers the 16-byte subtable header and 12 bytes per group.
    put32(out, quint32(16 + 12 * groups.size()));
    put32(out, 0);
    put32(out, quint32(groups.size()));
    for (const auto& group : groups) {
        for (quint32 value : group)
            put32(out, value);
    }
    return out;
}

// Replaces the old names entirely, so the copy cannot be mistaken for the installed family.
// Regular and Bold get the same family name and so form one family.
QByteArray nameTable(const QString& family, const QString& style)
{
    // A PostScript name may not contain spaces: "Desk Serif CJK" in Regular becomes
    // "DeskSerifCJK-Regular".
    const QString postScript = QString(family).remove(QLatin1Char(' ')) + QLatin1Char('-') + style;
    const std::vector<std::pair<quint16, QString>> names = {
        {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postScript}, {16, family}, {17, style}};
    QByteArray strings;
    QByteArray out;
    put16(out, 0);
    put16(out, quint16(names.size()));
    put16(out, quint16(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        for (QChar c : text)
            put16(utf16, c.unicode());
        put16(out, 3);
        put16(out, 1);
        put16(out, 0x409);
        put16(out, id);
        put16(out, quint16(utf16.size()));
        // Taken before the string is appended, the size so far is this string's offset.
        put16(out, quint16(strings.size()));
        strings += utf16;
    }
    return out + strings;
}

QByteArray fontFile(const QByteArray& version, std::vector<Table> tables)
{
    // Readers may look tables up by binary search, so the directory must be in tag order.
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const auto count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // The search fields need the largest power of two within the count: 18 tables give power 16
    // and log2 4, written as 256, 4 and 18 * 16 - 256 = 32.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out = version;
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, log2);
    put16(out, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * quint32(count);
    QByteArray body;
    for (const Table& table : tables) {
        QByteArray padded = table.data;
        // Tables start on 4-byte boundaries: 5 bytes get 3 of padding, 8 get none. The directory
        // still records the unpadded length, while the next offset counts the padding.
        padded.append((4 - padded.size() % 4) % 4, '\0');
        quint32 sum = 0;
        for (qsizetype at = 0; at < padded.size(); at += 4)
            sum += u32(padded, at);
        out += table.tag;
        put32(out, sum);
        put32(out, offset);
        put32(out, quint32(table.data.size()));
        offset += quint32(padded.size());
        body += padded;
    }
    return out + body;
}

// The installed file of one style of a family: "NotoSerifCJK-Bold.ttc" and the like.
QString installedFile(const QString& family, const QString& style)
{
    // The files are named without the region, so "SC" is dropped along with the spaces.
    const QString prefix = QString(family).remove(QLatin1Char(' ')).remove(QStringLiteral("SC")) + QLatin1Char('-')
                           + style + QLatin1Char('.');
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
    for (const QString& folder : folders) {
        QDirIterator files(folder, {prefix + QStringLiteral("tt*"), prefix + QStringLiteral("otf")}, QDir::Files,
                           QDirIterator::Subdirectories);
        // The first match wins, so the standard font folders go before the two fixed ones.
        if (files.hasNext())
            return files.next();
    }
    return {};
}

// Makes (once per installed file) and registers the mended copy of one style; false when it
// cannot be made.
bool registerMended(const QString& installed, const QString& mended, const QString& style)
{
    const QString source = installedFile(installed, style);
    if (source.isEmpty())
        return false;
    const QFileInfo info(source);
    // The user's cache folder, or the temporary one where there is none to write.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    folder += QStringLiteral("/hotel-print-fonts");
    // Size and modification time are part of the name, so an updated system font gets a fresh copy
    // instead of the stale one.
    const QString target = folder + QLatin1Char('/') + QString(mended).remove(QLatin1Char(' ')) + QLatin1Char('-')
                           + style
                           + QStringLiteral("-%1-%2-%3.otf").arg(info.size()).arg(info.lastModified().toSecsSinceEpoch()).arg(kMendVersion);
    if (!QFileInfo::exists(target)) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray version;
        std::vector<Table> tables = faceTables(in.readAll(), installed, version);
        bool mendedMap = false;
        // Only cmap and name are replaced; glyph numbers stay the same, so the other tables still
        // fit.
        for (Table& table : tables) {
            if (table.tag == "cmap") {
                table.data = mendedCmap(table.data);
                mendedMap = !table.data.isEmpty();
            } else if (table.tag == "name") {
                table.data = nameTable(mended, style);
            }
        }
        // QSaveFile puts the target in place only on commit, so an interrupted write leaves no
        // partial font for the exists() check to accept on the next run.
        QSaveFile out(target);
        if (!mendedMap || !QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly))
            return false;
        out.write(fontFile(version, std::move(tables)));
        if (!out.commit())
            return false;
    }
    const int id = QFontDatabase::addApplicationFont(target);
    // Loading is not enough: the font must answer to the name that callers will ask for.
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(mended);
}

}  // namespace

QString mendedCjkFamily(const QString& installedFamily)
{
    // Built once per process, so a failure is not retried until the next start. QFontDatabase
    // needs the application object, which must exist before the first call.
    static const QHash<QString, QString> families = [] {
        QHash<QString, QString> made;
        for (const auto& [installed, mended] : {std::pair{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Desk Serif CJK")},
                                               std::pair{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Desk Sans CJK")}}) {
            // Both styles are required, or bold text would lack its own mended font; if Regular
            // fails, Bold is not tried.
            if (registerMended(installed, mended, QStringLiteral("Regular")) &&
                registerMended(installed, mended, QStringLiteral("Bold")))
                made.insert(installed, mended);
        }
        return made;
    }();
    // A family that was not mended, or is not one of the two, comes back unchanged.
    return families.value(installedFamily, installedFamily);
}
