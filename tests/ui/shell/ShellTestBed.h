#pragma once

#include "FakePanel.h"
#include "engine/FakeCommands.h"
#include "engine/ProxyHttpOverrides.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <memory>

namespace tovira::test {

// Where the shell's window tests run the program: a home and data folder of
// their own, settings in a folder of their own, the stand-in system commands,
// and the fake panel on loopback, which the program is pointed at.
struct ShellTestBed {
    enum class Core {
        none,
        // The stand-in core, which logs its starts to coreLog(); the
        // program's proxied requests go through the test's overrides.
        standIn,
    };

    QTemporaryDir home;
    std::unique_ptr<TempSettings> settings;
    std::unique_ptr<FakeCommands> commands;
    FakePanel panel;

    // From initTestCase; false when the fake panel could not listen.
    [[nodiscard]] bool setUp(Core core = Core::none)
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        if (core == Core::standIn) {
            qputenv(
                "TOVIRA_XRAY_DIR",
                (qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/xray-core")).toUtf8());
            qputenv("TOVIRA_FAKE_CORE_LOG", coreLog().toUtf8());
            ProxyHttpOverrides::install();
        }
        settings = std::make_unique<TempSettings>();
        commands = std::make_unique<FakeCommands>();
        if (!panel.listen())
            return false;
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", panel.baseAddress().toUtf8());
        return true;
    }

    QString coreLog() const { return home.filePath(QStringLiteral("core.log")); }
};

}  // namespace tovira::test
