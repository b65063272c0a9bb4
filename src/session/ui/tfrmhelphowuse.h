#pragma once

#include <QDialog>

namespace qelvar {

// "如何使用": a short guide through the program.
class TFrmHelpHowUse : public QDialog {
    Q_OBJECT
public:
    explicit TFrmHelpHowUse(QWidget *parent = nullptr);
};

} // namespace qelvar
