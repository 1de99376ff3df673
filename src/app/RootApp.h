#pragma once

#include "app/StartRoutes.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QQmlApplicationEngine;
class QQmlEngine;
class QJSEngine;

namespace tovira {

// The root view's state: the window title, the first page and the rebuild of
// every text when the language changes.
class RootApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString firstPage READ firstPage CONSTANT)
    Q_PROPERTY(bool openInRegister READ openInRegister CONSTANT)
    Q_PROPERTY(bool autoRun READ autoRun CONSTANT)
    Q_PROPERTY(tovira::MainTab::Tab startTab READ startTab CONSTANT)
    // True once the exit handler has answered "exit": the window may close.
    Q_PROPERTY(bool exitApproved READ exitApproved NOTIFY exitApprovedChanged)

public:
    explicit RootApp(StartPage firstPage, QObject* parent = nullptr);
    ~RootApp() override;

    // The instance QML sees; set by `show`.
    static RootApp* instance();
    static RootApp* create(QQmlEngine*, QJSEngine*);

    // Shows the root window in the engine and starts following the language.
    bool show(QQmlApplicationEngine& engine);

    QString title() const;
    QString firstPage() const;
    bool openInRegister() const { return m_page.openInRegister; }
    bool autoRun() const { return m_page.autoRun; }
    MainTab::Tab startTab() const { return m_page.shell.startTab; }
    const StartPage& startPage() const { return m_page; }

    void rebuildForLanguage();

    // The window's close request. The window refuses the first one and calls
    // this; when the handler answers "exit" the windows close for good.
    Q_INVOKABLE void requestExit();
    bool exitApproved() const { return m_exitApproved; }
    // The application state's exit handler by default; tests put in their own.
    using ExitHandler = std::function<QCoro::Task<QString>()>;
    void setExitHandler(ExitHandler handler) { m_exitHandler = std::move(handler); }

signals:
    void titleChanged();
    void exitApprovedChanged();

private:
    void initRootAppState();
    void disposeRootAppState();
    QCoro::Task<> runExitHandler();

    StartPage m_page;
    QPointer<QQmlApplicationEngine> m_engine;
    QMetaObject::Connection m_languageConnection;
    ExitHandler m_exitHandler;
    bool m_exitRunning = false;
    bool m_exitApproved = false;
};

}  // namespace tovira
