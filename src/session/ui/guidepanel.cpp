/*
 * Builds a fixed-width column of sections that open one at a time, above a group of fixed buttons
 * kept at the bottom. Each section is a header button plus a gradient bar of tool buttons that
 * mirror QActions: each button follows its action's enabled state and triggers the action when
 * clicked. Clicking a header emits headerClicked and shows that section's bar while hiding the
 * others. Sections are numbered from 1 in the order they were added, and the accessors take that
 * number.
 */
#include "session/ui/guidepanel.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qelvar {

namespace {

const QColor kHotTrack(255, 181, 250);

} // namespace

GuidePanel::GuidePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlGuide"));
    setFixedWidth(155);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

QToolButton *GuidePanel::makeButton(QWidget *bar, const Item &item)
{
    auto *button = new QToolButton(bar);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!item.action) {
        // A spacer: a short gap between groups of buttons.
        button->setFixedHeight(8);
        return button;
    }
    QAction *action = item.action;
    button->setText(item.caption.isEmpty() ? action->iconText() : item.caption);
    button->setIcon(action->icon());
    button->setIconSize(QSize(24, 24));
    button->setToolTip(action->iconText());
    button->setMinimumHeight(32);
    button->setEnabled(action->isEnabled());
    // The button is the connection's context, so the connection ends when the button is destroyed.
    connect(action, &QAction::changed, button,
            [button, action] { button->setEnabled(action->isEnabled()); });
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    return button;
}

void GuidePanel::addSection(const QString &header, const QString &objectName,
                            const QColor &gradientEnd, const QList<Item> &items)
{
    // The index is one-based and captured by the lambda, so each header reports its own number;
    // the second section added gets 2.
    const int index = int(m_sections.size()) + 1;
    auto *button = new QPushButton(header, this);
    button->setFixedHeight(kHeaderHeight);
    button->setObjectName(QStringLiteral("GuideHeader%1").arg(index));
    connect(button, &QPushButton::clicked, this, [this, index] {
        Q_EMIT headerClicked(index);
        DoExpandGuideSection(index);
    });

    auto *bar = new QWidget(this);
    bar->setObjectName(objectName);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 white, stop:1 %2); }"
                       "QToolButton { border: none; padding: 2px 4px; text-align: left; }"
                       "QToolButton:hover { background: %3; }")
            .arg(objectName, gradientEnd.name(), kHotTrack.name()));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    Section section{button, bar, {}};
    for (const Item &item : items) {
        QToolButton *b = makeButton(bar, item);
        column->addWidget(b);
        section.buttons << b;
    }
    column->addStretch(1);
    // Every bar starts hidden, so no section is open until DoExpandGuideSection shows one.
    bar->hide();

    // Sections go above the fixed buttons, which stay at the bottom.
    const int at = m_layout->count() - m_fixedButtons;
    m_layout->insertWidget(at, button);
    // Stretch 1 lets the one visible bar take all the spare height.
    m_layout->insertWidget(at + 1, bar, 1);
    m_sections << section;
}

void GuidePanel::addFixedButton(const QString &caption, QAction *action)
{
    auto *button = new QToolButton(this);
    button->setText(caption);
    button->setIcon(action->icon());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(kHeaderHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, button,
            [button, action] { button->setEnabled(action->isEnabled()); });
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    m_layout->addWidget(button);
    ++m_fixedButtons;
}

void GuidePanel::disableSpacers()
{
    for (const Section &s : std::as_const(m_sections))
        for (QToolButton *b : s.buttons)
            if (b->text().isEmpty())
                b->setEnabled(false);
}

void GuidePanel::DoExpandGuideSection(int index)
{
    // Clicking the header of the section already open does nothing, so a header never closes its
    // own section; out-of-range numbers are ignored.
    if (index == m_active || index < 1 || index > int(m_sections.size()))
        return;
    // Headers above the open section stack at the top and those below it at
    // the bottom, because only the open section's bar takes any height.
    for (int i = 0; i < int(m_sections.size()); ++i)
        m_sections[i].bar->setVisible(i + 1 == index);
    m_active = index;
}

QPushButton *GuidePanel::header(int index) const
{
    // QList::value gives a default-constructed Section for index 0 or an index past the end,
    // instead of failing.
    return m_sections.value(index - 1).header;
}

QWidget *GuidePanel::toolBar(int index) const
{
    return m_sections.value(index - 1).bar;
}

QList<QToolButton *> GuidePanel::buttons(int index) const
{
    return m_sections.value(index - 1).buttons;
}

} // namespace qelvar
