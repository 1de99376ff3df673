#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

namespace tovira {

// QML's side of the localisation: qsTr renders a text in the current language
// and `Tr` adds what qsTr lacks.
//   text: Tr.fill(qsTr("{0} 人在线"), [count])
//   onFailed: toast.show(Tr.serverMessage(message))
class QmlTranslate : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Tr)
    QML_SINGLETON
public:
    using QObject::QObject;

    // Fills "{0}", "{1}", ... of an already translated text.
    Q_INVOKABLE QString fill(const QString& translated, const QVariantList& args) const;
    // Translates a text that came from the panel or was composed at run time.
    Q_INVOKABLE QString serverMessage(const QString& text) const;
};

}  // namespace tovira
