#pragma once

#include "exchange/dataset.h"
#include "registers/registerservice.h"

#include <QObject>
#include <functional>

namespace qelvar {

// The behaviour of a register list, shared by every register window and by
// the command line: the list dataset (tdMain) with the framework's rules on
// appending, editing, saving and deleting, the action states, the options,
// the cell clipboard and the code that cannot be typed over. The window
// shows the dataset in its grid and answers the questions and messages.
//
// Every save of the list, whoever starts it (the tool bar, a row button, a
// move to another row), runs through the dataset's save hook here; every
// delete through its delete hook.
class RegisterTable : public QObject {
    Q_OBJECT
public:
    enum class PostResult {
        Nothing,    // nothing was pending
        Saved,      // written to the book
        Dropped,    // a new row with nothing in it disappeared
        KeyMissing, // a new row without its code: still open, message given
        Failed,     // the book refused it (duplicate, rights ...): still pending
        Cancelled   // the pending change was dropped
    };
    Q_ENUM(PostResult)

    RegisterTable(Book &book, RegisterDef def, RegisterContext context, QObject *parent = nullptr);
    ~RegisterTable() override;

    RegisterService &service() { return m_service; }
    const RegisterDef &def() const { return m_service.def(); }
    const RegisterRights &rights() const { return m_service.context().rights; }
    DataSet &dataSet() { return m_set; }
    const DataSet &dataSet() const { return m_set; }

    // Reads the list (again); the current record stays current when it is
    // still there.
    void open();
    // Row of the record with this code, -1 when none.
    int locate(const QString &key) const;

    // ------------------------------------------------------------ options
    void setHitKeyConfirm(bool on);
    bool hitKeyConfirm() const { return m_hitKeyConfirm; }
    void setDeleteNoConfirm(bool on) { m_deleteNoConfirm = on; }
    bool deleteNoConfirm() const { return m_deleteNoConfirm; }
    // With the controls disabled (bulk work such as an import) nothing is
    // asked and refused saves report nothing.
    void setControlsDisabled(bool disabled);
    bool controlsDisabled() const { return m_controlsDisabled; }
    // The edit question ("HitKeyConfirm") and the delete question with the
    // record's code; unset questions count as Yes.
    void setEditQuestion(std::function<bool()> ask) { m_askEdit = std::move(ask); }
    void setDeleteQuestion(std::function<bool(const QString &key)> ask)
    {
        m_askDelete = std::move(ask);
    }

    // A register's own preparation of a record about to be saved (the
    // process breakdown fills in its order and product), run before the
    // framework's stamps and normalisation; throwing StoreError refuses the
    // save with that message.
    using SaveHook = std::function<void(QVariantList &values, bool inserting)>;
    void setBeforeSave(SaveHook hook) { m_beforeSave = std::move(hook); }

    // ------------------------------------------------------------ action states
    bool isBrowsing() const;
    bool isInserting() const;
    bool canAppend() const;
    bool canDelete() const;
    bool canPost() const;
    bool canCancel() const { return canPost(); }
    bool canExport() const;
    bool canImport() const;
    bool canCopyCell(int column) const;
    bool canPasteCell(int column) const;
    bool canSort() const;
    bool canFilter() const;

    // ------------------------------------------------------------ record steps
    // Each returns false when the step was abandoned (no right, a declined
    // question), which the framework does without a message.
    bool append();
    bool beginEdit();
    // Writes into the current record, beginning an edit when browsing.
    // False when the edit was abandoned or the text does not fit the field.
    bool setText(int column, const QString &text);
    bool setValue(int column, const QVariant &value);
    // Saves the pending record; the message of a refused save is in
    // lastMessage() and was also signalled.
    PostResult post();
    // The tool bar's save: a record without its code is dropped instead.
    PostResult save();
    void cancel();
    bool remove();
    // Leaving a cell: a new record is stored as soon as its code is there.
    PostResult columnExit();
    // Leaving the grid: a pending record with its code is saved; if that
    // fails the change is dropped.
    PostResult gridExit();
    QString lastMessage() const { return m_lastMessage; }

    // The code of an existing material, product or order cannot be typed
    // over: true when the key `ch` typed on `column` must be refused.
    bool refusesOvertype(int column, QChar ch) const;
    QString overtypeMessage() const;

    // ------------------------------------------------------------ cell clipboard
    void copyCell(int column);
    // False (record left in edit) when the text does not fit the field.
    bool pasteCell(int column);
    QString cellClip() const { return m_cellClip; }
    static QString pasteRefusedMessage();

    // ------------------------------------------------------------ current record
    bool hasCurrent() const;
    QString currentKey() const;
    // The current record's last saver and save time; "..." for none.
    QString currentSaver() const;
    QString currentSaveTime() const;

Q_SIGNALS:
    // A save was refused (KeyMissing, Failed) with the text to show. Not
    // emitted while the controls are disabled.
    void saveRefused(qelvar::RegisterTable::PostResult result, const QString &message);

private:
    QVariantList rowValues(int row) const;
    void beforePost(DataSet &set, int row, bool inserting);
    void beforeDelete(DataSet &set, int row);
    void onNewRecord(DataSet &set, int row);
    void onStateChanged(DataSet::State state);
    void applyEditGate();
    bool keyFilled() const;
    void refuse(PostResult result, const QString &message);
    PostResult runPost();

    RegisterService m_service;
    DataSet m_set;
    bool m_hitKeyConfirm = false;
    bool m_deleteNoConfirm = false;
    bool m_controlsDisabled = false;
    bool m_unlocked = false; // a step of ours is lifting the edit gate
    std::function<bool()> m_askEdit;
    std::function<bool(const QString &)> m_askDelete;
    SaveHook m_beforeSave;
    QVariantList m_original; // the record as stored when its edit began
    QString m_cellClip;
    PostResult m_lastResult = PostResult::Nothing;
    QString m_lastMessage;
    bool m_rowLeaving = false;
};

} // namespace qelvar
