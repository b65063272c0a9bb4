#pragma once

namespace qelvar {

// SQLite's locks on a book are POSIX record locks, and POSIX record locks
// belong to the process: closing *any* descriptor of the book file in this
// process drops them all, whoever opened it (a file dialog sniffing types, a
// thumbnailer, a library reading a header). A process that lost its locks
// goes on writing into a write-ahead log that the next process to open the
// book believes abandoned and deletes.
//
// GuardBookLocks() turns every lock SQLite takes into an open-file-description
// lock held on one descriptor per file that only this guard owns. Such locks
// conflict with other processes' POSIX locks exactly as before, but closing
// an unrelated descriptor no longer touches them. All of SQLite's
// connections in this process lock through the same description of a file,
// so they share locks the way SQLite's in-process bookkeeping expects.
//
// Call before the first book is opened; later calls do nothing. Returns
// false when the running SQLite does not let its system calls be replaced
// (then locking stays as SQLite does it).
bool GuardBookLocks();

// True once GuardBookLocks() has taken effect.
bool BookLocksGuarded();

} // namespace qelvar
