#pragma once

#include <QLayout>
#include <QList>

namespace qelvar {

// Lays the tool bar's buttons out left to right and wraps them onto a
// further row when the window is too narrow, so that no button is ever out
// of reach.
class ToolFlowLayout : public QLayout {
public:
    explicit ToolFlowLayout(QWidget *parent = nullptr);
    ~ToolFlowLayout() override;

    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool move) const;

    QList<QLayoutItem *> m_items;
};

} // namespace qelvar
