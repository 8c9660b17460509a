#include "look/InstalledTypeface.h"

#include "utils/Log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <atomic>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace tamberly::installedFonts
{

namespace
{

int toFontconfigWeight(Weight weight)
{
    switch (weight)
    {
        case Weight::regular:
            return FC_WEIGHT_REGULAR;
        case Weight::medium:
            return FC_WEIGHT_MEDIUM;
        case Weight::semiBold:
            return FC_WEIGHT_DEMIBOLD;
        case Weight::bold:
            return FC_WEIGHT_BOLD;
    }
    return FC_WEIGHT_REGULAR;
}

template <typename T, void (*destroy)(T*)>
struct Deleter
{
    void operator()(T* object) const { destroy(object); }
};
using Pattern = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;
using ObjectSet = std::unique_ptr<FcObjectSet, Deleter<FcObjectSet, FcObjectSetDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, Deleter<FcFontSet, FcFontSetDestroy>>;

// Glyph outlines in font units, turned into a path of height 1 (ascender to descender), y down.
struct OutlineSink
{
    juce::Path& path;
    float scale;
    bool hasSubPath = false;

    juce::Point<float> toPoint(const FT_Vector* v) const
    {
        return { static_cast<float>(v->x) * scale, -static_cast<float>(v->y) * scale };
    }

    static OutlineSink& of(void* user) { return *static_cast<OutlineSink*>(user); }

    static int moveTo(const FT_Vector* to, void* user)
    {
        auto& sink = of(user);
        if (sink.hasSubPath)
            sink.path.closeSubPath();
        sink.path.startNewSubPath(sink.toPoint(to));
        sink.hasSubPath = true;
        return 0;
    }

    static int lineTo(const FT_Vector* to, void* user)
    {
        auto& sink = of(user);
        sink.path.lineTo(sink.toPoint(to));
        return 0;
    }

    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& sink = of(user);
        sink.path.quadraticTo(sink.toPoint(control), sink.toPoint(to));
        return 0;
    }

    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        auto& sink = of(user);
        sink.path.cubicTo(sink.toPoint(control1), sink.toPoint(control2), sink.toPoint(to));
        return 0;
    }
};

// Characters that only shape their neighbours and draw nothing of their own: an emoji's
// variation selector or the joiner inside a sequence must not draw a box beside the emoji.
bool isDefaultIgnorable(juce::juce_wchar c)
{
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5)
        || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF
        || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3)
        || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// A glyph's outline and advance, in whatever unit it was read in.
struct Glyph
{
    juce::Path shape;
    float advance = 0.0f;
};

// Owned by the fonts that use it, and its fallbacks by it; glyphs load on whichever thread draws
// first, one at a time per face (a face's lock is taken before its fallbacks' locks, never after).
class InstalledTypeface final : public juce::CustomTypeface
{
public:
    InstalledTypeface(const juce::String& family, const juce::String& style, FaceLocation location,
        std::vector<juce::ReferenceCountedObjectPtr<InstalledTypeface>> fallbacks)
        : location(std::move(location))
        , fallbacks(std::move(fallbacks))
    {
        // A typical ascent until the face is read; nothing is drawn or measured before that.
        setCharacteristics(family, style, 0.8f, L' ');
    }

    ~InstalledTypeface() override
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    float getAscent() const override
    {
        open();
        return CustomTypeface::getAscent();
    }

    float getDescent() const override
    {
        open();
        return CustomTypeface::getDescent();
    }

    float getHeightToPointsFactor() const override
    {
        open();
        return CustomTypeface::getHeightToPointsFactor();
    }

    bool isOpened() const { return opened.load(); }

    // The face's own glyph of the character in ems, or nothing when the face lacks it.
    std::optional<Glyph> readGlyphInEms(juce::juce_wchar character)
    {
        open();
        const std::scoped_lock lock(faceMutex);
        if (face == nullptr || face->units_per_EM == 0)
            return std::nullopt;
        return readGlyph(character, 1.0f / static_cast<float>(face->units_per_EM), false);
    }

protected:
    bool loadGlyphIfPossible(juce::juce_wchar character) override
    {
        open();
        const std::scoped_lock lock(faceMutex);
        if (face == nullptr)
            return false;
        auto glyph = readGlyph(character, unitScale, false);
        // A line break only ends a line: no face draws it, and looking for it in the fallbacks would
        // read every one of them from disk for any text of two lines.
        if (! glyph && (isDefaultIgnorable(character) || character == '\n' || character == '\r'))
            glyph = Glyph {};
        if (! glyph)
            glyph = readFromFallbacks(character);
        // A character no face has gets this face's "missing glyph" box, as JUCE's own typefaces do.
        if (! glyph)
            glyph = readGlyph(character, unitScale, true);
        if (! glyph)
            return false;
        addGlyph(character, glyph->shape, glyph->advance);
        return true;
    }

private:
    void open() const
    {
        std::call_once(openFlag, [this] { const_cast<InstalledTypeface*>(this)->openFace(); });
    }

