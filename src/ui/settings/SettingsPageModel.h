#pragma once

#include "panel/UpdateCheck.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

class AppState;

// The toast that follows a manual update check: none when the dialog opened or
// another check runs, the failure text when the manifest could not be had.
std::optional<QString> updateCheckToast(UpdateCheckResult result);

// The language row's title: "Language / 语言" in English, else the
// translation of "语言" followed by " / Language".
QString languageRowTitle();
// A language's name in its own script: "简体中文", "繁體中文", "English".
QString languageOwnName(const QString& name);

// The settings page's state. Every value it shows comes from the application
// state, the backup panel address or the language, read anew on each change;
// its operations answer the toast they showed, for tests.
class SettingsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool malwareBlock READ malwareBlock NOTIFY changed)
    Q_PROPERTY(bool adBlock READ adBlock NOTIFY changed)
    Q_PROPERTY(bool autoConnect READ autoConnect NOTIFY changed)
    Q_PROPERTY(bool autoReconnect READ autoReconnect NOTIFY changed)
    Q_PROPERTY(bool showProtocolRow READ showProtocolRow NOTIFY changed)
    Q_PROPERTY(QString protocolText READ protocolText NOTIFY changed)
    Q_PROPERTY(QString routeModeText READ routeModeText NOTIFY changed)
    Q_PROPERTY(QString backupAddress READ backupAddress NOTIFY changed)
    Q_PROPERTY(QString backupAddressText READ backupAddressText NOTIFY changed)
    Q_PROPERTY(QString languageTitle READ languageTitle NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QString languageText READ languageText NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString aboutTitle READ aboutTitle NOTIFY changed)
    Q_PROPERTY(QString productName READ productName NOTIFY changed)
    Q_PROPERTY(bool checkingUpdate READ checkingUpdate NOTIFY checkingUpdateChanged)

public:
    explicit SettingsPageModel(QObject* parent = nullptr);
    explicit SettingsPageModel(AppState& state, QObject* parent = nullptr);

    bool malwareBlock() const;
    bool adBlock() const;
    bool autoConnect() const;
    bool autoReconnect() const;
    bool showProtocolRow() const;
    QString protocolText() const;
    QString routeModeText() const;
    QString backupAddress() const;
    QString backupAddressText() const;
    QString languageTitle() const { return languageRowTitle(); }
    QString language() const;  // "hans", "hant" or "en"
    QString languageText() const { return languageOwnName(language()); }
    QString versionText() const;
    QString aboutTitle() const;
    QString productName() const;
    bool checkingUpdate() const { return m_checkingUpdate; }

    // The rows' actions for QML.
    Q_INVOKABLE void setMalwareBlock(bool on) { toggleFilterSetting(std::nullopt, on); }
    Q_INVOKABLE void setAdBlock(bool on) { toggleFilterSetting(on, std::nullopt); }
    Q_INVOKABLE void setAutoConnect(bool on);
    Q_INVOKABLE void setAutoReconnect(bool on);
    Q_INVOKABLE void switchRouteMode() { pickRouteModeFromSettings(); }
    // False (and nothing stored) when the address is refused.
    Q_INVOKABLE bool saveBackupPanel(const QString& typed);
    Q_INVOKABLE void chooseLanguage(const QString& name);
    Q_INVOKABLE void checkUpdate() { checkUpdateFromSettings(); }

    // The same, answering the toast shown (none when nothing showed).
    QCoro::Task<std::optional<QString>> toggleFilterSetting(std::optional<bool> adBlock,
                                                            std::optional<bool> malwareBlock);
    QCoro::Task<std::optional<QString>> pickRouteModeFromSettings();
    QCoro::Task<std::optional<QString>> checkUpdateFromSettings();

signals:
    void changed();
    void checkingUpdateChanged();

private:
    AppState& m_state;
    bool m_checkingUpdate = false;
};

}  // namespace tovira
