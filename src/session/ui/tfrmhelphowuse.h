#pragma once

#include <QDialog>
#include <functional>

class QTextBrowser;

namespace qelvar {

// "如何使用": a short guide through the program. A paragraph about windows
// this build does not offer yet says so, naming them.
class TFrmHelpHowUse : public QDialog {
    Q_OBJECT
public:
    // `offered` tells, by action name ("AcDatJJB"), whether the program has
    // the window; without it every window counts as offered.
    explicit TFrmHelpHowUse(std::function<bool(const QString &)> offered = {},
                            QWidget *parent = nullptr);

    // The guide as shown, in plain text.
    QString guideText() const;

private:
    QTextBrowser *m_text = nullptr;
};

} // namespace qelvar
