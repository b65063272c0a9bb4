/*
 * Maintains a product's bill of materials: tCPyl rows keyed by product and material, holding
 * amount, price and cost. For each dimension it also keeps pairing rows that tie a product value
 * to a material value with an amount and a ratio. Allowed values come from the product and
 * material VariantLists. Each public write checks first, then opens a Transaction, writes, stamps
 * the tCP row and commits. rescalePairings, deletePairings and insertPairing open no transaction
 * and rely on their caller's. Amounts are Decimal4 values stored as raw integer ten-thousandths.
 * Changing a bill amount rescales its pairings, and changing a bill line's material deletes them.
 */
#include "registers/productbom.h"

#include "registers/rowstamp.h"
#include "registers/ruleerror.h"
#include "store/book.h"

#include <QSet>

namespace qelvar {

namespace {

const QString kProductExists = QStringLiteral("SELECT 1 FROM tCP WHERE cpCode = ?");
const QString kMaterialExists = QStringLiteral("SELECT 1 FROM tCL WHERE clCode = ?");
const QString kBill = QStringLiteral(
    "SELECT clCode, amt, price, costMoney FROM tCPyl WHERE cpCode = ? ORDER BY clCode");
const QString kBillLine = QStringLiteral(
    "SELECT clCode, amt, price, costMoney FROM tCPyl WHERE cpCode = ? AND clCode = ?");
const QString kCostTotal = QStringLiteral("SELECT SUM(costMoney) FROM tCPyl WHERE cpCode = ?");
const QString kInsertLine = QStringLiteral(
    "INSERT INTO tCPyl(cpCode, clCode, amt, price, costMoney) VALUES(?, ?, ?, ?, ?)");
const QString kUpdateLine = QStringLiteral("UPDATE tCPyl SET clCode = ?, amt = ?, price = ?, "
                                           "costMoney = ? WHERE cpCode = ? AND clCode = ?");
const QString kDeleteLine = QStringLiteral("DELETE FROM tCPyl WHERE cpCode = ? AND clCode = ?");

// %1 the pairing table, %2 its product column, %3 its material column.
const QString kPairings = QStringLiteral("SELECT %2, %3, amt, aRate FROM %1 WHERE cpCode = ? AND "
                                         "clCode = ? ORDER BY %2, %3");
const QString kPairExists =
    QStringLiteral("SELECT 1 FROM %1 WHERE cpCode = ? AND clCode = ? AND %2 = ? AND %3 = ?");
const QString kInsertPair =
    QStringLiteral("INSERT INTO %1(cpCode, clCode, %2, %3, amt, aRate) VALUES(?, ?, ?, ?, ?, ?)");
const QString kUpdatePairValues = QStringLiteral(
    "UPDATE %1 SET %2 = ?, %3 = ? WHERE cpCode = ? AND clCode = ? AND %2 = ? AND %3 = ?");
const QString kUpdatePairAmount =
    QStringLiteral("UPDATE %1 SET amt = ? WHERE cpCode = ? AND clCode = ? AND %2 = ? AND %3 = ?");
const QString kResetPairAmounts =
    QStringLiteral("UPDATE %1 SET amt = ? WHERE cpCode = ? AND clCode = ?");
const QString kDeletePair =
    QStringLiteral("DELETE FROM %1 WHERE cpCode = ? AND clCode = ? AND %2 = ? AND %3 = ?");
const QString kDeleteProductValuePairs =
    QStringLiteral("DELETE FROM %1 WHERE cpCode = ? AND clCode = ? AND %2 = ?");
const QString kDeleteMaterialPairs =
    QStringLiteral("DELETE FROM %1 WHERE cpCode = ? AND clCode = ?");

const QString kRegisterMaterialFirst = QStringLiteral("请先登记材料！");
const QString kDuplicateMaterial = QStringLiteral("相同材料禁止重复登记！");
const QString kDuplicate = QStringLiteral("禁止重复登记！");
const QString kZeroAmount = QStringLiteral("用量不可为零！");

QString pairingSql(const QString &pattern, VariantDim dim)
{
    // Fills the dimension's pairing table and its product and material columns into a pattern's
    // %1, %2 and %3.
    return pattern.arg(DimPairingTable(dim), DimProductColumn(dim), DimMaterialColumn(dim));
}

Decimal4 decimalAt(const QSqlQuery &q, int column)
{
    // Stored amounts are raw ten-thousandths; a NULL column reads as 0.
    return Decimal4::fromRaw(q.value(column).toLongLong());
}

BomLine lineAt(const QSqlQuery &q)
{
    // The column order (clCode, amt, price, costMoney) must match kBill and kBillLine.
    return BomLine{q.value(0).toString(), decimalAt(q, 1), decimalAt(q, 2), decimalAt(q, 3)};
}

// a × b ÷ c in ten-thousandths, rounded once, half to even.
Decimal4 mulDiv(Decimal4 a, Decimal4 b, Decimal4 c)
{
    using Wide = __int128;
    // Two 64-bit raw values multiply in 128 bits so the product cannot overflow. Ten-thousandths
    // times ten-thousandths divided by ten-thousandths stays in ten-thousandths. E.g. new 3.0000
    // (30000) × pair 1.0000 (10000) ÷ old 2.0000 (20000) = 15000, i.e. 1.5000.
    Wide n = Wide(a.raw()) * Wide(b.raw());
    Wide d = c.raw();
    // The divisor is made positive, so the remainder takes the sign of n and the rounding step can
    // use n's sign.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide q = n / d;
    const Wide r = n % d;
    const Wide twice = (r < 0 ? -r : r) * 2;
    // Rounds away from zero past the half. An exact half goes to the even quotient, so a quotient
    // of 2 with remainder d/2 stays 2 while 3 becomes 4. Callers divide only by a nonzero old
    // amount.
    if (twice > d || (twice == d && q % 2 != 0))
        q += n < 0 ? -1 : 1;
    return Decimal4::fromRaw(static_cast<std::int64_t>(q));
}

// An old bill amount of zero (or below −9.9, the mark of one that could not
// be read) carries no proportion: every pairing restarts from the new amount.
bool restartsFrom(std::optional<Decimal4> oldAmt)
{
    // −99000 raw is −9.9000.
    constexpr std::int64_t kMissingBelowRaw = -99000;
    return !oldAmt || oldAmt->isZero() || oldAmt->raw() < kMissingBelowRaw;
}

QString productNoValues(VariantDim dim)
{
    return QStringLiteral("该产品不分%1，或未设置%1！注意：“唯一%1”与“不分%1”是两个概念。")
        .arg(DimShortWord(dim));
}

QString materialNoValues(VariantDim dim)
{
    return QStringLiteral("该材料不分%1，或未设置%1！注意：“唯一%1”与“不分%1”是两个概念。")
        .arg(DimShortWord(dim));
}

QString productLacks(VariantDim dim)
{
    return QStringLiteral("该产品无此%1！").arg(DimWord(dim));
}

QString materialLacks(VariantDim dim)
{
    return QStringLiteral("该材料无此%1！").arg(DimWord(dim));
}

} // namespace

ProductBom::ProductBom(Book &book, QString cpCode, QString user)
    : m_book(book), m_cpCode(std::move(cpCode)), m_user(std::move(user)),
      m_products(book, ArticleKind::Product, m_user),
      m_materials(book, ArticleKind::Material, m_user)
{
    // The product is checked once here; later calls use m_cpCode without checking it again.
    m_products.requireArticle(m_cpCode);
}

QStringList ProductBom::productValues(VariantDim dim) const
{
    return m_products.values(m_cpCode, dim);
}

QStringList ProductBom::materialValues(const QString &clCode, VariantDim dim) const
{
    return m_materials.values(clCode, dim);
}

std::vector<BomLine> ProductBom::lines() const
{
    std::vector<BomLine> out;
    QSqlQuery q = m_book.exec(kBill, {m_cpCode});
    while (q.next())
        out.push_back(lineAt(q));
    return out;
}

std::optional<BomLine> ProductBom::line(const QString &clCode) const
{
    QSqlQuery q = m_book.exec(kBillLine, {m_cpCode, clCode});
    // A material that is not on the bill gives nullopt rather than an error.
    if (!q.next())
        return std::nullopt;
    return lineAt(q);
}

Decimal4 ProductBom::costTotal() const
{
    // With no bill lines the SUM is NULL and reads as a zero total.
    return Decimal4::fromRaw(m_book.scalar(kCostTotal, {m_cpCode}).toLongLong());
}

Decimal4 ProductBom::Cost(Decimal4 amt, Decimal4 price)
{
    return amt * price;
}

BomLine ProductBom::requireLine(const QString &clCode) const
{
    const std::optional<BomLine> found = line(clCode);
    if (!found)
        throw RuleError(QStringLiteral("产品%1的用料明细中没有材料%2！").arg(m_cpCode, clCode),
                        QStringLiteral("clCode"));
    return *found;
}

void ProductBom::checkAmountRange(Decimal4 amt) const
{
    // The allowed range is symmetric, ±kMaxAmountRaw, as the message states.
    if (amt.raw() > kMaxAmountRaw || amt.raw() < -kMaxAmountRaw)
        throw RuleError(QStringLiteral("用量超出范围（最多 9999.9999）！"), QStringLiteral("amt"));
}

void ProductBom::stamp()
{
    StampRegisterRow(m_book, QStringLiteral("tCP"), QStringLiteral("cpCode"), m_cpCode, m_user);
}

bool ProductBom::addLine(const QString &clCode, Decimal4 amt, Decimal4 price)
{
    // A blank code returns false without an error; setLine turns that into a RuleError.
    if (clCode.trimmed().isEmpty())
        return false;
    if (!RecordExists(kMaterialExists, m_book, {clCode}))
        throw RuleError(kRegisterMaterialFirst, QStringLiteral("clCode"));
    checkAmountRange(amt);
    // The transaction opens only after the checks pass. A duplicate key on insert is turned into
    // the duplicate-material RuleError.
    Transaction tx(m_book);
    try {
        m_book.exec(kInsertLine, {m_cpCode, clCode, qint64(amt.raw()), qint64(price.raw()),
                                  qint64(Cost(amt, price).raw())});
    } catch (const DuplicateKeyError &) {
        throw RuleError(kDuplicateMaterial, QStringLiteral("clCode"));
    }
    stamp();
    tx.commit();
    return true;
}

void ProductBom::updateLine(const QString &clCode, const BomLine &changed)
{
    // The old line must exist, so a material not on the bill throws before the blank check.
    const BomLine old = requireLine(clCode);
    if (changed.clCode.trimmed().isEmpty())
        return;
    const bool newMaterial = changed.clCode != clCode;
    if (newMaterial && !RecordExists(kMaterialExists, m_book, {changed.clCode}))
        throw RuleError(kRegisterMaterialFirst, QStringLiteral("clCode"));
    checkAmountRange(changed.amt);

    // A NULL amount (a row written by an older program) counts as missing,
    // which resets every pairing to the new amount.
    const QVariant storedAmt =
        m_book.scalar(QStringLiteral("SELECT amt FROM tCPyl WHERE cpCode = ? AND clCode = ?"),
                      {m_cpCode, clCode});
    // lineAt reads a NULL amt as 0, so a separate query is needed to tell NULL apart from a real
    // zero.
    const std::optional<Decimal4> oldAmt =
        storedAmt.isNull() ? std::nullopt : std::optional<Decimal4>(old.amt);

    Transaction tx(m_book);
    // A new material drops the old material's pairings, since they name its values. Otherwise
    // pairings are rescaled only when the amount changed or was NULL. Both happen before the bill
    // row update, inside the same transaction.
    if (newMaterial)
        deletePairings(clCode);
    else if (!oldAmt || changed.amt != *oldAmt)
        rescalePairings(clCode, oldAmt, changed.amt);
    try {
        m_book.exec(kUpdateLine,
                    {changed.clCode, qint64(changed.amt.raw()), qint64(changed.price.raw()),
                     qint64(Cost(changed.amt, changed.price).raw()), m_cpCode, clCode});
    } catch (const DuplicateKeyError &) {
        throw RuleError(kDuplicateMaterial, QStringLiteral("clCode"));
    }
    stamp();
    tx.commit();
}

void ProductBom::setLine(const QString &clCode, Decimal4 amt, std::optional<Decimal4> price)
{
    if (const std::optional<BomLine> old = line(clCode)) {
        // An existing line keeps its old price when none is given; updateLine recomputes
        // costMoney.
        updateLine(clCode, BomLine{clCode, amt, price.value_or(old->price), {}});
        return;
    }
    // A new line without a price starts at zero price.
    if (!addLine(clCode, amt, price.value_or(Decimal4())))
        throw RuleError(kRegisterMaterialFirst, QStringLiteral("clCode"));
}

void ProductBom::removeLine(const QString &clCode)
{
    // Pairings go before the bill row, in the same transaction.
    Transaction tx(m_book);
    deletePairings(clCode);
    m_book.exec(kDeleteLine, {m_cpCode, clCode});
    stamp();
    tx.commit();
}

Decimal4 ProductBom::Rescaled(Decimal4 pairAmt, std::optional<Decimal4> oldAmt, Decimal4 newAmt)
{
    // E.g. old 2, new 3, pair 0.5 gives 0.75. A pair equal to the old amount takes the new amount
    // exactly, with no rounding.
    if (restartsFrom(oldAmt))
        return newAmt;
    if (pairAmt == *oldAmt)
        return newAmt;
    return mulDiv(newAmt, pairAmt, *oldAmt);
}

void ProductBom::rescalePairings(const QString &clCode, std::optional<Decimal4> oldAmt,
                                 Decimal4 newAmt)
{
    for (VariantDim dim : kVariantDims) {
        // With no usable old amount, one UPDATE per dimension sets every pairing to the new
        // amount. Otherwise each row is updated only if its rescaled amount differs.
        if (restartsFrom(oldAmt)) {
            m_book.exec(kResetPairAmounts.arg(DimPairingTable(dim)),
                        {qint64(newAmt.raw()), m_cpCode, clCode});
            continue;
        }
        for (const PairingRow &row : pairings(clCode, dim)) {
            const Decimal4 amt = Rescaled(row.amt, oldAmt, newAmt);
            if (amt != row.amt)
                m_book.exec(pairingSql(kUpdatePairAmount, dim),
                            {qint64(amt.raw()), m_cpCode, clCode, row.cpValue, row.clValue});
        }
    }
}

void ProductBom::deletePairings(const QString &clCode)
{
    for (VariantDim dim : kVariantDims)
        m_book.exec(kDeleteMaterialPairs.arg(DimPairingTable(dim)), {m_cpCode, clCode});
}

std::vector<PairingRow> ProductBom::pairings(const QString &clCode, VariantDim dim) const
{
    std::vector<PairingRow> out;
    QSqlQuery q = m_book.exec(pairingSql(kPairings, dim), {m_cpCode, clCode});
    while (q.next())
        out.push_back(PairingRow{q.value(0).toString(), q.value(1).toString(), decimalAt(q, 2),
                                 q.value(3).toDouble()});
    return out;
}

void ProductBom::checkPairingInsert(const QString &clCode, VariantDim dim) const
{
    // The product's values are checked before the material's, so a product without values is
    // reported first.
    if (productValues(dim).isEmpty())
        throw RuleError(productNoValues(dim));
    if (materialValues(clCode, dim).isEmpty())
        throw RuleError(materialNoValues(dim));
}

void ProductBom::insertPairing(const QString &clCode, VariantDim dim, const QString &cpValue,
                               const QString &clValue, Decimal4 amt, double aRate)
{
    try {
        m_book.exec(pairingSql(kInsertPair, dim),
                    {m_cpCode, clCode, cpValue, clValue, qint64(amt.raw()), aRate});
    } catch (const DuplicateKeyError &) {
        // Duplicate keys come back as a RuleError carrying no field.
        throw RuleError(kDuplicate);
    }
}

bool ProductBom::checkPairing(const BomLine &bill, VariantDim dim, const QString &cpValue,
                              const QString &clValue) const
{
    // A zero bill amount refuses every pairing, even an empty row. Both values empty returns
    // false, meaning there is nothing to save. An empty value paired with a non-empty one fails
    // the list checks that follow.
    if (bill.amt.isZero())
        throw RuleError(kZeroAmount, QStringLiteral("amt"));
    if (cpValue.isEmpty() && clValue.isEmpty())
        return false;
    if (!productValues(dim).contains(cpValue))
        throw RuleError(productLacks(dim), DimProductColumn(dim));
    if (!materialValues(bill.clCode, dim).contains(clValue))
        throw RuleError(materialLacks(dim), DimMaterialColumn(dim));
    return true;
}

bool ProductBom::savePairing(const QString &clCode, VariantDim dim, const QString &cpValueIn,
                             const QString &clValueIn,
                             const std::optional<std::pair<QString, QString>> &replacing)
{
    const BomLine bill = requireLine(clCode);
    // Only a new row needs the values-exist check; an edit keeps its dimension.
    if (!replacing)
        checkPairingInsert(clCode, dim);
    // Values are cut before comparison, so an over-long value is checked and stored in its cut
    // form.
    const QString cpValue = VariantList::CutValue(cpValueIn);
    const QString clValue = VariantList::CutValue(clValueIn);
    if (!checkPairing(bill, dim, cpValue, clValue))
        return false;
    // An edit that leaves both cut values as stored returns true without writing or stamping.
    if (replacing && replacing->first == cpValue && replacing->second == clValue)
        return true;
    Transaction tx(m_book);
    if (replacing) {
        try {
            m_book.exec(pairingSql(kUpdatePairValues, dim),
                        {cpValue, clValue, m_cpCode, clCode, replacing->first, replacing->second});
        } catch (const DuplicateKeyError &) {
            throw RuleError(kDuplicate);
        }
    } else {
        // A new pairing starts with the bill amount and a ratio of 1.0.
        insertPairing(clCode, dim, cpValue, clValue, bill.amt, 1.0);
    }
    stamp();
    tx.commit();
    return true;
}

int ProductBom::addPairings(const QString &clCode, const std::vector<PairingChoice> &choices)
{
    const BomLine bill = requireLine(clCode);
    std::vector<PairingChoice> kept;
    // Every choice is checked before any insert, so one refusal writes nothing. Choices with both
    // values empty are dropped, and the return value counts only the rows inserted.
    for (const PairingChoice &c : choices) {
        checkPairingInsert(clCode, c.dim);
        const PairingChoice cut{c.dim, VariantList::CutValue(c.cpValue),
                                VariantList::CutValue(c.clValue)};
        if (checkPairing(bill, c.dim, cut.cpValue, cut.clValue))
            kept.push_back(cut);
    }
    if (kept.empty())
        return 0;
    Transaction tx(m_book);
    for (const PairingChoice &c : kept)
        insertPairing(clCode, c.dim, c.cpValue, c.clValue, bill.amt, 1.0);
    stamp();
    tx.commit();
    return int(kept.size());
}

void ProductBom::removePairing(const QString &clCode, VariantDim dim, const QString &cpValue,
                               const QString &clValue)
{
    Transaction tx(m_book);
    m_book.exec(pairingSql(kDeletePair, dim), {m_cpCode, clCode, cpValue, clValue});
    stamp();
    tx.commit();
}

PairByNameResult ProductBom::planPairByName(const QString &clCode, VariantDim dim) const
{
    // Only reads. E.g. product values [red, blue, green], material values [red, green], and (red,
    // red) already stored: blue is missing from the material, so missing = blue, paired stays
    // empty, and green is never reached.
    const BomLine bill = requireLine(clCode);
    const QStringList materialHas = materialValues(clCode, dim);
    PairByNameResult plan;
    for (const QString &x : productValues(dim)) {
        if (RecordExists(pairingSql(kPairExists, dim), m_book, {m_cpCode, clCode, x, x}))
            continue;
        // The checks of a new row, in the order the register makes them.
        checkPairingInsert(clCode, dim);
        if (bill.amt.isZero())
            throw RuleError(kZeroAmount, QStringLiteral("amt"));
        if (!materialHas.contains(x)) {
            plan.missing = x;
            break;
        }
        plan.paired << x;
    }
    return plan;
}

PairByNameResult ProductBom::pairByName(const QString &clCode, VariantDim dim)
{
    const PairByNameResult plan = planPairByName(clCode, dim);
    // With nothing to insert, the plan is returned as is and may still carry missing.
    if (plan.paired.isEmpty())
        return plan;
    // Every inserted pairing takes the bill line's current amount and a ratio of 1.0.
    const Decimal4 amt = requireLine(clCode).amt;
    Transaction tx(m_book);
    for (const QString &x : plan.paired)
        insertPairing(clCode, dim, x, x, amt, 1.0);
    stamp();
    tx.commit();
    return plan;
}

void ProductBom::checkSplit(const QString &clCode, VariantDim dim, const QString &cpValue) const
{
    requireLine(clCode);
    // The product value is checked first, then the material must offer at least two values, since
    // splitting needs more than one.
    if (cpValue.isEmpty() || !productValues(dim).contains(cpValue))
        throw RuleError(productLacks(dim), DimProductColumn(dim));
    if (materialValues(clCode, dim).size() < 2)
        throw RuleError(QStringLiteral("该材料没有多种%1，不存在一对多搭配情况，因此不能更改用量。")
                            .arg(DimWord(dim)));
}

SplitOutcome ProductBom::splitAmount(const QString &clCode, VariantDim dim, const QString &cpValue,
                                     const std::vector<std::pair<QString, Decimal4>> &amounts)
{
    // E.g. bill 2.0000 with red 1.5000 and blue 0.5000 sums to 2.0000 with two nonzero amounts, so
    // it is applied with ratios 0.75 and 0.25. A single nonzero amount gives SingleUse.
    checkSplit(clCode, dim, cpValue);
    const Decimal4 total = requireLine(clCode).amt;
    const QStringList materialHas = materialValues(clCode, dim);
    QSet<QString> seen;
    Decimal4 sum;
    int used = 0;
    for (const auto &[value, amt] : amounts) {
        if (!materialHas.contains(value))
            throw RuleError(materialLacks(dim) + QStringLiteral("（%1）").arg(value),
                            DimMaterialColumn(dim));
        if (seen.contains(value))
            throw RuleError(kDuplicate + QStringLiteral("（%1）").arg(value),
                            DimMaterialColumn(dim));
        seen.insert(value);
        if (amt.isNegative())
            throw RuleError(QStringLiteral("用量不可为负数！"), QStringLiteral("amt"));
        checkAmountRange(amt);
        sum += amt;
        if (!amt.isZero())
            ++used;
    }
    // Four-place amounts add exactly: the sum either is the bill amount or
    // it is not.
    if (sum != total)
        return SplitOutcome::SumMismatch;
    if (used < 2)
        return SplitOutcome::SingleUse;

    Transaction tx(m_book);
    // Every pairing of this product value in the dimension is deleted, then one row is inserted
    // per nonzero amount.
    m_book.exec(kDeleteProductValuePairs.arg(DimPairingTable(dim), DimProductColumn(dim)),
                {m_cpCode, clCode, cpValue});
    for (const auto &[value, amt] : amounts)
        if (!amt.isZero())
            insertPairing(clCode, dim, cpValue, value, amt, amt.toDouble() / total.toDouble());
    stamp();
    tx.commit();
    return SplitOutcome::Applied;
}

} // namespace qelvar
