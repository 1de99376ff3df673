#include "panel/PanelError.h"

namespace tovira {

PanelError::PanelError(QString text, bool expired)
    : message(std::move(text)), sessionExpired(expired), m_what(message.toUtf8())
{
}

}  // namespace tovira
