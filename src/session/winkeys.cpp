/*
 * Defines the three fixed window lists as function-local statics, built on first use and returned
 * by reference, so every caller shares one instance. Each entry pairs the key stored in the rights
 * rows with the stem of the window's caption. The order must match the row enums of the header:
 * index 3 of InfoWinKeys() is "tKH", which is InfoKH. UserService inserts one rights row per entry
 * for a new user, and UserRightsSheet orders a user's rows by these positions.
 */
#include "session/winkeys.h"

namespace qelvar {

const std::vector<WinKey> &InfoWinKeys()
{
    // Seven entries, matching InfoWinCount.
    static const std::vector<WinKey> keys = {
        {QStringLiteral("tCK"), QStringLiteral("仓库")},
        {QStringLiteral("tYG"), QStringLiteral("员工")},
        {QStringLiteral("tCS"), QStringLiteral("厂商")},
        {QStringLiteral("tKH"), QStringLiteral("客户")},
        {QStringLiteral("tCL"), QStringLiteral("材料")},
        {QStringLiteral("tCP"), QStringLiteral("产品")},
        {QStringLiteral("tDD"), QStringLiteral("订单")},
    };
    return keys;
}

const std::vector<WinKey> &SheetWinKeys()
{
    // Nine entries, matching SheetWinCount.
    static const std::vector<WinKey> keys = {
        {QStringLiteral("dCLRK"), QStringLiteral("材料入库")},
        {QStringLiteral("dCLDB"), QStringLiteral("材料调拨")},
        {QStringLiteral("dCLTC"), QStringLiteral("材料投产")},
        {QStringLiteral("dCPTC"), QStringLiteral("产品投产")},
        {QStringLiteral("dCPRK"), QStringLiteral("产品入库")},
        {QStringLiteral("dCPDB"), QStringLiteral("产品调拨")},
        {QStringLiteral("dCPJH"), QStringLiteral("产品交货")},
        {QStringLiteral("dHKZF"), QStringLiteral("货款支付")},
        {QStringLiteral("dHKSQ"), QStringLiteral("货款收取")},
    };
    return keys;
}

// Sixteen entries, matching QueryWinCount. "dHKZF" and "dHKSQ" also appear in SheetWinKeys(), but
// their rows live in a different table, sysRQuery rather than sysRSheet.
const std::vector<WinKey> &QueryWinKeys()
{
    // The payment and receipt summaries are keyed by their document kinds.
    static const std::vector<WinKey> keys = {
        {QStringLiteral("qCLRK"), QStringLiteral("材料入库")},
        {QStringLiteral("qCLDB"), QStringLiteral("材料调拨")},
        {QStringLiteral("qCLTC"), QStringLiteral("材料投产")},
        {QStringLiteral("qUCLKC"), QStringLiteral("材料库存")},
        {QStringLiteral("poProCL"), QStringLiteral("材料进度")},
        {QStringLiteral("qCPTC"), QStringLiteral("产品投产")},
        {QStringLiteral("qCPRK"), QStringLiteral("产品入库")},
        {QStringLiteral("qCPDB"), QStringLiteral("产品调拨")},
        {QStringLiteral("qCPJH"), QStringLiteral("产品交货")},
        {QStringLiteral("qUCJKC"), QStringLiteral("车间半成品")},
        {QStringLiteral("qUCPKC"), QStringLiteral("产品库存")},
        {QStringLiteral("poProCP"), QStringLiteral("产品进度")},
        {QStringLiteral("dHKZF"), QStringLiteral("付款")},
        {QStringLiteral("qUYFHK"), QStringLiteral("应付款")},
        {QStringLiteral("dHKSQ"), QStringLiteral("收款")},
        {QStringLiteral("qUYSHK"), QStringLiteral("应收款")},
    };
    // The static lives until program exit, so the returned reference stays valid.
    return keys;
}

} // namespace qelvar
