#include "app/RootApp.h"

#include "app/Localisation.h"
#include "app/Startup.h"

#include <QJSEngine>
#include <QQmlApplicationEngine>

namespace tovira {
namespace {
RootApp* g_instance = nullptr;
}

RootApp::RootApp(StartPage firstPage, QObject* parent)
    : QObject(parent), m_page(std::move(firstPage)) {
    g_instance = this;
}

RootApp::~RootApp() {
    disposeRootAppState();
    if (g_instance == this)
        g_instance = nullptr;
}

RootApp* RootApp::instance() {
    return g_instance;
}

RootApp* RootApp::create(QQmlEngine*, QJSEngine*) {
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

bool RootApp::show(QQmlApplicationEngine& engine) {
    m_engine = &engine;
    initRootAppState();
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tovira/ui/shell/RootWindow.qml")));
    return !engine.rootObjects().isEmpty();
}

QString RootApp::title() const {
    return productTitle();
}

QString RootApp::firstPage() const {
    switch (m_page.kind) {
        case StartPageKind::SignIn:
            return QStringLiteral("signIn");
        case StartPageKind::SpeedTest:
            return QStringLiteral("speedTest");
        case StartPageKind::MainShell:
            return QStringLiteral("mainShell");
        case StartPageKind::Settings:
            return QStringLiteral("settings");
    }
    return QStringLiteral("signIn");
}

void RootApp::initRootAppState() {
    m_languageConnection = connect(&languageNotifier(), &LanguageNotifier::changed, this,
                                   &RootApp::rebuildForLanguage);
}

void RootApp::disposeRootAppState() {
    disconnect(m_languageConnection);
}

void RootApp::rebuildForLanguage() {
    // Every qsTr binding is evaluated again; C++ texts follow their own
    // change signals.
    if (m_engine)
        m_engine->retranslate();
    emit titleChanged();
}

}  // namespace tovira
