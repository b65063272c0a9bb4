/*
 * Reads and writes named rows of sysParams. Class captions are read with one LIKE query on the
 * prefix and matched, ignoring case, to the names CLclassDef1 to CLclassDef3 or CPclassDef1 to
 * CPclassDef3. Each write first checks the built-in-user flag, cuts the text to its limit, and
 * then updates the row, or inserts it when no row was updated.
 */
#include "session/sysparams.h"

#include "session/rights.h"
#include "store/book.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "store/textfit.h"

#include <QSqlQuery>

namespace qelvar {

namespace {

const QString kClassParams =
    QStringLiteral("SELECT prName, setValue FROM sysParams WHERE prName LIKE ?");
const QString kParam = QStringLiteral("SELECT setValue FROM sysParams WHERE prName=?");
const QString kUpdateParam = QStringLiteral("UPDATE sysParams SET setValue=? WHERE prName=?");
const QString kInsertParam = QStringLiteral("INSERT INTO sysParams(prName, setValue) VALUES(?, ?)");

QString classParamName(const QString &cargoFlag, int i)
{
    // i is zero-based but the names are one-based: i = 0 with "CL" gives CLclassDef1.
    return cargoFlag + QStringLiteral("classDef") + QString::number(i + 1);
}

void requireSuperUser(bool superUser)
{
    if (!superUser)
        throw RightsError(QStringLiteral("只有管理员和厂长可以更改系统设置。"));
}

} // namespace

ClassCaptions SysParams::ReadClassCaptions(Book &book, const QString &cargoFlag)
{
    ClassCaptions captions;
    QSqlQuery q = book.exec(kClassParams, {cargoFlag + QStringLiteral("classDef%")});
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Other names under the prefix, such as a fourth caption, are ignored. If two rows differ
        // only in case, the later one overwrites the earlier.
        for (int i = 0; i < 3; ++i)
            if (name.compare(classParamName(cargoFlag, i), Qt::CaseInsensitive) == 0)
                captions[i] = q.value(1).toString();
    }
    return captions;
}

QString SysParams::ReadCompanyName(Book &book)
{
    return book.scalar(kParam, {schema::companyNameParam()}).toString();
}

void SysParams::writeParam(Book &book, const QString &name, const QString &value)
{
    // Books that lack a row get it, rather than losing the setting silently.
    if (book.exec(kUpdateParam, {value, name}).numRowsAffected() == 0)
        book.exec(kInsertParam, {name, value});
}

void SysParams::WriteClassCaptions(Book &book, bool superUser, const QString &cargoFlag,
                                   const ClassCaptions &captions)
{
    requireSuperUser(superUser);
    // Every caption is checked before the transaction starts, so a blank one means nothing is
    // written.
    for (const QString &c : captions)
        if (c.trimmed().isEmpty())
            throw StoreError(QStringLiteral("分类名称必填。"));
    Transaction tx(book);
    for (int i = 0; i < 3; ++i)
        writeParam(book, classParamName(cargoFlag, i), CutText(captions[i], kMaxCaptionLength));
    tx.commit();
}

QString SysParams::StripCompanyName(const QString &typed)
{
    QString name;
    for (const QChar c : typed)
        if (!c.isSpace() && c != u'\'' && c != u'"' && c != u',')
            name += c;
    return CutText(name, kMaxCompanyLength);
}

QString SysParams::WriteCompanyName(Book &book, bool superUser, const QString &typed)
{
    requireSuperUser(superUser);
    const QString name = StripCompanyName(typed);
    writeParam(book, schema::companyNameParam(), name);
    return name;
}

} // namespace qelvar
