/*
 * Implements the cargo document on top of DocumentSheet. It uses SQL templates filled per kind
 * with the body table, the article column and the quantity column. Lines live in m_lines and are
 * changed through postLine, appendLine, removeLine and replaceArticleLines; each requires editing
 * and runs PostCargoLine. loadBody fills the cache and keeps the loaded keys in m_savedIds.
 * writeBody deletes lines whose keys are gone, inserts lines whose key is 0 and updates the rest.
 * checkBeforeSave asks about a missing order before anything is written.
 */
#include "documents/cargosheet.h"

#include "documents/nonnulltext.h"
#include "documents/sheeterror.h"
#include "store/book.h"

#include <QSqlQuery>
#include <algorithm>
#include <set>

namespace qelvar {

namespace {

// %1 body table, %2 article column, %3 quantity column.
const QString kLines =
    QStringLiteral("SELECT id, %2, shCode, cmCode, xhCode, %3, actPrice, actMoney, rowmark FROM %1 "
                   "WHERE sheetID=? ORDER BY id");
const QString kInsertLine = QStringLiteral(
    "INSERT INTO %1(sheetID, %2, shCode, cmCode, xhCode, %3, actPrice, actMoney, rowmark) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Matching on both id and sheetID means a line can only be updated within its own document.
const QString kUpdateLine = QStringLiteral(
    "UPDATE %1 SET %2=?, shCode=?, cmCode=?, xhCode=?, %3=?, actPrice=?, actMoney=?, rowmark=? "
    "WHERE id=? AND sheetID=?");
const QString kDeleteLine = QStringLiteral("DELETE FROM %1 WHERE id=? AND sheetID=?");
// The price column holds raw Decimal4 values; registerPrice reads it back with fromRaw.
const QString kMaterialPrice = QStringLiteral("SELECT price FROM tCL WHERE clCode=?");
// %1 line query, %2 stock label, %3 trader label, %4 article column,
// %5 article caption, %6 quantity column.
const QString kExport = QStringLiteral(
    "SELECT ? AS \"单据号\", stock AS \"%2\", trader AS \"%3\", %4 AS \"%5\", shCode AS \"色号\", "
    "cmCode AS \"尺码\", xhCode AS \"型号\", %6 AS \"数量\" FROM %1 WHERE sheetID=? ORDER BY %4");

} // namespace

CargoSheet::CargoSheet(Book &book, const DocumentKind &kind, QString loginUser, SheetRights rights)
    : DocumentSheet(book, kind, std::move(loginUser), rights)
{
    // The money kinds, 货款支付 and 货款收取, are refused.
    if (kind.money)
        throw SheetError(QStringLiteral("%1不是货物单据。").arg(kind.caption));
}

Decimal4 CargoSheet::totalQuantity() const
{
    // Sums over the cached lines, so unsaved edits show in the footer.
    Decimal4 sum;
    for (const CargoLine &l : m_lines)
        sum += l.quantity;
    return sum;
}

Decimal4 CargoSheet::totalMoney() const
{
    Decimal4 sum;
    for (const CargoLine &l : m_lines)
        sum += l.actMoney;
    return sum;
}

void CargoSheet::postLine(int row, const CargoLine &line, LineBasis basis)
{
    requireEditing();
    // A row equal to the size appends, and anything beyond it is refused. The message counts rows
    // from 1.
    if (row < 0 || row > int(m_lines.size()))
        throw SheetError(QStringLiteral("没有第 %1 行。").arg(row + 1));
    // PostCargoLine throws before m_lines is touched, so a refused line leaves the cache
    // unchanged.
    CargoLine posted = PostCargoLine(kind(), line, basis, row);
    if (row == int(m_lines.size())) {
        // Key 0 makes writeBody insert the line.
        posted.id = 0;
        m_lines.push_back(posted);
    } else {
        // With its key kept, the edited line is saved by an update, not by an insert and a delete.
        posted.id = m_lines[row].id; // the line keeps its key
        m_lines[row] = posted;
    }
}

void CargoSheet::appendLine(const CargoLine &line, LineBasis basis)
{
    postLine(int(m_lines.size()), line, basis);
}

void CargoSheet::removeLine(int row)
{
    requireEditing();
    if (row < 0 || row >= int(m_lines.size()))
        throw SheetError(QStringLiteral("没有第 %1 行。").arg(row + 1));
    // The key stays in m_savedIds, so writeBody deletes the line from the table.
    m_lines.erase(m_lines.begin() + row);
}

void CargoSheet::replaceArticleLines(const QString &article, const std::vector<CargoLine> &lines)
{
    requireEditing();
    // A new list is built and swapped in only at the end. A throw on any line therefore leaves
    // m_lines as it was. The row passed to PostCargoLine is the line's place in the new list.
    std::vector<CargoLine> kept;
    for (const CargoLine &l : m_lines)
        if (l.article != article)
            kept.push_back(l);
    for (const CargoLine &l : lines) {
        CargoLine line = l;
        line.article = article;
        // The new lines are inserted. The keys of the article's old lines are no longer present,
        // so writeBody deletes those rows.
        line.id = 0;
        kept.push_back(PostCargoLine(kind(), line, LineBasis::Price, int(kept.size())));
    }
    m_lines = std::move(kept);
}

std::optional<Decimal4> CargoSheet::registerPrice(const QString &clCode)
{
    QSqlQuery q = book().exec(kMaterialPrice, {clCode});
    // Gives no value when there is no such material or its price is NULL.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return Decimal4::fromRaw(q.value(0).toLongLong());
}

SheetStatement CargoSheet::exportStatement() const
{
    if (!canExport())
        throw SheetRightsError(
            QStringLiteral("您没有导出%1的权限，或没有显示单据。").arg(kind().caption));
    const DocumentKind &k = kind();
    // Material quantities are kept in ten-thousandths; the export shows them
    // as the clerk typed them.
    const QString quantity = k.material ? k.qtyField + QStringLiteral(" / 10000.0") : k.qtyField;
    // The line query fills %1. The first bind is the formatted document number shown in each row,
    // and the second is the sheet key for the WHERE clause.
    return {kExport.arg(k.searchSource, k.stockLabel, k.traderLabel, k.cargoField, k.articleCaption,
                        quantity),
            {formattedNumber(), sheetID()}};
}

QString CargoSheet::noOrderQuestion() const
{
    return QStringLiteral(
               "本单据没有填写订单，统计%1进度时将不包括本单据。\n\n确定不填写订单而保存吗？")
        .arg(kind().articleCaption);
}

void CargoSheet::loadBody(qint64 number)
{
    const DocumentKind &k = kind();
    // For materials the quantity column holds raw ten-thousandths, and for products whole pieces,
    // so the two are converted differently. Prices and amounts are raw in both.
    QSqlQuery q = book().exec(kLines.arg(k.bodyTable, k.cargoField, k.qtyField), {number});
    std::vector<CargoLine> lines;
    while (q.next()) {
        CargoLine l;
        l.id = q.value(0).toLongLong();
        l.article = q.value(1).toString();
        l.shCode = q.value(2).toString();
        l.cmCode = q.value(3).toString();
        l.xhCode = q.value(4).toString();
        l.quantity = k.material ? Decimal4::fromRaw(q.value(5).toLongLong())
                                : Decimal4::fromInt(q.value(5).toLongLong());
        l.actPrice = Decimal4::fromRaw(q.value(6).toLongLong());
        l.actMoney = Decimal4::fromRaw(q.value(7).toLongLong());
        l.rowmark = q.value(8).toString();
        lines.push_back(l);
    }
    m_lines = std::move(lines);
    // Remembers the keys as loaded, so the removed lines can be found at save time.
    m_savedIds.clear();
    for (const CargoLine &l : m_lines)
        m_savedIds.push_back(l.id);
}

void CargoSheet::clearBody()
{
    m_lines.clear();
    m_savedIds.clear();
}

SaveOutcome CargoSheet::checkBeforeSave(SheetHead &head, const SaveAnswerer &ask)
{
    // The order code is what the progress queries group by; a document
    // without one is allowed but only after the clerk has said so.
    if (head.ddCode.isEmpty()) {
        // Without an answerer no question is asked and the save goes on. If the clerk declines,
        // the save stops before any write.
        if (ask && !ask(SaveQuestion::NoOrder, noOrderQuestion()))
            return SaveOutcome::DeclinedOrder;
        head.ddCode = NonNullText(QString());
    }
    return SaveOutcome::Saved;
}

void CargoSheet::writeBody(qint64 number)
{
    const DocumentKind &k = kind();
    // This is the reverse of loadBody. Product quantities were checked to be whole when posted, so
    // dividing by kScale loses nothing.
    const auto quantity = [&](const CargoLine &l) -> QVariant {
        return k.material ? qlonglong(l.quantity.raw())
                          : qlonglong(l.quantity.raw() / Decimal4::kScale);
    };

    // Deletes come first: every loaded key that no cached line still carries is removed.
    std::set<qint64> kept;
    for (const CargoLine &l : m_lines)
        if (l.id > 0)
            kept.insert(l.id);
    for (qint64 id : m_savedIds)
        if (!kept.count(id))
            book().exec(kDeleteLine.arg(k.bodyTable), {id, number});

    for (const CargoLine &l : m_lines) {
        const QVariantList values{
            NonNullText(l.article),      NonNullText(l.shCode), NonNullText(l.cmCode),
            NonNullText(l.xhCode),       quantity(l),           qlonglong(l.actPrice.raw()),
            qlonglong(l.actMoney.raw()), NonNullText(l.rowmark)};
        // The insert puts the sheet number first, in the column order of kInsertLine.
        if (l.id == 0) {
            book().exec(kInsertLine.arg(k.bodyTable, k.cargoField, k.qtyField),
                        QVariantList{number} + values);
            continue;
        }
        QSqlQuery q = book().exec(kUpdateLine.arg(k.bodyTable, k.cargoField, k.qtyField),
                                  values + QVariantList{l.id, number});
        // An update that touches no row means the line is gone from this document. The save is
        // then refused with SheetError.
        if (q.numRowsAffected() != 1)
            throw SheetError(QStringLiteral("单据 %1 的明细已被他人修改，本次修改没有写入账册。")
                                 .arg(k.formatNumber(number)));
    }
}

} // namespace qelvar
