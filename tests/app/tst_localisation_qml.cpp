/*
 * Checks that translated text follows the application language, both in live QML bindings and in
 * direct C++ lookups. Setup builds one small QML object from inline source, and the table-driven
 * test reuses it for each language, so a switch has to reach bindings that already exist. The
 * language change makes the engine retranslate, after which the properties are read back and
 * compared.
 */
#include "app/Translator.h"
#include "app/base/Localisation.h"
#include "support/TestSupport.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(ToviraPlugin)

using namespace tovira;

Q_DECLARE_METATYPE(tovira::AppLang)

class TestLocalisationQml : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Declared after the engine, so it is destroyed before the engine its bindings depend on.
    std::unique_ptr<QObject> m_view;

private slots:
    void initTestCase()
    {
        // The trap goes in before any QML is loaded, so that warnings raised while creating the
        // object can be caught too.
        test::installQmlWarningTrap();
        installAppTranslator();
        // As the root view does: qsTr bindings follow the language.
        connect(&languageNotifier(), &LanguageNotifier::changed, &m_engine,
                [this] { m_engine.retranslate(); });
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        // The two strings with the same source text differ only in the second qsTr argument, which
        // lets a translation tell them apart: English has "Exit" and "Sign out", while both
        // Chinese forms use one word. The base name of the URL, Probe, serves as the qsTr context.
        component.setData(R"(
            import QtQuick
            import Tovira
            QtObject {
                property string plain: qsTr("连接失败")
                property string quit: qsTr("退出")
                property string signOut: qsTr("退出", "退出登录")
                property string filled: Tr.fill(qsTr("服务器出错（{0}）"), [500])
                function server(text) { return Tr.serverMessage(text) }
            })",
                          QUrl::fromLocalFile(QStringLiteral("Probe.qml")));
        m_view.reset(component.create());
        QVERIFY2(m_view, qPrintable(component.errorString()));
    }
    void cleanupTestCase()
    {
        setAppLanguage(AppLang::hans);
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void bindingsFollowTheLanguage_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("quit");
        QTest::addColumn<QString>("signOut");
        QTest::newRow("en") << AppLang::en << "Connection failed"
                            << "Server error (500)"
                            << "Incorrect email or password"
                            << "Exit"
                            << "Sign out";
        QTest::newRow("hant") << AppLang::hant << "連線失敗"
                              << "伺服器出錯（500）"
                              << "郵箱或密碼錯誤"
                              << "退出"
                              << "退出";
        QTest::newRow("hans") << AppLang::hans << "连接失败"
                              << "服务器出错（500）"
                              << "邮箱或密码错误"
                              << "退出"
                              << "退出";
    }
    void bindingsFollowTheLanguage()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, plain);
        QFETCH(QString, filled);
        QFETCH(QString, server);
        QFETCH(QString, quit);
        QFETCH(QString, signOut);
        setAppLanguage(lang);
        // The same word quits the program in one dialog and signs out in another.
        QCOMPARE(m_view->property("quit").toString(), quit);
        QCOMPARE(m_view->property("signOut").toString(), signOut);
        QCOMPARE(m_view->property("plain").toString(), plain);
        QCOMPARE(m_view->property("filled").toString(), filled);
        // An untyped QML function takes and returns QVariant, so both arguments need that type for
        // invokeMethod to find it.
        QVariant answer;
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "server", Q_RETURN_ARG(QVariant, answer),
                                          Q_ARG(QVariant, QStringLiteral("邮箱或密码错误"))));
        QCOMPARE(answer.toString(), server);
    }

    void qtTranslationsFillNoPlaceholders()
    {
        // The {0} has to survive the lookup, because the value is filled in only afterwards.
        setAppLanguage(AppLang::en);
        QCOMPARE(QCoreApplication::translate("Page", "服务器出错（{0}）"),
                 QStringLiteral("Server error ({0})"));
        setAppLanguage(AppLang::hans);
        QCOMPARE(QCoreApplication::translate("Page", "连接失败"), QStringLiteral("连接失败"));
    }
};

QTEST_MAIN(TestLocalisationQml)
#include "tst_localisation_qml.moc"
