#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace tovira {

// The one error of panel calls. `message` is either a text of this program,
// already translated, or the panel's own message, which is translated when shown.
class PanelError : public std::exception {
public:
    explicit PanelError(QString text, bool expired = false);

    const char* what() const noexcept override { return m_what.constData(); }

    QString message;
    // True only after HTTP 401 or 403: the stored token is gone.
    bool sessionExpired = false;
    // The HTTP status of the panel's answer; 0 when no answer came at all.
    int status = 0;

private:
    QByteArray m_what;
};

// The one way a failure becomes the user's text: a PanelError's message, else
// `fallback`, else the generic "操作失败，请稍后重试". Other errors carry a
// developer's words (a path, a key, a JSON kind), which are not for the user.
// Inside a catch block: userFailureText(std::current_exception()).
QString userFailureText(const std::exception_ptr& error,
                        const std::optional<QString>& fallback = std::nullopt);

// Whether the failure is a PanelError, whatever its cause.
bool isPanelError(const std::exception_ptr& error);
// Whether the failure is the panel's answer that the session has expired.
bool isSessionExpiry(const std::exception_ptr& error);

}  // namespace tovira
