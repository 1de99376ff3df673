#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tovira {

// The one error of panel calls. `message` is either a text of this program,
// already translated, or the panel's own message, which is translated when shown.
class PanelError : public std::exception {
public:
    explicit PanelError(QString message, bool sessionExpired = false);

    const char* what() const noexcept override { return m_what.constData(); }

    QString message;
    // True only after HTTP 401 or 403: the stored token is gone.
    bool sessionExpired = false;
    // The HTTP status of the panel's answer; 0 when no answer came at all.
    int status = 0;

private:
    QByteArray m_what;
};

// The text a failure shows the user: a PanelError's message, else `fallback`.
// Other errors carry a developer's words (a path, a key, a JSON kind), which
// are not for the user.
QString userFailureText(const std::exception_ptr& error, const QString& fallback);

}  // namespace tovira
