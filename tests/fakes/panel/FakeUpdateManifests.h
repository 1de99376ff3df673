#pragma once

#include "FakePanel.h"

namespace tovira::test {

// The version manifests the fake panel can serve at "/app/desktop/version.json".
enum class FakeManifest {
    current,      // the program's own build: nothing newer
    newer,        // one build up, optional, with notes and a download address
    forced,       // newer, and the program's build is below min_build
    serverError,  // HTTP 500 with an error page
    dropped,      // the connection closes without an answer
    notJson,      // 200 with a body that is no JSON object
};

inline const QString kFakeManifestPath = QStringLiteral("/app/desktop/version.json");

FakeAnswer fakeManifestAnswer(const FakePanel& panel, FakeManifest manifest);
// Serves that manifest from now on.
void serveManifest(FakePanel& panel, FakeManifest manifest);

}  // namespace tovira::test
