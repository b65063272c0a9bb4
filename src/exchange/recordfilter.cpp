/*
 * Turns filter text into a RecordFilter with a small hand-written scanner. parse drives Reader
 * through a name, an operator and a value, then either the end of the text or AND, and repeats.
 * Each name is resolved case-insensitively against the field list, and conditionValue converts
 * each literal to the field's comparison type. Every error goes through fail, which throws
 * StoreError, so a filter is either fully built or not returned.
 */
#include "exchange/recordfilter.h"

#include "store/decimal4.h"
#include "store/storeerror.h"

namespace qelvar {

namespace {

// Marked noreturn so the functions below may end in a call to it without a return statement.
[[noreturn]] void fail(const QString &why)
{
    throw StoreError(QStringLiteral("筛选条件有误：%1").arg(why));
}

// Keeps a reference to the text and a cursor; each method skips leading blanks, consumes one token
// and moves m_pos past it, so the text must outlive the Reader.
class Reader {
public:
    explicit Reader(const QString &text) : m_text(text) {}

    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }

    // A bare name runs up to a blank or an operator; [a name] may hold both.
    QString name()
    {
        skipBlanks();
        if (peek() == u'[') {
            // Brackets have no escape: the name ends at the first ']', so '[a b] = 1' yields 'a b'
            // with the cursor just after ']'.
            const qsizetype close = m_text.indexOf(u']', m_pos + 1);
            if (close < 0)
                fail(QStringLiteral("字段名缺少“]”"));
            const QString n = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return n;
        }
        const qsizetype start = m_pos;
        // A bare name also stops at an operator character, so 'qty=100' yields 'qty' without
        // needing blanks.
        while (m_pos < m_text.size() && !m_text.at(m_pos).isSpace() &&
               !isOperatorChar(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    RecordFilter::Op op()
    {
        skipBlanks();
        const QStringView rest = QStringView(m_text).mid(m_pos);
        using Op = RecordFilter::Op;
        // Two-character spellings are tried first; otherwise '<=' would match '<' and leave '=' to
        // be read as the value.
        static const std::pair<const char16_t *, Op> ops[] = {
            {u"<>", Op::NotEqual}, {u"<=", Op::LessEqual}, {u">=", Op::GreaterEqual},
            {u"=", Op::Equal},     {u"<", Op::Less},       {u">", Op::Greater}};
        for (const auto &[spelling, op] : ops) {
            const QStringView s(spelling);
            if (rest.startsWith(s)) {
                m_pos += s.size();
                return op;
            }
        }
        fail(QStringLiteral("缺少比较符号（=、<>、<、>、<=、>=）"));
    }

    // A value in apostrophes (quoted = true) or a bare word or number.
    QString value(bool &quoted)
    {
        skipBlanks();
        quoted = peek() == u'\'';
        if (!quoted) {
            const qsizetype start = m_pos;
            // A bare value runs to the next blank only, so operator characters and apostrophes
            // inside it are kept.
            while (m_pos < m_text.size() && !m_text.at(m_pos).isSpace())
                ++m_pos;
            if (start == m_pos)
                fail(QStringLiteral("比较符号后缺少取值"));
            return m_text.mid(start, m_pos - start);
        }
        QString v;
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            const QChar c = m_text.at(m_pos);
            if (c != u'\'') {
                v += c;
                continue;
            }
            // Two apostrophes in a row stand for one: 'O''Neil' gives O'Neil.
            if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\'') {
                v += c;
                ++m_pos;
                continue;
            }
            ++m_pos;
            return v;
        }
        fail(QStringLiteral("文字取值缺少结尾的单引号"));
    }

    void expectAnd()
    {
        skipBlanks();
        // AND must be followed by a blank, so a trailing AND at the end of the text, or a word
        // like ANDY, is rejected.
        if (QStringView(m_text).mid(m_pos, 3).compare(u"AND", Qt::CaseInsensitive) == 0 &&
            m_pos + 3 < m_text.size() && m_text.at(m_pos + 3).isSpace()) {
            m_pos += 3;
            return;
        }
        fail(QStringLiteral("条件之间应以 AND 连接"));
    }

private:
    static bool isOperatorChar(QChar c) { return c == u'=' || c == u'<' || c == u'>'; }
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// Returns the first match when two fields share a name ignoring case, and -1 when none match.
int findField(const QList<DataField> &fields, const QString &name)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant conditionValue(const DataField &field, const QString &literal)
{
    // Scaled and integer fields both go through Decimal4, so either kind stores a qint64 in
    // Decimal4's raw form.
    if (field.isScaled() || field.isInteger()) {
        const auto number = Decimal4::parse(literal);
        if (!number)
            fail(QStringLiteral("“%1”不是数值").arg(literal));
        return QVariant::fromValue<qint64>(number->raw());
    }
    switch (field.type) {
    case ColType::Double: {
        bool ok = false;
        const double d = literal.trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("“%1”不是数值").arg(literal));
        return d;
    }
    case ColType::Boolean: {
        const QString t = literal.trimmed();
        // After trimming, only True/False in any case or 1/0 are accepted.
        if (t.compare(u"True", Qt::CaseInsensitive) == 0 || t == u"1")
            return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0 || t == u"0")
            return false;
        fail(QStringLiteral("“%1”不是逻辑值").arg(literal));
    }
    case ColType::Binary:
        fail(QStringLiteral("字段 %1 不能用于筛选").arg(field.name));
    default:
        return literal;
    }
}

} // namespace

RecordFilter RecordFilter::parse(const QString &text, const QList<DataField> &fields)
{
    RecordFilter filter;
    Reader reader(text);
    // Empty or all-blank text gives a filter with no conditions rather than an error.
    if (reader.atEnd())
        return filter;
    for (;;) {
        const QString name = reader.name();
        if (name.isEmpty())
            fail(QStringLiteral("缺少字段名"));
        Condition c;
        c.field = findField(fields, name);
        if (c.field < 0)
            fail(QStringLiteral("没有字段 %1").arg(name));
        c.op = reader.op();
        bool quoted = false;
        c.value = conditionValue(fields.at(c.field), reader.value(quoted));
        filter.m_conditions << c;
        // After each condition the text must end or continue with AND; there is no OR or grouping.
        if (reader.atEnd())
            break;
        reader.expectAnd();
    }
    return filter;
}

} // namespace qelvar
