#include "barcode/eanupc.h"

#include "barcode/barcodeerror.h"
#include "barcode/checkdigit.h"

#include <array>

namespace qelvar {

namespace {

// Module widths of each digit in set A (odd parity): space, bar, space, bar.
// Set C (right half) has the same widths starting with a bar; set B (even
// parity) is set C read backwards.
constexpr std::array<const char *, 10> OddWidths = {
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",
};

// Parity of digits 2-7 of an EAN-13 chosen by its first digit ("O" odd, "E" even).
constexpr std::array<const char *, 10> Ean13Parity = {
    "OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
    "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO",
};

// Parity of the six UPC-E digits of number system 0 chosen by the check
// digit; number system 1 takes the opposite of each.
constexpr std::array<const char *, 10> UpcEParity = {
    "EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
    "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE",
};

// Parity of a five-digit add-on chosen by its check digit.
constexpr std::array<const char *, 10> Supp5Parity = {
    "EEOOO", "EOEOO", "EOOEO", "EOOOE", "OEEOO", "OOEEO", "OOOEE", "OEOEO", "OEOOE", "OOEOE",
};

constexpr const char *Guard = "505";
constexpr const char *Centre = "05050";
constexpr const char *UpcEEnd = "050505";
constexpr const char *AddOnStart = "506";
constexpr const char *AddOnSeparator = "05";

enum class Set { Odd, Even, Right };

int DigitAt(const QString &digits, qsizetype i)
{
    return digits.at(i).unicode() - '0';
}

void AppendDigit(LineCodes &codes, int digit, Set set)
{
    const char *w = OddWidths[digit];
    for (int e = 0; e < 4; ++e) {
        const char width = set == Set::Even ? w[3 - e] : w[e];
        const bool bar = (set == Set::Right) == (e % 2 == 0);
        codes += static_cast<char>(bar ? width + 4 : width - 1);
    }
}

Set ParitySet(char parity)
{
    return parity == 'E' ? Set::Even : Set::Odd;
}

QString PadLeft(const QString &text, int length)
{
    return text.size() >= length ? text : QString(length - text.size(), QLatin1Char('0')) + text;
}

// Zero-padded on the left, cut to the first `length` digits when longer.
QString FitDigits(const QString &text, int length)
{
    return PadLeft(text, length).left(length);
}

QString WithCheck(const QString &digits)
{
    return AppendCheckDigit(digits, csmModulo10);
}

} // namespace

LineCodes EncodeEan8(const QString &digits, bool addCheck)
{
    const QString text = addCheck ? WithCheck(PadLeft(digits, 7).right(7)) : PadLeft(digits, 8);
    if (text.size() != 8)
        throw BarcodeAssertion(QStringLiteral("Invalid Text len (EAN8)"));
    LineCodes codes = Guard;
    for (int i = 0; i < 4; ++i)
        AppendDigit(codes, DigitAt(text, i), Set::Odd);
    codes += Centre;
    for (int i = 4; i < 8; ++i)
        AppendDigit(codes, DigitAt(text, i), Set::Right);
    return codes + Guard;
}

LineCodes EncodeEan13(const QString &digits, bool addCheck)
{
    const QString text = addCheck ? WithCheck(PadLeft(digits, 12).right(12)) : PadLeft(digits, 13);
    if (text.size() != 13)
        throw BarcodeAssertion(QStringLiteral("Invalid Text len (EAN13)"));
    const char *parity = Ean13Parity[DigitAt(text, 0)];
    LineCodes codes = Guard;
    for (int i = 1; i < 7; ++i)
        AppendDigit(codes, DigitAt(text, i), ParitySet(parity[i - 1]));
    codes += Centre;
    for (int i = 7; i < 13; ++i)
        AppendDigit(codes, DigitAt(text, i), Set::Right);
    return codes + Guard;
}

LineCodes EncodeUpcA(QString &text, bool addCheck)
{
    text = addCheck ? WithCheck(FitDigits(text, 11)) : FitDigits(text, 12);
    LineCodes codes = Guard;
    for (int i = 0; i < 6; ++i)
        AppendDigit(codes, DigitAt(text, i), Set::Odd);
    codes += Centre;
    for (int i = 6; i < 12; ++i)
        AppendDigit(codes, DigitAt(text, i), Set::Right);
    return codes + Guard;
}

QString UpcEToUpcA(int numberSystem, const QString &six)
{
    const QString ns = QString::number(numberSystem);
    const QString zeros4(4, QLatin1Char('0'));
    const QString zeros5(5, QLatin1Char('0'));
    const QChar last = six.at(5);
    if (last <= QLatin1Char('2'))
        return ns + six.left(2) + last + zeros4 + six.mid(2, 3);
    if (last == QLatin1Char('3'))
        return ns + six.left(3) + zeros5 + six.mid(3, 2);
    if (last == QLatin1Char('4'))
        return ns + six.left(4) + zeros5 + six.at(4);
    return ns + six.left(5) + zeros4 + last;
}

LineCodes EncodeUpcE(TBarcodeType typ, QString &text, bool addCheck)
{
    const int numberSystem = typ == bcCodeUPC_E1 ? 1 : 0;
    // The eight-digit form printed under a UPC-E starts with the number
    // system; the component keeps the six data digits and the check digit.
    if (text.size() == 8 && text.at(0) == QLatin1Char(static_cast<char>('0' + numberSystem)))
        text = text.mid(1);
    text = addCheck ? FitDigits(text, 6) : FitDigits(text, 7);
    const QString six = text.left(6);
    const int check = Modulo10CheckDigit(UpcEToUpcA(numberSystem, six));
    if (addCheck)
        text = six + QLatin1Char(static_cast<char>('0' + check));

    const char *parity = UpcEParity[check];
    LineCodes codes = Guard;
    for (int i = 0; i < 6; ++i) {
        // Number system 1 mirrors the parities of number system 0.
        const bool even = (parity[i] == 'E') != (numberSystem == 1);
        AppendDigit(codes, DigitAt(six, i), even ? Set::Even : Set::Odd);
    }
    return codes + UpcEEnd;
}

LineCodes EncodeUpcSupp2(QString &text)
{
    text = FitDigits(text, 2);
    const int value = text.toInt();
    const Set first = value % 4 < 2 ? Set::Odd : Set::Even;
    const Set second = value % 2 == 0 ? Set::Odd : Set::Even;
    LineCodes codes = AddOnStart;
    AppendDigit(codes, DigitAt(text, 0), first);
    codes += AddOnSeparator;
    AppendDigit(codes, DigitAt(text, 1), second);
    return codes;
}

LineCodes EncodeUpcSupp5(QString &text, bool addCheck)
{
    const QString five = FitDigits(text, 5);
    int sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += DigitAt(five, i) * (i % 2 == 0 ? 3 : 9);
    const int check = sum % 10;
    text = addCheck ? five + QLatin1Char(static_cast<char>('0' + check)) : five;

    const char *parity = Supp5Parity[check];
    LineCodes codes = AddOnStart;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            codes += AddOnSeparator;
        AppendDigit(codes, DigitAt(five, i), ParitySet(parity[i]));
    }
    return codes;
}

} // namespace qelvar
