/*
 * Shows one item's stored variant lines as an editable quantity grid. The item's registered
 * colours, sizes and models form the axes: one or two run down the rows, and at most one runs
 * across the columns. Each cell holds the quantity text of one variant. chooseItem rebuilds the
 * axes and cells from VariantSequence and the target's lines, and adds stored values that are no
 * longer registered, marked as stale. setCellText checks edits, and confirm turns the filled cells
 * into lines, hands them to the target and reloads the item.
 */
#include "registers/variantqtytable.h"

#include "registers/ruleerror.h"
#include "registers/variantsequence.h"
#include "store/book.h"
#include "store/errlog.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <limits>

namespace qelvar {

namespace {

const QString kActiveProducts =
    QStringLiteral("SELECT cpCode FROM tCP WHERE (stopp IS NULL) OR (stopp = 0) ORDER BY cpCode");
const QString kActiveMaterials =
    QStringLiteral("SELECT clCode FROM tCL WHERE (stopp IS NULL) OR (stopp = 0) ORDER BY clCode");

// Document amounts are decimal(13,4).
constexpr std::int64_t kMaxMaterialRaw = 9999999999999LL;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

const QString &valueOf(const VariantLine &line, VariantDim dim)
{
    switch (dim) {
    case VariantDim::Colour:
        return line.shCode;
    case VariantDim::Size:
        return line.cmCode;
    case VariantDim::Model:
        break;
    }
    return line.xhCode;
}

QString &valueOf(VariantLine &line, VariantDim dim)
{
    // Reuses the const overload's switch; casting the result back is allowed because line itself
    // is not const.
    return const_cast<QString &>(valueOf(std::as_const(line), dim));
}

} // namespace

VariantQtyTable::VariantQtyTable(Book &book, VariantLineTarget &target, QObject *parent)
    : QAbstractTableModel(parent), m_book(book), m_target(target)
{
}

QStringList VariantQtyTable::items() const
{
    QStringList out;
    QSqlQuery q = m_book.exec(isMaterial() ? kActiveMaterials : kActiveProducts);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString VariantQtyTable::cellKey(const QString &sh, const QString &cm, const QString &xh)
{
    // U+001F separates the three values so they cannot run together. For example, ("a", "bc", "")
    // and ("ab", "c", "") give different keys.
    return sh + QChar(0x1f) + cm + QChar(0x1f) + xh;
}

void VariantQtyTable::chooseItem(const QString &item)
{
    // Everything is cleared inside the reset. An empty item therefore ends with no axes and a
    // single empty cell.
    beginResetModel();
    m_item = item;
    for (Axis &axis : m_axes)
        axis = Axis{};
    m_rowDims.clear();
    m_columnDim.reset();
    m_cells.clear();

    std::vector<VariantLine> stored;
    if (!item.isEmpty()) {
        const VariantSequence list(m_book,
                                   isMaterial() ? ArticleKind::Material : ArticleKind::Product, {});
        stored = m_target.itemLines(item);
        for (VariantDim dim : kVariantDims) {
            Axis &axis = m_axes[int(dim)];
            axis.values = list.values(item, dim);
            QStringList storedValues;
            // The distinct values that the stored lines use in this dimension, sorted, to be
            // merged into the registered ones.
            for (const VariantLine &line : stored)
                if (!storedValues.contains(valueOf(line, dim)))
                    storedValues << valueOf(line, dim);
            std::sort(storedValues.begin(), storedValues.end());
            if (axis.values.isEmpty()) {
                // Not distinguished in this dimension: only values other
                // than the empty one are out of place.
                const bool anyValue = std::any_of(storedValues.begin(), storedValues.end(),
                                                  [](const QString &v) { return !v.isEmpty(); });
                // When the stored lines use only the empty value, the axis stays empty.
                if (!anyValue)
                    continue;
                // For example, stored values "" and "red" on an unregistered colour axis give the
                // axis "", "red", with only "red" marked stale.
                for (const QString &v : storedValues) {
                    axis.values << v;
                    if (!v.isEmpty())
                        axis.stale.insert(v);
                }
            } else {
                // Stored values missing from the registered list are appended after the registered
                // ones and marked stale, so their quantities still have a cell.
                for (const QString &v : storedValues)
                    if (!axis.values.contains(v)) {
                        axis.values << v;
                        axis.stale.insert(v);
                    }
            }
        }

        const bool c = axisActive(VariantDim::Colour);
        const bool m = axisActive(VariantDim::Model);
        const bool s = axisActive(VariantDim::Size);
        // Colour goes on the rows whenever it is active. With all three active, colour and model
        // share the rows and size takes the columns. A single active dimension goes on the rows,
        // with one quantity column. With none active there is one cell.
        if (c) {
            m_rowDims.push_back(VariantDim::Colour);
            if (m && s) {
                m_rowDims.push_back(VariantDim::Model);
                m_columnDim = VariantDim::Size;
            } else if (s) {
                m_columnDim = VariantDim::Size;
            } else if (m) {
                m_columnDim = VariantDim::Model;
            }
        } else if (m) {
            m_rowDims.push_back(VariantDim::Model);
            if (s)
                m_columnDim = VariantDim::Size;
        } else if (s) {
            m_rowDims.push_back(VariantDim::Size);
        }
    }

    // Without a column dimension there is one quantity column. rowBlock multiplies the row axes'
    // sizes: 3 colours and 2 models give 6 rows.
    const int columns = m_columnDim ? int(m_axes[int(*m_columnDim)].values.size()) : 1;
    m_cells.assign(rowBlock(), std::vector<QString>(columns));

    // Lines of one variant are added up: a document may hold the same
    // variant twice, and the table has one cell for it.
    QHash<QString, Decimal4> sums;
    for (const VariantLine &line : stored)
        sums[cellKey(line.shCode, line.cmCode, line.xhCode)] += line.quantity;
    // Each key's sum is taken out of the hash on its first line, so a variant stored twice fills
    // its cell once, with the total.
    for (const VariantLine &line : stored) {
        const QString key = cellKey(line.shCode, line.cmCode, line.xhCode);
        if (!sums.contains(key))
            continue;
        int row = 0;
        for (VariantDim dim : m_rowDims) {
            const Axis &axis = m_axes[int(dim)];
            // The row index is mixed-radix over the row axes, with the first axis most
            // significant. With colours (red, blue) and models (A, B, C), blue/B is row 1 × 3 + 1
            // = 4.
            row = row * int(axis.values.size()) + int(axis.values.indexOf(valueOf(line, dim)));
        }
        const int column =
            m_columnDim ? int(m_axes[int(*m_columnDim)].values.indexOf(valueOf(line, *m_columnDim)))
                        : 0;
        m_cells[row][column] = quantityText(sums.take(key));
    }
    endResetModel();
}

int VariantQtyTable::rowBlock() const
{
    // With no row dimension the product stays 1: the single row of quantities.
    int rows = 1;
    for (VariantDim dim : m_rowDims)
        rows *= int(m_axes[int(dim)].values.size());
    return rows;
}

int VariantQtyTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fixedRows() + int(m_cells.size());
}

int VariantQtyTable::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Before any item is chosen m_cells is empty, yet one quantity column is still counted.
    return fixedColumns() + (m_cells.empty() ? 1 : int(m_cells.front().size()));
}

