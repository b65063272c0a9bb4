/*
 * Sets an action's shortcuts and builds its tool tip from the caption, with the '&' mnemonic
 * markers removed, followed by the keys in the platform's native text. With no keys, the tip is
 * the bare caption.
 */
#include "widgets/actionkeys.h"

#include <QAction>
#include <QStringList>

namespace qelvar {

void SetActionKeys(QAction *action, const QList<QKeySequence> &keys)
{
    action->setShortcuts(keys);
    QStringList names;
    for (const QKeySequence &key : keys)
        names << key.toString(QKeySequence::NativeText);
    QString caption = action->text();
    caption.remove(QLatin1Char('&'));
    action->setToolTip(names.isEmpty() ? caption
                                       : caption + QStringLiteral("（") +
                                             names.join(QStringLiteral("、")) +
                                             QStringLiteral("）"));
}

} // namespace qelvar
