#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

class QQmlApplicationEngine;

namespace tovira {

// One copy of the program per user. The first copy holds a lock in the user's
// runtime folder and listens beside it; a later launch finds the lock taken,
// asks the running copy to show its window and ends without touching anything.
// A lock and a socket that a crash left behind are taken over.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one copy (also when the lock cannot be
    // read at all: the program then runs unguarded rather than not at all).
    // False when another copy runs; it has been asked to come to the front.
    bool claim();

signals:
    // A later launch asked for the window.
    void showRequested();

private:
    void onConnection();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

// The folder of the lock and the socket: the user's runtime folder.
QString singleInstanceFolder();

// Shows the engine's windows, restored when minimised, above the others and
// with the input focus.
void bringToFront(QQmlApplicationEngine& engine);

}  // namespace tovira
