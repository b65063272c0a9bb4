#pragma once

#include <QMenu>

class QAction;
class QMdiArea;

namespace qelvar {

// The "窗口" menu of the main window: cascade and tile the child windows,
// close the front one (Ctrl+F4) or all of them, and a numbered list of the
// open windows that brings the chosen one to the front.
class WindowMenu : public QMenu {
    Q_OBJECT
public:
    WindowMenu(QMdiArea *area, QWidget *parent);

    QAction *cascadeAction() const { return AcWinCascade; }
    QAction *tileAction() const { return AcWinTile; }
    QAction *closeAction() const { return AcWinClose; }
    QAction *closeAllAction() const { return AcWinCloseAll; }
    // The entries of the open windows, in the order they were opened.
    QList<QAction *> windowActions() const;

private:
    void updateActions();
    void rebuildList();

    QMdiArea *m_area;
    QAction *AcWinCascade = nullptr;
    QAction *AcWinTile = nullptr;
    QAction *AcWinClose = nullptr;
    QAction *AcWinCloseAll = nullptr;
    QAction *m_listDivider = nullptr;
    QList<QAction *> m_windowActions;
};

} // namespace qelvar
