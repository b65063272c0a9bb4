#pragma once

#include <QString>
#include <vector>

namespace qelvar {

// One window as the rights tables know it: the key stored in the rights rows
// and the stem of the window's caption.
struct WinKey {
    QString key;
    QString stem;
};

// The fixed window lists. The position of a key is its row in the session's
// rights tables and in the rights dialog, so these lists only ever grow at
// the end.
const std::vector<WinKey> &InfoWinKeys(); // registers: read, add, edit, delete, export
const std::vector<WinKey> &
SheetWinKeys(); // documents: read, add, edit, delete, check, print, export
const std::vector<WinKey> &QueryWinKeys(); // queries: execute, print, export

// Row numbers of the lists above, for the windows that test their rights.
enum InfoWin { InfoCK, InfoYG, InfoCS, InfoKH, InfoCL, InfoCP, InfoDD, InfoWinCount };
enum SheetWin {
    SheetCLRK,
    SheetCLDB,
    SheetCLTC,
    SheetCPTC,
    SheetCPRK,
    SheetCPDB,
    SheetCPJH,
    SheetHKZF,
    SheetHKSQ,
    SheetWinCount
};
enum QueryWin {
    QueryCLRK,
    QueryCLDB,
    QueryCLTC,
    QueryUCLKC,
    QueryPOproCL,
    QueryCPTC,
    QueryCPRK,
    QueryCPDB,
    QueryCPJH,
    QueryUCJKC,
    QueryUCPKC,
    QueryPOproCP,
    QueryHKZF,
    QueryUYFHK,
    QueryHKSQ,
    QueryUYSHK,
    QueryWinCount
};

} // namespace qelvar
