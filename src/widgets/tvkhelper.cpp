/*
 * A help panel with a TVkLabel on the left and a 26 px strip on the right that holds a close drop
 * button. ShowHelp sets the text, resizes the panel to the label's FitHeight and reads the
 * window's show setting from UseLogFile. putAway and notShowAgain hide the panel and show the link
 * button, and notShowAgain also writes the setting. FormFor, OwnerForm and HelpersOn map a widget
 * to its window and find the panels on that window. TVkDBGrid uses them to reach the help panels
 * after an append.
 */
#include "widgets/tvkhelper.h"

#include "store/appfolders.h"
#include "store/inifile.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"
#include "widgets/tvkdropbutton.h"
#include "widgets/tvklabel.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDialog>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRandomGenerator>
#include <QResizeEvent>

namespace qelvar {

namespace {

// Width of the close-button strip at the right edge; the label gets the rest.
constexpr int kStripWidth = 26;

QFont helpFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    return f;
}

} // namespace

TVkHelper::TVkHelper(QWidget *parent) : QWidget(parent), UseLogFile(GetIndexIniFile())
{
    setFont(helpFont());
    QPalette pal = palette();
    // Text and background take the tooltip colours of the current palette.
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);
    setAutoFillBackground(true);

    FPopupOp = new QMenu(this);
    FPopOpDown = FPopupOp->addAction(QStringLiteral("下次不再自动显示"));
    connect(FPopOpDown, &QAction::triggered, this, &TVkHelper::notShowAgain);

    FPnlBtns = new QWidget(this);

    FBtnClose = new TVkDropButton(FPnlBtns);
    // At 16 px high the drop button paints only its arrow, with no icon or caption.
    FBtnClose->setGeometry(5, 2, 17, 16);
    FBtnClose->setAutoRaise(false);
    // The menu belongs to this panel; the button only points at it.
    FBtnClose->FPopupMM = FPopupOp;
    FBtnClose->SetIconName(QStringLiteral("bmp_close"));

    FHelp = new TVkLabel(this);
    FHelp->setFont(helpFont());
    FHelp->SetMgSide(10);
    FHelp->SetMgTop(5);
    FHelp->SetMgBom(5);
    FHelp->SetRowDisPercent(150);
    connect(FHelp, &TVkLabel::clicked, this, &TVkHelper::putAway);

    // Before any text is set, FitHeight is the label's default of 20.
    setFixedHeight(FHelp->FitHeight());
    placeChildren();
}

TVkHelper::~TVkHelper() = default;

QWidget *TVkHelper::FormFor(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (widget->isWindow() || qobject_cast<QMainWindow *>(widget) ||
        qobject_cast<QDialog *>(widget))
        return widget;
    QWidget *up = widget->parentWidget();
    // A widget placed directly in an MDI subwindow counts as the window, not the subwindow frame.
    if (qobject_cast<QMdiSubWindow *>(up))
        return widget;
    // A main window's central widget stands for the main window. So panels on the central widget
    // and on the main window share one form and one setting key.
    if (auto *main = qobject_cast<QMainWindow *>(up); main && main->centralWidget() == widget)
        return main;
    return nullptr;
}

QWidget *TVkHelper::OwnerForm(QWidget *widget)
{
    // Starts at the parent, so a window is never its own owner; the first ancestor that FormFor
    // accepts wins.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (QWidget *form = FormFor(w))
            return form;
    }
    return nullptr;
}

QList<TVkHelper *> TVkHelper::HelpersOn(QWidget *form)
{
    QList<TVkHelper *> helpers;
    if (!form)
        return helpers;
    // findChildren searches every depth. The filter keeps only panels whose own form is this
    // window, which drops panels inside nested windows.
    for (TVkHelper *h : form->findChildren<TVkHelper *>()) {
        if (h->form() == form)
            helpers << h;
    }
    return helpers;
}

QWidget *TVkHelper::form() const
{
    return FormFor(parentWidget());
}

void TVkHelper::placeChildren()
{
    FPnlBtns->setGeometry(width() - kStripWidth, 0, kStripWidth, height());
    FHelp->setGeometry(0, 0, std::max(0, width() - kStripWidth), height());
}

void TVkHelper::fitToText()
{
    // The label's width must be the panel's before it measures.
    FHelp->resize(std::max(0, width() - kStripWidth), FHelp->height());
    // Setting the same text again forces a new measurement at the new width.
    FHelp->SetShowText(FHelp->ShowText());
    if (height() != FHelp->FitHeight())
        setFixedHeight(FHelp->FitHeight());
    placeChildren();
}

void TVkHelper::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a width change can change how the text wraps. The height change made by fitToText comes
    // back with the same width and just re-places the children.
    if (event->size().width() != event->oldSize().width())
        fitToText();
    else
        placeChildren();
}

void TVkHelper::ShowHelp(const QString &Value, bool Colorr)
{
    // The label must have the panel's width before SetShowText measures, or FitHeight would
    // reflect the old width.
    FHelp->resize(std::max(0, width() - kStripWidth), FHelp->height());
    FHelp->SetShowText(Value);
    QPalette pal = palette();
    if (Colorr) {
        // A colour value as the window library counts them: 0x00BBGGRR.
        const quint32 value = QRandomGenerator::global()->bounded(14540253u);
        // The lowest byte becomes red and the third byte blue.
        pal.setColor(QPalette::WindowText,
                     QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    }
    // The label takes the panel's palette, with or without the random text colour.
    FHelp->setPalette(pal);
    FHelp->setFont(font());
    setFixedHeight(FHelp->FitHeight());
    placeChildren();
    // Without a window, visibility is left as it was. On a window, a missing key reads as true and
    // the panel shows.
    if (QWidget *window = form())
        setVisible(IniReadBool(UseLogFile, settingSection(), window->windowTitle(), true));
    // The link button shows exactly when the panel ends up hidden.
    if (FLinkButton)
        FLinkButton->setVisible(isHidden());
}

void TVkHelper::putAway()
{
    if (!FLinkButton)
        return;
    hide();
    FLinkButton->show();
    FLinkButton->setToolTip(QStringLiteral("点此再次查看帮助"));
    // The pointer lands on the link button, at half its width and 16 px down.
    QCursor::setPos(FLinkButton->mapToGlobal(QPoint(FLinkButton->width() / 2, 16)));
}

void TVkHelper::notShowAgain()
{
    if (QWidget *window = form()) {
        // A failed write only shows a warning; the panel still hides below.
        try {
            IniWriteBool(UseLogFile, settingSection(), window->windowTitle(), false);
        } catch (const StoreError &e) {
            MsgWarn(e.message(), this);
        }
    }
    hide();
    if (FLinkButton)
        FLinkButton->show();
}

} // namespace qelvar
