#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tovira {

// The byte texts for QML:  ByteFormat.split(rate)[0] + " " + ByteFormat.split(rate)[1]
class ByteFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString format(double bytes) const;
    // [number, unit]
    Q_INVOKABLE QStringList split(double bytes) const;
};

}  // namespace tovira
