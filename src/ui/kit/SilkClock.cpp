/*
 * Adds the ticker's elapsed seconds to a base, which a restart moves up to the time reached.
 */
#include "ui/kit/SilkClock.h"

#include <cmath>

namespace tovira {

bool SilkClock::advance(qreal elapsed)
{
    const qint64 elapsedUs = std::llround(elapsed * 1e6);
    // At 60 Hz the frame at 16,667 µs is dropped and the one at 33,333 µs passes.
    if (elapsedUs - m_lastTickUs <= 32'999)
        return false;
    m_lastTickUs = elapsedUs;
    m_time = m_base + elapsedUs / 1e6;
    emit timeChanged();
    return true;
}

void SilkClock::restart()
{
    m_base = m_time;
    m_lastTickUs = 0;
}

}  // namespace tovira
