#pragma once

namespace tovira {

// Gives the program's windows no depth or stencil buffer. Qt Quick asks for
// both by default: the depth buffer lets its renderer draw opaque items front
// to back and skip the pixels they hide, the stencil cuts clips that are not
// upright rectangles. The program draws in two dimensions and clips only to
// upright rectangles, so without them every item is drawn back to front in
// the one pass, as it looks now. What that saves is the memory for both
// buffers, as large as the window (3.7 MiB at 1180x780 and four times that
// on a 4K screen), and their clearing in every frame; on a software
// rasteriser both are paid in full. Call before the first window.
void leaveOutDepthAndStencil();

}  // namespace tovira
