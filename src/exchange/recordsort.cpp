/*
 * Parses sort text such as 'qty DESC, [品 名]' into keys, one per comma-separated item, each
 * resolved case-insensitively to a field index; any bad item throws StoreError.
 */
#include "exchange/recordsort.h"

#include "store/storeerror.h"

namespace qelvar {

RecordSort RecordSort::parse(const QString &text, const QList<DataField> &fields)
{
    RecordSort sort;
    if (text.trimmed().isEmpty())
        return sort;
    for (const QString &part : text.split(u',')) {
        QString item = part.trimmed();
        Key key;
        // The suffix needs a leading blank: 'qty DESC' chops five characters to 'qty', while
        // 'qtyDESC' stays a field name.
        if (item.endsWith(u" DESC", Qt::CaseInsensitive)) {
            key.descending = true;
            item.chop(5);
        } else if (item.endsWith(u" ASC", Qt::CaseInsensitive)) {
            item.chop(4);
        }
        item = item.trimmed();
        if (item.startsWith(u'[') && item.endsWith(u']'))
            item = item.mid(1, item.size() - 2);
        // An empty item, as from 'a,,b' or a trailing comma, is an error.
        if (item.isEmpty())
            throw StoreError(QStringLiteral("排序条件有误：“%1”").arg(text));
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).name.compare(item, Qt::CaseInsensitive) == 0) {
                key.field = int(i);
                break;
            }
        }
        if (key.field < 0)
            throw StoreError(QStringLiteral("排序条件有误：没有字段 %1").arg(item));
        sort.m_keys << key;
    }
    return sort;
}

} // namespace qelvar
