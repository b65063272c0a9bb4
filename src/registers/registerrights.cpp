/*
 * Builds RegisterRights from one row of the session rights table, reading the five flags by named
 * index in read, add, edit, delete, export order.
 */
#include "registers/registerrights.h"

#include "session/rights.h"

namespace qelvar {

RegisterRights RegisterRights::all()
{
    return RegisterRights{true, true, true, true, true};
}

RegisterRights RegisterRights::fromSession(const Rights &rights, int tblIndex)
{
    // Any index outside the table, -1 included, grants every right.
    if (tblIndex < 0 || tblIndex >= int(rights.RightsInfo.size()))
        return all();
    const auto &row = rights.RightsInfo[size_t(tblIndex)];
    return RegisterRights{row[Rights::InfoRead], row[Rights::InfoAdd], row[Rights::InfoEdit],
                          row[Rights::InfoDelete], row[Rights::InfoExport]};
}

} // namespace qelvar
