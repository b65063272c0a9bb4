#pragma once

// Shared by the document window tests: a book with registers to pick from,
// documents saved through the core, and small helpers to reach the grid.

#include "registers_testsupport.h"
#include "session_modal.h"

#include "documents/cargosheet.h"
#include "documents/documentkind.h"
#include "documents/moneysheet.h"
#include "store/book.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkdbgrid.h"

#include <QAction>
#include <QtTest>

namespace doctest {

// Warehouses A (materials) and P (products), suppliers S01 and the retired
// S02, customer C1, order D1, employee Y1; material M1 in 红/蓝 × S/M at
// 1.25, M2 without variants at 0.3333; product P1 in 黑 × L/XL.
inline void seedRegisters(qelvar::Book &book)
{
    book.execScript({
        QStringLiteral("INSERT INTO tCK(ckCode, isMatt) VALUES('A', 1), ('P', 0)"),
        QStringLiteral("INSERT INTO tCS(csCode, stopp) VALUES('S01', 0), ('S02', 1)"),
        QStringLiteral("INSERT INTO tKH(khCode, stopp) VALUES('C1', 0)"),
        QStringLiteral("INSERT INTO tDD(ddCode, stopp) VALUES('D1', 0)"),
        QStringLiteral("INSERT INTO tYG(ygCode, stopp) VALUES('Y1', 0)"),
        QStringLiteral("INSERT INTO tCL(clCode, price) VALUES('M1', 12500), ('M2', 3333)"),
        QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES('M1', '红'), ('M1', '蓝')"),
        QStringLiteral("INSERT INTO tCLcm(clCode, cmCode) VALUES('M1', 'S'), ('M1', 'M')"),
        QStringLiteral("INSERT INTO tCP(cpCode, stopp) VALUES('P1', 0)"),
        QStringLiteral("INSERT INTO tCPsh(cpCode, shCode) VALUES('P1', '黑')"),
        QStringLiteral("INSERT INTO tCPcm(cpCode, cmCode) VALUES('P1', 'L'), ('P1', 'XL')"),
    });
}

struct LineData {
    const char *article;
    const char *shCode;
    const char *cmCode;
    const char *quantity;
    const char *price;
};

// Saves a cargo document through the core and returns its number.
inline qint64 saveCargo(qelvar::Book &book, const QString &kind, const QDate &date,
                        std::initializer_list<LineData> lines, bool checked = false)
{
    using namespace qelvar;
    CargoSheet sheet(book, DocumentKindOf(kind), QStringLiteral("管理员"), SheetRights::all());
    sheet.newSheet();
    SheetHead head = sheet.head();
    head.dateD = date;
    head.stock = sheet.kind().material ? QStringLiteral("A") : QStringLiteral("P");
    head.trader = QStringLiteral("S01");
    head.ddCode = QStringLiteral("D1");
    sheet.setHead(head);
    for (const LineData &l : lines) {
        CargoLine line;
        line.article = QString::fromUtf8(l.article);
        line.shCode = QString::fromUtf8(l.shCode);
        line.cmCode = QString::fromUtf8(l.cmCode);
        line.quantity = *Decimal4::parse(QString::fromLatin1(l.quantity));
        line.actPrice = *Decimal4::parse(QString::fromLatin1(l.price));
        sheet.appendLine(line);
    }
    sheet.save();
    if (checked)
        sheet.check();
    return sheet.sheetID();
}

inline QModelIndex cell(qelvar::TVkDBGrid *grid, int row, const QString &field)
{
    qelvar::GridModel *model = grid->gridModel();
    return model->index(row, model->columnOfField(field));
}

inline QString footer(qelvar::TVkDBGrid *grid, const QString &field)
{
    return grid->footerText(grid->gridModel()->columnOfField(field));
}

template <class Form> void showWindow(Form &form)
{
    form.show();
    form.activateWindow();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&form);
}

} // namespace doctest
