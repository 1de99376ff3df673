#pragma once

#include <utility>

namespace tovira {

// The switch of a hidden page's model: while not live the model tells its
// views nothing, only that something changed is remembered; made live again,
// it catches up once.
class HeldChanges {
public:
    bool live() const { return m_live; }

    // False when `live` is what it was. Turned live with a change held, runs
    // `catchUp` first.
    template <typename CatchUp>
    bool setLive(bool live, CatchUp&& catchUp)
    {
        if (live == m_live)
            return false;
        m_live = live;
        if (m_live && std::exchange(m_held, false))
            std::forward<CatchUp>(catchUp)();
        return true;
    }

    // Whether a change may be told now; while not live it is held instead.
    bool tell()
    {
        m_held = m_held || !m_live;
        return m_live;
    }

private:
    bool m_live = true;
    bool m_held = false;
};

}  // namespace tovira
