/*
 * Reads an Open Packaging zip package from bytes held in memory. The constructor lists the entries
 * under folded names and loads the content-type table; afterwards parts, content types and
 * relationships are looked up by part name. Every lookup passes through folded(), so names match
 * regardless of ASCII case, a leading slash or percent escapes. Relationship targets are resolved
 * against their source part into absolute part names that can be passed back to part().
 */
#include "exchange/opcpackage.h"

#include "exchange/spreadsheet.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <exception>

namespace qelvar {

namespace {

// Part names compare without regard to ASCII case and with percent escapes
// decoded, so "/XL/Worksheets/Sheet%201.xml" and "/xl/worksheets/sheet 1.xml"
// are one part.
QString folded(const QString &partName)
{
    QString name = partName;
    // Percent escapes are decoded only when a '%' is present, with the bytes read as UTF-8, so
    // "%20" becomes a space.
    if (name.contains(QLatin1Char('%')))
        name = QUrl::fromPercentEncoding(name.toUtf8());
    // The leading slash is dropped so that "/xl/a.xml" and "xl/a.xml" fold to the same name.
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    QString out;
    out.reserve(name.size());
    // Only the letters A to Z are lowered, so letters outside ASCII must match exactly.
    for (const QChar c : name)
        out += (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    return out;
}

} // namespace

bool OpcRelationship::isType(const char *name) const
{
    // Transitional and strict packages name the same types under different
    // roots ("http://schemas.openxmlformats.org/..." and
    // "http://purl.oclc.org/ooxml/...").
    return type.endsWith(QLatin1Char('/') + QLatin1String(name), Qt::CaseInsensitive);
}

struct OpcPackage::Archive {
    // data is declared before stream and zip, so it is built first, and the blob stream points
    // into this object's own copy of the bytes for as long as the archive lives.
    explicit Archive(const QByteArray &bytes)
        : data(bytes),
          stream(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size())),
          zip(&stream)
    {
    }
    QByteArray data;
    orcus::zip_archive_stream_blob stream;
    orcus::zip_archive zip;
};

OpcPackage::OpcPackage(const QByteArray &bytes)
{
    try {
        // Both building and load() can throw on bytes that are not a zip; every std::exception
        // here becomes a SpreadsheetError carrying the library's message.
        m_archive = std::make_unique<Archive>(bytes);
        m_archive->zip.load();
        const size_t count = m_archive->zip.get_file_entry_count();
        for (size_t i = 0; i < count; ++i) {
            const std::string_view entry = m_archive->zip.get_file_entry_name(i);
            // Entries are keyed by their folded names; when two entries fold to the same name, the
            // later insert replaces the earlier one.
            const QString name = QString::fromUtf8(entry.data(), qsizetype(entry.size()));
            // Folders have entries of their own in some archives.
            if (!name.endsWith(QLatin1Char('/')))
                m_entries.insert(folded(name), name);
        }
    } catch (const std::exception &e) {
        throw SpreadsheetError(QStringLiteral("电子表格文件已损坏或格式不对，无法读取（%1）。")
                                   .arg(QString::fromUtf8(e.what())));
    }
    // This runs outside the try. If the content-types part is missing, part() gives empty bytes,
    // the reader finds no elements, and both tables stay empty.
    loadContentTypes();
}

OpcPackage::~OpcPackage() = default;

QString OpcPackage::entryOf(const QString &partName) const
{
    return m_entries.value(folded(partName));
}

bool OpcPackage::hasPart(const QString &partName) const
{
    return !entryOf(partName).isEmpty();
}

QByteArray OpcPackage::part(const QString &partName) const
{
    const QString entry = entryOf(partName);
    // A missing part yields empty bytes instead of an error, so callers cannot tell it apart from
    // an empty part.
    if (entry.isEmpty())
        return {};
    const QByteArray utf8 = entry.toUtf8();
    std::vector<unsigned char> content;
    try {
        // A false return from read_file_entry also gives empty bytes; only thrown errors become a
        // SpreadsheetError.
        if (!m_archive->zip.read_file_entry(std::string_view(utf8.constData(), size_t(utf8.size())),
                                            content))
            return {};
    } catch (const std::exception &e) {
        throw SpreadsheetError(QStringLiteral("电子表格文件已损坏，“%1”无法读取（%2）。")
                                   .arg(partName, QString::fromUtf8(e.what())));
    }
    // liborcus ends what it read with a terminating zero of its own.
    if (!content.empty() && content.back() == 0)
        content.pop_back();
    return QByteArray(reinterpret_cast<const char *>(content.data()), qsizetype(content.size()));
}

void OpcPackage::loadContentTypes()
{
    QXmlStreamReader xml(part(QStringLiteral("/[Content_Types].xml")));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString type = a.value(QLatin1String("ContentType")).toString();
        // A Default element maps an extension, stored lower-case, and an Override element maps one
        // part, stored folded, which matches how contentType looks them up.
        if (xml.name() == QLatin1String("Default"))
            m_defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(), type);
        else if (xml.name() == QLatin1String("Override"))
            m_overrides.insert(folded(a.value(QLatin1String("PartName")).toString()), type);
    }
}

