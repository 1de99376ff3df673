#pragma once

#include <QMetaType>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

// Where the program's traffic leaves to the internet, as a public trace service
// sees it.
class IpLocation {
    Q_GADGET
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString countryName READ countryName CONSTANT)
    Q_PROPERTY(QString countryCode READ countryCode CONSTANT)

public:
    IpLocation() = default;
    IpLocation(QString address, QString countryName, QString countryCode);

    // The visible IP address.
    const QString& address() const { return m_address; }
    // Display name of the code (`countryNameOf`).
    const QString& countryName() const { return m_countryName; }
    // Upper case; empty when the service named no country.
    const QString& countryCode() const { return m_countryCode; }

    bool operator==(const IpLocation&) const = default;

private:
    QString m_address;
    QString m_countryName;
    QString m_countryCode;
};

// Asks the trace endpoints in order, each with a fresh client of the program's
// HTTP client factory (so through the tunnel while it is up) and at most 6 s,
// and answers the first usable answer. `connected` only picks the demo sample.
// Never fails: every problem ends in none.
QCoro::Task<std::optional<IpLocation>> detectHomeRegion(bool connected);

}  // namespace tovira

Q_DECLARE_METATYPE(tovira::IpLocation)
