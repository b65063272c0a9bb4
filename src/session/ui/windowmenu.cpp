#include "session/ui/windowmenu.h"

#include "widgets/actionkeys.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace qelvar {

WindowMenu::WindowMenu(QMdiArea *area, QWidget *parent)
    : QMenu(QStringLiteral("窗口(&W)"), parent), m_area(area)
{
    setObjectName(QStringLiteral("MenuWindow"));
    auto make = [this](QAction *&action, const char *name, const QString &caption) {
        action = addAction(caption);
        action->setObjectName(QLatin1String(name));
    };
    make(AcWinCascade, "AcWinCascade", QStringLiteral("层叠(&C)"));
    make(AcWinTile, "AcWinTile", QStringLiteral("平铺(&T)"));
    addSeparator();
    make(AcWinClose, "AcWinClose", QStringLiteral("关闭当前窗口(&O)"));
    make(AcWinCloseAll, "AcWinCloseAll", QStringLiteral("关闭全部窗口(&A)"));
    // Ctrl+F4 as in every program with child windows; none of the windows'
    // own keys uses it.
    SetActionKeys(AcWinClose, {QKeySequence(Qt::CTRL | Qt::Key_F4)});
    m_listDivider = addSeparator();

    connect(AcWinCascade, &QAction::triggered, m_area, &QMdiArea::cascadeSubWindows);
    connect(AcWinTile, &QAction::triggered, m_area, &QMdiArea::tileSubWindows);
    connect(AcWinClose, &QAction::triggered, m_area, &QMdiArea::closeActiveSubWindow);
    // Each window asks its own questions before it closes (a document being
    // edited); one that refuses stays, and so do the ones after it.
    connect(AcWinCloseAll, &QAction::triggered, m_area, &QMdiArea::closeAllSubWindows);
    connect(m_area, &QMdiArea::subWindowActivated, this, &WindowMenu::updateActions);
    connect(this, &QMenu::aboutToShow, this, &WindowMenu::rebuildList);
    updateActions();
}

QList<QAction *> WindowMenu::windowActions() const
{
    return m_windowActions;
}

void WindowMenu::updateActions()
{
    const QList<QMdiSubWindow *> windows = m_area->subWindowList();
    // Each child window's own menu claims Ctrl+F4 (and Ctrl+W) for itself;
    // with two windows open Qt finds the keys ambiguous and closes none.
    // The keys belong to this menu, which closes the front window.
    for (QMdiSubWindow *sub : windows) {
        if (!sub->systemMenu())
            continue;
        for (QAction *a : sub->systemMenu()->actions())
            if (a->shortcuts().contains(AcWinClose->shortcut()))
                a->setShortcuts({});
    }
    // Enabled by what is open; the keys work only while something is.
    for (QAction *a : {AcWinCascade, AcWinTile, AcWinClose, AcWinCloseAll})
        a->setEnabled(!windows.isEmpty());
}

void WindowMenu::rebuildList()
{
    qDeleteAll(m_windowActions);
    m_windowActions.clear();
    updateActions();
    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    m_listDivider->setVisible(!windows.isEmpty());
    int number = 0;
    for (QMdiSubWindow *sub : windows) {
        ++number;
        const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        const QString caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                            : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction *entry = addAction(caption);
        entry->setObjectName(QStringLiteral("AcWinShow"));
        entry->setCheckable(true);
        entry->setChecked(sub == m_area->activeSubWindow());
        const QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            m_area->setActiveSubWindow(target);
        });
        m_windowActions << entry;
    }
}

} // namespace qelvar
