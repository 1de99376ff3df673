/*
 * Builds the palette from its default member values when Theme is constructed.
 */
#include "app/Theme.h"

namespace tovira {

DarkTheme buildDarkTheme()
{
    return DarkTheme{};
}

Theme::Theme(QObject* parent) : QObject(parent), m_theme(buildDarkTheme()) {}

}  // namespace tovira
