#pragma once

#include "documents/cargoline.h"
#include "documents/sheeterror.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

namespace qelvar {

class CargoSheet;
class DataSet;

// The lines of a cargo document as the body grid edits them: a DataSet kept
// in step with the CargoSheet's cached lines. A posted record goes through
// the sheet's line checks (and takes back the amount or price the sheet
// derived), a deleted record leaves the sheet, and reload() shows the sheet's
// lines again after it changed them itself. Nothing here touches the book.
class CargoLineSet : public QObject {
    Q_OBJECT
public:
    explicit CargoLineSet(CargoSheet &sheet, QObject *parent = nullptr);
    ~CargoLineSet() override;

    DataSet &dataSet() const { return *m_set; }

    // Field names of the set: the article and quantity fields are the
    // kind's columns (clCode/amt or cpCode/qty).
    QString articleField() const;
    QString quantityField() const;

    // Shows the sheet's lines; editable only while the sheet is edited.
    void reload();
    // Which of price and amount a post derives from: "金额" when that column
    // is selected, else the price.
    void setBasisProvider(std::function<LineBasis()> basis) { m_basis = std::move(basis); }

    // The line of the record at `row` as the clerk has it now.
    CargoLine lineAt(int row) const;
    // Column exit on the record being edited (DoFieldQtyPriceChange,
    // DoFieldMoneyChange): the amount or the price follows.
    void quantityOrPriceLeft();
    void moneyLeft();

    // The refusal of the last post, for the window to point at the column.
    const std::optional<SheetError> &lastRefusal() const;

private:
    void beforePost(int row);
    void beforeDelete(int row);
    int lineIndex(int row) const;
    void writeBack(const CargoLine &line);

    CargoSheet &m_sheet;
    DataSet *m_set;
    std::function<LineBasis()> m_basis;
    std::vector<qint64> m_keys; // record key of each sheet line, in sheet order
    qint64 m_nextKey = 0;
    std::optional<SheetError> m_refusal;
};

} // namespace qelvar
