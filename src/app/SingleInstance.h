#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QTimer>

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
    void listen();
    void onConnection();

    // Counted down as the server's sockets go, the server's end included.
    int m_openRequests = 0;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QTimer m_watch;
};

// The folder of the lock and the socket: the user's runtime folder, else a
// folder of the user's own in the data folder (mode 0700 and the owner
// checked, as for the runtime folder); empty when none can be had.
QString singleInstanceFolder();

// Shows the engine's windows, restored when minimised, above the others and
// with the input focus.
void bringToFront(QQmlApplicationEngine& engine);

}  // namespace tovira
