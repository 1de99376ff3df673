// The nodes page in a real window with 50 and 500 nodes: a keystroke in the
// search field to its frame, one notification of the latency sweep (and the
// delegates it creates), and opening the tab to its first frame.
#include "app/AppState.h"
#include "app/base/CredentialStore.h"
#include "app/base/SettingsStore.h"
#include "engine/ConnectionEngine.h"
#include "support/AppStateSeed.h"
#include "support/Waits.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(ToviraPlugin)

using namespace tovira;

namespace {

const QStringList kPlaces{
    QStringLiteral("日本 东京"),     QStringLiteral("香港"),
    QStringLiteral("新加坡"),        QStringLiteral("美国 洛杉矶"),
    QStringLiteral("德国 法兰克福"), QStringLiteral("英国 伦敦"),
    QStringLiteral("韩国 首尔"),     QStringLiteral("台湾"),
    QStringLiteral("澳大利亚 悉尼"), QStringLiteral("独享 日本 大阪"),
};

void fill(AppState& state, int count)
{
    test::seed(state).nodeList.clear();
    test::seed(state).nodeStatuses.clear();
    test::seed(state).latencies.clear();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 %2").arg(kPlaces[i % kPlaces.size()]).arg(i);
        test::seed(state).nodeList.append(
            {name, QStringLiteral("socks://127.0.0.1:1080#%1").arg(i)});
        NodeStatus status;
        status.load = (i * 37) % 100;
        status.online = i % 50;
        if (i % 3 == 0)
            status.unlock = {QStringLiteral("Netflix"), QStringLiteral("ChatGPT"),
                             QStringLiteral("Disney+")};
        status.free = i % 7 == 0;
        test::seed(state).nodeStatuses.insert(name, status);
    }
    SubscriptionInfo subscription;
    subscription.planName = QStringLiteral("标准 VIP");
    subscription.hasPlan = true;
    test::seed(state).subscription = subscription;
    test::seed(state).selectedNodeName = state.nodeList().first().name;
    test::notify(state);
}

bool waitForFrame(QQuickWindow& window, int timeoutMs = tovira::test::kHangMs)
{
    bool swapped = false;
    const auto connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    while (!swapped && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    return swapped;
}

QSet<QQuickItem*> rowItems(QQuickItem* root)
{
    QSet<QQuickItem*> items;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->objectName().startsWith(QLatin1String("nodeRow_")))
            items.insert(item);
        pending.append(item->childItems());
    }
    return items;
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->objectName() == name)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

struct Figures {
    double openMs = 0;
    double keyMedianMs = 0;
    double keyMaxMs = 0;
    double notifyMedianMs = 0;
    double notifyMaxMs = 0;
    int delegatesCreated = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

Figures measure(QQmlEngine& engine, QQuickWindow& window, int nodes)
{
    AppState& state = AppState::instance();
    fill(state, nodes);
    Figures figures;

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tovira\nNodesPage { wide: true }",
                      QUrl(QStringLiteral("qrc:/bench/NodesPageBench.qml")));
    // Once before measuring, so that the figure is the tab's, not the first
    // load of the program's types.
    {
        std::unique_ptr<QObject> warm(component.create());
        if (auto* item = qobject_cast<QQuickItem*>(warm.get())) {
            item->setParentItem(window.contentItem());
            waitForFrame(window);
        }
    }
    waitForFrame(window);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QObject> object(component.create());
    auto* page = qobject_cast<QQuickItem*>(object.get());
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return figures;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    waitForFrame(window);
    figures.openMs = timer.nsecsElapsed() / 1e6;

    QQuickItem* field = findItem(page, QStringLiteral("nodeSearchField"));
    field->forceActiveFocus();
    QList<double> keys;
    const QString typed = QStringLiteral("netflix");
    for (int round = 0; round < 3; ++round) {
        for (const QChar c : typed) {
            timer.restart();
            QTest::keyClick(&window, c.toLatin1());
            waitForFrame(window);
            keys.append(timer.nsecsElapsed() / 1e6);
        }
        for (int i = 0; i < typed.size(); ++i) {
            timer.restart();
            QTest::keyClick(&window, Qt::Key_Backspace);
            waitForFrame(window);
            keys.append(timer.nsecsElapsed() / 1e6);
        }
    }
    figures.keyMedianMs = median(keys);
    figures.keyMaxMs = *std::max_element(keys.cbegin(), keys.cend());

    // The sweep as pingAllNodes runs it: one result, one notification.
    const QSet<QQuickItem*> before = rowItems(page);
    QList<double> notifications;
    test::seed(state).pingingAll = true;
    test::notify(state);
    for (int i = 0; i < nodes; ++i) {
        timer.restart();
        test::seed(state).latencies[test::seed(state).nodeList[i].name] = 40 + (i * 13) % 300;
        test::notify(state);
        notifications.append(timer.nsecsElapsed() / 1e6);
        if (i % 25 == 0)
            waitForFrame(window, 50);
    }
    test::seed(state).pingingAll = false;
    test::notify(state);
    waitForFrame(window);
    figures.notifyMedianMs = median(notifications);
    figures.notifyMaxMs = *std::max_element(notifications.cbegin(), notifications.cend());
    figures.delegatesCreated = int((rowItems(page) - before).size());
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    SettingsStore::setInstance(std::make_unique<SettingsStore>(
        dir.filePath(QStringLiteral("settings.json")), std::make_unique<MemoryCredentialStore>()));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(1280, 860);
    window.show();
    waitForFrame(window);

    std::printf("%-6s %10s %12s %10s %14s %12s %10s\n", "nodes", "open ms", "key med ms", "key max",
                "notify med ms", "notify max", "delegates");
    for (const int nodes : {50, 500}) {
        const Figures f = measure(engine, window, nodes);
        std::printf("%-6d %10.2f %12.2f %10.2f %14.3f %12.3f %10d\n", nodes, f.openMs,
                    f.keyMedianMs, f.keyMaxMs, f.notifyMedianMs, f.notifyMaxMs, f.delegatesCreated);
    }
    return 0;
}
