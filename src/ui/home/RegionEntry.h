#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace tovira {

class AppState;
struct NodeInfo;

// One place of the globe and one row of the country picker.
class RegionEntry {
    Q_GADGET
    QML_VALUE_TYPE(regionEntry)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString flag MEMBER flag)
    Q_PROPERTY(int nodeCount MEMBER nodeCount)
    Q_PROPERTY(bool locked MEMBER locked)

public:
    QString code;  // upper-case country code
    QString name;  // display name
    QString flag;  // always empty: the globe and the picker draw the code's flag
    int nodeCount = 0;
    bool locked = false;

    bool operator==(const RegionEntry&) const = default;
};

// The countries of the node list (first appearance order), then the countries
// that only locked nodes stand in, with their locked counts.
QList<RegionEntry> buildRegionEntries(const AppState& state);

QVariantList toVariantList(const QList<RegionEntry>& entries);
RegionEntry regionEntryFrom(const QVariant& value);

// The nodes of the node list in a country, in list order.
QList<NodeInfo> nodesInRegion(const AppState& state, const QString& code);

// One row of the country picker.
class RegionPickerRow {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(bool locked MEMBER locked)
    Q_PROPERTY(QVariant entry MEMBER entry)

public:
    QString title;
    QString subtitle;
    bool locked = false;
    QVariant entry;
};

// One row of a country's node picker, as the state was when it opened.
class RegionNodeRow {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString nodeName MEMBER nodeName)
    Q_PROPERTY(bool hasLatency MEMBER hasLatency)
    Q_PROPERTY(int latency MEMBER latency)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString title;
    QString nodeName;
    bool hasLatency = false;
    int latency = 0;  // ms, negative: timed out
    bool selected = false;
};

QString regionPickerTitle();
QVariantList regionPickerRows(const QList<RegionEntry>& entries);
QString regionNodeSheetTitle(const RegionEntry& entry, qsizetype nodeCount);
QVariantList regionNodeRows(const AppState& state, const QList<NodeInfo>& nodes);

}  // namespace tovira

Q_DECLARE_METATYPE(tovira::RegionPickerRow)
Q_DECLARE_METATYPE(tovira::RegionNodeRow)
