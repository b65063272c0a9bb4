#pragma once

#include "documents/documentsheet.h"

namespace qelvar {

// The money document behind TFrmAncMoney: a receipt from a customer (HKSQ)
// or a payment to a supplier (HKZF), a head without lines. The trader and
// the amount are required; an amount of zero or below is accepted (refunds
// and corrections are entered that way).
class MoneySheet : public DocumentSheet {
public:
    // Throws SheetError for a cargo kind.
    MoneySheet(Book &book, const DocumentKind &kind, QString loginUser, SheetRights rights);

    // Deleting a money document always leaves the empty window.
    qint64 remove() { return DocumentSheet::remove(false); }

protected:
    void loadBody(qint64) override {}
    void clearBody() override {}
    SaveOutcome checkBeforeSave(SheetHead &head, const SaveAnswerer &ask) override;
    void writeBody(qint64) override {}
};

} // namespace qelvar
