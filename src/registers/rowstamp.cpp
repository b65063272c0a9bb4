/*
 * Stamps a register row with who changed it and when. StampTimeText formats the local time to the
 * second, and StampRegisterRow runs one UPDATE that sets upMan and upTime where the key column
 * equals the code.
 */
#include "registers/rowstamp.h"

#include "store/book.h"
#include "store/textfit.h"

#include <QDateTime>

namespace qelvar {

namespace {
constexpr int kUpManLength = 10;
}

QString StampTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void StampRegisterRow(Book &book, const QString &table, const QString &keyColumn,
                      const QString &code, const QString &user)
{
    book.exec(
        QStringLiteral("UPDATE %1 SET upMan = ?, upTime = ? WHERE %2 = ?").arg(table, keyColumn),
        {CutText(user, kUpManLength), StampTimeText(), code});
}

} // namespace qelvar
