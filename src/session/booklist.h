#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace qelvar {

// One account book this machine knows.
struct BookEntry {
    QString key;  // "IX" + the date and time it was registered
    QString name; // the name the book holds for itself
    QString path; // the book file
};

// The known account books, kept in section "DB" of "index.ini": one key per
// book, "IX" + date and time, whose value is the book's name, "|" and the
// enciphered file path. The newest key is written last and listed first.
class BookList {
public:
    static constexpr int kMaxEntries = 6;

    explicit BookList(QString iniFile);

    // Reads the list, newest first. Invalid entries and every valid entry
    // after the sixth are deleted from the file on the way.
    std::vector<BookEntry> LoadBookList();

    enum class Registered { Added, AlreadyListed };
    // Lists the book at `path` under the name it holds. Throws StoreError (or
    // NotABookError) when the file cannot be read as an account book.
    Registered RegisterBook(const QString &path);
    // Deletes the newest entry with this name and path; false when none.
    bool UnregisterBook(const QString &name, const QString &path);

    // A shared folder path ("\\server\..." or "//server/...").
    static bool IsNetworkPath(const QString &path);
    // How the login wizard shows an entry: a network book by its name only,
    // any other as name + "（" + path + "）".
    static QString DisplayText(const BookEntry &entry);

    // The reversible cipher that keeps the paths in "index.ini" from being
    // read at a glance: the UTF-8 bytes, each mixed with a key stream and the
    // previous enciphered byte, written as upper-case hex digits.
    static QString EncipherPath(const QString &path);
    // std::nullopt when the text was not made by EncipherPath.
    static std::optional<QString> DecipherPath(const QString &text);

private:
    struct RawEntry {
        QString key;
        QString value;
    };
    std::vector<RawEntry> rawEntries() const; // file order
    static std::optional<BookEntry> parse(const RawEntry &raw);

    QString m_iniFile;
};

} // namespace qelvar
