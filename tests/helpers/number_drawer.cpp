// Draws document numbers from a book in a separate process and prints them,
// one per line, so a test can run several of these against one book at once.

#include "store/book.h"
#include "store/documentcounter.h"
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
        const int count = args[3].toInt();
        for (int i = 0; i < count; ++i)
            out << qelvar::DocumentCounter::draw(*book, args[2]) << '\n';
    } catch (const qelvar::StoreError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
