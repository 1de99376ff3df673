#include "app/AnimationTime.h"

// Qt offers no public switch for the global animation clock; the unified
// timer's slow mode is what Qt's own tools use to slow every animation down.
#include <QtCore/private/qabstractanimation_p.h>

namespace tovira {
namespace {
double g_factor = 1.0;
}

double globalAnimationTimeFactor()
{
    return g_factor;
}

void setGlobalAnimationTimeFactor(double factor)
{
    if (factor == g_factor)
        return;
    g_factor = factor;
    auto* timer = QUnifiedTimer::instance();
    timer->setSlowdownFactor(factor);
    timer->setSlowModeEnabled(factor != 1.0);
}

}  // namespace tovira
