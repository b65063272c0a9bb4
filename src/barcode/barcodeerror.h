#pragma once

#include <QString>
#include <stdexcept>

namespace qelvar {

// An encoding failure: a text the symbology cannot carry, or an unknown
// symbology. The message is the component's own and goes to the caller as is.
class BarcodeError : public std::runtime_error {
public:
    explicit BarcodeError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A violated precondition of a fixed-length symbology (EAN-8 and EAN-13 with
// a text of the wrong length). Kept apart because it signals a caller's
// mistake rather than bad data read from a user.
class BarcodeAssertion : public BarcodeError {
public:
    using BarcodeError::BarcodeError;
};

// The class name that the component's messages carry in front.
inline QString BarcodeClassName()
{
    return QStringLiteral("TAsBarcode");
}

} // namespace qelvar
