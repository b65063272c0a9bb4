#pragma once

#include <QString>
#include <stdexcept>

namespace qelvar {

// Every failure of the account book store reaches the caller as one of these;
// the message is written for the clerk who will read it in a message box.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A unique index refused a row. The text always contains "重复": the register
// windows look for it to answer with their own wording.
class DuplicateKeyError : public StoreError {
public:
    using StoreError::StoreError;
};

// The book is held by another process beyond the busy timeout.
class BookBusyError : public StoreError {
public:
    using StoreError::StoreError;
};

// The file is missing, unreadable or not an account book of this program.
class NotABookError : public StoreError {
public:
    using StoreError::StoreError;
};

// The book is open for reading only (read-only folder or media, full disk);
// the message says which.
class ReadOnlyBookError : public StoreError {
public:
    using StoreError::StoreError;
};

// The disk holding the book has no room left for the change.
class DiskFullError : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace qelvar
