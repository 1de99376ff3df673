#pragma once

#include <QString>

#include <functional>

namespace tovira {

// The sheets that pages open without waiting for them: the unlock sheet for a
// locked node and the support sheet. The window opens them in the kit's sheet
// host; tests put in openers that record them.
void openUnlockSheetFor(const QString& nodeName);
void openSupportSheet();

void setUnlockSheetOpener(std::function<void(const QString&)> opener);
void setSupportSheetOpener(std::function<void()> opener);

}  // namespace tovira
