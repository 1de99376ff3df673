/*
 * Defines the palette as a plain struct of default values and exposes it to QML as read-only
 * properties. Theme keeps its own copy of DarkTheme, and each property's getter reads the field of
 * the same name. A new colour therefore needs a field in the struct and a macro line in Theme. All
 * properties are constant, so QML bindings never expect the palette to change while the program
 * runs.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace tovira {

// The program's one dark theme.
struct DarkTheme {
    // Colour scheme
    QColor primary{0xFF4C8DFF};
    QColor onPrimary{0xFF06121F};
    QColor secondary{0xFF34E1C4};
    QColor onSecondary{0xFF000000};
    QColor error{0xFFFF8A65};
    QColor onError{0xFF000000};
    QColor surface{0xFF141B2E};  // cards and sheets
    QColor onSurface{0xFFEEF2FF};
    QColor background{0xFF0B1020};  // page background
    // The same value as onSurface and toastText, but stored on its own: changing one leaves the
    // others as they are.
    QColor text{0xFFEEF2FF};        // body and display text

    // Text input fields
    QColor inputFill{0xFF141B2E};
    qreal inputRadius = 14;
    // Red, green, blue and alpha: white at 18 of 255, about 7 percent opaque. The four-number form
    // is needed because QColor ignores the alpha byte of a single packed value.
    QColor inputBorder{255, 255, 255, 18};
    qreal inputBorderWidth = 1;
    // Repeats the value of primary and does not follow it, so a new primary colour has to be
    // entered here too.
    QColor inputFocusBorder{0xFF4C8DFF};
    qreal inputFocusBorderWidth = 1.5;
    QColor inputHint{0xFF94A0BD};

    // Switches
    QColor switchTrackOn{0xFF34E1C4};
    QColor switchTrackOff{0xFF1B2440};
    // Equal to onPrimary, while the track under it equals secondary; these are copies as well.
    QColor switchKnobOn{0xFF06121F};
    QColor switchKnobOff{0xFF94A0BD};

    // Bottom sheets
    QColor sheetBackground{0xFF141B2E};
    QColor sheetHandle{0xFF5A6785};

    // Toast messages
    QColor toastBackground{0xFF1B2440};
    QColor toastText{0xFFEEF2FF};
    qreal toastFontSize = 14;

    // System navigation bar (no visible effect on a desktop)
    QColor navigationBar{0xFF0E1426};
};

// Returns by value, so the caller owns an independent copy.
DarkTheme buildDarkTheme();

// The theme as QML sees it.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

#define TOVIRA_THEME_COLOR(name)               \
    Q_PROPERTY(QColor name READ name CONSTANT) \
public:                                        \
    QColor name() const                        \
    {                                          \
        return m_theme.name;                   \
    }                                          \
                                               \
private:

    TOVIRA_THEME_COLOR(primary)
    TOVIRA_THEME_COLOR(onPrimary)
    TOVIRA_THEME_COLOR(secondary)
    TOVIRA_THEME_COLOR(onSecondary)
    TOVIRA_THEME_COLOR(error)
    TOVIRA_THEME_COLOR(onError)
    TOVIRA_THEME_COLOR(surface)
    TOVIRA_THEME_COLOR(onSurface)
    TOVIRA_THEME_COLOR(background)
    TOVIRA_THEME_COLOR(text)
    TOVIRA_THEME_COLOR(inputFill)
    TOVIRA_THEME_COLOR(inputBorder)
    TOVIRA_THEME_COLOR(inputFocusBorder)
    TOVIRA_THEME_COLOR(inputHint)
    TOVIRA_THEME_COLOR(switchTrackOn)
    TOVIRA_THEME_COLOR(switchTrackOff)
    TOVIRA_THEME_COLOR(switchKnobOn)
    TOVIRA_THEME_COLOR(switchKnobOff)
    TOVIRA_THEME_COLOR(sheetBackground)
    TOVIRA_THEME_COLOR(sheetHandle)
    TOVIRA_THEME_COLOR(toastBackground)
    TOVIRA_THEME_COLOR(toastText)
#undef TOVIRA_THEME_COLOR

    Q_PROPERTY(qreal inputRadius READ inputRadius CONSTANT)
    Q_PROPERTY(qreal inputBorderWidth READ inputBorderWidth CONSTANT)
    Q_PROPERTY(qreal inputFocusBorderWidth READ inputFocusBorderWidth CONSTANT)
    Q_PROPERTY(qreal toastFontSize READ toastFontSize CONSTANT)

public:
    explicit Theme(QObject* parent = nullptr);
    // The macro above handles QColor only, so the qreal sizes have their properties and getters
    // written out.
    qreal inputRadius() const
    {
        return m_theme.inputRadius;
    }
    qreal inputBorderWidth() const
    {
        return m_theme.inputBorderWidth;
    }
    qreal inputFocusBorderWidth() const
    {
        return m_theme.inputFocusBorderWidth;
    }
    qreal toastFontSize() const
    {
        return m_theme.toastFontSize;
    }

private:
    // Filled in the constructor and left alone afterwards. The constant properties rely on this:
    // they have no change signal, so QML would go on showing old values.
    DarkTheme m_theme;
};

}  // namespace tovira
