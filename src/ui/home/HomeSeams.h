#pragma once

#include <QString>

#include <functional>

namespace tovira {

// Where the home pages' toasts and unlock sheets go. The window routes them to
// the kit's toast and unlock-sheet hosts; tests record them.
void showHomeToast(const QString& message);
void openUnlockSheetFor(const QString& nodeName);
void openSupportSheet();

void setHomeToastSink(std::function<void(const QString&)> sink);
void setUnlockSheetOpener(std::function<void(const QString&)> opener);
void setSupportSheetOpener(std::function<void()> opener);

}  // namespace tovira
