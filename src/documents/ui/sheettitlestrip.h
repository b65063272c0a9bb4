#pragma once

#include <QWidget>

class QLabel;

namespace qelvar {

class CheckSign;

// The purple strip across the top of a document's head: the window caption,
// the formatted number and the check sign, in white on RGB 120,39,120.
class SheetTitleStrip : public QWidget {
    Q_OBJECT
public:
    // `numberX` and `signX`: where the number and the sign start.
    SheetTitleStrip(const QString &caption, int numberX, int signX, QWidget *parent = nullptr);

    // Shows the number and the sign; an empty number hides the sign.
    void showSheet(const QString &number, bool checked);

    QString numberText() const;
    CheckSign *sign() const { return m_sign; }

    static constexpr int kHeight = 26;

private:
    QLabel *m_caption = nullptr;
    QLabel *m_number = nullptr;
    CheckSign *m_sign = nullptr;
};

} // namespace qelvar
