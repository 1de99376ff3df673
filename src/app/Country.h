#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <utility>

namespace tovira {

// Region labels. They are stored and compared in simplified Chinese; pages pass
// them through `translate` only when drawing them.
inline constexpr QStringView regionAsia = u"亚洲";
inline constexpr QStringView regionAmericas = u"美洲";
inline constexpr QStringView regionEurope = u"欧洲";
inline constexpr QStringView regionOceania = u"大洋洲";
inline constexpr QStringView regionOther = u"其他";

// The region labels in display order.
const QStringList& regionOrder();

// The country a node stands in. The empty country has an empty code and "其他"
// as name and region.
class CountryInfo {
    Q_GADGET
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString region READ region CONSTANT)

public:
    CountryInfo();
    CountryInfo(QString code, QString name, QString region);

    // Two upper-case letters ("HK"), or empty when no country was found.
    const QString& code() const { return m_code; }
    // Simplified-Chinese name ("香港"), never localised.
    const QString& name() const { return m_name; }
    // One of the region labels.
    const QString& region() const { return m_region; }

    bool operator==(const CountryInfo&) const = default;

private:
    QString m_code;
    QString m_name;
    QString m_region;
};

// One row of the fixed country table. `matchWords` starts with the Chinese name,
// continues with the lower-case Latin and other Chinese words and ends with the
// flag emoji, which is used for nothing but matching.
struct CountryRow {
    CountryInfo info;
    QStringList matchWords;
};

// Searched from the first row to the last; the first row with a match wins.
const std::array<CountryRow, 32>& countryTable();

// Simplified-Chinese words of node, country, region and plan texts with their
// English renderings, used when the interface is in English.
const QList<std::pair<QString, QString>>& englishNodeWords();

// The country of a node name: a match word of the table anywhere in the name,
// else the first stand-alone pair of capital letters when it is a table code.
CountryInfo countryOfName(const QString& name);

// The display name of a country code ("jp" → "日本" localised); an unknown code
// comes back in upper case.
QString countryNameOf(const QString& code);

// A node, country, region or plan text in the current interface language.
QString localizeNodeText(const QString& text);

// The display form of a node name: regional-indicator characters removed,
// trimmed, then localised.
QString stripFlagEmoji(const QString& name);

// The transport class of a share link for the protocol filter: "reality" or
// "cdn" by the link's `security` query parameter, else "other".
QString transportOf(const QString& shareLink);

// How many share links transportOf has parsed in this process (read by tests
// and benchmarks that check the parsing is not repeated).
quint64 transportParseCount();

}  // namespace tovira

Q_DECLARE_METATYPE(tovira::CountryInfo)
