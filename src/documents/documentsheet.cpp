/*
 * Implements the document lifecycle that cargo and money sheets share: browsing by neighbour
 * numbers, drawing a number for a new sheet, saving the head inside a transaction with the
 * subclass's lines, cancelling, deleting, and checking or withdrawing. Every change to the shown
 * document goes through show(). show() first resets the number, head and lines to the empty window
 * and only sets Browsing once the head and lines have loaded. Writes to a saved head, as well as
 * check, uncheck and delete, are guarded by the row's checkk and sheetID, and are confirmed by the
 * affected-row count or a re-read. This way a change made by another user shows up as an error
 * rather than being overwritten.
 */
#include "documents/documentsheet.h"

#include "documents/nonnulltext.h"
#include "documents/sheeterror.h"
#include "store/book.h"
#include "store/documentcounter.h"

#include <QSqlQuery>

namespace qelvar {

namespace {

// Table names come from the fixed kind table only; every value is bound.
const QString kCargoHead = QStringLiteral(
    "SELECT sheetID, dateD, stock, trader, proof, ddCode, ygCode, remark, checkk, checker, upMan, "
    "upTime, NULL FROM %1 WHERE sheetID=?");
// Money tables have no stock column, so an empty text takes its place and the amount fills the
// thirteenth column. In kCargoHead that column is a NULL, which loadHead leaves unset.
const QString kMoneyHead = QStringLiteral(
    "SELECT sheetID, dateD, '', trader, proof, ddCode, ygCode, remark, checkk, checker, upMan, "
    "upTime, actMoney FROM %1 WHERE sheetID=?");
// New heads always start unchecked with an empty checker. The placeholder order must match the
// bind order built in writeHead.
const QString kInsertCargoHead = QStringLiteral(
    "INSERT INTO %1(sheetID, dateD, stock, trader, proof, ddCode, ygCode, remark, checkk, checker, "
    "upMan, upTime) VALUES(?, ?, ?, ?, ?, ?, ?, ?, 0, '', ?, ?)");
const QString kInsertMoneyHead = QStringLiteral(
    "INSERT INTO %1(sheetID, dateD, trader, proof, ddCode, ygCode, remark, checkk, checker, "
    "upMan, upTime, actMoney) VALUES(?, ?, ?, ?, ?, ?, ?, 0, '', ?, ?, ?)");
// A head is only rewritten while it is unchecked: a check made by another
// user while this one was editing wins.
const QString kUpdateCargoHead = QStringLiteral(
    "UPDATE %1 SET dateD=?, stock=?, trader=?, proof=?, ddCode=?, ygCode=?, remark=?, upMan=?, "
    "upTime=?, checkk=0, checker=COALESCE(checker, '') WHERE sheetID=? AND COALESCE(checkk, 0)=0");
const QString kUpdateMoneyHead = QStringLiteral(
    "UPDATE %1 SET dateD=?, trader=?, proof=?, ddCode=?, ygCode=?, remark=?, upMan=?, "
    "upTime=?, actMoney=?, checkk=0, checker=COALESCE(checker, '') "
    "WHERE sheetID=? AND COALESCE(checkk, 0)=0");
// MIN or MAX over no rows gives NULL, which AcNextID and AcPriorID turn into 0, meaning past the
// end.
const QString kNext = QStringLiteral("SELECT MIN(sheetID) FROM %1 WHERE sheetID>?");
const QString kPrior = QStringLiteral("SELECT MAX(sheetID) FROM %1 WHERE sheetID<?");
const QString kFirst = QStringLiteral("SELECT MIN(sheetID) FROM %1");
const QString kLast = QStringLiteral("SELECT MAX(sheetID) FROM %1");
const QString kCheckState = QStringLiteral("SELECT COALESCE(checkk, 0) FROM %1 WHERE sheetID=?");
// The checkk condition makes a second check, or an uncheck of an unchecked sheet, affect no row.
// check and uncheck then report this.
const QString kCheck =
    QStringLiteral("UPDATE %1 SET checkk=1, checker=? WHERE sheetID=? AND COALESCE(checkk, 0)=0");
// Withdrawing clears the checker: the column only ever names who checked
// the document as it stands.
const QString kUncheck =
    QStringLiteral("UPDATE %1 SET checkk=0, checker='' WHERE sheetID=? AND COALESCE(checkk, 0)<>0");
const QString kDeleteBody = QStringLiteral("DELETE FROM %1 WHERE sheetID=?");
const QString kDeleteHead = QStringLiteral("DELETE FROM %1 WHERE sheetID=?");

// The ISO form yyyy-MM-dd is the one loadHead parses back from dateD.
QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// One length rule of save(). Stock and trader have an empty caption because their titles come from
// the kind's labels.
struct FieldLimit {
    const QString *value;
    int length;
    const char *caption;
    SheetField field;
};

} // namespace

QString SheetTimestamp(const QDateTime &moment)
{
    // This uses the same format that loadHead parses upTime with. The stored stamp carries whole
    // seconds only.
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

DocumentSheet::DocumentSheet(Book &book, const DocumentKind &kind, QString loginUser,
                             SheetRights rights)
    : m_book(book), m_kind(kind), m_user(std::move(loginUser)), m_rights(rights)
{
}

DocumentSheet::~DocumentSheet() = default;

QString DocumentSheet::formattedNumber() const
{
    return m_sheetID > 0 ? m_kind.formatNumber(m_sheetID) : QString();
}

bool DocumentSheet::canPrior() const
{
    // The blocked flags switch off the direction in which the browsing last ran past the end.
    return !isEditing() && m_rights.read && !m_priorBlocked;
}

bool DocumentSheet::canNext() const
{
    return !isEditing() && m_rights.read && !m_nextBlocked;
}

bool DocumentSheet::canFind() const
{
    return !isEditing() && m_rights.read;
}

bool DocumentSheet::canNew() const
{
    return !isEditing() && m_rights.add;
}

bool DocumentSheet::canEdit() const
{
    return m_state == SheetState::Browsing && !m_head.checkk && m_rights.edit;
}

bool DocumentSheet::canDelete() const
{
    return m_state == SheetState::Browsing && !m_head.checkk && m_rights.remove;
}

bool DocumentSheet::canPrint() const
{
    return m_state == SheetState::Browsing && m_rights.print;
}

bool DocumentSheet::canCheck() const
{
    return m_state == SheetState::Browsing && !m_head.checkk && m_rights.check;
}

bool DocumentSheet::canUncheck() const
{
    return m_state == SheetState::Browsing && m_head.checkk && m_rights.check;
}

bool DocumentSheet::canExport() const
{
    return m_state == SheetState::Browsing && m_rights.exportt;
}

// With what "查看" and the caption 材料入库单, the message reads 您没有查看材料入库单的权限。
void DocumentSheet::require(bool right, const char *what) const
{
    if (!right)
        throw SheetRightsError(
            QStringLiteral("您没有%1%2的权限。").arg(QString::fromUtf8(what), m_kind.caption));
}

void DocumentSheet::requireEditing() const
{
    if (!isEditing())
        throw SheetError(QStringLiteral("请先新增或修改单据。"));
}

qint64 DocumentSheet::AcNextID(qint64 current)
{
    // With current 0 (the empty window), next starts from the first number and prior from the
    // last.
    const QVariant v = current > 0 ? m_book.scalar(kNext.arg(m_kind.table), {current})
                                   : m_book.scalar(kFirst.arg(m_kind.table));
    return v.isNull() ? 0 : v.toLongLong();
}

qint64 DocumentSheet::AcPriorID(qint64 current)
{
    const QVariant v = current > 0 ? m_book.scalar(kPrior.arg(m_kind.table), {current})
                                   : m_book.scalar(kLast.arg(m_kind.table));
    return v.isNull() ? 0 : v.toLongLong();
}

// Example: shown 12, which is the last document. AcNextID(12) gives 0, show(0) leaves the empty
// window and next stays blocked. A prior() from there reads the last number, 12, again.
qint64 DocumentSheet::next()
{
    if (isEditing())
        throw SheetError(QStringLiteral("请先保存或取消正在编辑的单据。"));
    require(m_rights.read, "查看");
    const qint64 number = AcNextID(m_sheetID);
    show(number);
    m_priorBlocked = false;
    m_nextBlocked = number == 0;
    return m_sheetID;
}

qint64 DocumentSheet::prior()
{
    if (isEditing())
        throw SheetError(QStringLiteral("请先保存或取消正在编辑的单据。"));
    require(m_rights.read, "查看");
    const qint64 number = AcPriorID(m_sheetID);
    show(number);
    m_nextBlocked = false;
    m_priorBlocked = number == 0;
    return m_sheetID;
}

void DocumentSheet::open(qint64 number)
{
    if (isEditing())
        throw SheetError(QStringLiteral("请先保存或取消正在编辑的单据。"));
    // Opening 0 only clears the window, so it needs no read right.
    if (number != 0)
        require(m_rights.read, "查看");
    m_priorBlocked = m_nextBlocked = false;
    // When the number has no document, show() has already left the empty window before the throw,
    // so the window never keeps the old sheet.
    show(number);
    if (number != 0 && m_sheetID == 0)
        throw SheetError(
            QStringLiteral("单据 %1 不存在，可能已被删除。").arg(m_kind.formatNumber(number)));
}

void DocumentSheet::show(qint64 number)
{
    // The reset comes first so that a number that is 0 or not found ends in the empty window.
    // m_sheetID and Browsing are set only after the lines have loaded.
    m_state = SheetState::Empty;
    m_sheetID = 0;
    m_head = SheetHead{};
    clearBody();
    if (number <= 0 || !loadHead(number))
        return;
    loadBody(number);
    m_sheetID = number;
    m_state = SheetState::Browsing;
}

bool DocumentSheet::loadHead(qint64 number)
{
    QSqlQuery q = m_book.exec((m_kind.money ? kMoneyHead : kCargoHead).arg(m_kind.table), {number});
    if (!q.next())
        return false;
    SheetHead h;
    h.sheetID = q.value(0).toLongLong();
    h.dateD = QDate::fromString(q.value(1).toString(), Qt::ISODate);
    h.stock = q.value(2).toString();
    h.trader = q.value(3).toString();
    h.proof = q.value(4).toString();
    h.ddCode = q.value(5).toString();
    h.ygCode = q.value(6).toString();
    h.remark = q.value(7).toString();
    // A NULL checkk reads as 0, so it counts as unchecked, in line with the COALESCE in the
    // statements.
    h.checkk = q.value(8).toInt() != 0;
    h.checker = q.value(9).toString();
    h.upMan = q.value(10).toString();
    h.upTime = QDateTime::fromString(q.value(11).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // NULL for every cargo head and for a money head without an amount, so actMoney stays unset.
    if (!q.value(12).isNull())
        h.actMoney = Decimal4::fromRaw(q.value(12).toLongLong());
    m_head = h;
    return true;
}

void DocumentSheet::newSheet()
{
    if (isEditing())
        throw SheetError(QStringLiteral("请先保存或取消正在编辑的单据。"));
    require(m_rights.add, "新增");
    // The number is drawn from the counter before anything is saved. m_idAfterInsert keeps it so
    // that cancel() can give it back.
    const qint64 number = DocumentCounter::draw(m_book, m_kind.code);
    m_priorBlocked = m_nextBlocked = false;
    m_idAfterInsert = number;
    m_sheetID = number;
    m_head = SheetHead{};
    m_head.sheetID = number;
    m_head.dateD = QDate::currentDate();
    clearBody();
    m_state = SheetState::Creating;
}

void DocumentSheet::edit()
{
    if (m_state != SheetState::Browsing)
        throw SheetError(QStringLiteral("没有可修改的单据。"));
    require(m_rights.edit, "修改");
    // Start from what the book holds now, not from what was shown earlier.
    const qint64 number = m_sheetID;
    // show() switches to Browsing or Empty. Editing is only set after the re-read proves the
    // document still exists and is unchecked.
    show(number);
    if (m_sheetID == 0)
        throw SheetError(QStringLiteral("单据 %1 已被删除。").arg(m_kind.formatNumber(number)));
    if (m_head.checkk)
        throw SheetError(QStringLiteral("单据已经审核，不能修改。请先撤审。"));
    m_state = SheetState::Editing;
}

void DocumentSheet::setHead(const SheetHead &head)
{
    requireEditing();
    // Only the clerk's fields are copied. sheetID, checkk, checker and the upMan and upTime stamps
    // keep the values loaded or drawn.
    m_head.dateD = head.dateD;
    m_head.stock = head.stock;
    m_head.trader = head.trader;
    m_head.proof = head.proof;
    m_head.ddCode = head.ddCode;
    m_head.ygCode = head.ygCode;
    m_head.remark = head.remark;
    m_head.actMoney = head.actMoney;
}

SaveOutcome DocumentSheet::save(const SaveAnswerer &ask)
{
    requireEditing();
    // This works on a copy, so a refused save leaves m_head exactly as the clerk entered it.
    SheetHead head = m_head;
    for (QString *code : {&head.stock, &head.trader, &head.proof, &head.ddCode, &head.ygCode})
        *code = NonNullText(code->trimmed());
    head.remark = NonNullText(head.remark);
    if (m_kind.money)
        head.stock.clear();

    if (!head.dateD.isValid())
        throw SheetError(QStringLiteral("请填写单据日期。"), SheetField::Date);
    // With no answerer, a future date is saved without a question.
    if (head.dateD > QDate::currentDate() && ask &&
        !ask(SaveQuestion::FutureDate,
             QStringLiteral("单据日期 %1 晚于今天，确定要保存吗？").arg(isoDate(head.dateD))))
        return SaveOutcome::DeclinedDate;

    // checkBeforeSave gets the head by reference and may change it before the length rules below
    // see it.
    const SaveOutcome outcome = checkBeforeSave(head, ask);
    if (outcome != SaveOutcome::Saved)
        return outcome;

    // The proof number may hold 20 characters on money documents and 10 on cargo documents.
    const FieldLimit limits[] = {{&head.stock, 10, "", SheetField::Stock},
                                 {&head.trader, 10, "", SheetField::Trader},
                                 {&head.proof, m_kind.money ? 20 : 10, "原单号", SheetField::Proof},
                                 {&head.ddCode, 20, "订单", SheetField::Order},
                                 {&head.ygCode, 10, "负责人", SheetField::Employee}};
    for (const FieldLimit &l : limits) {
        if (l.value->size() <= l.length)
            continue;
        QString caption = QString::fromUtf8(l.caption);
        if (l.field == SheetField::Stock)
            caption = m_kind.stockLabel;
        else if (l.field == SheetField::Trader)
            caption = m_kind.traderLabel;
        // Spaces are removed from the label. For example, an 11-character trader on 材料入库 gives
        // 厂商不能超过10个字符： followed by the code, marked on the trader field.
        throw SheetError(QStringLiteral("%1不能超过%2个字符：%3")
                             .arg(QString(caption).remove(QLatin1Char(' ')))
                             .arg(l.length)
                             .arg(*l.value),
                         l.field);
    }

    head.upMan = m_user;
    head.upTime = QDateTime::currentDateTime();
    // The milliseconds are dropped, keeping only hour, minute and second, as SheetTimestamp writes
    // them.
    head.upTime.setTime(
        QTime(head.upTime.time().hour(), head.upTime.time().minute(), head.upTime.time().second()));
    const bool creating = m_state == SheetState::Creating;
    try {
        Transaction transaction(m_book);
        // If writeHead or writeBody throws, commit() is never reached.
        writeHead(head, creating);
        // Nothing else runs between head and lines: the stamps are on the
        // head, and head and lines commit together, so there is no half-saved
        // state left for a follow-up statement to mark or repair.
        writeBody(head.sheetID);
        transaction.commit();
    } catch (const SheetError &) {
        // A SheetError, such as writeHead finding the sheet checked or deleted by someone else,
        // passes through with its own message. A StoreError is wrapped for the clerk.
        throw;
    } catch (const StoreError &e) {
        throw SheetError(QStringLiteral("保存单据失败，本次修改没有写入账册：%1").arg(e.message()));
    }

    // The drawn number is now in use, so nothing is left to give back.
    m_idAfterInsert = 0;
    m_priorBlocked = m_nextBlocked = false;
    // The saved document is shown from the book in Browsing state, including the stamps just
    // written.
    show(head.sheetID);
    return SaveOutcome::Saved;
}

void DocumentSheet::writeHead(const SheetHead &h, bool insert)
{
    // Money heads have no stock column and carry the amount last.
    QVariantList binds;
    // For an insert the number comes first, and for an update it is bound last for the WHERE,
    // matching the placeholders of the four statements.
    if (insert)
        binds << h.sheetID;
    binds << isoDate(h.dateD);
    if (!m_kind.money)
        binds << h.stock;
    binds << h.trader << h.proof << h.ddCode << h.ygCode << h.remark << NonNullText(h.upMan)
          << SheetTimestamp(h.upTime);
    if (m_kind.money)
        binds << (h.actMoney ? QVariant(qlonglong(h.actMoney->raw())) : QVariant());
    if (insert) {
        m_book.exec((m_kind.money ? kInsertMoneyHead : kInsertCargoHead).arg(m_kind.table), binds);
        return;
    }
    binds << h.sheetID;
    QSqlQuery q =
        m_book.exec((m_kind.money ? kUpdateMoneyHead : kUpdateCargoHead).arg(m_kind.table), binds);
    // The update touches no row when the head has been deleted or has checkk set, so 0 affected
    // rows means another user got there first.
    if (q.numRowsAffected() != 1)
        throw SheetError(QStringLiteral("单据 %1 已被他人审核或删除，本次修改没有写入账册。")
                             .arg(m_kind.formatNumber(h.sheetID)));
}

void DocumentSheet::cancel()
{
    if (m_state == SheetState::Creating) {
        try {
            // The number drawn by newSheet goes back to the counter.
            DocumentCounter::giveBack(m_book, m_kind.code, m_idAfterInsert);
        } catch (const StoreError &) {
            // A number not given back is only a gap in the numbering.
        }
        m_idAfterInsert = 0;
        m_state = SheetState::Empty;
        m_sheetID = 0;
        m_head = SheetHead{};
        clearBody();
        return;
    }
    if (m_state == SheetState::Editing) {
        const qint64 number = m_sheetID;
        // Browsing is set before the re-read, so that if show() throws before its reset the sheet
        // is no longer in editing.
        m_state = SheetState::Browsing;
        try {
            show(number);
        } catch (const StoreError &) {
            // Showing what is saved failed; the window stays on the number.
        }
    }
}

QString DocumentSheet::deleteQuestion() const
{
    return QStringLiteral("确定要删除单据 %1 吗？").arg(formattedNumber());
}

qint64 DocumentSheet::remove(bool showNext)
{
    if (m_state != SheetState::Browsing)
        throw SheetError(QStringLiteral("没有可删除的单据。"));
    require(m_rights.remove, "删除");
    if (m_head.checkk)
        throw SheetError(QStringLiteral("单据已经审核，不能删除。请先撤审。"));
    const qint64 number = m_sheetID;
    // The neighbour is looked up before the delete, still relative to the removed number.
    const qint64 following = showNext ? AcNextID(number) : 0;
    try {
        Transaction transaction(m_book);
        // The check state is read again inside the transaction, since the head shown may be out of
        // date.
        QSqlQuery state = m_book.exec(kCheckState.arg(m_kind.table), {number});
        if (!state.next())
            throw SheetError(QStringLiteral("单据 %1 已被删除。").arg(m_kind.formatNumber(number)));
        if (state.value(0).toInt() != 0)
            throw SheetError(QStringLiteral("单据已被他人审核，不能删除。"));
        // This releases the SELECT's result before the DELETE statements run on the same book.
        state.finish();
        // The lines go before the head. A money kind has no body table and deletes only its head.
        if (!m_kind.bodyTable.isEmpty())
            m_book.exec(kDeleteBody.arg(m_kind.bodyTable), {number});
        m_book.exec(kDeleteHead.arg(m_kind.table), {number});
        transaction.commit();
    } catch (const SheetError &) {
        throw;
    } catch (const StoreError &e) {
        throw SheetError(QStringLiteral("删除单据失败，单据保持原样：%1").arg(e.message()));
    }
    m_priorBlocked = m_nextBlocked = false;
    show(following);
    return m_sheetID;
}

void DocumentSheet::check()
{
    if (m_state != SheetState::Browsing)
        throw SheetError(QStringLiteral("没有可审核的单据。"));
    require(m_rights.check, "审核");
    const qint64 number = m_sheetID;
    QSqlQuery q = m_book.exec(kCheck.arg(m_kind.table), {NonNullText(m_user), number});
    // Exactly one row changes only when the document exists and is unchecked. After the re-read,
    // m_sheetID 0 tells a deleted document apart from one that was already checked.
    const bool changed = q.numRowsAffected() == 1;
    show(number);
    if (!changed)
        throw SheetError(m_sheetID == 0 ? QStringLiteral("单据已被删除。")
                                        : QStringLiteral("单据已经审核。"));
}

void DocumentSheet::uncheck()
{
    if (m_state != SheetState::Browsing)
        throw SheetError(QStringLiteral("没有可撤审的单据。"));
    require(m_rights.check, "撤审");
    const qint64 number = m_sheetID;
    QSqlQuery q = m_book.exec(kUncheck.arg(m_kind.table), {number});
    // Exactly one row changes only when the document exists and is checked. The re-read shows its
    // current state either way before any throw.
    const bool changed = q.numRowsAffected() == 1;
    show(number);
    if (!changed)
        throw SheetError(m_sheetID == 0 ? QStringLiteral("单据已被删除。")
                                        : QStringLiteral("单据尚未审核。"));
}

} // namespace qelvar
