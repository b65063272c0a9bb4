#pragma once

#include <QWidget>

namespace qelvar {

// The sign in a document's title strip: a red frame with a red word when the
// document is checked, a green one otherwise. The window hides it while no
// document is shown.
class CheckSign : public QWidget {
    Q_OBJECT
public:
    explicit CheckSign(QWidget *parent = nullptr);

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    // The word drawn inside the frame.
    QString word() const;

    static QColor frameColor(bool checked);
    static QColor textColor(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_checked = false;
};

} // namespace qelvar
