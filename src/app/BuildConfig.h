#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// Values fixed when the program is built (see cmake/BuildSettings.cmake).
namespace tovira::build {

QString panelAddress();
QString secondPanelAddress();
QString placeholderPanelAddress();

// The 48-entry table and the constants from which the request-signing key is
// derived at run time; the key itself is never stored.
const std::array<std::uint8_t, 48>& signingKeyTable();
int signingKeyMultiplier();
int signingKeyAddend();
int signingKeyMask();

QString demoToken();
QString demoEmail();
QString demoPassword();

QString speedTestBase();
// The public speed-test website (opened in the browser, never requested).
QString speedTestSite();
QStringList traceEndpoints();

}  // namespace tovira::build
