#pragma once

#include <QDialog>

namespace qelvar {

// "关于软件": program name and build.
class TFrmHelpAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmHelpAbout(QWidget *parent = nullptr);
};

} // namespace qelvar
