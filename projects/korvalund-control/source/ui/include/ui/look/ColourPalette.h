#pragma once

// The application's 103 named colours. Colours that must not follow the theme are taken from
// here by name; the themes' colour schemes are built from them.

#include <juce_graphics/juce_graphics.h>

#include <span>

// Every palette entry, in declaration order: X(name, "#RRGGBB").
#define KC_COLOUR_PALETTE(X)                                                                                           \
    X(grey1, "#FBFBFD")                                                                                                \
    X(grey2, "#EFEFF0")                                                                                                \
    X(grey3, "#DEDEE0")                                                                                                \
    X(grey4, "#CECED1")                                                                                                \
    X(grey5, "#BDBEC1")                                                                                                \
    X(grey6, "#ADADB2")                                                                                                \
    X(grey7, "#9D9DA2")                                                                                                \
    X(grey8, "#8D8D92")                                                                                                \
    X(grey9, "#7D7E83")                                                                                                \
    X(grey10, "#6D6E73")                                                                                               \
    X(grey11, "#5D5D63")                                                                                               \
    X(grey12, "#4D4D53")                                                                                               \
    X(grey13, "#3D3D42")                                                                                               \
    X(grey14, "#2D2D32")                                                                                               \
    X(grey15, "#1D1E21")                                                                                               \
    X(grey16, "#0E0E11")                                                                                               \
    X(red700, "#610008")                                                                                               \
    X(red600, "#87000B")                                                                                               \
    X(red500, "#AB000E")                                                                                               \
    X(red400, "#E11727")                                                                                               \
    X(red300, "#E84A57")                                                                                               \
    X(red200, "#F18E96")                                                                                               \
    X(red100, "#FED9DC")                                                                                               \
    X(orange700, "#612C15")                                                                                            \
    X(orange600, "#944320")                                                                                            \
    X(orange500, "#BD5528")                                                                                            \
    X(orange400, "#ED723B")                                                                                            \
    X(orange300, "#F79368")                                                                                            \
    X(orange200, "#FABFA5")                                                                                            \
    X(orange100, "#FFE6DB")                                                                                            \
    X(amber700, "#68540F")                                                                                             \
    X(amber600, "#9B7C17")                                                                                             \
    X(amber500, "#B38F12")                                                                                             \
    X(amber400, "#E5C342")                                                                                             \
    X(amber300, "#F2DC75")                                                                                             \
    X(amber200, "#F9EBA5")                                                                                             \
    X(amber100, "#FBF3C6")                                                                                             \
    X(gold500, "#966400")                                                                                              \
    X(gold400, "#C07F34")                                                                                              \
    X(gold300, "#D5A257")                                                                                              \
    X(green700, "#114D31")                                                                                             \
    X(green600, "#036638")                                                                                             \
    X(green500, "#048548")                                                                                             \
    X(green400, "#06C069")                                                                                             \
    X(green300, "#4EE69B")                                                                                             \
    X(green200, "#ABE0C6")                                                                                             \
    X(green100, "#D2F7E6")                                                                                             \
    X(teal700, "#073E4A")                                                                                              \
    X(teal600, "#0A5766")                                                                                              \
    X(teal500, "#0D7085")                                                                                              \
    X(teal400, "#0098B3")                                                                                              \
    X(teal300, "#5CBACC")                                                                                              \
    X(teal200, "#92D4E0")                                                                                              \
    X(teal100, "#C9EEF5")                                                                                              \
    X(lightBlue700, "#102C60")                                                                                         \
    X(lightBlue600, "#174291")                                                                                         \
    X(lightBlue500, "#1E54B7")                                                                                         \
    X(lightBlue400, "#276EF1")                                                                                         \
    X(lightBlue300, "#5B91F5")                                                                                         \
    X(lightBlue200, "#A0BFF8")                                                                                         \
    X(lightBlue100, "#D4E2FC")                                                                                         \
    X(deepBlue700, "#0F154D")                                                                                          \
    X(deepBlue600, "#161F70")                                                                                          \
    X(deepBlue500, "#1F2B99")                                                                                          \
    X(deepBlue400, "#2E38B6")                                                                                          \
    X(deepBlue300, "#535DC5")                                                                                          \
    X(deepBlue200, "#99A0DD")                                                                                          \
    X(deepBlue100, "#D6DAF1")                                                                                          \
    X(purple700, "#29155B")                                                                                            \
    X(purple600, "#351C75")                                                                                            \
    X(purple500, "#4D3294")                                                                                            \
    X(purple400, "#643FBF")                                                                                            \
    X(purple300, "#8B70D1")                                                                                            \
    X(purple200, "#B19FE5")                                                                                            \
    X(purple100, "#E3DDF3")                                                                                            \
    X(magenta700, "#4C223E")                                                                                           \
    X(magenta600, "#72335D")                                                                                           \
    X(magenta500, "#914176")                                                                                           \
    X(magenta400, "#BF569C")                                                                                           \
    X(magenta300, "#CE7EB3")                                                                                           \
    X(magenta200, "#E2B4D3")                                                                                           \
    X(magenta100, "#F2DDEB")                                                                                           \
    X(korvalundRed, "#D13333")                                                                                         \
    X(korvalundRedTint1, "#DD6666")                                                                                    \
    X(korvalundRedTint2, "#E89999")                                                                                    \
    X(korvalundRedTone1, "#9F2424")                                                                                    \
    X(korvalundRedTone2, "#6A1818")                                                                                    \
    X(zeqBlue, "#2D45B3")                                                                                              \
    X(zeqBlueTint1, "#5976FF")                                                                                         \
    X(zeqBlueTint2, "#8B9FFC")                                                                                         \
    X(zeqBlueTone1, "#1E3193")                                                                                         \
    X(zeqBlueTone2, "#142163")                                                                                         \
    X(errorRed, "#B42323")                                                                                             \
    X(errorRedTint1, "#D84444")                                                                                        \
    X(blueGradientBright, "#57D4FF")                                                                                   \
    X(blueGradientDark, "#5768FF")                                                                                     \
    X(greenGradientBright, "#54DD9B")                                                                                  \
    X(greenGradientDark, "#178C4E")                                                                                    \
    X(redGradientBright, "#EE9A9A")                                                                                    \
    X(redGradientDark, "#D84444")                                                                                      \
    X(orangeGradientBright, "#FFB572")                                                                                 \
    X(orangeGradientDark, "#DF6F0A")                                                                                   \
    X(slateBlue, "#56568F")

namespace tamberly::colourPalette
{

// A colour from hexadecimal text: every "#" is removed, the rest is padded on the left with "F"
// to eight digits, then read as ARGB, skipping characters that are no hexadecimal digits and
// keeping the last eight digits. So "#RRGGBB" is opaque, "AARRGGBB" keeps its alpha and "#ABC"
// is 0xFFFFFABC, not a shorthand.
inline juce::Colour colourFromHexString(const juce::String& text)
{
    return juce::Colour::fromString(text.removeCharacters("#").paddedLeft('F', 8));
}

// Inline, so that every file that includes this header has the palette made before its own
// statics: a table of colours at namespace scope elsewhere may read it during start-up.
#define KC_DEFINE_PALETTE_ENTRY(name, text) inline const juce::Colour name = colourFromHexString(text);
KC_COLOUR_PALETTE(KC_DEFINE_PALETTE_ENTRY)
#undef KC_DEFINE_PALETTE_ENTRY

struct Entry
{
    const char* name;
    const juce::Colour* colour;
};

// Every entry, in declaration order.
std::span<const Entry> getEntries();

} // namespace tamberly::colourPalette
