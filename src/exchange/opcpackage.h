#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace qelvar {

// One relationship of a package part: its id, its type and the part it
// points to, already resolved to a part name ("/xl/worksheets/sheet1.xml").
// External targets (web addresses, linked files) keep their target as it
// stands and name no part.
struct OpcRelationship {
    QString id;
    QString type;
    QString target; // the part name; for external targets the target itself
    bool external = false;

    // True when the type ends in "/" + `name` ("officeDocument",
    // "worksheet", ...), whichever family of type names the writer used.
    bool isType(const char *name) const;
};

// A zip package of the Open Packaging Conventions (an .xlsx workbook), read
// from its bytes. Parts are named from the package root ("/xl/workbook.xml")
// and looked up as the conventions say: case-insensitively, with percent
// escapes decoded. Relationship targets may be relative to their source
// part or absolute from the root; both resolve to the same part name.
// Throws SpreadsheetError when the bytes are no readable zip archive.
class OpcPackage {
public:
    explicit OpcPackage(const QByteArray &bytes);
    ~OpcPackage();
    OpcPackage(const OpcPackage &) = delete;
    OpcPackage &operator=(const OpcPackage &) = delete;

    bool hasPart(const QString &partName) const;
    // The part's bytes; empty when it is not there.
    QByteArray part(const QString &partName) const;
    // The relationships whose source is `sourcePart` ("/" for the package
    // itself), in the order written; none when it has no relationship part.
    std::vector<OpcRelationship> relationships(const QString &sourcePart) const;
    // The content type the package declares for a part, by its own name or
    // by its extension; empty when it declares none.
    QString contentType(const QString &partName) const;

    // The part a target names, seen from `sourcePart`: an absolute target
    // ("/xl/worksheets/sheet1.xml") from the root, a relative one
    // ("worksheets/sheet1.xml", "../media/a.png") from the source part's
    // folder; "." and ".." segments resolved, backslashes read as slashes,
    // a fragment dropped.
    static QString ResolvePartName(const QString &sourcePart, const QString &target);
    // "/xl/workbook.xml" → "/xl/_rels/workbook.xml.rels"; "/" → "/_rels/.rels".
    static QString RelationshipsPartName(const QString &sourcePart);

private:
    struct Archive;
    QString entryOf(const QString &partName) const;
    void loadContentTypes();

    std::unique_ptr<Archive> m_archive;
    QHash<QString, QString> m_entries;   // folded part name → zip entry name
    QHash<QString, QString> m_overrides; // folded part name → content type
    QHash<QString, QString> m_defaults;  // lower-case extension → content type
};

} // namespace qelvar
