/*
 * Holds the opening date and seven tick boxes for a balance trace, with the opening date starting
 * 30 days before today. The constructor lays out the boxes, setCargo fills in the article box, and
 * setChecked ticks boxes by field. validate() then asks checkedBoxes() whether any box that has a
 * field is ticked.
 */
#include "documents/historycondition.h"

namespace qelvar {

HistoryCondition::HistoryCondition() : m_opening(QDate::currentDate().addDays(-30))
{
    struct Def {
        const char *name;
        const char *caption;
        const char *field;
        int width;
    };
    const Def defs[] = {
        {"ChkDate", "日期", "dateD", 80},      {"ChkSheetName", "业务", "sheetName", 50},
        {"ChkSheetID", "单号", "sheetID", 45}, {"ChkProof", "原单号", "proof", 60},
        {"ChkDdCode", "订单", "ddCode", 70},   {"ChkCargo", "", "", 70},
        {"ChkYgCode", "负责人", "ygCode", 40}};
    // Worked example: the fifth box (i = 4, ChkDdCode) sits at x = 100, y = 35, and the seventh (i
    // = 6) starts a third row at x = 0, y = 60.
    int i = 0;
    for (const Def &d : defs) {
        // Three boxes to a row, 100 px apart, rows 25 px apart from 10 px.
        m_boxes.push_back({QString::fromLatin1(d.name), QString::fromUtf8(d.caption),
                           QString::fromLatin1(d.field), d.width, (i % 3) * 100, 10 + (i / 3) * 25,
                           false});
        ++i;
    }
}

void HistoryCondition::setCargo(const QString &caption, const QString &field)
{
    for (HistoryBox &b : m_boxes)
        if (b.name == QLatin1String("ChkCargo")) {
            b.caption = caption;
            b.field = field;
        }
}

void HistoryCondition::setChecked(const QString &field, bool checked)
{
    // Every box with that field takes the flag, while an empty field ticks nothing, so the article
    // box cannot be ticked this way before setCargo gives it a field.
    for (HistoryBox &b : m_boxes)
        if (b.field == field && !field.isEmpty())
            b.checked = checked;
}

std::vector<const HistoryBox *> HistoryCondition::checkedBoxes() const
{
    std::vector<const HistoryBox *> out;
    // Ticked boxes with an empty field are skipped. The pointers point into m_boxes and stay valid
    // only while that vector is not resized.
    for (const HistoryBox &b : m_boxes)
        if (b.checked && !b.field.isEmpty())
            out.push_back(&b);
    return out;
}

QString HistoryCondition::validate() const
{
    if (checkedBoxes().empty())
        return QStringLiteral("请至少选择一个追溯查询角度。");
    return QString();
}

} // namespace qelvar
