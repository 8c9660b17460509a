#pragma once

// The fonts of a theme, one per text role, chosen for the interface language. A plain value:
// copying it copies typeface references, not font data.

#include "korvalund/platform/Language.h"
#include "korvalund/widgets/LookAndFeel.h"
#include "ui/look/FontId.h"

// Every field in declaration order: X(field, base font, point height, published font id).
#define KC_FONT_SCHEME_FIELDS(X)                                                                                       \
    X(h1, demiBold, 45.0f, korvalund::h1FontId)                                                                        \
    X(h2, demiBold, 35.0f, korvalund::h2FontId)                                                                        \
    X(h3, demiBold, 27.0f, korvalund::h3FontId)                                                                        \
    X(h4, demiBold, 21.0f, korvalund::h4FontId)                                                                        \
    X(h5, demiBold, 18.0f, korvalund::h5FontId)                                                                        \
    X(h6, demiBold, 16.0f, h6FontId)                                                                                   \
    X(bodyLarge, regular, 18.0f, bodyLargeFontId)                                                                      \
    X(bodyLargeBold, demiBold, 18.0f, bodyLargeBoldFontId)                                                             \
    X(body, regular, 18.0f, korvalund::bodyFontId)                                                                     \
    X(bodyMedium, regular, 14.0f, bodyMediumFontId)                                                                    \
    X(bodyMediumBold, demiBold, 14.0f, bodyMediumBoldFontId)                                                           \
    X(bodySmall, regular, 12.0f, bodySmallFontId)                                                                      \
    X(bodySmallBold, demiBold, 12.0f, bodySmallBoldFontId)                                                             \
    X(linkLarge, underlined, 18.0f, linkLargeFontId)                                                                   \
    X(linkMedium, underlined, 14.0f, linkMediumFontId)                                                                 \
    X(linkSmall, underlined, 12.0f, linkSmallFontId)                                                                   \
    X(caption, medium, 9.0f, captionFontId)

namespace tamberly
{

enum class FontFamily
{
    notoSansSC = 0, // Simplified Chinese
    notoSansJP = 1, // Japanese
    notoSansKR = 2, // Korean
    ttNorms = 3, // the Latin family, for every other language
};

enum class FontStyle
{
    regular = 0,
    medium = 1,
    demiBold = 2,
};

struct FontScheme
{
#define KC_DECLARE_FONT_SCHEME_FIELD(field, base, pointHeight, fontId) juce::Font field = korvalund::makeFont();
    KC_FONT_SCHEME_FIELDS(KC_DECLARE_FONT_SCHEME_FIELD)
#undef KC_DECLARE_FONT_SCHEME_FIELD

    // The fonts of the language's family at the heights of their roles.
    static FontScheme getDefaultFontScheme(korvalund::Language language);
};

// A font on the family's typeface of that style, at the default height. A family without a
// medium face gives its semi-bold one; a face that is not installed gives the default font.
// Thread-safe.
juce::Font getFont(FontFamily family, FontStyle style);

} // namespace tamberly
