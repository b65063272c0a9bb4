#pragma once

#include <QString>

namespace qelvar {

class Rights;

// What the login user may do in one register: the five flags of its row in
// the register rights, in their order. The process breakdown window, which
// answers to the piece-work rights instead, gets all of them.
struct RegisterRights {
    bool read = false;
    bool add = false;
    bool edit = false;
    bool remove = false;
    bool exportt = false;

    static RegisterRights all();
    // The row `tblIndex` of the session's register rights; -1 (a window
    // without a rights row) gives every right.
    static RegisterRights fromSession(const Rights &rights, int tblIndex);
};

// Who saves and what he may do, handed to the register services.
struct RegisterContext {
    QString user;
    RegisterRights rights;
};

} // namespace qelvar
