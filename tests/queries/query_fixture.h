/*
 * Shared base for the query tests. It writes document heads and lines straight into the book's SQL
 * tables, runs a named query window through QueryRunner, and turns the result into plain text for
 * comparison. Days are numbered from 1 May 2024, and quantities and money are stored as integers
 * scaled by kUnit. The static request builders may() and on() give a period summary and a balance
 * on a date; the tests then adjust fields such as checked, stock or pivot.
 */
#pragma once

#include "../store/bookfixture.h"

#include "exchange/dataset.h"
#include "queries/queryrequest.h"
#include "queries/queryresult.h"
#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"

#include <QDate>
#include <map>
#include <vector>

// A book with documents written straight into its tables, and the helpers
// to run a query window on it and read the result back by column title.
class QueryFixture : public BookFixture {
protected:
    static constexpr qint64 kUnit = 10000; // one metre or one yuan, as stored

    // One document line. The colour and size stay empty unless the test sets them.
    struct Line {
        QString article;
        qint64 quantity; // ten-thousandths for materials, pieces for products
        qint64 money = 0;
        QString colour = {};
        QString size = {};
    };

    // day(1) is 2024-05-01 and day(45) is 2024-06-14. Dates are stored as ISO text through iso().
    static QDate day(int d) { return QDate(2024, 5, 1).addDays(d - 1); }
    static QString iso(int d) { return day(d).toString(Qt::ISODate); }

    // Writes one head into d<kind> and each line into d<kind>mx under the same sheetID. Kinds
    // starting with "CL" are materials, stored as clCode/amt; all other kinds are products, stored
    // as cpCode/qty.
    void cargo(const char *kind, int sheetID, int d, const QString &stock, const QString &trader,
               const std::vector<Line> &lines, bool checked = true, const QString &order = {},
               const QString &person = {})
    {
        const QString k = QLatin1String(kind);
        const bool material = k.startsWith(QLatin1String("CL"));
        // The kind is pasted into the table name, so it must be a kind whose tables exist in the
        // book schema.
        run(QStringLiteral("INSERT INTO d%1(sheetID, dateD, ddCode, ygCode, stock, trader, checkk) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?)")
                .arg(k),
            {sheetID, iso(d), order, person, stock, trader, checked ? 1 : 0});
        for (const Line &l : lines)
            run(QStringLiteral("INSERT INTO d%1mx(sheetID, %2, shCode, cmCode, %3, actMoney) "
                               "VALUES(?, ?, ?, ?, ?, ?)")
                    .arg(k, QLatin1String(material ? "clCode" : "cpCode"),
                         QLatin1String(material ? "amt" : "qty")),
                {sheetID, l.article, l.colour, l.size, l.quantity, l.money});
    }

    // A head-only document that carries just a money amount, such as a receipt or payment.
    void moneyDoc(const char *kind, int sheetID, int d, const QString &trader, qint64 money,
                  bool checked = true)
    {
        run(QStringLiteral(
                "INSERT INTO d%1(sheetID, dateD, trader, actMoney, checkk) VALUES(?, ?, ?, ?, ?)")
                .arg(QLatin1String(kind)),
            {sheetID, iso(d), trader, money, checked ? 1 : 0});
    }

    qelvar::QueryResult query(const char *name, const qelvar::QueryRequest &request)
    {
        // FindQueryWindow is looked up by window name, and the EXPECT notes a name that gives a
        // null pointer.
        const qelvar::QueryWindowDef *def = qelvar::FindQueryWindow(QLatin1String(name));
        EXPECT_NE(def, nullptr) << name;
        return qelvar::QueryRunner(*book, *def).run(request);
    }

    // A summary request over the whole of May 2024.
    static qelvar::QueryRequest may(const QStringList &groups = {})
    {
        qelvar::QueryRequest r;
        r.from = day(1);
        r.to = day(31);
        r.groups = groups;
        return r;
    }
    // A balance request: it sets the single date, not a from/to range.
    static qelvar::QueryRequest on(int d, const QStringList &groups = {})
    {
        qelvar::QueryRequest r;
        r.date = day(d);
        r.groups = groups;
        return r;
    }

    static QStringList captions(const qelvar::QueryResult &r)
    {
        QStringList out;
        // Captions come in column order, including any pivot columns.
        for (const qelvar::QueryColumn &c : r.columns())
            out << c.caption;
        return out;
    }
    // Every row as "value|value|..." in full (numbers exact, NULL empty).
    static QStringList rows(const qelvar::QueryResult &r)
    {
        QStringList out;
        for (int row = 0; row < r.rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << r.valueText(row, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // "key -> value" of two columns given by title.
    static std::map<QString, QString> pairs(const qelvar::QueryResult &r, const QString &key,
                                            const QString &value)
    {
        std::map<QString, QString> out;
        // columnOf gives a negative value for an unknown title. The loop condition then skips the
        // rows, so a wrong title fails the EXPECT without indexing out of range.
        const int k = r.columnOf(key), v = r.columnOf(value);
        EXPECT_GE(k, 0) << key.toStdString();
        EXPECT_GE(v, 0) << value.toStdString();
        for (int row = 0; k >= 0 && v >= 0 && row < r.rowCount(); ++row)
            out[r.valueText(row, k)] = r.valueText(row, v);
        return out;
    }
};

using Pairs = std::map<QString, QString>;
