#pragma once

namespace qelvar {

// The login user's rights on one document kind, in the order of a row of the
// session's document rights (read, add, edit, delete, check, print, export).
// The windows enable their buttons from these flags and the document core
// refuses the operation again, so a missing right is never only a grey button.
struct SheetRights {
    bool read = false;
    bool add = false;
    bool edit = false;
    bool remove = false;
    bool check = false;
    bool print = false;
    bool exportt = false;

    // Every right, for the built-in users and the command-line tool.
    static constexpr SheetRights all() { return {true, true, true, true, true, true, true}; }

    // From a row of seven flags in the order above.
    template <typename Row> static SheetRights fromRow(const Row &row)
    {
        return {row[0], row[1], row[2], row[3], row[4], row[5], row[6]};
    }
};

} // namespace qelvar
