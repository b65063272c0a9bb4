#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace qelvar {

class UpdateCheck;

// The notice that a newer build is published: it rises from the bottom
// right corner of the screen, stays about ten seconds and sinks away. A
// click on it closes it at once. It never takes the focus.
class TFrmModUpHint : public QWidget {
    Q_OBJECT
public:
    explicit TFrmModUpHint(int oldVersion, int newVersion);

    int delay() const { return FDelay; }
    // One timer tick: rise, stay or sink.
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect screenRect() const;

    int FDelay = 0;
    QTimer *m_timer;
};

// Starts the background check against UpdateCheck::UpdateUrl(); a newer
// build shows the notice. The check belongs to `parent`.
UpdateCheck *StartUpdateNotice(QObject *parent);

} // namespace qelvar
