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

// The support group: its web invitation link and the invite code of the chat
// app's own link (both opened, never requested).
QString supportGroupUrl();
QString supportInviteCode();

}  // namespace tovira::build
