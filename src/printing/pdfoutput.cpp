/*
 * Creates an A4 portrait PDF writer at 300 dots per inch with equal margins in millimetres on all
 * four sides.
 */
#include "printing/pdfoutput.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace qelvar {

std::unique_ptr<QPdfWriter> CreatePdfWriter(const QString &path, double marginMm)
{
    auto writer = std::make_unique<QPdfWriter>(path);
    // Device units are then 300 per inch, so printout sizes derived from logicalDpi use this
    // figure.
    writer->setResolution(300);
    writer->setCreator(QStringLiteral("Qelvar"));
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                      QPageLayout::Millimeter));
    return writer;
}

} // namespace qelvar
