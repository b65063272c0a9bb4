/*
 * Describes every table and view of a book as data, then turns those definitions into SQLite
 * statements. The definition lists are built once, on first use, by buildTables and buildViews,
 * and shared through tables() and views(). create() makes a new book in one transaction: first all
 * tables with their indexes, then the views in list order, then the seed rows. Lookups by name are
 * case-insensitive, and they let other code rebuild a single view or add a single table. Seed rows
 * cover users, parameters, sheet counters, run records, right names and the field layouts of the
 * query windows.
 */
#include "store/schema.h"

#include "store/book.h"
#include "store/storeerror.h"

#include <QVariant>

#include <iterator>

namespace qelvar {

// Linear scan over the columns; the first case-insensitive match wins and the result points into
// `columns`, so it is valid only while that vector is unchanged; nullptr when no column matches.
const ColumnDef *TableDef::column(const QString &name) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

namespace schema {

namespace {

// ---------------------------------------------------------------- columns

ColumnDef col(const char *name, ColType type, int size = 0, const char *def = nullptr)
{
    // A null `def` leaves defaultValue empty, and createTableSql then writes no DEFAULT clause;
    // size stays 0 for types whose declaration ignores it.
    return ColumnDef{QString::fromLatin1(name), type, size,
                     def ? QString::fromLatin1(def) : QString()};
}

ColumnDef text(const char *name, int size)
{
    return col(name, ColType::Text, size);
}
// Codes and dimensions that must never be NULL in detail lines.
ColumnDef textBlank(const char *name, int size)
{
    // The default is the SQL literal for the empty string, written verbatim after DEFAULT, so
    // inserts that omit these columns store '' rather than NULL.
    return col(name, ColType::Text, size, "''");
}
ColumnDef memo(const char *name)
{
    return col(name, ColType::Memo);
}
ColumnDef integer(const char *name)
{
    return col(name, ColType::Integer);
}
ColumnDef autoId()
{
    // Always named "id"; declaredType turns it into INTEGER PRIMARY KEY AUTOINCREMENT, so SQLite
    // assigns it and never reuses a value.
    return col("id", ColType::AutoNumber);
}
ColumnDef money(const char *name)
{
    return col(name, ColType::Currency);
}
ColumnDef decimal(const char *name, int precision)
{
    // The precision travels in the size field; decimal("amt", 13) is declared DECIMAL(13,4).
    return col(name, ColType::Decimal, precision);
}
ColumnDef dbl(const char *name)
{
    return col(name, ColType::Double);
}
ColumnDef flag(const char *name)
{
    return col(name, ColType::Boolean);
}
ColumnDef date(const char *name)
{
    return col(name, ColType::Date);
}
ColumnDef dateTime(const char *name)
{
    return col(name, ColType::DateTime);
}
ColumnDef blob(const char *name)
{
    return col(name, ColType::Binary);
}

// The two audit columns are appended after whatever is already in the list, so they sit at the end
// of each table built with them.
void addAudit(std::vector<ColumnDef> &cols)
{
    cols.push_back(text("upMan", 10));
    cols.push_back(dateTime("upTime"));
}

// ---------------------------------------------------------------- indexes

IndexDef indexDef(const QString &table, const QStringList &columns, bool unique)
{
    // Index names are global in SQLite, so they carry their table's name.
    return IndexDef{(unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + table +
                        QLatin1Char('_') + columns.join(QLatin1Char('_')),
                    columns, unique};
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

// Chained calls build one table: cols and audit append columns in call order, unique and key
// append indexes in call order, and the finished definition is copied out through .def. An index
// name made here from table "tDDmx" and ddCode, cpCode reads "ux_tDDmx_ddCode_cpCode".
struct TableBuilder {
    TableDef def;

    explicit TableBuilder(const char *name) { def.name = QString::fromLatin1(name); }
    TableBuilder &cols(std::initializer_list<ColumnDef> list)
    {
        // Appends rather than replaces, so several cols calls add up in order.
        def.columns.insert(def.columns.end(), list.begin(), list.end());
        return *this;
    }
    TableBuilder &audit()
    {
        addAudit(def.columns);
        return *this;
    }
    TableBuilder &unique(std::initializer_list<const char *> columns)
    {
        def.indexes.push_back(indexDef(def.name, names(columns), true));
        return *this;
    }
    TableBuilder &key(std::initializer_list<const char *> columns)
    {
        def.indexes.push_back(indexDef(def.name, names(columns), false));
        return *this;
    }
};

// The document kinds in their fixed order; the first seven move goods.
const char *const kCargoKinds[] = {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK", "CPDB", "CPJH"};
// Money kinds have a head table only (moneyHead) and no line table, yet they still get a sheet
// counter in insertInitialRows.
const char *const kMoneyKinds[] = {"HKZF", "HKSQ"};

// Decides by prefix alone: CLRK, CLDB and CLTC are material kinds, while every kind starting
// otherwise, CP included, is a product kind.
bool isMaterialKind(const QString &kind)
{
    return kind.startsWith(QLatin1String("CL"));
}

// tCS and tKH share one layout; the prefix is "cs" or "kh".
TableDef traderTable(const char *table, const QString &prefix)
{
    // With prefix "cs" this gives tCS with columns csCode and csName and the unique index
    // ux_tCS_csCode.
    TableDef t;
    t.name = QString::fromLatin1(table);
    t.columns = {ColumnDef{prefix + QStringLiteral("Code"), ColType::Text, 10},
                 ColumnDef{prefix + QStringLiteral("Name"), ColType::Text, 20},
                 text("leader", 10),
                 text("linker", 10),
                 text("tele", 30),
                 text("fax", 30),
                 text("addr", 50),
                 text("mail", 30),
                 text("weburl", 30),
                 text("taxID", 30),
                 text("bankName", 30),
                 text("bankID", 30),
                 memo("remark"),
                 flag("stopp")};
    addAudit(t.columns);
    t.indexes.push_back(indexDef(t.name, {prefix + QStringLiteral("Code")}, true));
    return t;
}

// tCLsh, tCPcm, ...: the values one article comes in.
TableDef variantTable(const char *article, const char *dimension)
{
    // variantTable("CL", "sh") gives tCLsh with columns clCode and shCode, unique on the pair, so
    // one article lists each value once.
    const QString a = QString::fromLatin1(article);            // "CL" / "CP"
    const QString d = QString::fromLatin1(dimension);          // "sh" / "cm" / "xh"
    const QString code = a.toLower() + QStringLiteral("Code"); // clCode / cpCode
    TableDef t;
    t.name = QLatin1Char('t') + a + d;
    t.columns = {ColumnDef{code, ColType::Text, 20},
                 ColumnDef{d + QStringLiteral("Code"), ColType::Text, 10}};
    t.indexes.push_back(indexDef(t.name, {code, d + QStringLiteral("Code")}, true));
    return t;
}

// tDPsh, tDPcm, tDPxh: pairing of product and material variants.
TableDef pairingTable(const char *dimension)
{
    // For "cm", d is "CM": the table is tDPcm and the paired columns are cpCM and clCM.
    const QString d = QString::fromLatin1(dimension).toUpper(); // SH / CM / XH
    TableDef t;
    t.name = QStringLiteral("tDP") + d.toLower();
    t.columns = {text("cpCode", 20),
                 text("clCode", 20),
                 ColumnDef{QStringLiteral("cp") + d, ColType::Text, 10},
                 ColumnDef{QStringLiteral("cl") + d, ColType::Text, 10},
                 decimal("amt", 8),
                 dbl("aRate")};
    // One row per product, material and pair of variant values; amt and aRate ride along
    // unindexed.
    t.indexes.push_back(indexDef(t.name,
                                 {QStringLiteral("cpCode"), QStringLiteral("clCode"),
                                  QStringLiteral("cp") + d, QStringLiteral("cl") + d},
                                 true));
    return t;
}

// cargoHead("CLRK") gives dCLRK; sheetID is unique per head, and the line table joins to it on
// that column.
TableDef cargoHead(const QString &kind)
{
    TableDef t;
    t.name = QLatin1Char('d') + kind;
    t.columns = {integer("sheetID"),
                 date("dateD"),
                 textBlank("ddCode", 20),
                 textBlank("ygCode", 10),
                 text("stock", 10),
                 text("trader", 10),
                 text("proof", 10),
                 memo("remark"),
                 col("checkk", ColType::Boolean, 0, "0"), // saved unchecked, never NULL
                 textBlank("checker", 10)};
    addAudit(t.columns);
    t.indexes = {indexDef(t.name, {QStringLiteral("sheetID")}, true),
                 indexDef(t.name, {QStringLiteral("dateD")}, false),
                 indexDef(t.name, {QStringLiteral("ddCode")}, false),
                 // Traces and balances of one supplier, customer or place.
                 indexDef(t.name, {QStringLiteral("trader")}, false)};
    return t;
}

// cargoBody("CLRK") gives dCLRKmx with clCode and amt DECIMAL(13,4); a product kind gives cpCode
// and an INTEGER qty. Many lines share one sheetID, so only the autonumber id is unique.
TableDef cargoBody(const QString &kind)
{
    const bool material = isMaterialKind(kind);
    TableDef t;
    t.name = QLatin1Char('d') + kind + QStringLiteral("mx");
    t.columns = {autoId(),
                 integer("sheetID"),
                 text(material ? "clCode" : "cpCode", 20),
                 textBlank("shCode", 10),
                 textBlank("cmCode", 10),
                 textBlank("xhCode", 10),
                 material ? decimal("amt", 13) : integer("qty"),
                 money("actPrice"),
                 money("actMoney"),
                 text("rowmark", 20)};
    t.indexes = {indexDef(t.name, {QStringLiteral("sheetID")}, false),
                 // The lines of one article: stock traces, article filters.
                 indexDef(t.name, {material ? QStringLiteral("clCode") : QStringLiteral("cpCode")},
                          false)};
    return t;
}

// Money documents carry their amount on the head itself, so there is no line table; proof is wider
// here (20) than on cargo heads (10).
TableDef moneyHead(const QString &kind)
{
    TableDef t;
    t.name = QLatin1Char('d') + kind;
    t.columns = {
        integer("sheetID"),      date("dateD"),      textBlank("ddCode", 20),
        textBlank("ygCode", 10), text("trader", 10), text("proof", 20),
        memo("remark"),          money("actMoney"),  col("checkk", ColType::Boolean, 0, "0"),
        textBlank("checker", 10)};
    addAudit(t.columns);
    t.indexes = {indexDef(t.name, {QStringLiteral("sheetID")}, true),
                 indexDef(t.name, {QStringLiteral("dateD")}, false),
                 indexDef(t.name, {QStringLiteral("trader")}, false)};
    return t;
}

// The 25 wage item codes of gGZBsf and gGZB, in item order.
QStringList wageItemCodes()
{
    // Five named items and A01..A20: arg(i, 2, 10, '0') pads 1 to "01", giving 25 codes in this
    // fixed order.
    QStringList codes = {QStringLiteral("JJGZ"), QStringLiteral("JBGZ"), QStringLiteral("GZZ1"),
                         QStringLiteral("GZZ2"), QStringLiteral("GZZ3")};
    for (int i = 1; i <= 20; ++i)
        codes << QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
    return codes;
}

// The order of this list is the order in which create() makes the tables.
std::vector<TableDef> buildTables()
{
    std::vector<TableDef> t;

    // Registers.
    t.push_back(TableBuilder("tCK")
                    .cols({text("ckCode", 10), text("ckName", 50), flag("isMatt")})
                    .audit()
                    .unique({"ckCode"})
                    .def);
    t.push_back(TableBuilder("tYG")
                    .cols({text("ygCode", 20),   flag("sex"),          text("province", 10),
                           date("birthday"),     text("zwCode", 10),   text("bmCode", 10),
                           text("cjCode", 10),   text("groupID", 10),  money("baseSalary"),
                           money("salary1"),     money("salary2"),     money("salary3"),
                           date("inDate"),       date("outDate"),      text("bankID", 30),
                           text("idNo", 20),     text("idAddr", 50),   text("liveAddr", 50),
                           text("selfTele", 20), text("homeTele", 20), flag("stopp"),
                           memo("remark"),       blob("photo")})
                    .audit()
                    .unique({"ygCode"})
                    .def);
    t.push_back(traderTable("tCS", QStringLiteral("cs")));
    t.push_back(traderTable("tKH", QStringLiteral("kh")));
    t.push_back(TableBuilder("tCL")
                    .cols({text("clCode", 20), text("clName", 30), text("unit", 6), money("price"),
                           text("attr1", 10), text("attr2", 10), text("attr3", 10), memo("remark"),
                           flag("stopp")})
                    .audit()
                    .unique({"clCode"})
                    .def);
    // Three variant tables per article, one each for sh, cm and xh.
    for (const char *d : {"sh", "cm", "xh"})
        t.push_back(variantTable("CL", d));
    t.push_back(TableBuilder("tCP")
                    .cols({text("cpCode", 20), text("cpName", 30), text("brand", 10),
                           text("khCode", 20), text("attr1", 10), text("attr2", 10),
                           text("attr3", 10), memo("remark"), flag("stopp")})
                    .audit()
                    .unique({"cpCode"})
                    .def);
    for (const char *d : {"sh", "cm", "xh"})
        t.push_back(variantTable("CP", d));
    t.push_back(TableBuilder("tCPyl")
                    .cols({text("cpCode", 20), text("clCode", 20), decimal("amt", 8),
                           money("price"), money("costMoney")})
                    .unique({"cpCode", "clCode"})
                    .def);
    for (const char *d : {"sh", "cm", "xh"})
        t.push_back(pairingTable(d));
    t.push_back(
        TableBuilder("tDD")
            .cols({text("ddCode", 20), text("ddName", 30), text("khCode", 20), text("brand", 10),
                   date("toDate"), flag("hasMatt"), memo("remark"), flag("stopp")})
            .audit()
            .unique({"ddCode"})
            .def);
    t.push_back(TableBuilder("tDDmx")
                    .cols({text("ddCode", 20), text("cpCode", 20), textBlank("shCode", 10),
                           textBlank("cmCode", 10), textBlank("xhCode", 10), integer("qty")})
                    .unique({"ddCode", "cpCode", "shCode", "cmCode", "xhCode"})
                    .def);
    // Only a non-unique key, so one order may hold several requirement rows for the same material
    // and variant; amt is a double here, unlike the decimal amounts elsewhere.
    t.push_back(TableBuilder("tDDyl")
                    .cols({text("ddCode", 20), text("clCode", 20), textBlank("shCode", 10),
                           textBlank("cmCode", 10), textBlank("xhCode", 10), dbl("amt"),
                           money("price"), money("costMoney")})
                    .key({"ddCode"})
                    .def);

    // System tables.
    t.push_back(TableBuilder("sysTovakUsers")
                    .cols({text("useman", 10), text("pwd", 128)}) // pwd holds a password hash
                    .unique({"useman"})
                    .def);
    // Each user holds at most one rights row per window, which the unique pair enforces.
    t.push_back(TableBuilder("sysRInfor")
                    .cols({text("useman", 10), text("iWin", 10), flag("iRead"), flag("iAdd"),
                           flag("iEdit"), flag("iDelete"), flag("iExport")})
                    .unique({"useman", "iWin"})
                    .def);
    t.push_back(
        TableBuilder("sysRSheet")
            .cols({text("useman", 10), text("sWin", 10), flag("sRead"), flag("sAdd"), flag("sEdit"),
                   flag("sDelete"), flag("sCheck"), flag("sPrint"), flag("sExport")})
            .unique({"useman", "sWin"})
            .def);
    t.push_back(TableBuilder("sysRQuery")
                    .cols({text("useman", 10), text("qWin", 10), flag("qExe"), flag("qPrint"),
                           flag("qExport")})
                    .unique({"useman", "qWin"})
                    .def);
    t.push_back(TableBuilder("sysRSystem")
                    .cols({text("useman", 10), text("rName", 30), flag("grantt")})
                    .unique({"useman", "rName"})
                    .def);
    t.push_back(TableBuilder("sysValueList")
                    .cols({text("vlName", 30), text("setValue", 100)})
                    .unique({"vlName"})
                    .def);
    t.push_back(TableBuilder("sysParams")
                    .cols({text("prName", 30), text("setValue", 255)})
                    .unique({"prName"})
                    .def);
    // maxID defaults to 0; insertInitialRows sets it explicitly for each document kind anyway.
    t.push_back(TableBuilder("sysMaxID")
                    .cols({text("sheetName", 10), col("maxID", ColType::Integer, 0, "0")})
                    .unique({"sheetName"})
                    .def);
    // Holds named run records such as schemaVersion and upDBKCquery, at most one row per name.
    t.push_back(TableBuilder("sysRunRecords")
                    .cols({text("recName", 30), text("recValue", 30)})
                    .unique({"recName"})
                    .def);
    // Two unique indexes: a query's positions must differ, and so must its captions.
    t.push_back(TableBuilder("sysQryFields")
                    .cols({text("qryName", 20), integer("seq"), text("fldName", 30),
                           text("fldCn", 30), integer("width"), integer("scale"), flag("isGroup")})
                    .unique({"qryName", "seq"})
                    .unique({"qryName", "fldCn"})
                    .def);
    // No index but the primary key; rows are identified by the autonumber id.
    t.push_back(TableBuilder("sysSessions")
                    .cols({autoId(), text("host", 64), text("bootId", 40), integer("pid"),
                           text("userName", 30), text("program", 20), dateTime("openedAt"),
                           dateTime("beatAt")})
                    .def);

    // Documents: the seven cargo kinds (head and lines), then the two money kinds.
    for (const char *k : kCargoKinds)
        t.push_back(cargoHead(QString::fromLatin1(k)));
    // All seven heads come first, then all seven line tables, so every head is created before any
    // line table.
    for (const char *k : kCargoKinds)
        t.push_back(cargoBody(QString::fromLatin1(k)));
    for (const char *k : kMoneyKinds)
        t.push_back(moneyHead(QString::fromLatin1(k)));

    // Piece-work.
    t.push_back(TableBuilder("gJJBgx")
                    .cols({text("ddCode", 20), text("cpCode", 20), text("gxCode", 20),
                           money("price"), integer("colW"), text("remark", 50)})
                    .audit()
                    .unique({"ddCode", "cpCode", "gxCode"})
                    .def);
    // Three non-unique keys, for lookups by date, by employee, and by order with product.
    t.push_back(TableBuilder("gJJB")
                    .cols({autoId(), date("dateD"), text("ygCode", 10), text("ddCode", 20),
                           text("cpCode", 20), text("gxCode", 20), integer("qty"),
                           money("actPrice"), money("actMoney")})
                    .audit()
                    .key({"dateD"})
                    .key({"ygCode"})
                    .key({"ddCode", "cpCode"})
                    .def);
    // The ticket queue: one row per ticket, filled for one order and product.
    t.push_back(TableBuilder("gJJBgp")
                    .cols({autoId(), text("ddCode", 20), text("cpCode", 20), text("gxCode", 20),
                           integer("qty"), col("printt", ColType::Integer, 0, "0")})
                    .audit()
                    .def);

    // Wages. The item columns of the definition hold texts (names, formulas,
    // digits, widths); those of the sheet hold numbers that user formulas
    // multiply and divide, so they are floating point, not ten-thousandths.
    TableDef sf;
    // The wage definition sheet: one row per year, month and sfCol, each item column holding up to
    // 255 characters of text.
    sf.name = QStringLiteral("gGZBsf");
    sf.columns = {integer("yearD"), integer("monthD"), integer("sfCol")};
    for (const QString &code : wageItemCodes())
        sf.columns.push_back(ColumnDef{code, ColType::Text, 255});
    sf.indexes.push_back(indexDef(sf.name, names({"yearD", "monthD", "sfCol"}), true));
    t.push_back(sf);

    // The wage sheet: one row per year, month and employee, with the same 25 item codes as double
    // columns, then remark, the two flags and the audit columns.
    TableDef gz;
    gz.name = QStringLiteral("gGZB");
    gz.columns = {integer("yearD"), integer("monthD"), text("cjCode", 10), text("groupID", 10),
                  text("ygCode", 10)};
    for (const QString &code : wageItemCodes())
        gz.columns.push_back(ColumnDef{code, ColType::Double});
    gz.columns.push_back(memo("remark"));
    gz.columns.push_back(flag("tempPrintt"));
    gz.columns.push_back(flag("staffDeletedd"));
    addAudit(gz.columns);
    gz.indexes.push_back(indexDef(gz.name, names({"yearD", "monthD", "ygCode"}), true));
    t.push_back(gz);

    return t;
}

// ---------------------------------------------------------------- views

const char *const kMaterialLineColumns =
    "sheetName, sheetID, dateD, ddCode, ygCode, stock, trader, proof, checkk, clCode, shCode, "
    "cmCode, xhCode, amt, setMoney, clName, unit, price, attr1, attr2, attr3";
// Both lists share the head fields and the variant codes; material adds amt, setMoney, clName,
// unit and price, product adds qty, cpName, brand and khCode. Each name is positional: it must
// line up with the select list that cargoLineView or movementBranch writes for the same view.
const char *const kProductLineColumns =
    "sheetName, sheetID, dateD, ddCode, ygCode, stock, trader, proof, checkk, cpCode, shCode, "
    "cmCode, xhCode, qty, cpName, brand, khCode, attr1, attr2, attr3";

// Spaces after the commas are trimmed, so "a, b" gives "a" and "b".
QStringList splitColumns(const char *list)
{
    QStringList out;
    for (const QString &c : QString::fromLatin1(list).split(QLatin1Char(',')))
        out << c.trimmed();
    return out;
}

// One row per document line with its head and the article's register fields.
// The article is joined loosely: a line keeps counting after its material or
// product has been deleted from the register.
ViewDef cargoLineView(const QString &kind)
{
    // For "CPJH" this gives view qCPJH over dCPJHmx joined to dCPJH, with tCP left-joined; the
    // kind itself is selected as the literal sheetName.
    const bool material = isMaterialKind(kind);
    ViewDef v;
    v.name = QLatin1Char('q') + kind;
    v.columns = splitColumns(material ? kMaterialLineColumns : kProductLineColumns);
    const QString head = QLatin1Char('d') + kind;
    // The material branch selects b.actMoney where the column list says setMoney, so the view
    // exposes the line amount under that name; product views have no money column.
    if (material)
        v.select =
            QStringLiteral(
                "SELECT '%1', h.sheetID, h.dateD, h.ddCode, h.ygCode, h.stock, h.trader, "
                "h.proof, h.checkk, b.clCode, b.shCode, b.cmCode, b.xhCode, b.amt, b.actMoney, "
                "a.clName, a.unit, a.price, a.attr1, a.attr2, a.attr3 "
                "FROM %2mx b JOIN %2 h ON h.sheetID = b.sheetID "
                "LEFT JOIN tCL a ON a.clCode = b.clCode")
                .arg(kind, head);
    else
        v.select = QStringLiteral(
                       "SELECT '%1', h.sheetID, h.dateD, h.ddCode, h.ygCode, h.stock, h.trader, "
                       "h.proof, h.checkk, b.cpCode, b.shCode, b.cmCode, b.xhCode, b.qty, "
                       "a.cpName, a.brand, a.khCode, a.attr1, a.attr2, a.attr3 "
                       "FROM %2mx b JOIN %2 h ON h.sheetID = b.sheetID "
                       "LEFT JOIN tCP a ON a.cpCode = b.cpCode")
                       .arg(kind, head);
    return v;
}

// One branch of a signed movement union, straight over one kind's lines
// and heads. `swap` puts the transfer's destination (trader) into stock;
// `negate` turns the movement out. Every column carries its name: the
// first branch names the columns of the union.
QString movementBranch(const char *kind, bool material, bool swap, bool negate)
{
    // For a transfer's second branch swap is true: the destination in h.trader becomes stock, so
    // the goods count in at the warehouse that received them.
    const QString place = swap ? QStringLiteral("h.trader AS stock, h.stock AS trader")
                               : QStringLiteral("h.stock AS stock, h.trader AS trader");
    const QString article =
        material ? QStringLiteral("b.clCode AS clCode") : QStringLiteral("b.cpCode AS cpCode");
    // Negation is written as 0 - x; a material line moves both quantity and money, a product line
    // only its quantity.
    const QString qty =
        material ? (negate ? QStringLiteral("0 - b.amt AS amt, 0 - b.actMoney AS setMoney")
                           : QStringLiteral("b.amt AS amt, b.actMoney AS setMoney"))
                 : (negate ? QStringLiteral("0 - b.qty AS qty") : QStringLiteral("b.qty AS qty"));
    // movementBranch("CLDB", true, false, true) selects 'CLDB' AS sheetName, the source warehouse
    // as stock, and 0 - b.amt, 0 - b.actMoney, from dCLDBmx joined to dCLDB.
    return QStringLiteral("SELECT '%1' AS sheetName, h.sheetID AS sheetID, h.dateD AS dateD, "
                          "h.ddCode AS ddCode, h.ygCode AS ygCode, %2, h.proof AS proof, "
                          "h.checkk AS checkk, %3, b.shCode AS shCode, b.cmCode AS cmCode, "
                          "b.xhCode AS xhCode, %4 FROM d%1mx b JOIN d%1 h ON h.sheetID = b.sheetID")
        .arg(QString::fromLatin1(kind), place, article, qty);
}

// A signed stock movement list: the movements of its branches, and the
// article's register fields joined once to all of them, loosely, as in the
// line views. A query that reads no register field (a balance by article
// and place) then never looks at the register.
ViewDef movementView(const char *name, bool material, const QStringList &branches)
{
    // The column list repeats the line views' lists, so the movement views and the line views have
    // the same columns.
    ViewDef v{QString::fromLatin1(name),
              splitColumns(material ? kMaterialLineColumns : kProductLineColumns),
              {}};
    const QString reg = material ? QStringLiteral("tCL") : QStringLiteral("tCP");
    const QString key = material ? QStringLiteral("clCode") : QStringLiteral("cpCode");
    const QStringList registerFields =
        material
            ? QStringList{QStringLiteral("clName"), QStringLiteral("unit"), QStringLiteral("price")}
            : QStringList{QStringLiteral("cpName"), QStringLiteral("brand"),
                          QStringLiteral("khCode")};
    // Register fields and attr1..attr3 come from the joined register (a.), every other column from
    // the movements (m.); for material this takes clName, unit, price and the attrs from tCL.
    QStringList select;
    for (const QString &c : v.columns)
        select << ((registerFields.contains(c) || c.startsWith(QLatin1String("attr")))
                       ? QStringLiteral("a.") + c
                       : QStringLiteral("m.") + c);
    // UNION ALL keeps identical rows, so two equal movements both count; the join key is clCode
    // for material and cpCode for products.
    v.select = QStringLiteral("SELECT %1 FROM (%2) m LEFT JOIN %3 a ON a.%4 = m.%4")
                   .arg(select.join(QStringLiteral(", ")),
                        branches.join(QStringLiteral(" UNION ALL ")), reg, key);
    return v;
}

// The list holds the line views, the three movement views, the payable and receivable views,
// piece-work, the two progress views and the pick lists, and create() makes them in this order.
std::vector<ViewDef> buildViews()
{
    std::vector<ViewDef> v;

    // The line views come first in the list, one per cargo kind, named q plus the kind.
    for (const char *k : kCargoKinds)
        v.push_back(cargoLineView(QString::fromLatin1(k)));

    // Material stock: receipts in, transfers out of the source and into the
    // destination, issues to production out.
    v.push_back(movementView(
        "qUCLKC", true,
        {movementBranch("CLRK", true, false, false), movementBranch("CLDB", true, false, true),
         movementBranch("CLDB", true, true, false), movementBranch("CLTC", true, false, true)}));
    // Product stock: receipts in, transfers both ways, deliveries out. Goods
    // put into production never were in a product warehouse.
    v.push_back(movementView(
        "qUCPKC", false,
        {movementBranch("CPRK", false, false, false), movementBranch("CPDB", false, false, true),
         movementBranch("CPDB", false, true, false), movementBranch("CPJH", false, false, true)}));
    // Work in the workshops: what is put into production is held by the
    // workshop (the document's trader) until it is received into stock.
    v.push_back(movementView(
        "qUCJKC", false,
        {movementBranch("CPTC", false, true, false), movementBranch("CPRK", false, true, true)}));

    // Payable per supplier: material received raises it, payments lower it.
    v.push_back(ViewDef{
        QStringLiteral("qUYFHK"),
        splitColumns(
            "sheetName, sheetID, dateD, trader, proof, ddCode, clCode, ygCode, checkk, money"),
        QStringLiteral("SELECT 'CLRK', h.sheetID, h.dateD, h.trader, h.proof, h.ddCode, b.clCode, "
                       "h.ygCode, h.checkk, b.actMoney "
                       "FROM dCLRKmx b JOIN dCLRK h ON h.sheetID = b.sheetID "
                       "UNION ALL "
                       "SELECT 'HKZF', sheetID, dateD, trader, proof, ddCode, '', ygCode, checkk, "
                       "0 - actMoney FROM dHKZF")});
    // Receivable per customer: deliveries raise it, receipts lower it.
    v.push_back(ViewDef{
        QStringLiteral("qUYSHK"),
        splitColumns(
            "sheetName, sheetID, dateD, trader, proof, ddCode, cpCode, ygCode, checkk, money"),
        QStringLiteral("SELECT 'CPJH', h.sheetID, h.dateD, h.trader, h.proof, h.ddCode, b.cpCode, "
                       "h.ygCode, h.checkk, b.actMoney "
                       "FROM dCPJHmx b JOIN dCPJH h ON h.sheetID = b.sheetID "
                       "UNION ALL "
                       "SELECT 'HKSQ', sheetID, dateD, trader, proof, ddCode, '', ygCode, checkk, "
                       "0 - actMoney FROM dHKSQ")});

    // Piece-work under the employee's current workshop and team; records of
    // a deleted employee still count.
    v.push_back(ViewDef{
        QStringLiteral("qJJB"),
        splitColumns(
            "dateD, cjCode, groupID, ygCode, ddCode, cpCode, gxCode, actPrice, qty, actMoney"),
        QStringLiteral(
            "SELECT j.dateD, e.cjCode, e.groupID, j.ygCode, j.ddCode, j.cpCode, j.gxCode, "
            "j.actPrice, j.qty, j.actMoney FROM gJJB j LEFT JOIN tYG e ON e.ygCode = j.ygCode")});

    // Material progress: requirement rows and receipt rows of the order side
    // by side. Both quantities are in ten-thousandths so that they add and
    // divide alike; the requirement is a double and is rounded once here.
    v.push_back(ViewDef{
        QStringLiteral("poproCL"),
        splitColumns("ddCode, clCode, color, sizer, model, ddamt, rkamt, stopp"),
        QStringLiteral("SELECT r.ddCode, r.clCode, r.shCode, r.cmCode, r.xhCode, "
                       "CAST(ROUND(r.amt * 10000) AS INTEGER), 0, o.stopp "
                       "FROM tDDyl r JOIN tDD o ON o.ddCode = r.ddCode "
                       "UNION ALL "
                       "SELECT h.ddCode, b.clCode, b.shCode, b.cmCode, b.xhCode, 0, b.amt, o.stopp "
                       "FROM dCLRKmx b JOIN dCLRK h ON h.sheetID = b.sheetID JOIN tDD o ON "
                       "o.ddCode = h.ddCode")});
    // Product progress: ordered, put into production, received, delivered.
    // Transfers play no part.
    v.push_back(ViewDef{
        QStringLiteral("poproCP"),
        splitColumns("ddCode, cpCode, color, sizer, model, ddqty, tcqty, rkqty, jhqty, stopp"),
        QStringLiteral(
            "SELECT m.ddCode, m.cpCode, m.shCode, m.cmCode, m.xhCode, m.qty, 0, 0, 0, o.stopp "
            "FROM tDDmx m JOIN tDD o ON o.ddCode = m.ddCode "
            "UNION ALL "
            "SELECT h.ddCode, b.cpCode, b.shCode, b.cmCode, b.xhCode, 0, b.qty, 0, 0, o.stopp "
            "FROM dCPTCmx b JOIN dCPTC h ON h.sheetID = b.sheetID JOIN tDD o ON o.ddCode = "
            "h.ddCode "
            "UNION ALL "
            "SELECT h.ddCode, b.cpCode, b.shCode, b.cmCode, b.xhCode, 0, 0, b.qty, 0, o.stopp "
            "FROM dCPRKmx b JOIN dCPRK h ON h.sheetID = b.sheetID JOIN tDD o ON o.ddCode = "
            "h.ddCode "
            "UNION ALL "
            "SELECT h.ddCode, b.cpCode, b.shCode, b.cmCode, b.xhCode, 0, 0, 0, b.qty, o.stopp "
            "FROM dCPJHmx b JOIN dCPJH h ON h.sheetID = b.sheetID JOIN tDD o ON o.ddCode = "
            "h.ddCode")});

    // Pick lists. Workshops and departments are those of employees still
    // employed; colours, sizes and models every value registered anywhere.
    v.push_back(ViewDef{QStringLiteral("quListCJ"),
                        {QStringLiteral("cjCode")},
                        QStringLiteral("SELECT DISTINCT cjCode FROM tYG WHERE cjCode <> '' "
                                       "AND ((stopp = 0) OR (stopp IS NULL))")});
    // Same rule as quListCJ for departments: distinct non-empty codes of employees whose stopp is
    // 0 or NULL.
    v.push_back(ViewDef{QStringLiteral("quListBM"),
                        {QStringLiteral("bmCode")},
                        QStringLiteral("SELECT DISTINCT bmCode FROM tYG WHERE bmCode <> '' "
                                       "AND ((stopp = 0) OR (stopp IS NULL))")});
    // One pick list per dimension: quListSH, quListCM and quListXH, each with the single column
    // csmer.
    for (const char *d : {"sh", "cm", "xh"}) {
        const QString dim = QString::fromLatin1(d);
        // UNION, not UNION ALL, so a value registered for both products and materials appears
        // once.
        v.push_back(ViewDef{QStringLiteral("quList") + dim.toUpper(),
                            {QStringLiteral("csmer")},
                            QStringLiteral("SELECT %1Code FROM tCP%1 WHERE %1Code <> '' "
                                           "UNION SELECT %1Code FROM tCL%1 WHERE %1Code <> ''")
                                .arg(dim)});
    }
    return v;
}

// For qCLRK this gives "CREATE VIEW qCLRK(sheetName, sheetID, ...) AS SELECT ...".
QString createViewSql(const ViewDef &v)
{
    // The column list names the columns whatever the branches of a union
    // call them.
    return QStringLiteral("CREATE VIEW %1(%2) AS %3")
        .arg(v.name, v.columns.join(QStringLiteral(", ")), v.select);
}

// Returns the CREATE TABLE first, then one CREATE INDEX per index, in definition order;
// text("ckCode", 10) becomes "ckCode VARCHAR(10)", and a checkk column becomes "checkk BOOLEAN
// DEFAULT 0".
QStringList createTableSql(const TableDef &t)
{
    QStringList defs;
    for (const ColumnDef &c : t.columns) {
        QString d = c.name + QLatin1Char(' ') + declaredType(c);
        // Columns without a default get no clause, so they take NULL when an insert omits them.
        if (!c.defaultValue.isEmpty())
            d += QStringLiteral(" DEFAULT ") + c.defaultValue;
        defs << d;
    }
    QStringList sql{
        QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")))};
    for (const IndexDef &i : t.indexes)
        sql << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, t.name,
                        i.columns.join(QStringLiteral(", ")));
    return sql;
}

// Case-insensitive linear search over the static view list; the pointer stays valid for the life
// of the program.
const ViewDef *findView(const QString &name)
{
    for (const ViewDef &v : views())
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// ---------------------------------------------------------------- initial rows

const char *const kBookNameParam = "SYSbookName";
// Parameter names in sysParams under which the book's name and the company name are stored.
const char *const kCompanyNameParam = "SYScomName";

// A right's name and its description, both stored as one sysValueList row.
struct RightSeed {
    const char *name;
    const char *description;
};

const RightSeed kPieceWorkRights[] = {
    {"RIGHTjjb1open", "打开计件工资窗口"},    {"RIGHTjjb2record", "录入和修改计件记录"},
    {"RIGHTjjb3process", "打开工序分解窗口"}, {"RIGHTjjb4delete", "删除计件记录"},
    {"RIGHTjjb5reprice", "更改历史计件工价"}, {"RIGHTjjb6ticket", "打印条码工票"},
};
const RightSeed kWageRights[] = {
    {"RIGHTgzb1open", "打开工资表窗口"},     {"RIGHTgzb2input", "录入工资表数值"},
    {"RIGHTgzb3define", "定义每月工资算法"}, {"RIGHTgzb4print", "标记打印行并打印工资条"},
    {"RIGHTgzb5export", "导出工资表"},
};

// One row of sysQryFields before numbering; scale -1 stands for NULL.
struct FieldSeed {
    // Null marks a computed column: insertInitialRows stores NULL as its field name.
    const char *field; // nullptr for computed columns
    const char *caption;
    // Column width handed on to the query windows through sysQryFields.
    int width;
    // Decimal places, or kNoScale for none, which is stored as NULL.
    int scale;
};

constexpr int kNoScale = -1;

// One query's layout: the grouping choices come first, then the shown columns.
struct QuerySeed {
    QString query;
    std::vector<FieldSeed> groups;
    std::vector<FieldSeed> columns;
};

// The caller supplies the stock and trader captions, because each document kind names those places
// differently.
std::vector<FieldSeed> materialGroups(const char *stockCn, const char *traderCn)
{
    return {{"clCode", "材料", 80, kNoScale},    {"clName", "名称", 100, kNoScale},
            {"shCode", "色号", 50, kNoScale},    {"cmCode", "尺码", 50, kNoScale},
            {"xhCode", "型号", 50, kNoScale},    {"unit", "单位", 40, kNoScale},
            {"attr1", "分类一", 60, kNoScale},   {"attr2", "分类二", 60, kNoScale},
            {"attr3", "分类三", 60, kNoScale},   {"stock", stockCn, 70, kNoScale},
            {"trader", traderCn, 70, kNoScale},  {"ddCode", "订单", 80, kNoScale},
            {"ygCode", "负责人", 60, kNoScale},  {"dateD", "日期", 80, kNoScale},
            {"sheetName", "业务", 50, kNoScale}, {"sheetID", "单号", 60, 0},
            {"proof", "凭证号", 60, kNoScale}};
}

// Like materialGroups, but with the product's brand and commissioning customer where material has
// its unit.
std::vector<FieldSeed> productGroups(const char *stockCn, const char *traderCn)
{
    return {{"cpCode", "产品", 80, kNoScale},     {"cpName", "名称", 100, kNoScale},
            {"shCode", "色号", 50, kNoScale},     {"cmCode", "尺码", 50, kNoScale},
            {"xhCode", "型号", 50, kNoScale},     {"brand", "品牌", 60, kNoScale},
            {"khCode", "委托客户", 70, kNoScale}, {"attr1", "分类一", 60, kNoScale},
            {"attr2", "分类二", 60, kNoScale},    {"attr3", "分类三", 60, kNoScale},
            {"stock", stockCn, 70, kNoScale},     {"trader", traderCn, 70, kNoScale},
            {"ddCode", "订单", 80, kNoScale},     {"ygCode", "负责人", 60, kNoScale},
            {"dateD", "日期", 80, kNoScale},      {"sheetName", "业务", 50, kNoScale},
            {"sheetID", "单号", 60, 0},           {"proof", "凭证号", 60, kNoScale}};
}

// Stock balances group by article and place only.
std::vector<FieldSeed> balanceGroups(bool material, const char *stockCn)
{
    // The choice adds no date, document or trader fields, because a balance is summed over those.
    std::vector<FieldSeed> g;
    if (material)
        g = {{"clCode", "材料", 80, kNoScale}, {"clName", "名称", 100, kNoScale},
             {"shCode", "色号", 50, kNoScale}, {"cmCode", "尺码", 50, kNoScale},
             {"xhCode", "型号", 50, kNoScale}, {"unit", "单位", 40, kNoScale}};
    else
        g = {{"cpCode", "产品", 80, kNoScale},    {"cpName", "名称", 100, kNoScale},
             {"shCode", "色号", 50, kNoScale},    {"cmCode", "尺码", 50, kNoScale},
             {"xhCode", "型号", 50, kNoScale},    {"brand", "品牌", 60, kNoScale},
             {"khCode", "委托客户", 70, kNoScale}};
    // Both article kinds end with the three attribute fields, the place and the order.
    g.insert(g.end(), {{"attr1", "分类一", 60, kNoScale},
                       {"attr2", "分类二", 60, kNoScale},
                       {"attr3", "分类三", 60, kNoScale},
                       {"stock", stockCn, 70, kNoScale},
                       {"ddCode", "订单", 80, kNoScale}});
    return g;
}

// Material totals show four decimals for both quantity and money; product quantities are whole
// numbers, with scale 0.
const std::vector<FieldSeed> kMaterialTotals = {{"amt", "数量", 70, 4},
                                                {"setMoney", "金额", 80, 4}};
const std::vector<FieldSeed> kProductTotals = {{"qty", "数量", 60, 0}};

// Grouping fields of the payment and receipt document windows, which read the head table directly.
std::vector<FieldSeed> moneyGroups(const char *traderCn)
{
    return {{"trader", traderCn, 80, kNoScale}, {"ddCode", "订单", 80, kNoScale},
            {"ygCode", "负责人", 60, kNoScale}, {"dateD", "日期", 80, kNoScale},
            {"sheetID", "单号", 60, 0},         {"proof", "凭证号", 80, kNoScale}};
}

// The balance windows have no grouping choices; their rows size the balance
// list and the columns of the history trace.
std::vector<FieldSeed> owedColumns(const char *traderCn, const char *balanceCn,
                                   const char *cargoField, const char *cargoCn)
{
    // "money" appears twice, as the balance and as the line amount; the captions differ, as the
    // unique (qryName, fldCn) index on sysQryFields requires.
    return {{"trader", traderCn, 80, kNoScale}, {"money", balanceCn, 90, 4},
            {"dateD", "日期", 80, kNoScale},    {"sheetName", "业务", 50, kNoScale},
            {"sheetID", "单号", 45, 0},         {"proof", "凭证号", 60, kNoScale},
            {"ddCode", "订单", 70, kNoScale},   {cargoField, cargoCn, 70, kNoScale},
            {"ygCode", "负责人", 40, kNoScale}, {"money", "金额", 80, 4}};
}

// The layouts are keyed by view name, or by head-table name for the money documents; the order
// inside each list becomes seq.
std::vector<QuerySeed> queryFieldSeeds()
{
    // The query names are plain ASCII, so Latin-1 conversion is enough.
    auto q = [](const char *name) { return QString::fromLatin1(name); };
    return {
        {q("qCLRK"), materialGroups("进料库", "厂商"), kMaterialTotals},
        {q("qCLDB"), materialGroups("调出库", "调入库"), kMaterialTotals},
        {q("qCLTC"), materialGroups("出料库", "生产车间"), kMaterialTotals},
        {q("qCPTC"), productGroups("生产部门", "生产车间"), kProductTotals},
        {q("qCPRK"), productGroups("验收库", "生产车间"), kProductTotals},
        {q("qCPDB"), productGroups("调出库", "调入库"), kProductTotals},
        {q("qCPJH"), productGroups("出货库", "客户"), kProductTotals},
        {q("qUCLKC"), balanceGroups(true, "仓库"), kMaterialTotals},
        {q("qUCJKC"), balanceGroups(false, "车间"), kProductTotals},
        {q("qUCPKC"), balanceGroups(false, "仓库"), kProductTotals},
        {q("dHKSQ"), moneyGroups("客户"), {{"actMoney", "金额", 90, 4}}},
        {q("dHKZF"), moneyGroups("厂商"), {{"actMoney", "金额", 90, 4}}},
        {q("qUYSHK"), {}, owedColumns("客户", "应收余额", "cpCode", "产品")},
        {q("qUYFHK"), {}, owedColumns("厂商", "应付余额", "clCode", "材料")},
        {q("poproCL"),
         {{"ddCode", "订单", 120, kNoScale},
          {"clCode", "材料", 120, kNoScale},
          {"color", "色号", 80, kNoScale},
          {"sizer", "尺码", 80, kNoScale},
          {"model", "型号", 80, kNoScale}},
         {{"ddamt", "需求数量", 80, 4},
          {"rkamt", "入库数量", 80, 4},
          {nullptr, "完成率", 80, kNoScale}}},
        {q("poproCP"),
         {{"ddCode", "订单", 100, kNoScale},
          {"cpCode", "产品", 100, kNoScale},
          {"color", "色号", 60, kNoScale},
          {"sizer", "尺码", 60, kNoScale},
          {"model", "型号", 60, kNoScale}},
         {{"ddqty", "订单数量", 60, 0},
          {"tcqty", "投产数量", 60, 0},
          {nullptr, "投产率", 60, kNoScale},
          {"rkqty", "入库数量", 60, 0},
          {nullptr, "入库率", 60, kNoScale},
          {"jhqty", "交货数量", 60, 0},
          {nullptr, "交货率", 60, kNoScale}}},
    };
}

void insertInitialRows(Book &book, const QString &bookName)
{
    // Users start with a NULL password.
    const QString user = QStringLiteral("INSERT INTO sysTovakUsers(useman, pwd) VALUES(?, NULL)");
    book.exec(user, {QStringLiteral("管理员")});
    book.exec(user, {QStringLiteral("厂长")});

    const QString param = QStringLiteral("INSERT INTO sysParams(prName, setValue) VALUES(?, ?)");
    const QString classNames[] = {QStringLiteral("类别一"), QStringLiteral("类别二"),
                                  QStringLiteral("类别三")};
    for (const char *prefix : {"CL", "CP"})
        for (int i = 0; i < 3; ++i)
            book.exec(param, {QStringLiteral("%1classDef%2").arg(QLatin1String(prefix)).arg(i + 1),
                              classNames[i]});
    book.exec(param, {companyNameParam(), QStringLiteral("我的公司")});
    book.exec(param, {bookNameParam(), bookName});

    // One counter per document kind, nine in all, each starting at 0.
    const QString counter = QStringLiteral("INSERT INTO sysMaxID(sheetName, maxID) VALUES(?, 0)");
    for (const char *k : kCargoKinds)
        book.exec(counter, {QString::fromLatin1(k)});
    for (const char *k : kMoneyKinds)
        book.exec(counter, {QString::fromLatin1(k)});

    // A new book is born at the newest version, stock views already rebuilt.
    const QString record =
        QStringLiteral("INSERT INTO sysRunRecords(recName, recValue) VALUES(?, ?)");
    // A new book starts with the upDBKCquery mark set and schemaVersion set to currentVersion(),
    // so the upgrade steps have nothing to do on it.
    book.exec(record, {QStringLiteral("upDBKCquery"), QStringLiteral("1")});
    book.exec(record, {QStringLiteral("schemaVersion"), QString::number(currentVersion())});

    const QString right = QStringLiteral("INSERT INTO sysValueList(vlName, setValue) VALUES(?, ?)");
    for (const RightSeed &r : kPieceWorkRights)
        book.exec(right, {QString::fromLatin1(r.name), QString::fromUtf8(r.description)});
    for (const RightSeed &r : kWageRights)
        book.exec(right, {QString::fromLatin1(r.name), QString::fromUtf8(r.description)});

    const QString field = QStringLiteral(
        "INSERT INTO sysQryFields(qryName, seq, fldName, fldCn, width, scale, isGroup) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)");
    for (const QuerySeed &q : queryFieldSeeds()) {
        int seq = 0;
        auto add = [&](const FieldSeed &f, bool group) {
            // A null QVariant typed as QString binds as SQL NULL for the computed columns; the
            // same holds for scale when it is kNoScale.
            const QVariant name = f.field ? QVariant(QString::fromLatin1(f.field))
                                          : QVariant(QMetaType(QMetaType::QString));
            const QVariant scale =
                f.scale == kNoScale ? QVariant(QMetaType(QMetaType::Int)) : QVariant(f.scale);
            // seq starts at 1 for each query, and groups are numbered before columns: poproCL gets
            // groups 1..5 and columns 6..8.
            book.exec(field, {q.query, ++seq, name, QString::fromUtf8(f.caption), f.width, scale,
                              group ? 1 : 0});
        };
        for (const FieldSeed &f : q.groups)
            add(f, true);
        for (const FieldSeed &f : q.columns)
            add(f, false);
    }
}

// Collects only the names; the descriptions are used when the rows are seeded.
QStringList rightNames(const RightSeed *begin, const RightSeed *end)
{
    QStringList out;
    for (const RightSeed *r = begin; r != end; ++r)
        out << QString::fromLatin1(r->name);
    return out;
}

} // namespace

int currentVersion()
{
    // 1: the first layout; 2: gGZB.staffDeletedd; 3: the stock movement
    // views rebuilt (upDBKCquery); 4: document lines by article and heads by
    // counterpart indexed for the queries; 5: the stock movement views join
    // the article register once, after their movements.
    return 5;
}

// A function-local static, so the list is built on the first call only, and the references handed
// out stay valid afterwards.
const std::vector<TableDef> &tables()
{
    static const std::vector<TableDef> list = buildTables();
    return list;
}

const std::vector<ViewDef> &views()
{
    static const std::vector<ViewDef> list = buildViews();
    return list;
}

// Same case-insensitive lookup as findView, over the static table list.
const TableDef *findTable(const QString &name)
{
    for (const TableDef &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// SQLite keeps these names as declared and derives affinity from them: VARCHAR gives text, INTEGER
// gives integer, DOUBLE gives real, BLOB gives none, and CURRENCY, DECIMAL, BOOLEAN, DATE and
// DATETIME give numeric.
QString declaredType(const ColumnDef &column)
{
    switch (column.type) {
    case ColType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(column.size);
    case ColType::Memo:
        return QStringLiteral("TEXT");
    case ColType::Integer:
        return QStringLiteral("INTEGER");
    case ColType::AutoNumber:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColType::Currency:
        return QStringLiteral("CURRENCY");
    case ColType::Decimal:
        return QStringLiteral("DECIMAL(%1,4)").arg(column.size);
    case ColType::Double:
        return QStringLiteral("DOUBLE");
    case ColType::Boolean:
        return QStringLiteral("BOOLEAN");
    case ColType::Date:
        return QStringLiteral("DATE");
    case ColType::DateTime:
        return QStringLiteral("DATETIME");
    case ColType::Binary:
        return QStringLiteral("BLOB");
    }
    // Reached only if the type holds a value that none of the cases lists.
    return QStringLiteral("TEXT");
}

// Tables first, then views, then the seed rows, all inside one transaction; commit is reached only
// when every statement before it has returned.
void create(Book &book, const QString &bookName)
{
    Transaction tx(book);
    for (const TableDef &t : tables())
        book.execScript(createTableSql(t));
    // In dependency order: the unions read the line views made before them.
    for (const ViewDef &v : views())
        book.execScript({createViewSql(v)});
    insertInitialRows(book, bookName);
    tx.commit();
}

// Returns the empty text for an unknown view name instead of throwing.
QString viewStatement(const QString &viewName)
{
    const ViewDef *v = findView(viewName);
    return v ? createViewSql(*v) : QString();
}

// Drop and create run as one script; because DROP VIEW is written without IF EXISTS, the view must
// already exist in the book.
void recreateView(Book &book, const QString &viewName)
{
    const ViewDef *v = findView(viewName);
    if (!v)
        throw StoreError(QStringLiteral("程序内部错误：没有名为 %1 的查询").arg(viewName));
    book.execScript({QStringLiteral("DROP VIEW ") + v->name, createViewSql(*v)});
}

// Creates the table together with all of its indexes; throws for a name missing from the
// definition list.
void createTable(Book &book, const QString &tableName)
{
    const TableDef *t = findTable(tableName);
    if (!t)
        throw StoreError(QStringLiteral("程序内部错误：没有名为 %1 的数据表").arg(tableName));
    book.execScript(createTableSql(*t));
}

QString bookNameParam()
{
    return QString::fromLatin1(kBookNameParam);
}

QString companyNameParam()
{
    return QString::fromLatin1(kCompanyNameParam);
}

// Only the names are returned, in seed order.
QStringList pieceWorkRightNames()
{
    return rightNames(std::begin(kPieceWorkRights), std::end(kPieceWorkRights));
}

QStringList wageRightNames()
{
    return rightNames(std::begin(kWageRights), std::end(kWageRights));
}

} // namespace schema
} // namespace qelvar
