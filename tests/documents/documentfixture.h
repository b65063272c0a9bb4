/*
 * Base fixture shared by the document tests, built on a fresh book. It looks up kinds by code and
 * builds cargo sheets acting as 张三, with all rights unless fewer are given. It also makes lines
 * from decimal text, saves a whole cargo document in one call, and reads a kind's number counter.
 */
#pragma once

#include "../store/bookfixture.h"

#include "documents/cargosheet.h"
#include "documents/documentkind.h"
#include "documents/moneysheet.h"

// A fresh book and the helpers the document tests share.
class DocumentFixture : public BookFixture {
protected:
    const qelvar::DocumentKind &kind(const char *code)
    {
        // Looks the kind up by its code and hands back a reference.
        return qelvar::DocumentKindOf(QString::fromLatin1(code));
    }

    std::unique_ptr<qelvar::CargoSheet>
    cargo(const char *code = "CLRK", qelvar::SheetRights rights = qelvar::SheetRights::all())
    {
        // The sheet keeps using the fixture's book, so it must not outlive the fixture.
        return std::make_unique<qelvar::CargoSheet>(*book, kind(code), QStringLiteral("张三"),
                                                    rights);
    }

    // Each value is parsed with Decimal4::parse and dereferenced without a check, so callers must
    // pass valid text such as "1.5".
    static qelvar::CargoLine line(const char *article, const char *quantity, const char *price,
                                  const char *rowmark = "")
    {
        qelvar::CargoLine l;
        l.article = QString::fromUtf8(article);
        l.quantity = *qelvar::Decimal4::parse(QString::fromLatin1(quantity));
        l.actPrice = *qelvar::Decimal4::parse(QString::fromLatin1(price));
        l.rowmark = QString::fromUtf8(rowmark);
        return l;
    }

    // Creates and saves a document with the given lines; returns its number.
    qint64 saveCargo(qelvar::CargoSheet &sheet, const std::vector<qelvar::CargoLine> &lines,
                     const char *ddCode = "D1")
    {
        // newSheet draws the number, so sheetID() is valid once save succeeds.
        sheet.newSheet();
        qelvar::SheetHead head = sheet.head();
        head.stock = QStringLiteral("A");
        head.trader = QStringLiteral("S01");
        head.ddCode = QString::fromLatin1(ddCode);
        sheet.setHead(head);
        for (const qelvar::CargoLine &l : lines)
            sheet.appendLine(l);
        // EXPECT rather than ASSERT, so the number is still returned when the save is refused.
        EXPECT_EQ(sheet.save(), qelvar::SaveOutcome::Saved);
        return sheet.sheetID();
    }

    qint64 counter(const char *code)
    {
        // maxID is the last number drawn for the kind; a drawn number that is later handed back
        // lowers it again.
        return count(QStringLiteral("SELECT maxID FROM sysMaxID WHERE sheetName=?"),
                     {QString::fromLatin1(code)});
    }
};
