#pragma once

#include "store/storeerror.h"

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace qelvar {

// Raised when a money or quantity computation leaves the range of Decimal4 or
// divides by zero. The message is meant for the clerk's message box.
class DecimalError : public StoreError {
public:
    using StoreError::StoreError;
};

// Money and four-decimal quantities, kept exactly as a count of
// ten-thousandths in a 64-bit integer (the same integer the account book
// stores). Every result that needs more than four places is rounded to the
// nearest value with ties to even, so that a price times a quantity gives the
// same amount on every screen and report; sums and differences are exact.
class Decimal4 {
public:
    static constexpr int kPlaces = 4;
    static constexpr std::int64_t kScale = 10000;

    constexpr Decimal4() = default;

    static constexpr Decimal4 fromRaw(std::int64_t tenThousandths)
    {
        return Decimal4(tenThousandths);
    }
    static Decimal4 fromInt(std::int64_t value);
    // Rounds the shortest decimal text of `value` (what the user sees for a
    // double), so 1.00005 is the tie it looks like and goes to 1.0000, whatever
    // its binary neighbour. Throws DecimalError for NaN, infinities and values
    // out of range.
    static Decimal4 fromDouble(double value);

    // Accepts what a clerk types into a money or quantity box: surrounding
    // blanks, an optional sign, digits with an optional decimal point (".5"
    // and "5." are fine), and thousands grouping with ',' only when every
    // group after the first has exactly three digits ("1,234.56", not "1,2").
    // Places beyond the fourth are rounded half to even. No exponents. Anything
    // else, or a value out of range, gives no value.
    static std::optional<Decimal4> parse(const QString &text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / static_cast<double>(kScale); }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    // Rounded half to even to `places` decimals (0..4); the result keeps the
    // Decimal4 scale, for amounts that must be kept to the cent.
    Decimal4 roundTo(int places) const;

    // Fixed-point text with exactly `places` decimals ("0.00" style), rounded
    // half to even; a value that rounds to zero carries no minus sign.
    QString toString(int places) const;
    // The shortest exact text: "12.5", "-3", "0.3333". For export and logs.
    QString toText() const;
    // Display patterns of the grids and reports ("0.00", "#.##", "#,##0.00",
    // "0%"): '0' a required digit, '#' an optional digit, ',' in the integer
    // part groups thousands, '.' the decimal point. Every other character is
    // text copied as it stands before or after the number -- '%' included: the
    // rates shown with "0%" already carry the factor 100, so "0%" only rounds
    // to whole numbers and appends the sign. Rounding is half to even. With
    // only '#' before the point a zero integer part is left out (".5" for
    // "#.##"), so a zero shows as the empty text for "#" and "#.##". A minus
    // sign goes in front of everything and is dropped when the shown digits
    // are all zero.
    QString format(const QString &pattern) const;

    Decimal4 operator-() const;
    Decimal4 operator+(Decimal4 other) const;
    Decimal4 operator-(Decimal4 other) const;
    // Product rounded half to even to four places: 3 × 0.3333 = 0.9999.
    Decimal4 operator*(Decimal4 other) const;
    Decimal4 operator*(std::int64_t factor) const;
    // Quotient rounded half to even to four places: 1 ÷ 3 = 0.3333.
    Decimal4 operator/(Decimal4 other) const;
    Decimal4 operator/(std::int64_t divisor) const;

    Decimal4 &operator+=(Decimal4 other) { return *this = *this + other; }
    Decimal4 &operator-=(Decimal4 other) { return *this = *this - other; }
    Decimal4 &operator*=(Decimal4 other) { return *this = *this * other; }
    Decimal4 &operator/=(Decimal4 other) { return *this = *this / other; }

    friend constexpr bool operator==(Decimal4, Decimal4) = default;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy misreads the defaulted <=>
    friend constexpr std::strong_ordering operator<=>(Decimal4, Decimal4) = default;

private:
    constexpr explicit Decimal4(std::int64_t raw) : m_raw(raw) {}

    std::int64_t m_raw = 0;
};

} // namespace qelvar
