#pragma once

#include <QString>
#include <array>

namespace qelvar {

class Book;

using ClassCaptions = std::array<QString, 3>;

// The named settings of an account book in sysParams: the captions of the
// three class columns of materials ("CL") and products ("CP"), and the
// company name. Writing them is for the built-in users.
class SysParams {
public:
    static constexpr int kMaxCaptionLength = 10;
    static constexpr int kMaxCompanyLength = 20;

    // `cargoFlag` is "CL" or "CP"; a missing setting reads as empty.
    static ClassCaptions ReadClassCaptions(Book &book, const QString &cargoFlag);
    static QString ReadCompanyName(Book &book);

    // Stores the three captions in one transaction. Every caption must hold
    // text; throws StoreError otherwise, RightsError for ordinary users.
    static void WriteClassCaptions(Book &book, bool superUser, const QString &cargoFlag,
                                   const ClassCaptions &captions);
    // Stores the company name without apostrophes, blanks, double quotes
    // and commas, and returns what was stored.
    static QString WriteCompanyName(Book &book, bool superUser, const QString &typed);
    static QString StripCompanyName(const QString &typed);

private:
    static void writeParam(Book &book, const QString &name, const QString &value);
};

} // namespace qelvar
