#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qelvar {

// A pick list of a head field: the register column offered, the table or
// stored query it comes from and the condition that leaves out what may not
// be chosen (retired suppliers, warehouses of the other goods).
struct PickList {
    QString column; // ckCode, csCode, ...
    QString source; // tCK, quListCJ, ...
    QString where;  // condition without WHERE, empty for all rows
    bool distinct = false;

    // The statement that fills the drop-down list.
    QString listSql() const;
    // The statement that tells whether one code (bound to '?') is in the list.
    QString containsSql() const;
};

// One document kind: everything that differs between the nine document
// windows is data in this table, in the fixed order of the rights rows and
// the number counters.
struct DocumentKind {
    int index = 0;        // row of the kind in the document rights
    QString code;         // CLRK: the counter key and the prefix of numbers
    QString table;        // dCLRK
    QString bodyTable;    // dCLRKmx; empty for money documents
    QString name;         // 材料入库
    QString caption;      // 材料入库单: window caption and printed title
    QString stockLabel;   // 进料库 (shown followed by "：")
    QString traderLabel;  // 厂  商
    QString description;  // text of the help panel
    QString searchSource; // what the finder reads: qCLRK, or dHKSQ for money
    bool money = false;
    bool material = false;  // article clCode and quantity amt (else cpCode, qty)
    QString cargoField;     // clCode / cpCode; empty for money documents
    QString qtyField;       // amt / qty; empty for money documents
    QString articleCaption; // 材料 / 产品: title of the article column
    PickList stockList;     // empty column for money documents
    PickList traderList;
    PickList articleList; // the register of the lines' articles

    // The stock and trader labels followed by "：", as the head shows them.
    QString stockCaption() const;
    QString traderCaption() const;
    // 收款额： / 付款额：: the first two characters of the caption and "额：".
    QString amountCaption() const;
    // CLRK-00000012.
    QString formatNumber(qint64 sheetID) const;
    // The register of a line's colours, sizes or models ("sh", "cm", "xh").
    QString variantTable(const QString &dimension) const;
};

// The nine kinds: dCLRK, dCLDB, dCLTC, dCPTC, dCPRK, dCPDB, dCPJH, dHKZF, dHKSQ.
const std::vector<DocumentKind> &DocumentKinds();
// By code or table name ("CLRK", "dclrk"), ignoring case; nullptr when unknown.
const DocumentKind *FindDocumentKind(const QString &codeOrTable);
// Throws SheetError for an unknown kind.
const DocumentKind &DocumentKindOf(const QString &codeOrTable);

// Reads "12", "CLRK-00000012" or "clrk-12" as number 12 of the kind;
// 0 when the text is no number of that kind.
qint64 ParseSheetNumber(const DocumentKind &kind, const QString &text);

// The lists every head offers besides stock and trader.
const PickList &OrderPickList();    // open orders
const PickList &EmployeePickList(); // employees still employed

} // namespace qelvar
