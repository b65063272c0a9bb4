#pragma once

#include "../store/bookfixture.h"
#include "registers/productbom.h"
#include "registers/variantsequence.h"
#include "store/decimal4.h"

#include <QStringList>

// A book with the registers a bill of materials or an order needs, set up in
// one line each.
class BomFixture : public BookFixture {
protected:
    static qelvar::Decimal4 D(const char *text)
    {
        return *qelvar::Decimal4::parse(QString::fromUtf8(text));
    }

    void product(const QString &code, const QStringList &colours = {},
                 const QStringList &sizes = {}, const QStringList &models = {})
    {
        run(QStringLiteral("INSERT INTO tCP(cpCode) VALUES(?)"), {code});
        variants(qelvar::ArticleKind::Product, code, colours, sizes, models);
    }
    void material(const QString &code, const char *price, const QStringList &colours = {},
                  const QStringList &sizes = {}, const QStringList &models = {})
    {
        run(QStringLiteral("INSERT INTO tCL(clCode, price) VALUES(?, ?)"),
            {code, qint64(D(price).raw())});
        variants(qelvar::ArticleKind::Material, code, colours, sizes, models);
    }
    void order(const QString &code)
    {
        run(QStringLiteral("INSERT INTO tDD(ddCode) VALUES(?)"), {code});
    }
    qelvar::ProductBom bom(const QString &cpCode)
    {
        return qelvar::ProductBom(*book, cpCode, QStringLiteral("张三"));
    }
    // Makes the next statement on `table` that matches `when` fail, the way
    // a full disk or a lost lock would, to see what a failure leaves behind.
    void failOn(const QString &table, const QString &event, const QString &when)
    {
        book->execScript({QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 WHEN %3 "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                              .arg(table, event, when)});
    }

private:
    void variants(qelvar::ArticleKind kind, const QString &code, const QStringList &colours,
                  const QStringList &sizes, const QStringList &models)
    {
        qelvar::VariantSequence(*book, kind, QStringLiteral("张三"))
            .replace(code, {{qelvar::VariantDim::Colour, colours},
                            {qelvar::VariantDim::Size, sizes},
                            {qelvar::VariantDim::Model, models}});
    }
};
