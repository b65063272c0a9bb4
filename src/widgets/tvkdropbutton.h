#pragma once

#include <QToolButton>

class QMenu;

namespace qelvar {

// A flat tool-strip button with an icon, a caption and a drop-down arrow; a
// click opens its menu right under it. At 16 pixels high or lower it shows
// only the arrow (the help panel's close button).
class TVkDropButton : public QToolButton {
    Q_OBJECT
public:
    explicit TVkDropButton(QWidget *parent = nullptr);

    // Caption drawn beside the icon; the button's own text stays empty.
    void SetVkCaption(const QString &caption);
    const QString &VkCaption() const { return FVkCaption; }
    // Name of the bitmap resource drawn as the icon ("bmp_tools").
    void SetIconName(const QString &name);
    const QString &IconName() const { return FIconName; }

    // The menu a click opens; not owned, none at first.
    QMenu *FPopupMM = nullptr;

    // Where the menu opens: one pixel below the button's bottom-left corner,
    // in screen coordinates.
    QPoint menuPosition() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openMenu();

    QString FVkCaption;
    QString FIconName;
};

} // namespace qelvar
