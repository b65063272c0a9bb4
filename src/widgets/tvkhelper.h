#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;

namespace qelvar {

class TVkDropButton;
class TVkLabel;

// The instruction text across the top of a working window. A click on the
// text puts it away for now (the window's link button brings it back); the
// close button's menu item "下次不再自动显示" puts it away for good, which is
// remembered per window caption in section "SHOWHELPINFO" of "index.ini".
class TVkHelper : public QWidget {
    Q_OBJECT
public:
    explicit TVkHelper(QWidget *parent = nullptr);
    ~TVkHelper() override;

    // Shows the text, sizes the panel to it and, on a window, shows or hides
    // the panel by the window's setting. `Colorr` draws the text in a random
    // colour; every window passes false.
    void ShowHelp(const QString &Value, bool Colorr);

    // The window's button that brings the panel back; not owned, may be none.
    QAbstractButton *LinkButton() const { return FLinkButton; }
    void SetLinkButton(QAbstractButton *button) { FLinkButton = button; }

    // The settings file of the per-window setting: "index.ini".
    QString UseLogFile;

    // The window the panel sits on directly, or null when its parent is not
    // a window; the window's caption keys the setting.
    QWidget *form() const;
    // `widget` as a window of the program: a top-level window, the window of
    // an MDI child, or a main window through its central widget; else null.
    static QWidget *FormFor(QWidget *widget);
    // The nearest window among `widget`'s ancestors (the grids' owner).
    static QWidget *OwnerForm(QWidget *widget);
    // The help panels placed directly on `form`.
    static QList<TVkHelper *> HelpersOn(QWidget *form);

    TVkLabel *helpLabel() const { return FHelp; }
    TVkDropButton *closeButton() const { return FBtnClose; }
    QMenu *optionMenu() const { return FPopupOp; }
    QAction *notAgainAction() const { return FPopOpDown; }

    static QString settingSection() { return QStringLiteral("SHOWHELPINFO"); }

public Q_SLOTS:
    // A click on the text: hide, show the link button and move the pointer
    // onto it. Without a link button nothing happens.
    void putAway();
    // The menu item: remember "not again" (on a window), hide, show the link
    // button.
    void notShowAgain();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();
    void fitToText();

    QWidget *FPnlBtns = nullptr;
    TVkDropButton *FBtnClose = nullptr;
    QMenu *FPopupOp = nullptr;
    QAction *FPopOpDown = nullptr;
    TVkLabel *FHelp = nullptr;
    QPointer<QAbstractButton> FLinkButton;
};

} // namespace qelvar
