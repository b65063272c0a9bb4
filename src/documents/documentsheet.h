#pragma once

#include "documents/documentkind.h"
#include "documents/sheethead.h"
#include "documents/sheetrights.h"

#include <functional>

namespace qelvar {

class Book;

enum class SheetState {
    Empty,    // no document shown
    Browsing, // a saved document, read-only
    Creating, // a new number drawn, head and lines not yet saved
    Editing   // a saved, unchecked document being changed
};

// The questions a save may ask; the window shows `text` in a Yes/No box.
enum class SaveQuestion {
    FutureDate, // the date is later than today: on No, back to the date
    NoOrder     // cargo documents without an order: on No, back to the order
};
using SaveAnswerer = std::function<bool(SaveQuestion question, const QString &text)>;

enum class SaveOutcome {
    Saved,
    DeclinedDate, // the clerk answered No about the date
    DeclinedOrder // the clerk answered No about the missing order
};

// What the cargo and the money documents share: one kind, the shown number,
// the four states, numbering, browsing, check and withdraw, delete, and the
// save of the head. A window holds one of the two subclasses and only shows
// it; every operation checks state and rights itself and throws SheetError
// (or a StoreError of the book) with a message for the clerk, leaving the
// sheet and the book as they were.
class DocumentSheet {
public:
    DocumentSheet(Book &book, const DocumentKind &kind, QString loginUser, SheetRights rights);
    virtual ~DocumentSheet();
    DocumentSheet(const DocumentSheet &) = delete;
    DocumentSheet &operator=(const DocumentSheet &) = delete;

    const DocumentKind &kind() const { return m_kind; }
    SheetState state() const { return m_state; }
    bool isEditing() const
    {
        return m_state == SheetState::Creating || m_state == SheetState::Editing;
    }
    // FSheetID: the number shown, 0 in the empty window.
    qint64 sheetID() const { return m_sheetID; }
    // CLRK-00000012, or empty text in the empty window.
    QString formattedNumber() const;
    const SheetHead &head() const { return m_head; }
    const QString &loginUser() const { return m_user; }
    const SheetRights &rights() const { return m_rights; }
    void setRights(const SheetRights &rights) { m_rights = rights; }

    // Whether each tool bar action is available now.
    bool canPrior() const;
    bool canNext() const;
    bool canFind() const;
    bool canNew() const;
    bool canEdit() const;
    bool canDelete() const;
    bool canSave() const { return isEditing(); }
    bool canCancel() const { return isEditing(); }
    bool canPrint() const;
    bool canCheck() const;   // "审核" on the check button
    bool canUncheck() const; // "撤审" on the check button
    bool canExport() const;

    // Neighbour numbers: the next after `current` (the first when 0), the
    // prior before it (the last when 0); 0 past either end.
    qint64 AcNextID(qint64 current);
    qint64 AcPriorID(qint64 current);
    // "后翻" / "前翻": show the neighbour (or the empty window past the end)
    // and return its number.
    qint64 next();
    qint64 prior();
    // DoOpenSheet: shows document `number` (0: the empty window) for
    // browsing. A number without a document shows the empty window and
    // throws.
    void open(qint64 number);

    // DoSheetNew: draws the next number and starts a head dated today.
    void newSheet();
    // DoSheetEdit: re-reads the document and starts editing it.
    void edit();
    // Takes the clerk's head fields; the number, check and stamps stay.
    void setHead(const SheetHead &head);
    // DoSheetSave. Asks through `ask` (no function: every answer is Yes),
    // writes head and lines in one transaction, then shows the saved
    // document. On a refusal or a failed write nothing is written and the
    // sheet stays in editing with everything the clerk entered.
    SaveOutcome save(const SaveAnswerer &ask = {});
    // DoSheetCancel: drops the changes; a new document gives its number back
    // and the empty window follows. Never throws.
    void cancel();
    // DoSheetDelete, after the window's question: removes head and lines in
    // one transaction and shows the next document when `showNext`, else the
    // empty window. Returns the number now shown. The number is not given
    // back.
    qint64 remove(bool showNext);
    // DoSheetDoCheck / DoSheetUnCheck. Checking records the login user in
    // `checker`; withdrawing clears `checker` again, so a name there always
    // means "checked by". Who withdrew is not kept.
    void check();
    void uncheck();

    // The question a window asks before deleting.
    QString deleteQuestion() const;

protected:
    Book &book() { return m_book; }
    void requireEditing() const;
    // Loads the lines of a document (nothing for money documents).
    virtual void loadBody(qint64 number) = 0;
    // Forgets the cached lines (empty window, new document).
    virtual void clearBody() = 0;
    // Checks before the head is written; may ask. Returns an outcome other
    // than Saved to stop the save.
    virtual SaveOutcome checkBeforeSave(SheetHead &head, const SaveAnswerer &ask) = 0;
    // Writes the lines inside the save transaction.
    virtual void writeBody(qint64 number) = 0;

private:
    bool loadHead(qint64 number);
    void writeHead(const SheetHead &head, bool insert);
    void require(bool right, const char *what) const;
    void show(qint64 number);

    Book &m_book;
    const DocumentKind &m_kind;
    QString m_user;
    SheetRights m_rights;
    SheetState m_state = SheetState::Empty;
    qint64 m_sheetID = 0;
    qint64 m_idAfterInsert = 0; // IDAfterInsert: the number drawn by New
    SheetHead m_head;
    // After running past an end, that direction stays off until the other
    // one is used.
    bool m_priorBlocked = false;
    bool m_nextBlocked = false;
};

// Today's date and the present time as the save stamps them.
QString SheetTimestamp(const QDateTime &moment);

} // namespace qelvar
