#pragma once

#include "registers/variantdim.h"
#include "registers/variantlinetarget.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace qelvar {

class Book;

// The quantity table of the variant quantity editor TFrmModEditDDdtl: one
// item (product or material) as colours × sizes (× models), with header
// cells inside the table the way the editor's grid shows them. Cell (row 0,
// column 0) is the corner ("色号" when colours run down and sizes across).
//
// Layouts by the dimensions the item has (rows down × columns across):
//   colour, model, size   colour × model rows (colours outermost), sizes
//   colour, size          colours, sizes
//   colour, model         colours, models
//   model, size           models, sizes
//   one dimension         its values down, one quantity column
//   none                  a single cell
//
// Stored lines whose colour, size or model is no longer among the item's
// values do not vanish: their value gets a row or column of its own, shown
// as "<value>（未登记）" in red ("（无）" for an empty value), holding its
// quantity. Confirming keeps such a line as long as its cell keeps a
// quantity; clearing the cell and confirming removes it.
class VariantQtyTable : public QAbstractTableModel {
    Q_OBJECT
public:
    VariantQtyTable(Book &book, VariantLineTarget &target, QObject *parent = nullptr);

    bool isMaterial() const { return m_target.isMaterial(); }
    // The codes of the item list: products (or materials) not retired.
    QStringList items() const;

    // Builds the table for `item` and fills in its stored quantities; an
    // empty code clears the table.
    void chooseItem(const QString &item);
    const QString &item() const { return m_item; }
    bool hasItem() const { return !m_item.isEmpty(); }
    bool hasColours() const { return axisActive(VariantDim::Colour); }
    bool hasSizes() const { return axisActive(VariantDim::Size); }
    bool hasModels() const { return axisActive(VariantDim::Model); }

    int fixedColumns() const { return int(m_rowDims.size()); }
    int fixedRows() const { return m_columnDim ? 1 : 0; }
    // Suggested width of a header column (80, or 40 for models), -1 for
    // the quantity columns.
    int columnWidthHint(int column) const;

    // Keys the quantity cells take: digits (and the full stop for
    // materials), Backspace, Tab and Enter.
    static bool AcceptsChar(QChar c, bool material);
    bool isQuantityCell(int row, int column) const;
    QString cellText(int row, int column) const;
    // Refuses (false, nothing changed) a header cell and text a clerk could
    // not have typed: for products anything but digits ("2.5" included),
    // for materials anything that is not a four-place amount.
    bool setCellText(int row, int column, const QString &text);
    // The variant a quantity cell stands for (quantity left zero).
    std::optional<VariantLine> cellVariant(int row, int column) const;
    // True for the header cell of a value the item no longer has.
    bool isStale(int row, int column) const;

    // The lines the table holds: every cell whose text is a non-zero
    // quantity, row by row and within a row from left to right.
    std::vector<VariantLine> usedLines() const;
    // "确定添加": replaces the item's lines by usedLines() and reads the
    // table back. Without an item it throws RuleError with
    // missingItemMessage(); a failure of the target is written to the error
    // log and thrown on, nothing having been written. Returns the number of
    // lines stored.
    int confirm();
    QString missingItemMessage() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Axis {
        QStringList values; // registered values first, then stale ones
        QSet<QString> stale;
    };

    bool axisActive(VariantDim dim) const { return !m_axes[int(dim)].values.isEmpty(); }
    int rowBlock() const;
    QString headerText(int row, int column) const;
    QString valueDisplay(VariantDim dim, const QString &value) const;
    std::optional<std::pair<VariantDim, QString>> headerValue(int row, int column) const;
    QString quantityText(Decimal4 quantity) const;
    static QString cellKey(const QString &sh, const QString &cm, const QString &xh);

    Book &m_book;
    VariantLineTarget &m_target;
    QString m_item;
    std::array<Axis, 3> m_axes;
    std::vector<VariantDim> m_rowDims;
    std::optional<VariantDim> m_columnDim;
    std::vector<std::vector<QString>> m_cells; // quantity area, [row][column]
};

} // namespace qelvar