    void openFace()
    {
        const std::scoped_lock lock(faceMutex);
        opened = true;
        if (FT_Init_FreeType(&library) != 0)
        {
            library = nullptr;
            return;
        }
        if (FT_New_Face(library, location.file.toRawUTF8(), location.faceIndex, &face) != 0)
        {
            face = nullptr;
            utils::log::error("Interface",
                ("Cannot read the font " + location.file + " (face " + juce::String(location.faceIndex) + ")")
                    .toStdString());
            return;
        }
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
            FT_Set_Charmap(face, face->charmaps[0]);
        const auto height = static_cast<float>(face->ascender - face->descender);
        if (height > 0.0f)
        {
            unitScale = 1.0f / height;
            ascent = static_cast<float>(face->ascender) / height;
        }
    }

    // The glyph in font units times `scale`; a character the face lacks gives nothing unless
    // its missing-glyph box is asked for. Called with the face's lock held.
    std::optional<Glyph> readGlyph(juce::juce_wchar character, float scale, bool orMissingGlyph)
    {
        const auto glyphIndex = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
        if (glyphIndex == 0 && ! orMissingGlyph)
            return std::nullopt;
        if (FT_Load_Glyph(
                face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM)
                != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        {
            return std::nullopt;
        }
        Glyph glyph;
        OutlineSink sink { glyph.shape, scale };
        const FT_Outline_Funcs funcs { &OutlineSink::moveTo, &OutlineSink::lineTo, &OutlineSink::conicTo,
            &OutlineSink::cubicTo, 0, 0 };
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
            return std::nullopt;
        if (sink.hasSubPath)
            glyph.shape.closeSubPath();
        glyph.advance = static_cast<float>(face->glyph->metrics.horiAdvance) * scale;
        return glyph;
    }

    // The first fallback's glyph of the character, at this face's size of the em, so that text
    // mixing the faces keeps one size. Called with the face's lock held.
    std::optional<Glyph> readFromFallbacks(juce::juce_wchar character)
    {
        const auto em = static_cast<float>(face->units_per_EM) * unitScale;
        for (const auto& fallback : fallbacks)
        {
            if (auto glyph = fallback->readGlyphInEms(character))
            {
                glyph->shape.applyTransform(juce::AffineTransform::scale(em));
                glyph->advance *= em;
                return glyph;
            }
        }
        return std::nullopt;
    }

    const FaceLocation location;
    const std::vector<juce::ReferenceCountedObjectPtr<InstalledTypeface>> fallbacks;
    mutable std::once_flag openFlag;
    std::atomic<bool> opened { false };
    std::mutex faceMutex;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    float unitScale = 1.0f;
};

} // namespace

std::optional<FaceLocation> findFace(const juce::String& family, Weight weight)
{
    const Pattern pattern { FcPatternCreate() };
    const ObjectSet objects { FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr) };
    if (pattern == nullptr || objects == nullptr)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toRawUTF8()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, toFontconfigWeight(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    const FontSet fonts { FcFontList(nullptr, pattern.get(), objects.get()) };
    if (fonts == nullptr)
        return std::nullopt;

    // The same face may be installed twice (a user's copy beside the package's): take the first
    // by path, so every run picks the same one.
    std::optional<FaceLocation> found;
    for (int i = 0; i < fonts->nfont; ++i)
    {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
        FaceLocation candidate { juce::String::fromUTF8(reinterpret_cast<const char*>(file)), index };
        if (! found || std::tie(candidate.file, candidate.faceIndex) < std::tie(found->file, found->faceIndex))
            found = std::move(candidate);
    }
    return found;
}

juce::Typeface::Ptr createTypeface(const juce::String& family, const juce::String& style, const FaceLocation& location,
    std::vector<juce::Typeface::Ptr> fallbacks)
{
    std::vector<juce::ReferenceCountedObjectPtr<InstalledTypeface>> installed;
    for (const auto& fallback : fallbacks)
    {
        jassert(dynamic_cast<InstalledTypeface*>(fallback.get()) != nullptr);
        if (auto* typeface = dynamic_cast<InstalledTypeface*>(fallback.get()))
            installed.emplace_back(typeface);
    }
    return new InstalledTypeface(family, style, location, std::move(installed));
}

bool isOpened(const juce::Typeface& typeface)
{
    const auto* installed = dynamic_cast<const InstalledTypeface*>(&typeface);
    return installed != nullptr && installed->isOpened();
}

} // namespace tamberly::installedFonts
