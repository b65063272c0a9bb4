#pragma once

#include "documents/sheethead.h"

#include <QStringList>

class QPagedPaintDevice;

namespace qelvar {

class MoneySheet;
struct DocumentKind;

// The printout of a money document: one page written line by line from
// 10 mm left and 12 mm down -- the caption, then label and value lines with
// the labels padded to 10 bytes, the amount in figures and in capital
// figures, and two lines of signature places.
class MoneyVoucherPrint {
public:
    MoneyVoucherPrint(const DocumentKind &kind, SheetHead head, QString loginUser);
    // The document a window shows; throws SheetError without a saved
    // document on display and SheetRightsError without the print right.
    static MoneyVoucherPrint fromSheet(const MoneySheet &sheet);

    // The texts of the lines as printed, caption first.
    QStringList lines() const;
    void print(QPagedPaintDevice &device) const;
    void printToPdf(const QString &path) const;

private:
    const DocumentKind &m_kind;
    SheetHead m_head;
    QString m_user;
};

} // namespace qelvar
