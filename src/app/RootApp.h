#pragma once

#include "app/StartRoutes.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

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
    Q_PROPERTY(int startTab READ startTab CONSTANT)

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
    int startTab() const { return m_page.shell.startTab; }
    const StartPage& startPage() const { return m_page; }

    void rebuildForLanguage();

signals:
    void titleChanged();

private:
    void initRootAppState();
    void disposeRootAppState();

    StartPage m_page;
    QPointer<QQmlApplicationEngine> m_engine;
    QMetaObject::Connection m_languageConnection;
};

}  // namespace tovira
