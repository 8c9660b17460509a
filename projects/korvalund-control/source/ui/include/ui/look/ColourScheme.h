#pragma once

// The named colours of a theme. A plain value: copyable, no identity, no listeners.

#include <juce_graphics/juce_graphics.h>

// Every field in declaration order, with its standard value: X(field, value).
#define KC_COLOUR_SCHEME_FIELDS(X)                                                                                     \
    X(grey1, colourPalette::grey1)                                                                                     \
    X(grey2, colourPalette::grey2)                                                                                     \
    X(grey3, colourPalette::grey3)                                                                                     \
    X(grey4, colourPalette::grey4)                                                                                     \
    X(grey5, colourPalette::grey5)                                                                                     \
    X(grey6, colourPalette::grey6)                                                                                     \
    X(grey7, colourPalette::grey7)                                                                                     \
    X(grey8, colourPalette::grey8)                                                                                     \
    X(grey9, colourPalette::grey9)                                                                                     \
    X(grey10, colourPalette::grey10)                                                                                   \
    X(grey11, colourPalette::grey11)                                                                                   \
    X(grey12, colourPalette::grey12)                                                                                   \
    X(grey13, colourPalette::grey13)                                                                                   \
    X(grey14, colourPalette::grey14)                                                                                   \
    X(grey15, colourPalette::grey15)                                                                                   \
    X(grey16, colourPalette::grey16)                                                                                   \
    X(accent, colourPalette::korvalundRed)                                                                             \
    X(accentTint, colourPalette::korvalundRedTint1)                                                                    \
    X(accentTone, colourPalette::korvalundRedTone2)                                                                    \
    X(countInGradientBright, colourPalette::orangeGradientBright)                                                      \
    X(countInGradientDark, colourPalette::orangeGradientDark)                                                          \
    X(inProgressGradientBright, colourPalette::blueGradientBright)                                                     \
    X(inProgressGradientDark, colourPalette::blueGradientDark)                                                         \
    X(succeededGradientBright, colourPalette::greenGradientBright)                                                     \
    X(succeededGradientDark, colourPalette::greenGradientDark)                                                         \
    X(failedGradientBright, colourPalette::redGradientBright)                                                          \
    X(failedGradientDark, colourPalette::redGradientDark)                                                              \
    X(clipIndicator, colourPalette::red500)                                                                            \
    X(clipIndicatorHovered, colourPalette::red600)                                                                     \
    X(meterLow, colourPalette::green400)                                                                               \
    X(meterMid, colourPalette::amber400)                                                                               \
    X(meterHigh, colourPalette::orange400)                                                                             \
    X(inProgress, colourPalette::lightBlue400)                                                                         \
    X(amountSliderFill, colourPalette::lightBlue400)                                                                   \
    X(velvanePresenceIndicator, colourPalette::green500)                                                               \
    X(velvanePresence, colourPalette::green500)                                                                        \
    X(velvanePresenceAndDriveIndicator, colourPalette::amber500)                                                       \
    X(velvanePresenceAndDrive, colourPalette::amber500)                                                                \
    X(lumbrelRing, colourPalette::grey3)                                                                               \
    X(lumbrelGlow, colourPalette::grey2)                                                                               \
    X(muteOn, colourPalette::lightBlue500)                                                                             \
    X(muteOverriddenText, colourPalette::lightBlue200)                                                                 \
    X(muteOnOverridden, colourPalette::lightBlue700)                                                                   \
    X(soloOn, colourPalette::amber500)                                                                                 \
    X(soloOverriddenText, colourPalette::amber100)                                                                     \
    X(soloOnOverridden, colourPalette::amber700)                                                                       \
    X(outputMuteOn, colourPalette::green500)                                                                           \
    X(phantomPowerOn, colourPalette::green500)                                                                         \
    X(toggleOn, colourPalette::green500)                                                                               \
    X(analogueGroupAccent, colourPalette::red400)                                                                      \
    X(playbackGroupAccent, colourPalette::lightBlue400)                                                                \
    X(digitalGroupAccent, colourPalette::green400)                                                                     \
    X(statusOk, colourPalette::green400)                                                                               \
    X(statusWarning, colourPalette::amber400)                                                                          \
    X(statusError, colourPalette::red400)                                                                              \
    X(autoGainCountIn, colourPalette::amber400)                                                                        \
    X(shadow, colourPalette::grey16.withAlpha(0.6f))                                                                   \
    X(error, colourPalette::red300)                                                                                    \
    X(textHighlight, colourPalette::slateBlue.withAlpha(0.8f))                                                         \
    X(focusOutline, colourPalette::green300)                                                                           \
    X(progressBarFill, colourPalette::green500)                                                                        \
    X(background, colourPalette::grey15)                                                                               \
    X(focusOutlineHalo, colourPalette::grey16)

namespace tamberly
{

struct ColourScheme
{
#define KC_DECLARE_COLOUR_SCHEME_FIELD(field, standardValue) juce::Colour field;
    KC_COLOUR_SCHEME_FIELDS(KC_DECLARE_COLOUR_SCHEME_FIELD)
#undef KC_DECLARE_COLOUR_SCHEME_FIELD

    // Controls whose colours stay the same under every theme read this one directly.
    static ColourScheme getStandardColourScheme();
    // The standard scheme in the blue and gold of the special edition.
    static ColourScheme getSpecialEditionColourScheme();
    // The special edition on a blue-black background with red output and phantom-power buttons.
    static ColourScheme getZeqColourScheme();

    bool operator==(const ColourScheme&) const = default;
};

} // namespace tamberly
