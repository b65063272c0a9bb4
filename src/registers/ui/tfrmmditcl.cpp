/*
 * Builds the materials register form on top of the shared register form and fills its detail panel
 * with one list-and-grid column per variant panel of the materials definition, followed by a
 * remark editor bound to the current record's memo field. Opening the detail opens each variant
 * list on the current record's key, and closing it or inserting a record closes them. m_lists and
 * m_grids are indexed by the panel's dimension number, so the event filter and the focus handler
 * reach a panel's list through its grid. Double-clicking a variant grid offers the value picker,
 * and moving the focus out of a variant grid to another widget of this form posts that list's
 * pending row.
 */
#include "registers/ui/tfrmmditcl.h"

#include "registers/registercatalog.h"
#include "registers/ui/fieldbinder.h"
#include "registers/ui/tfrmmodpickcsm.h"
#include "registers/variantlisttable.h"
#include "session/session.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"
#include "widgets/tvkdbgrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qelvar {

TFrmMDItCL::TFrmMDItCL(Session &session, QWidget *parent)
    : TFrmAncReg(session, RegisterCatalog::materials(session.FClsMaterial), parent)
{
    // The detail panel is one row: the variant columns at their fixed widths, then the remark
    // column, which takes all remaining width through its stretch of 1.
    auto *row = new QHBoxLayout(PnlDtl);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const VariantPanel &panel : def().detail.variants) {
        // The dimension's number is the slot in m_lists and m_grids, so every later lookup by
        // VariantDim lands on this panel's list and grid.
        const size_t i = size_t(panel.dim);
        auto *list = new VariantListTable(*session.book(), ArticleKind::Material, panel.dim,
                                          session.LoginUser, this);
        // Whether the variant lists can be edited follows the register table's edit right.
        list->setEditable(table().rights().edit);
        connect(list, &VariantListTable::refused, this,
                [this](const QString &message) { MsgInfo(message, this); });
        m_lists[i] = list;

        auto *holder = new QWidget(PnlDtl);
        holder->setFixedWidth(panel.panelWidth);
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *grid = new TVkDBGrid(holder);
        grid->setObjectName(QStringLiteral("Grd") + DimCodeColumn(panel.dim));
        // The grid shows the list's data set as a single column, the dimension's code column,
        // titled with DimWord and with no footer row.
        grid->setDataSet(&list->dataSet());
        grid->setFooterRowCount(0);
        GridColumn value{DimCodeColumn(panel.dim)};
        value.title = DimWord(panel.dim);
        value.width = panel.columnWidth;
        value.footerSum = false;
        grid->setGridColumns({value});
        grid->horizontalHeader()->setStretchLastSection(true);
        DoSetColTitle(grid);
        // Double clicks arrive at the viewport, not at the grid, which is why eventFilter compares
        // the watched object with each grid's viewport.
        grid->viewport()->installEventFilter(this);
        m_grids[i] = grid;
        column->addWidget(grid, 1);
        auto *hint = new QLabel(panel.hint, holder);
        hint->setAlignment(Qt::AlignCenter);
        hint->setAutoFillBackground(true);
        QPalette colours = hint->palette();
        colours.setColor(QPalette::Window, QColor(240, 240, 240));
        colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
        hint->setPalette(colours);
        column->addWidget(hint);
        row->addWidget(holder);
    }

    auto *remark = new QWidget(PnlDtl);
    auto *remarkColumn = new QVBoxLayout(remark);
    remarkColumn->setContentsMargins(10, 0, 10, 10);
    remarkColumn->setSpacing(0);
    auto *label = new QLabel(def().detail.memoLabel, remark);
    label->setFixedHeight(18);
    remarkColumn->addWidget(label);
    m_memo = new QPlainTextEdit(remark);
    m_memo->setObjectName(def().detail.memoField);
    remarkColumn->addWidget(m_memo, 1);
    row->addWidget(remark, 1);
    // The binder ties the remark editor to the memo field of the register table, so the remark
    // follows the current record.
    m_binder = new FieldBinder(table(), this);
    m_binder->bindMemo(m_memo, def().detail.memoField);

    // focusChanged is application-wide; leaveVariantGrid itself narrows it down to focus moves
    // that stay within this form.
    connect(qApp, &QApplication::focusChanged, this, &TFrmMDItCL::leaveVariantGrid);
}

void TFrmMDItCL::DoOpenDetail()
{
    // A record being inserted has no key yet, so its lists are closed instead of opened; an empty
    // current key closes them in the same way.
    const QString code = table().isInserting() ? QString() : table().currentKey();
    for (VariantListTable *list : m_lists) {
        if (code.isEmpty())
            list->close();
        else
            list->open(code);
    }
}

void TFrmMDItCL::DoCloseDetail()
{
    for (VariantListTable *list : m_lists)
        list->close();
}

void TFrmMDItCL::FormClose()
{
    TFrmAncReg::FormClose();
    // Other windows pick materials from the session's list.
    session().reloadMaterials();
}

bool TFrmMDItCL::pickValues(VariantDim dim)
{
    // Nothing is offered while no record's lists are open, as during an insert, or when the user
    // lacks the edit right.
    VariantListTable *list = m_lists[size_t(dim)];
    if (!list->isOpen() || !list->isEditable())
        return false;
    const QStringList values = VariantList::UsedValues(*session().book(), dim);
    if (values.isEmpty())
        return false;
    TFrmModPickCSM picker(dim, *list, values, this);
    picker.exec();
    return true;
}

bool TFrmMDItCL::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The watched viewport is mapped back to its dimension by its slot; the double click is
        // consumed even when pickValues shows nothing.
        for (size_t i = 0; i < m_grids.size(); ++i) {
            if (m_grids[i] && watched == m_grids[i]->viewport()) {
                pickValues(VariantDim(i));
                return true;
            }
        }
    }
    return TFrmAncReg::eventFilter(watched, event);
}

// Leaving a variant list saves its pending row, or drops it when refused.
void TFrmMDItCL::leaveVariantGrid(QWidget *old, QWidget *now)
{
    // old is null when the focus comes from outside the application, and nothing can have been
    // left then.
    if (!old)
        return;
    for (size_t i = 0; i < m_grids.size(); ++i) {
        TVkDBGrid *grid = m_grids[i];
        const bool wasIn = old == grid || grid->isAncestorOf(old);
        const bool isIn = now && (now == grid || grid->isAncestorOf(now));
        // Only a move to another widget of this form posts. For example, going from the colour
        // grid to the remark editor posts the colour list, while a message box or another window
        // taking the focus posts nothing.
        if (wasIn && !isIn && now && isAncestorOf(now)) {
            try {
                // A store error is shown as a warning, and the loop goes on to the remaining
                // grids.
                m_lists[i]->postPending();
            } catch (const StoreError &e) {
                MsgWarn(e.message(), this);
            }
        }
    }
}

} // namespace qelvar