int VariantQtyTable::columnWidthHint(int column) const
{
    if (column >= fixedColumns())
        return -1;
    // Row-header columns get a width of 40 for a model and 80 otherwise; quantity columns give -1.
    return m_rowDims[column] == VariantDim::Model ? 40 : 80;
}

bool VariantQtyTable::AcceptsChar(QChar c, bool material)
{
    // Accepts digits, and the point only for materials. Backspace (0x08), tab and line-end
    // characters also pass, so editing and moving on still work while letters are refused.
    return isAsciiDigit(c) || (material && c == QLatin1Char('.')) || c == QChar(0x08) ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool VariantQtyTable::isQuantityCell(int row, int column) const
{
    return row >= fixedRows() && column >= fixedColumns() && row < rowCount() &&
           column < columnCount();
}

QString VariantQtyTable::cellText(int row, int column) const
{
    if (isQuantityCell(row, column))
        return m_cells[row - fixedRows()][column - fixedColumns()];
    // Positions outside the table give empty text; everything else left over is a header cell.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return headerText(row, column);
}

std::optional<std::pair<VariantDim, QString>> VariantQtyTable::headerValue(int row,
                                                                           int column) const
{
    if (row < fixedRows()) {
        if (column < fixedColumns())
            return std::nullopt; // the corner
        const VariantDim dim = *m_columnDim;
        return std::make_pair(dim, m_axes[int(dim)].values.at(column - fixedColumns()));
    }
    if (column >= fixedColumns())
        return std::nullopt;
    // A row header's value is read from the variant of the row's first quantity cell, which
    // decodes the row index into its row-axis values.
    const std::optional<VariantLine> variant = cellVariant(row, fixedColumns());
    if (!variant)
        return std::nullopt;
    const VariantDim dim = m_rowDims[column];
    return std::make_pair(dim, valueOf(*variant, dim));
}

QString VariantQtyTable::headerText(int row, int column) const
{
    if (row < fixedRows() && column < fixedColumns())
        return DimWord(m_rowDims[column]);
    const auto value = headerValue(row, column);
    return value ? valueDisplay(value->first, value->second) : QString();
}

QString VariantQtyTable::valueDisplay(VariantDim dim, const QString &value) const
{
    // The empty value shows as （无）. A stale value gets （未登记） appended, so an unregistered "red"
    // shows "red（未登记）".
    QString text = value.isEmpty() ? QStringLiteral("（无）") : value;
    if (m_axes[int(dim)].stale.contains(value))
        text += QStringLiteral("（未登记）");
    return text;
}

bool VariantQtyTable::isStale(int row, int column) const
{
    const auto value = headerValue(row, column);
    return value && m_axes[int(value->first)].stale.contains(value->second);
}

std::optional<VariantLine> VariantQtyTable::cellVariant(int row, int column) const
{
    if (!hasItem() || !isQuantityCell(row, column))
        return std::nullopt;
    VariantLine line;
    // k is decoded from the last row axis back to the first, reversing the sum in chooseItem. Row
    // 4 over colours (red, blue) and models (A, B, C) gives 4 % 3 = 1, model B, then 4 / 3 = 1,
    // blue.
    int k = row - fixedRows();
    for (auto it = m_rowDims.rbegin(); it != m_rowDims.rend(); ++it) {
        const QStringList &values = m_axes[int(*it)].values;
        valueOf(line, *it) = values.at(k % values.size());
        k /= int(values.size());
    }
    if (m_columnDim)
        valueOf(line, *m_columnDim) = m_axes[int(*m_columnDim)].values.at(column - fixedColumns());
    return line;
}

QString VariantQtyTable::quantityText(Decimal4 quantity) const
{
    if (isMaterial())
        return quantity.toText();
    // Products show whole pieces: the raw value divided by the scale, with any fraction dropped.
    return QString::number(quantity.raw() / Decimal4::kScale);
}

bool VariantQtyTable::setCellText(int row, int column, const QString &text)
{
    if (!hasItem() || !isQuantityCell(row, column))
        return false;
    const bool material = isMaterial();
    // Spaces, signs and letters are refused, so a negative quantity cannot be entered.
    for (QChar c : text)
        if (!isAsciiDigit(c) && !(material && c == QLatin1Char('.')))
            return false;
    // Empty text clears the cell. Otherwise a material amount must parse and fit decimal(13,4),
    // and a product count must fit an int.
    if (!text.isEmpty()) {
        if (material) {
            const std::optional<Decimal4> amount = Decimal4::parse(text);
            if (!amount || amount->raw() > kMaxMaterialRaw)
                return false;
        } else {
            bool ok = false;
            const qlonglong qty = text.toLongLong(&ok);
            if (!ok || qty > std::numeric_limits<int>::max())
                return false;
        }
    }
    m_cells[row - fixedRows()][column - fixedColumns()] = text;
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at);
    return true;
}

