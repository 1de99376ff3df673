#pragma once

#include <QString>

namespace tovira {

// The text of the exception being handled: a PanelError's message, else the
// generic failure text. Call only inside a catch block.
QString currentErrorText();

// The text a failed load shows: a PanelError's message, else `fallback` (an
// answer that could not be read has no text fit for the user). Call only
// inside a catch block.
QString currentErrorTextOr(const QString& fallback);

// Whether the exception being handled is a `PanelError` (whatever its cause).
bool currentErrorIsPanelError();

}  // namespace tovira
