#pragma once

#include "FakePanel.h"
#include "app/AppState.h"
#include "app/Translator.h"
#include "engine/FakeCommands.h"
#include "engine/ProxyHttpOverrides.h"
#include "panel/PanelClient.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "ui/shell/ShellRoutes.h"

#include <QTemporaryDir>
#include <QtTest>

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

    // From initTestCase of a test of the signed-in window: the bed, QML
    // warnings that fail the test, QML texts that follow the language through
    // the program's translator, and a stored sign-in. False as setUp.
    [[nodiscard]] bool setUpSignedIn()
    {
        installQmlWarningTrap();
        installAppTranslator();
        if (!setUp())
            return false;
        await(panelClient().setAuthToken(QStringLiteral("token-1")));
        return true;
    }

    // Opens the program's root window into `view` and waits until its start
    // has shown the main shell and loaded the account into the state.
    void openMainShell(std::unique_ptr<QmlWindow>& view, QSize size) const
    {
        view = std::make_unique<QmlWindow>(size);
        QVERIFY2(view->loadRootWindow(), qPrintable(view->errors()));
        QTRY_VERIFY2(view->item(QStringLiteral("mainShell")),
                     qPrintable(ShellRoutes::instance().page() + QLatin1Char(' ') +
                                takeQmlWarnings().join(QLatin1Char('\n'))));
        QTRY_VERIFY(AppState::instance().subscription().has_value());
        QTRY_VERIFY(!AppState::instance().accountLoading());
    }

    QString coreLog() const { return home.filePath(QStringLiteral("core.log")); }
};

}  // namespace tovira::test
