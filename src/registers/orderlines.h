#pragma once

#include "registers/variantlinetarget.h"

#include <QString>
#include <map>
#include <vector>

namespace qelvar {

class Book;

// One goods line of an order (tDDmx).
struct OrderLine {
    QString cpCode;
    QString shCode;
    QString cmCode;
    QString xhCode;
    int qty = 0;
};

// A product's total on the order (the "货品明细" summary).
struct OrderProductTotal {
    QString cpCode;
    qint64 qty = 0;
};

// The goods lines of one order: what the order register shows on its
// "货品明细" page and the order-mode target of the variant quantity editor.
// Every change runs in one transaction and stamps the order row.
class OrderLines : public VariantLineTarget {
public:
    OrderLines(Book &book, QString ddCode, QString user);

    const QString &orderCode() const { return m_ddCode; }

    // Products of the order with their quantities, by product code.
    std::vector<OrderProductTotal> productTotals() const;
    // The lines of one product, by colour, size, model.
    std::vector<OrderLine> lines(const QString &cpCode) const;
    // Every line, by product, colour, size, model.
    std::vector<OrderLine> allLines() const;

    // "删除": removes every line of the product.
    void removeProduct(const QString &cpCode);
    // Replaces the lines of every product named in `lines` by the lines
    // given for it, in one transaction; lines with quantity 0 are left out,
    // so a product given only with 0 loses its lines. Products not named
    // stay as they are. Throws RuleError for a line given twice, a variant
    // longer than 10 characters or a missing order.
    void replaceLines(const std::vector<OrderLine> &lines);

    // VariantLineTarget, order mode: the items are products.
    bool isMaterial() const override { return false; }
    std::vector<VariantLine> itemLines(const QString &item) const override;
    void replaceItemLines(const QString &item, const std::vector<VariantLine> &lines) override;

private:
    void requireOrder() const;
    void replaceProducts(const std::map<QString, std::vector<OrderLine>> &byProduct);
    void writeProductLines(const QString &cpCode, const std::vector<OrderLine> &lines);

    Book &m_book;
    QString m_ddCode;
    QString m_user;
};

} // namespace qelvar
