#pragma once

#include <QTranslator>

namespace tovira {

// Answers Qt's translation requests (qsTr in QML, QObject::tr) through
// `translate`, so QML texts follow the current language. Placeholders are not
// filled here; QML fills them with `Tr.fill`. qsTr(text, sense) takes the
// tables' "sense/text" entry when there is one, else the text's own.
class Translator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs one `Translator` on the application; later calls do nothing. Call it
// after creating the application and before loading QML. The root view calls
// QQmlEngine::retranslate() on `languageNotifier().changed` so that qsTr
// bindings are evaluated again in the new language.
void installAppTranslator();

}  // namespace tovira