QString OpcPackage::contentType(const QString &partName) const
{
    // An override for the exact part wins over the default for its extension. For example,
    // "/xl/workbook.xml" gets its override if one exists, and otherwise the type declared for
    // "xml".
    const auto found = m_overrides.constFind(folded(partName));
    if (found != m_overrides.constEnd())
        return *found;
    const QString name = partName.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot has no extension and therefore no default type.
    return dot < 0 ? QString() : m_defaults.value(name.mid(dot + 1).toLower());
}

std::vector<OpcRelationship> OpcPackage::relationships(const QString &sourcePart) const
{
    std::vector<OpcRelationship> out;
    // A missing .rels part gives empty bytes and therefore no relationships.
    QXmlStreamReader xml(part(RelationshipsPartName(sourcePart)));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        OpcRelationship r;
        r.id = a.value(QLatin1String("Id")).toString();
        r.type = a.value(QLatin1String("Type")).toString();
        const QString target = a.value(QLatin1String("Target")).toString();
        // Only a TargetMode of "External", in any case, marks a target as external. Such targets
        // are kept raw because they are not part names.
        r.external = a.value(QLatin1String("TargetMode"))
                         .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0;
        r.target = r.external ? target : ResolvePartName(sourcePart, target);
        out.push_back(r);
    }
    return out;
}

QString OpcPackage::ResolvePartName(const QString &sourcePart, const QString &target)
{
    QString path = target.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A fragment after '#' does not name a part, so it is cut off.
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        path.truncate(hash);
    // For example, source "/xl/workbook.xml" with target "worksheets/sheet1.xml" gives
    // "/xl/worksheets/sheet1.xml". A source without any slash yields an empty folder, and the root
    // is used instead.
    if (!path.startsWith(QLatin1Char('/'))) {
        // Relative to the folder that holds the source part.
        const QString folder = sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')) + 1);
        path = (folder.isEmpty() ? QStringLiteral("/") : folder) + path;
    }
    QStringList segments;
    // Empty segments left by doubled or leading slashes are skipped.
    for (const QString &s : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (s == QLatin1String("."))
            continue;
        // For example, "../media/a.png" from "/xl/worksheets/sheet1.xml" gives "/xl/media/a.png";
        // at the root, ".." is simply dropped.
        if (s == QLatin1String("..")) {
            // Above the root there is nothing; a target cannot leave it.
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments << s;
    }
    // The result always starts with exactly one slash, and a path that resolves to nothing gives
    // "/".
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

QString OpcPackage::RelationshipsPartName(const QString &sourcePart)
{
    if (sourcePart.isEmpty() || sourcePart == QLatin1String("/"))
        return QStringLiteral("/_rels/.rels");
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    // Inserts "_rels/" between the folder and the file name, so "/xl/worksheets/sheet1.xml" gives
    // "/xl/worksheets/_rels/sheet1.xml.rels".
    return sourcePart.left(slash + 1) + QStringLiteral("_rels/") + sourcePart.mid(slash + 1) +
           QStringLiteral(".rels");
}

} // namespace qelvar
