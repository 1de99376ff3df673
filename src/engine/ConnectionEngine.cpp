/*
 * Holds the last published status and signals a change only after storing it, so slots read the
 * new value.
 */
#include "engine/ConnectionEngine.h"

namespace tovira {

ConnectionEngine::ConnectionEngine(QObject* parent) : QObject(parent) {}

ConnectionEngine::~ConnectionEngine() = default;

void ConnectionEngine::publish(const ConnectionStatus& status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(m_status);
}

}  // namespace tovira
