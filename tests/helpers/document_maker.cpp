// Saves material receipts into a book from a separate process and prints
// their numbers, one per line, so a test can run several of these against
// one book at once. Each document gets three lines whose remarks name the
// process tag and the document, so lost or misplaced lines show.
//   document_maker BOOK TAG COUNT

#include "documents/cargosheet.h"
#include "documents/documentkind.h"
#include "store/book.h"
#include "store/storeerror.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    QTextStream out(stdout);
    try {
        auto book = qelvar::Book::open(args[1]);
        qelvar::CargoSheet sheet(*book, qelvar::DocumentKindOf(QStringLiteral("CLRK")),
                                 QStringLiteral("maker"), qelvar::SheetRights::all());
        const int count = args[3].toInt();
        for (int i = 0; i < count; ++i) {
            sheet.newSheet();
            qelvar::SheetHead head = sheet.head();
            head.stock = QStringLiteral("A");
            head.trader = QStringLiteral("S01");
            head.remark = QStringLiteral("%1-%2").arg(args[2]).arg(i);
            sheet.setHead(head);
            for (int k = 1; k <= 3; ++k) {
                qelvar::CargoLine line;
                line.article = QStringLiteral("M%1").arg(k);
                line.quantity = qelvar::Decimal4::fromInt(k);
                line.actPrice = qelvar::Decimal4::fromInt(2);
                line.rowmark = QStringLiteral("%1-%2-%3").arg(args[2]).arg(i).arg(k);
                sheet.appendLine(line);
            }
            sheet.save();
            out << sheet.sheetID() << '\n';
        }
    } catch (const qelvar::StoreError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
