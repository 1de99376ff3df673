#pragma once

// The suite's waits end by the event they wait for; their ceiling only ends a
// hang. A quiet machine meets every event in well under a second, a busy
// 2-core machine takes several times as long, so the ceiling is far beyond
// either: reaching it means the event never comes. QTest's own QTRY_* macros
// give up after 5 s, which a loaded machine outlasts; included after <QTest>
// or before it, this header gives them the suite's ceiling instead.
#include <QtTest/qtestcase.h>

namespace tovira::test {

// Milliseconds after which a wait for an event gives up.
inline constexpr int kHangMs = 30'000;

}  // namespace tovira::test

// The forms the suite uses; the QTRY_COMPARE_<op> ones keep QTest's own 5 s.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::tovira::test::kHangMs)
#define QTRY_VERIFY2(expr, message) \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, message, ::tovira::test::kHangMs)
#define QTRY_COMPARE(expr, expected) \
    QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::tovira::test::kHangMs)
