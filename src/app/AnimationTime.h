#pragma once

namespace tovira {

// The toolkit's global animation time factor: every animation of the
// interface runs this many times slower (1 is normal speed).
double globalAnimationTimeFactor();
void setGlobalAnimationTimeFactor(double factor);

}  // namespace tovira
