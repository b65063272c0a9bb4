#pragma once

#include <QStringList>
#include <QWidget>

namespace qelvar {

// A label for help and instruction texts: it breaks its text into lines at
// any character (Chinese text has no word gaps), keeps margins and a line
// pitch, and reports the height the text needs (FitHeight), so a window can
// stack several labels or size its help panel to the text. Only ShowText is
// drawn; the window title (Caption) is not.
class TVkLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(int RowDisPercent READ RowDisPercent WRITE SetRowDisPercent)
    Q_PROPERTY(int MgTop READ MgTop WRITE SetMgTop)
    Q_PROPERTY(int MgBom READ MgBom WRITE SetMgBom)
    Q_PROPERTY(int MgSide READ MgSide WRITE SetMgSide)
    Q_PROPERTY(int FitHeight READ FitHeight)
public:
    explicit TVkLabel(QWidget *parent = nullptr);

    // Assigning measures the text at once, so FitHeight is valid right after
    // (also when the text is the same as before).
    void SetShowText(const QString &text);
    const QString &ShowText() const { return FShowText; }
    // Line pitch in percent of the font's line height; default 150.
    void SetRowDisPercent(int percent);
    int RowDisPercent() const { return FRowDisPercent; }
    void SetMgTop(int pixels);
    int MgTop() const { return FMgTop; }
    void SetMgBom(int pixels);
    int MgBom() const { return FMgBom; }
    // Left and right margin.
    void SetMgSide(int pixels);
    int MgSide() const { return FMgSide; }
    // Height the text needs at the current width, as last measured: the top
    // of the last line, one line height and the bottom margin; 20 for an
    // empty text.
    int FitHeight() const { return FFitHeight; }

    // The lines the text breaks into at the current width and font.
    QStringList lines() const;

    // The lines, their tops and the height needed at a given width.
    struct Layout {
        QStringList lines;
        QList<int> tops; // y of each line
        int fitHeight = 20;
    };
    Layout layoutText(int width) const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void measure();
    void sizeUnknown();

    int FRowDisPercent = 150;
    int FMgTop = 0;
    int FMgBom = 0;
    int FMgSide = 0;
    bool FNotKnowSize = true;
    QString FShowText;
    int FFitHeight = 20;
    bool FMeasuring = false;
};

} // namespace qelvar
