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

// Owned by the fonts that use it; glyphs load on whichever thread draws first, one at a time.
class InstalledTypeface final : public juce::CustomTypeface
{
public:
    InstalledTypeface(const juce::String& family, const juce::String& style, FaceLocation location)
        : location(std::move(location))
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

protected:
    bool loadGlyphIfPossible(juce::juce_wchar character) override
    {
        open();
        const std::scoped_lock lock(faceMutex);
        if (face == nullptr)
            return false;
        // A character the face lacks gets its "missing glyph" box, as JUCE's own typefaces do.
        const auto glyphIndex = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
        if (FT_Load_Glyph(
                face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM)
                != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        {
            return false;
        }
        juce::Path shape;
        OutlineSink sink { shape, unitScale };
        const FT_Outline_Funcs funcs { &OutlineSink::moveTo, &OutlineSink::lineTo, &OutlineSink::conicTo,
            &OutlineSink::cubicTo, 0, 0 };
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
            return false;
        if (sink.hasSubPath)
            shape.closeSubPath();
        addGlyph(character, shape, static_cast<float>(face->glyph->metrics.horiAdvance) * unitScale);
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

    const FaceLocation location;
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

juce::Typeface::Ptr createTypeface(const juce::String& family, const juce::String& style, const FaceLocation& location)
{
    return new InstalledTypeface(family, style, location);
}

bool isOpened(const juce::Typeface& typeface)
{
    const auto* installed = dynamic_cast<const InstalledTypeface*>(&typeface);
    return installed != nullptr && installed->isOpened();
}

} // namespace tamberly::installedFonts
