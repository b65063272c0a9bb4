/*
 * Implements the book and sql command-line commands. RunBookCommand splits off the subcommand
 * word, checks the argument count and dispatches to one helper per subcommand; each helper calls
 * the store layer and writes its result to out or its message to err. Any StoreError thrown below
 * is caught by the dispatcher, flattened to one err line and returned as exit code 1, while usage
 * mistakes return 2 through badArguments. RunSqlCommand opens the book without upgrading or
 * registering a session, makes the connection query-only and steps a single read-only query
 * through the raw sqlite3 handle, printing CSV. Both functions are hooked up through the
 * CommandRegistration objects at the end.
 */
#include "cli/commands.h"

#include "store/appfolders.h"
#include "store/autobackup.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "store/migrations.h"
#include "store/storeerror.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDriver>

#include <sqlite3.h>

namespace qelvar::cli {

int RunBookCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunSqlCommand(const QStringList &args, QTextStream &out, QTextStream &err);

namespace {

// Prints the expected usage after a fixed prefix and returns 2, the exit code commands.h reserves
// for bad arguments.
int badArguments(QTextStream &err, const QString &what)
{
    err << "参数错误：" << what << "\n";
    return 2;
}

// Quotes a field only when it holds a comma, double quote, CR or LF, and doubles any embedded
// quotes. For example, a"b,c becomes "a""b,c", while abc passes unchanged.
QString csvField(const QString &text)
{
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        QString quoted = text;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return text;
}

int bookCreate(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString file, name;
    // Accepts one positional FILE and one --name value, in either order. Any of these is a usage
    // error: a second positional, any other option, or --name as the last argument. A trailing
    // --name falls to the else-if, fails the "--" test there and lands in the else. A repeated
    // --name keeps the last value.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--name") && i + 1 < args.size())
            name = args[++i];
        else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            file = args[i];
        else
            return badArguments(err, QStringLiteral("book create FILE --name NAME"));
    }
    // An empty value given as --name "" is refused here as well.
    if (file.isEmpty() || name.isEmpty())
        return badArguments(err, QStringLiteral("book create FILE --name NAME"));
    // If creation throws StoreError, the error reaches the catch in RunBookCommand and nothing is
    // printed to out.
    CreateBookFile(file, name);
    out << "已建立账册 " << name << "：" << QFileInfo(file).absoluteFilePath() << "\n";
    return 0;
}

int bookInfo(const QString &file, QTextStream &out)
{
    const BookFileInfo info = ReadBookFileInfo(file);
    QJsonObject counts;
    // Each rowCounts pair becomes one key of a nested JSON object. QJsonObject::insert replaces an
    // existing key, so a repeated table name keeps its last count.
    for (const auto &pair : info.rowCounts)
        counts.insert(pair.first, pair.second);
    QJsonObject root{{QStringLiteral("file"), info.path},
                     {QStringLiteral("name"), info.bookName},
                     {QStringLiteral("company"), info.companyName},
                     {QStringLiteral("schemaVersion"), info.schemaVersion},
                     {QStringLiteral("sizeBytes"), info.sizeBytes},
                     {QStringLiteral("modified"), info.modified.toString(Qt::ISODate)},
                     {QStringLiteral("openSessions"), info.openSessions},
                     {QStringLiteral("rowCounts"), counts}};
    // Indented JSON is written as-is, with the file's modification time in ISO form.
    out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    return 0;
}

int bookCheck(const QString &file, QTextStream &out, QTextStream &err)
{
    // An empty findings list means the book passed. Otherwise each finding goes to err on its own
    // line and the exit code is 1, so scripts can test the result.
    const QStringList findings = CheckBookFile(file);
    if (findings.isEmpty()) {
        out << "账册正常：" << file << "\n";
        return 0;
    }
    for (const QString &finding : findings)
        err << finding << "\n";
    return 1;
}

int bookUpgrade(const QString &file, QTextStream &out)
{
    // upgrade is false so that Book::open does not migrate by itself. UpgradeBook then runs the
    // steps and reports how many it ran. The session is opened under the user name "upgrade".
    BookOpenOptions options;
    options.upgrade = false;
    options.sessionUser = QStringLiteral("upgrade");
    auto book = Book::open(file, options);
    // A count of zero means no step was needed, so the book was already current.
    const int steps = UpgradeBook(*book);
    out << (steps == 0 ? "账册已是最新版本\n" : "账册已升级\n");
    return 0;
}

int bookCompact(const QString &file, QTextStream &out)
{
    // The numeric code is printed before its text so that scripts can read it. Only CompactDone
    // gives exit 0.
    const int code = CompactClosedBook(file);
    out << code << ' ' << CompactResultText(code) << "\n";
    return code == CompactDone ? 0 : 1;
}

int bookBackups(const QString &file, QTextStream &out)
{
    // Lists the backups that AutoBackup finds for this book under the folder GetBakPath returns.
    // Each is one tab-separated line: ISO date, byte size, path. With no backups nothing is
    // printed and the exit code is still 0.
    const QList<BackupFile> backups = AutoBackup::List(GetBakPath(), file);
    for (const BackupFile &b : backups)
        out << b.date.toString(Qt::ISODate) << '\t' << b.sizeBytes << '\t' << b.path << "\n";
    return 0;
}

int bookRestore(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList files;
    bool replace = false;
    bool unknown = false;
    // Options may appear anywhere. Any option other than --replace sets unknown, which makes the
    // call a usage error even when exactly two files are given.
    for (const QString &a : args) {
        if (a == QLatin1String("--replace"))
            replace = true;
        else if (a.startsWith(QLatin1String("--")))
            unknown = true;
        else
            files << a;
    }
    if (files.size() != 2 || unknown)
        return badArguments(err, QStringLiteral("book restore BACKUP DEST [--replace]"));
    // An existing DEST without --replace is a state failure, not a usage error, so this returns 1
    // rather than 2.
    if (!replace && QFileInfo::exists(files[1])) {
        err << "文件已经存在：" << files[1] << "。要用备份替换它，请加 --replace。\n";
        return 1;
    }
    // The same flag is passed on, so Restore itself also knows whether it may overwrite DEST.
    AutoBackup::Restore(files[0], files[1], replace);
    out << "已从 " << files[0] << " 恢复到 " << QFileInfo(files[1]).absoluteFilePath() << "\n";
    return 0;
}

} // namespace

int RunBookCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // An empty argument list is a usage error (exit 2).
    if (args.isEmpty())
        return badArguments(err, QStringLiteral("缺少 book 的子命令"));
    const QString sub = args.first();
    const QStringList rest = args.mid(1);
    try {
        if (sub == QLatin1String("create"))
            return bookCreate(rest, out, err);
        if (sub == QLatin1String("backup")) {
            // backup is the only subcommand taking two paths, so it is handled before the common
            // one-argument check below.
            if (rest.size() != 2)
                return badArguments(err, QStringLiteral("book backup FILE DEST"));
            // Open first, so that a file that is no book is refused clearly.
            BookOpenOptions options;
            // No upgrade and no session registration, so taking a backup does not change the
            // source book.
            options.upgrade = false;
            options.registerSession = false;
            // The returned handle is a temporary, dropped at the end of this statement, before
            // CopyBookFile runs.
            Book::open(rest[0], options);
            CopyBookFile(rest[0], rest[1]);
            out << "已备份到 " << rest[1] << "\n";
            return 0;
        }
        if (sub == QLatin1String("restore"))
            return bookRestore(rest, out, err);
        // This count check comes before the name dispatch. An unknown subcommand with the wrong
        // count, e.g. "book foo" alone, therefore reports the "book foo FILE" usage rather than
        // the unknown-subcommand message.
        if (rest.size() != 1)
            return badArguments(err, QStringLiteral("book %1 FILE").arg(sub));
        if (sub == QLatin1String("backups"))
            return bookBackups(rest[0], out);
        if (sub == QLatin1String("info"))
            return bookInfo(rest[0], out);
        if (sub == QLatin1String("check"))
            return bookCheck(rest[0], out, err);
        if (sub == QLatin1String("upgrade"))
            return bookUpgrade(rest[0], out);
        if (sub == QLatin1String("compact"))
            return bookCompact(rest[0], out);
        return badArguments(err, QStringLiteral("未知的 book 子命令：%1").arg(sub));
    } catch (const StoreError &e) {
        // Multi-line store messages are joined with spaces so that every error stays a single line
        // on err.
        err << e.message().split(QLatin1Char('\n')).join(QLatin1Char(' ')) << "\n";
        return 1;
    }
}

int RunSqlCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Exactly two arguments: the book file and the SQL text.
    if (args.size() != 2)
        return badArguments(err, QStringLiteral("sql FILE \"SELECT ...\""));
    try {
        BookOpenOptions options;
        options.upgrade = false;
        options.registerSession = false;
        auto book = Book::open(args[0], options);
        // query_only makes the engine refuse writes on this connection. This is a second guard
        // beside the statement checks below.
        book->execScript({QStringLiteral("PRAGMA query_only=ON")});

        // The Qt SQLite driver's handle() is a QVariant holding a sqlite3 pointer. The cast reads
        // that pointer out of the variant's storage.
        const QVariant handle = book->db().driver()->handle();
        sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
        const QByteArray sql = args[1].toUtf8();
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        // prepare_v2 compiles only the first statement and sets tail just past it. For empty or
        // comment-only text it can return SQLITE_OK with a null stmt, which is treated as an error
        // too. finalize on null does nothing.
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) !=
                SQLITE_OK ||
            !stmt) {
            err << "语句错误：" << QString::fromUtf8(sqlite3_errmsg(db)) << "\n";
            sqlite3_finalize(stmt);
            return 1;
        }
        // The text counts as a single statement when nothing but blanks or one semicolon follows
        // the first one. "SELECT 1;" and "SELECT 1; ;" pass, "SELECT 1; SELECT 2" does not.
        const bool single = QByteArray(tail).trimmed().isEmpty() ||
                            QByteArray(tail).trimmed() == QByteArray(";");
        // ATTACH, PRAGMA and transaction statements also count as read-only to
        // SQLite; only queries are wanted here.
        const QString first = args[1].trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
        // The first blank-separated word is upper-cased and tested by prefix. "select*from t"
        // passes because its first word is "SELECT*FROM". Text starting with a parenthesis or a
        // comment is refused.
        const bool query = first.startsWith(QLatin1String("SELECT")) ||
                           first.startsWith(QLatin1String("WITH")) ||
                           first.startsWith(QLatin1String("VALUES"));
        // All three tests must hold. The statement is finalized before the early return so that no
        // prepared statement is left open.
        if (!sqlite3_stmt_readonly(stmt) || !single || !query) {
            sqlite3_finalize(stmt);
            err << "只允许执行一条只读查询语句\n";
            return 1;
        }
        // The header is written before the first step, so a query with no rows still prints its
        // column names.
        const int columns = sqlite3_column_count(stmt);
        QStringList header;
        for (int c = 0; c < columns; ++c)
            header << csvField(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        out << header.join(QLatin1Char(',')) << "\n";
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                // NULL becomes an empty field, which reads the same as an empty string in the CSV.
                case SQLITE_NULL:
                    row << QString();
                    break;
                // Blobs are written as Base64. Its alphabet holds no comma, quote or line break,
                // so the result needs no csvField quoting.
                case SQLITE_BLOB: {
                    const QByteArray blob(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                          sqlite3_column_bytes(stmt, c));
                    row << QString::fromLatin1(blob.toBase64());
                    break;
                }
                // Integers and reals also come through sqlite3_column_text, as SQLite's own text
                // form of the value.
                default:
                    row << csvField(QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
                }
            }
            out << row.join(QLatin1Char(',')) << "\n";
        }
        // The engine message is captured before finalize, so it still describes the step that
        // ended the loop. Rows already printed stay in out even when the query fails.
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        // The loop ends on any code other than SQLITE_ROW; only SQLITE_DONE counts as success.
        if (rc != SQLITE_DONE) {
            err << "查询失败：" << why << "\n";
            return 1;
        }
        return 0;
    } catch (const StoreError &e) {
        err << e.message().split(QLatin1Char('\n')).join(QLatin1Char(' ')) << "\n";
        return 1;
    }
}

namespace {

// Each help line starts with the command word. WordsOfCommand reads the subcommand and --options
// from these lines for shell completion, so editing a line here also changes what completion
// offers.
const CommandRegistration bookRegistration{
    {"book",
     "book create FILE --name NAME    建立新账册\n"
     "book info FILE                  账册信息（JSON）\n"
     "book check FILE                 检查账册\n"
     "book upgrade FILE               升级账册到本程序的版本\n"
     "book backup FILE DEST           备份账册\n"
     "book backups FILE               列出账册的自动备份（日期、字节数、文件）\n"
     "book restore BACKUP DEST [--replace]  检查备份后恢复为账册 DEST\n"
     "book compact FILE               整理压缩账册（输出结果代码）",
     &RunBookCommand}};
// "FILE" is not a lower-case subcommand, so sql has no subcommands for completion and no options.
const CommandRegistration sqlRegistration{
    {"sql", "sql FILE \"SELECT ...\"           执行一条只读查询，输出 CSV", &RunSqlCommand}};

} // namespace

} // namespace qelvar::cli
