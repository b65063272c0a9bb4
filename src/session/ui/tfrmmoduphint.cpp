/*
 * Shows a small borderless, always-on-top notice with the running and the published build numbers,
 * and starts the check that brings it up. The constructor places the window just below the
 * screen's bottom edge and starts a 100 ms timer. On each tick, tick() counts FDelay up: under 20
 * it raises the window, from 20 to 100 it holds still, and after that it lowers the window until
 * it closes. A mouse press on either label closes it early. StartUpdateNotice makes a new notice
 * for each newerBuildFound signal of the UpdateCheck it starts.
 */
#include "session/ui/tfrmmoduphint.h"

#include "session/updatecheck.h"
#include "store/helpers.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace qelvar {

TFrmModUpHint::TFrmModUpHint(int oldVersion, int newVersion)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFrmModUpHint"));
    setWindowTitle(QStringLiteral("Qelvar升级提示"));
    // Every close, whether by a click or at the end of the sinking, deletes the widget and its
    // timer child. The notice has no parent, so this is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The notice appears without taking the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(200, 130);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(203, 73, 197));
    setPalette(p);

    auto *title = new QLabel(QStringLiteral("软件升级提示"), this);
    title->setObjectName(QStringLiteral("LblTitle"));
    title->setFixedHeight(22);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral(
        "background: rgb(135,39,133); color: white; font-weight: bold; font-family: 宋体;"));
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("LblText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setContentsMargins(10, 5, 10, 5);
    text->setFont(QFont(QStringLiteral("Arial"), 9));
    // Both numbers are padded to three digits with zeros, so 7 shows as 007; a number wider than
    // three digits shows in full.
    text->setText(QStringLiteral("您正在使用的版本号：%1\n网站发布的最新版本号：%2\n"
                                 "欢迎下载新版本，升级不影响已有账册。")
                      .arg(oldVersion, 3, 10, QLatin1Char('0'))
                      .arg(newVersion, 3, 10, QLatin1Char('0')));
    // The two labels cover the whole window, so clicks land on them and not on the widget itself;
    // the filters catch those clicks.
    title->installEventFilter(this);
    text->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(text, 1);

    // Just below the bottom edge, right edge on the screen's right edge.
    const QRect screen = screenRect();
    // With a 1024-wide screen, right() is 1023, so x = 1023 - 200 + 1 = 824 and the window spans
    // 824..1023; y = bottom() + 1 starts it fully out of sight.
    move(screen.right() - width() + 1, screen.bottom() + 1);

    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TFrmModUpHint::tick);
    m_timer->start();
}

QRect TFrmModUpHint::screenRect() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void TFrmModUpHint::tick()
{
    ++FDelay;
    const QRect screen = screenRect();
    // This is one past the last row, e.g. 768. Rising stops once y <= 768 - 130 - 30 = 608, eight
    // 20-pixel steps up from 768.
    const int bottom = screen.top() + screen.height();
    if (FDelay < 20) {
        if (y() > bottom - height() - 30)
            move(x(), y() - 20);
    } else if (FDelay > 100) {
        if (y() >= bottom - 30)
            close();
        else
            move(x(), y() + 20);
    }
}

bool TFrmModUpHint::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the label from also handling the press.
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

UpdateCheck *StartUpdateNotice(QObject *parent)
{
    auto *check = new UpdateCheck(kBuildNumber, parent);
    QObject::connect(check, &UpdateCheck::newerBuildFound, check,
                     [](int oldVersion, int newVersion) {
                         auto *notice = new TFrmModUpHint(oldVersion, newVersion);
                         notice->show();
                     });
    check->start(UpdateCheck::UpdateUrl());
    return check;
}

} // namespace qelvar
