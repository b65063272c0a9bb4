#pragma once

#include "documents/cargoline.h"
#include "documents/sheethead.h"

#include <QStringList>
#include <vector>

namespace qelvar {

class Book;
struct DocumentKind;

// The codes of a document that its lists would not offer: stock and trader
// outside the kind's lists, an order or employee not open, an article or a
// colour, size or model the register does not know. Empty codes are not
// checked. One message per code; empty when everything is known. Used where
// documents arrive without the pick lists (the command line, imports).
QStringList UnknownSheetCodes(Book &book, const DocumentKind &kind, const SheetHead &head,
                              const std::vector<CargoLine> &lines = {});

} // namespace qelvar
