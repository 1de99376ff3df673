#pragma once

#include "FakePanel.h"
#include "app/models/JsonConvert.h"
#include "panel/PanelAddresses.h"
#include "panel/PanelError.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>

#include <memory>
#include <optional>

namespace tovira::test {

// How a service call ended.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::optional<PanelError> panelError;
    bool conversionFailed = false;

    bool failed() const { return panelError || conversionFailed; }
    QString errorText() const { return panelError ? panelError->message : QString(); }
};

template <>
struct Outcome<void> {
    bool done = false;
    std::optional<PanelError> panelError;
    bool conversionFailed = false;

    bool failed() const { return panelError || conversionFailed; }
    QString errorText() const { return panelError ? panelError->message : QString(); }
};

template <typename T>
QCoro::Task<Outcome<T>> captureOutcome(QCoro::Task<T> call)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(call);
            outcome.done = true;
        } else {
            outcome.value = co_await std::move(call);
        }
    } catch (const PanelError& error) {
        outcome.panelError = error;
    } catch (const JsonConversionError&) {
        outcome.conversionFailed = true;
    }
    co_return outcome;
}

// Runs a service call to its end and tells how it ended.
template <typename T>
Outcome<T> run(QCoro::Task<T>&& call)
{
    return await(captureOutcome(std::move(call)));
}

// JSON written with single quotes, so that the cases stay readable.
inline QByteArray quoted(const char* json)
{
    return QByteArray(json).replace('\'', '"');
}

// The panel's success envelope around a data value written with single quotes.
inline FakeAnswer dataAnswer(const char* data, int status = 200)
{
    return FakeAnswer::raw("{\"status\":\"success\",\"data\":" + quoted(data) + "}", status,
                           "application/json");
}

// A fresh settings store and a fake panel that the built-in address points at,
// with no backup address and the first base address current.
struct PanelFixture {
    TempSettings settings;
    FakePanel panel;

    PanelFixture()
    {
        panel.listen();
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", panel.baseAddress().toUtf8());
        setBackupPanelAddress(QString());
        setBaseAddressIndex(0);
    }

    static QString path(const QString& endpoint) { return FakePanel::apiPath(endpoint); }
};

// A local port that nothing listens on.
inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

}  // namespace tovira::test
