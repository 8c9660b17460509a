#include "ui/look/FontScheme.h"

#include "look/InstalledTypeface.h"
#include "utils/Log.h"

#include <array>
#include <optional>
#include <vector>

namespace tamberly
{

namespace
{

using installedFonts::Weight;

// The fonts carried under the interface's resource names: Inter (Debian's fonts-inter) for the
// Latin family, Noto Sans CJK (fonts-noto-cjk) for the others, read from the installed packages.
// Debian 12 ships the CJK faces only in Regular and Bold, so the semi-bold names take Bold.
struct FontResource
{
    const char* name;
    FontFamily family;
    FontStyle style;
    const char* installedFamily;
    const char* installedStyle;
    Weight installedWeight;
};

constexpr FontResource fontResources[] = {
    { "TTNorms-Regular.ttf", FontFamily::ttNorms, FontStyle::regular, "Inter", "Regular", Weight::regular },
    { "TTNormsPro-Md.ttf", FontFamily::ttNorms, FontStyle::medium, "Inter", "Medium", Weight::medium },
    { "TTNorms-DemiBold.ttf", FontFamily::ttNorms, FontStyle::demiBold, "Inter", "SemiBold", Weight::semiBold },
    { "NotoSansJP-Regular.ttf", FontFamily::notoSansJP, FontStyle::regular, "Noto Sans CJK JP", "Regular",
        Weight::regular },
    { "NotoSansJP-SemiBold.ttf", FontFamily::notoSansJP, FontStyle::demiBold, "Noto Sans CJK JP", "Bold",
        Weight::bold },
    { "NotoSansKR-Regular.ttf", FontFamily::notoSansKR, FontStyle::regular, "Noto Sans CJK KR", "Regular",
        Weight::regular },
    { "NotoSansKR-SemiBold.ttf", FontFamily::notoSansKR, FontStyle::demiBold, "Noto Sans CJK KR", "Bold",
        Weight::bold },
    { "NotoSansSC-Regular.ttf", FontFamily::notoSansSC, FontStyle::regular, "Noto Sans CJK SC", "Regular",
        Weight::regular },
    { "NotoSansSC-SemiBold.ttf", FontFamily::notoSansSC, FontStyle::demiBold, "Noto Sans CJK SC", "Bold",
        Weight::bold },
};

// What names typed in any script fall back on: the CJK family for the Latin one, then Symbola
// (Debian's fonts-symbola) for emoji and symbols in every family. Colour emoji fonts hold
// bitmaps, which this outline drawing cannot show. The Simplified Chinese face stands for every
// CJK language here, as it does for Traditional Chinese: each face of the collection holds every
// character, and the text carries no language of its own.
constexpr FontFamily cjkFallbackFamily = FontFamily::notoSansSC;

struct FallbackResource
{
    const char* installedFamily;
    const char* installedStyle;
    Weight installedWeight;
};

constexpr FallbackResource symbolFallbacks[] = {
    { "Symbola", "Regular", Weight::regular },
};

constexpr std::size_t familyCount = 4;
constexpr std::size_t styleCount = 3;

// Style to typeface, per family; a missing entry is a face the family lacks or that is not
// installed. Faces are found at once but read from disk only when first measured or drawn.
using TypefaceTables = std::array<std::array<juce::Typeface::Ptr, styleCount>, familyCount>;

std::vector<juce::Typeface::Ptr> findSymbolFallbacks()
{
    std::vector<juce::Typeface::Ptr> found;
    for (const auto& resource : symbolFallbacks)
    {
        if (const auto location = installedFonts::findFace(resource.installedFamily, resource.installedWeight))
            found.push_back(installedFonts::createTypeface(resource.installedFamily, resource.installedStyle, *location));
        else
            utils::log::info("Interface",
                (juce::String("The font ") + resource.installedFamily
                    + " is not installed: emoji and symbols that the interface fonts lack draw as boxes")
                    .toStdString());
    }
    return found;
}

const TypefaceTables& getTypefaceTables()
{
    static const TypefaceTables tables = []
    {
        TypefaceTables made;
        const auto symbols = findSymbolFallbacks();
        // The CJK faces are made first: the Latin ones fall back on them.
        for (const bool latin : { false, true })
        {
            for (const auto& resource : fontResources)
            {
                if ((resource.family == FontFamily::ttNorms) != latin)
                    continue;
                const auto location = installedFonts::findFace(resource.installedFamily, resource.installedWeight);
                if (! location)
                {
                    utils::log::warning("Interface",
                        (juce::String("The font ") + resource.installedFamily + " " + resource.installedStyle
                            + " (for " + resource.name + ") is not installed: the default font stands in")
                            .toStdString());
                    continue;
                }
                auto fallbacks = symbols;
                if (latin)
                {
                    const auto& cjk = made[static_cast<std::size_t>(cjkFallbackFamily)];
                    // The CJK families have no medium face, and stand in with their semi-bold one.
                    const auto style = resource.style == FontStyle::medium ? FontStyle::demiBold : resource.style;
                    if (const auto& face = cjk[static_cast<std::size_t>(style)]; face != nullptr)
                        fallbacks.insert(fallbacks.begin(), face);
                }
                made[static_cast<std::size_t>(resource.family)][static_cast<std::size_t>(resource.style)]
                    = installedFonts::createTypeface(
                        resource.installedFamily, resource.installedStyle, *location, std::move(fallbacks));
            }
        }
        return made;
    }();
    return tables;
}

FontFamily familyOf(korvalund::Language language)
{
    switch (language)
    {
        // The framework has no font fallback: Traditional Chinese takes the CJK face installed for
        // Simplified Chinese, which holds its Han characters, or they would draw as boxes.
        case korvalund::Language::simplifiedChinese:
        case korvalund::Language::traditionalChinese:
            return FontFamily::notoSansSC;
        case korvalund::Language::japanese:
            return FontFamily::notoSansJP;
        case korvalund::Language::korean:
            return FontFamily::notoSansKR;
        default:
            return FontFamily::ttNorms;
    }
}

} // namespace

juce::Font getFont(FontFamily family, FontStyle style)
{
    const auto& tables = getTypefaceTables();
    const auto familyIndex = static_cast<std::size_t>(family);
    const auto& table = tables[familyIndex < familyCount ? familyIndex : static_cast<std::size_t>(FontFamily::ttNorms)];
    const auto styleIndex = static_cast<std::size_t>(style);
    if (styleIndex < styleCount && table[styleIndex] != nullptr)
        return korvalund::makeFont(table[styleIndex]);
    if (style == FontStyle::medium)
        return getFont(family, FontStyle::demiBold);
    return korvalund::makeFont();
}

FontScheme FontScheme::getDefaultFontScheme(korvalund::Language language)
{
    const auto family = familyOf(language);
    const auto regular = getFont(family, FontStyle::regular);
    const auto demiBold = getFont(family, FontStyle::demiBold);
    const auto medium = getFont(family, FontStyle::medium);
    // setUnderline keeps the typeface; withStyle would drop it and look the family up by name
    // in JUCE's own font list, which has no CJK faces.
    auto underlined = regular;
    underlined.setUnderline(true);

    FontScheme scheme;
#define KC_ASSIGN_FONT_SCHEME_FIELD(field, base, pointHeight, fontId) scheme.field = base.withPointHeight(pointHeight);
    KC_FONT_SCHEME_FIELDS(KC_ASSIGN_FONT_SCHEME_FIELD)
#undef KC_ASSIGN_FONT_SCHEME_FIELD
    return scheme;
}

} // namespace tamberly
