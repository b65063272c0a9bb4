#pragma once

#include <QKeySequence>
#include <QList>

class QAction;

namespace qelvar {

// Gives an action its keys and says them in its tool tip ("保存（F3、Ctrl+S）"),
// so that a tool button shows what key does the same. The first key is the
// one menus show beside the caption.
void SetActionKeys(QAction *action, const QList<QKeySequence> &keys);

} // namespace qelvar
