#pragma once

namespace tovira {

// Sizes the texture that Qt Quick packs small images into (icons, flags,
// badges). Left alone, Qt makes it as large as the first window rounded up to
// powers of two: 2048x1024 for the usual window, 8 MiB from the first icon
// on, 16 MiB for a maximised one. The program's small images fit many times
// into 1024x512; an image too large for it gets a texture of its own, as
// before. A size set in the environment stays. Call before the first window.
void sizeImageAtlas();

}  // namespace tovira
