#pragma once

namespace tovira {

// Registers the program's own font files (Sora, weights 100 to 800) from the
// resources. Once per process; a missing file is logged once and the text
// falls back to the system's fonts. Call after the QGuiApplication exists.
void loadKitFonts();

}  // namespace tovira
