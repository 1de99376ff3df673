#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <qcoro/qcorotask.h>

namespace tovira {

class AppState;

// The profile page's state: everything it shows follows the application state
// (and the language); it holds nothing of its own.
class ProfilePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY changed)
    Q_PROPERTY(QString accountTitle READ accountTitle NOTIFY changed)
    Q_PROPERTY(QString membershipText READ membershipText NOTIFY changed)
    Q_PROPERTY(QString membershipIcon READ membershipIcon NOTIFY changed)
    Q_PROPERTY(QColor membershipColor READ membershipColor NOTIFY changed)
    // [{value, unit, caption}] for remaining traffic, remaining time, devices.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)

public:
    explicit ProfilePageModel(QObject* parent = nullptr);
    explicit ProfilePageModel(AppState& state, QObject* parent = nullptr);

    QString avatarLetter() const;
    QString accountTitle() const;
    QString membershipText() const;
    QString membershipIcon() const;
    QColor membershipColor() const;
    QVariantList tiles() const;
    QString versionText() const;
    bool signingOut() const { return m_signingOut; }

    // The pull to refresh; a failure stays in the application state.
    Q_INVOKABLE void refresh();
    // The plans tab of the main window.
    Q_INVOKABLE void openPlansTab();
    // The confirmed sign-out: disconnects, removes the stored token and puts
    // the sign-in page in place of everything. A token that could not be
    // removed is toasted and the page stays, so the user can try again.
    Q_INVOKABLE void signOut();
    QCoro::Task<> confirmSignOut();

signals:
    void changed();
    void signingOutChanged();

private:
    AppState& m_state;
    bool m_signingOut = false;
};

}  // namespace tovira
