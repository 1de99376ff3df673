/*
 * Turns each scripted trace reply into an answer of the fake panel's HTTP server, which does the
 * listening and serving.
 */
#include "FakeTraceServer.h"

namespace tovira::test {
namespace {

// Long enough that the client gives up first.
constexpr int kNeverMs = 24 * 60 * 60 * 1000;

}  // namespace

FakeTraceServer::FakeTraceServer(QObject* parent) : QObject(parent)
{
    m_listening = m_server.listen();
    m_server.clearAnswers();
    m_server.setCheckSignatures(false);
}

void FakeTraceServer::script(const QString& path, const TraceReply& reply)
{
    QByteArray contentType = "text/plain";
    if (!reply.charset.isEmpty())
        contentType += "; charset=" + reply.charset;
    // An endless reply ignores the body, status and charset; delay and drop still apply.
    auto answer = reply.endless ? FakeAnswer::endless()
                                : FakeAnswer::raw(reply.body, reply.status, contentType);
    // Any negative delay, say -1, becomes 86,400,000 ms.
    answer.delayMs = reply.delayMs < 0 ? kNeverMs : reply.delayMs;
    answer.drop = reply.drop;
    m_server.setAnswer(path, answer);
}

}  // namespace tovira::test
