#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace qelvar {

// The five kinds of query window; each builds its statement its own way.
enum class QueryFamily {
    CargoSummary, // movements of one cargo document kind over a date range
    StockBalance, // signed stock movements up to a date, with the history trace
    MoneySummary, // money documents over a date range
    OwedBalance,  // receivable or payable per party on a date, with the trace
    Progress      // what the orders require against what the documents did
};

// A drop-down list of the condition panel: its label, the field it narrows
// and the statement that fills it (codes in column 0). Empty `field` means
// the window has no such list.
struct QueryList {
    QString label;
    QString field;
    QString sql;

    bool isEmpty() const { return field.isEmpty(); }
};

// Everything that tells one query window from another, as data. The windows
// build their panels from it and hand it to QueryRunner with the clerk's
// choices; the command line finds it by name.
struct QueryWindowDef {
    QString className; // TFrmMDIqCLRK
    QString caption;   // 材料入库统计: window caption and printed title
    QString query;     // FQuery: the view or table the window reads
    QueryFamily family = QueryFamily::CargoSummary;
    int qryIndex = -1; // FQryIndex: row of the window in QueryWinKeys
    // Material windows count amt of clCode and take the material class
    // captions; all others count qty of cpCode (or money).
    bool material = false;
    QString cargoField;   // FCargo: clCode / cpCode; empty for the money windows
    QString qtyField;     // amt / qty; empty for the money windows
    QString nameField;    // clName / cpName: the article filter's name search
    QueryList stockList;  // first counterpart, or the place of a balance
    QueryList traderList; // second counterpart, or the party of money windows
    QueryList orderList;
    QueryList personList;
    // The product list of the product progress; its statement binds the
    // chosen order to '?'.
    QueryList productList;
    QString articleLabel; // "材    料：", empty without an article box
    // FStockCn / FCargoCn of the stock balances and FTraderCn / FCargoCn of
    // the money balances: the fallback captions of the place (or party) and
    // article columns when the field-description table gives none.
    QString placeCaption;
    QString cargoCaption;
    int boxesPerRow = 7; // grouping boxes per row
    QSize minClientSize;

    bool hasArticleFilter() const { return !articleLabel.isEmpty(); }
    // Cross-tab by colour, size or model: the windows with article lines.
    bool canPivot() const
    {
        return family == QueryFamily::CargoSummary || family == QueryFamily::StockBalance;
    }
    bool hasTrace() const
    {
        return family == QueryFamily::StockBalance || family == QueryFamily::OwedBalance;
    }
    // Summaries offer all / checked / unchecked, balances all / checked.
    bool offersUnchecked() const
    {
        return family == QueryFamily::CargoSummary || family == QueryFamily::MoneySummary;
    }
    // The article box's hint, named after the first two characters of the
    // caption.
    QString articleHint() const;
    // The items of the checked-state radio group, in order.
    QStringList checkedChoices() const;
    // The help text of the window without the general query help.
    QString helpText() const;
};

// The sixteen windows in the order of the query rights.
const std::vector<QueryWindowDef> &QueryWindowDefs();

// By FQuery ("qCLRK", "dHKSQ", "poproCL"), class name ("TFrmMDIqUCLKC") or
// the class name without its "TFrmMDI" ("qHKSQ", "poProCP"), ignoring case;
// nullptr when none matches.
const QueryWindowDef *FindQueryWindow(const QString &name);

// The first item of every condition list.
QString AllItemsText();

// General help about the query windows, shown after each window's own
// text: only what the window offers (dates, grouping, the article box).
QString GeneralQueryHelp(const QueryWindowDef &def);

} // namespace qelvar
