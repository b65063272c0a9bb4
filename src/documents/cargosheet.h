#pragma once

#include "documents/cargoline.h"
#include "documents/documentsheet.h"

#include <QVariantList>
#include <optional>
#include <vector>

namespace qelvar {

// A statement with its bound values, handed to the export.
struct SheetStatement {
    QString sql;
    QVariantList binds;
};

// The cargo document behind TFrmAncSheet: one of the seven kinds, its head
// and its lines. Lines are cached while editing -- posting, replacing and
// removing them touches no table -- and Save writes the head and every line
// change in one transaction.
class CargoSheet : public DocumentSheet {
public:
    // Throws SheetError for a money kind.
    CargoSheet(Book &book, const DocumentKind &kind, QString loginUser, SheetRights rights);

    const std::vector<CargoLine> &lines() const { return m_lines; }
    // Footer sums of the quantity and the amount columns.
    Decimal4 totalQuantity() const;
    Decimal4 totalMoney() const;

    // EvttdBodyOnBeforePost: checks and completes `line` (see PostCargoLine)
    // and keeps it at `row`; row == lines().size() appends. On a refusal the
    // cached lines stay as they were.
    void postLine(int row, const CargoLine &line, LineBasis basis = LineBasis::Price);
    void appendLine(const CargoLine &line, LineBasis basis = LineBasis::Price);
    void removeLine(int row);
    // The variant quantity editor's confirmation: every line of `article` is
    // replaced by `lines` (one per non-zero cell, amount from price), all or
    // nothing.
    void replaceArticleLines(const QString &article, const std::vector<CargoLine> &lines);

    // AcToolImpXls is open while editing with the add right.
    bool canImport() const { return isEditing() && rights().add; }
    // The register price of a material (AutoShowPrice), if registered.
    std::optional<Decimal4> registerPrice(const QString &clCode);
    // AcToolExpXls: the shown document's lines through the kind's line query,
    // under the kind's captions. Throws without the export right.
    SheetStatement exportStatement() const;
    // The question asked about a missing order.
    QString noOrderQuestion() const;

protected:
    void loadBody(qint64 number) override;
    void clearBody() override;
    SaveOutcome checkBeforeSave(SheetHead &head, const SaveAnswerer &ask) override;
    void writeBody(qint64 number) override;

private:
    std::vector<CargoLine> m_lines;
    std::vector<qint64> m_savedIds; // line keys as loaded, to find the removed ones
};

} // namespace qelvar
