#pragma once

#include <QObject>
#include <QStringList>

namespace tovira::test {

// Records the text of every toast shown while it lives, once per toast.
class ToastRecorder : public QObject {
public:
    ToastRecorder();
    const QStringList& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
    int m_lastSerial;
};

// The toast on screen, empty when none shows.
QString shownToast();

}  // namespace tovira::test
