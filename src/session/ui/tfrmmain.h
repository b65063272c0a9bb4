#pragma once

#include <QMainWindow>

class QMdiArea;

namespace qelvar {

// The program's frame: an MDI area that hosts every working window.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);

private:
    QMdiArea *m_mdi = nullptr;
};

} // namespace qelvar