std::vector<VariantLine> VariantQtyTable::usedLines() const
{
    std::vector<VariantLine> out;
    if (!hasItem())
        return out;
    // In reading order, the order the clerk fills the table in: the lines of
    // a document then stand in the order of the table.
    for (int row = fixedRows(); row < rowCount(); ++row)
        for (int column = fixedColumns(); column < columnCount(); ++column) {
            const QString text = cellText(row, column).trimmed();
            if (text.isEmpty())
                continue;
            const std::optional<Decimal4> quantity = Decimal4::parse(text);
            // Zero and empty cells give no line, so clearing a cell removes that variant when the
            // table is confirmed.
            if (!quantity || quantity->isZero())
                continue;
            // For products, a quantity with a fractional part is not turned into a line.
            if (!isMaterial() && quantity->raw() % Decimal4::kScale != 0)
                continue;
            VariantLine line = *cellVariant(row, column);
            line.quantity = *quantity;
            out.push_back(line);
        }
    return out;
}

QString VariantQtyTable::missingItemMessage() const
{
    return isMaterial() ? QStringLiteral("请先选择材料！") : QStringLiteral("请先选择产品！");
}

int VariantQtyTable::confirm()
{
    // With no item chosen there is nothing to replace, so the clerk is asked to choose one first.
    if (!hasItem())
        throw RuleError(missingItemMessage());
    const std::vector<VariantLine> lines = usedLines();
    try {
        m_target.replaceItemLines(m_item, lines);
    } catch (const StoreError &e) {
        try {
            WriteErrLog(QStringLiteral("确定添加 %1 失败：%2").arg(m_item, e.message()));
        } catch (const StoreError &) {
            // The clerk still sees the first error; a log that cannot be
            // written must not hide it.
        }
        throw;
    }
    // Reloading from the target shows the lines as stored, summed and laid out again. Stale values
    // whose quantities were cleared drop out.
    chooseItem(m_item);
    return int(lines.size());
}

QVariant VariantQtyTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(index.row(), index.column());
    case Qt::ForegroundRole:
        // Only header cells can be stale: headerValue gives no value for a quantity cell.
        if (isStale(index.row(), index.column()))
            return QColor(Qt::red);
        break;
    case Qt::ToolTipRole:
        if (const auto value = headerValue(index.row(), index.column());
            value && m_axes[int(value->first)].stale.contains(value->second))
            return QStringLiteral("该%1已不在登记的%1中；数量照旧保留，清空数量再确定即删除")
                .arg(DimWord(value->first));
        break;
    default:
        break;
    }
    return {};
}

bool VariantQtyTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Only edits are taken; setCellText checks the text and refuses it by returning false.
    return setCellText(index.row(), index.column(), value.toString());
}

Qt::ItemFlags VariantQtyTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Quantity cells are editable only once an item is chosen. Header cells are enabled but can be
    // neither selected nor edited.
    if (isQuantityCell(index.row(), index.column()) && hasItem())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

} // namespace qelvar
