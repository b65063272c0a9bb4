#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qelvar {

// The accordion on the left of the main window: four sections, each a header
// button above a column of action buttons, and two fixed buttons at the
// bottom. Exactly one section is expanded; the others show only their
// 30-pixel headers, stacked above and below it.
class GuidePanel : public QWidget {
    Q_OBJECT
public:
    // A button of a section: an action with its own caption, or a spacer
    // (nullptr action, empty caption).
    struct Item {
        QAction *action = nullptr;
        QString caption; // empty: the action's caption
    };

    explicit GuidePanel(QWidget *parent = nullptr);

    void addSection(const QString &header, const QString &objectName, const QColor &gradientEnd,
                    const QList<Item> &items);
    void addFixedButton(const QString &caption, QAction *action);
    // Disables every button without caption (the spacers); done once after
    // building, as a click on an empty gap must never do anything.
    void disableSpacers();

    void DoExpandGuideSection(int index); // 1-based
    int activePanelIndex() const { return m_active; }
    int sectionCount() const { return int(m_sections.size()); }
    QPushButton *header(int index) const; // 1-based
    QWidget *toolBar(int index) const;    // 1-based
    QList<QToolButton *> buttons(int index) const;

    static constexpr int kHeaderHeight = 30;

Q_SIGNALS:
    void headerClicked(int index);

private:
    struct Section {
        QPushButton *header;
        QWidget *bar;
        QList<QToolButton *> buttons;
    };
    QToolButton *makeButton(QWidget *bar, const Item &item);

    QVBoxLayout *m_layout;
    QList<Section> m_sections;
    int m_fixedButtons = 0;
    int m_active = 0;
};

} // namespace qelvar
