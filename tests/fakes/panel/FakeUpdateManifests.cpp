/*
 * Builds the answer for each update-check scenario and installs it on a fake panel.
 * fakeManifestAnswer picks the answer, manifestFor fills in the three well-formed manifests, and
 * serveManifest stores the result under the manifest path. The download address is taken from the
 * panel when the answer is built, not when it is requested.
 */
#include "FakeUpdateManifests.h"

#include <QJsonObject>

namespace tovira::test {
namespace {

QJsonObject manifestFor(const FakePanel& panel, int build, int minBuild, const QString& notes)
{
    return QJsonObject{
        {QStringLiteral("build"), build},
        {QStringLiteral("version"), QStringLiteral("1.5.6")},
        {QStringLiteral("win"), panel.baseAddress() + QStringLiteral("/download/setup.exe")},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("force"), false},
        {QStringLiteral("min_build"), minBuild}};
}

}  // namespace

FakeAnswer fakeManifestAnswer(const FakePanel& panel, FakeManifest manifest)
{
    switch (manifest) {
        case FakeManifest::current:
            return FakeAnswer::json(manifestFor(panel, 200011, 200000, QString()));
        case FakeManifest::newer:
            return FakeAnswer::json(
                manifestFor(panel, 200012, 200000, QStringLiteral("更快的连接")));
        case FakeManifest::forced:
            // What forces the update is the minimum, not the "force" field, which stays false: the
            // program's build, 200011, is below 200012. The other two manifests keep the minimum
            // at 200000, so there an update stays optional.
            return FakeAnswer::json(manifestFor(panel, 200013, 200012, QString()));
        case FakeManifest::serverError:
            return FakeAnswer::raw("<html><body>Internal Server Error</body></html>", 500);
        case FakeManifest::dropped:
            return FakeAnswer::dropped();
        case FakeManifest::notJson:
            return FakeAnswer::raw("<html><body>maintenance</body></html>", 200);
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return FakeAnswer::dropped();
}

void serveManifest(FakePanel& panel, FakeManifest manifest)
{
    panel.setAnswer(kFakeManifestPath, fakeManifestAnswer(panel, manifest));
}

}  // namespace tovira::test
