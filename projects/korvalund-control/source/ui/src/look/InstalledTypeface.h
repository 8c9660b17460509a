#pragma once

// Typefaces of the fonts installed on the system, found through fontconfig by family and weight.
// JUCE 7.0.5's own font list skips font collections (.ttc), and a collection read from memory
// gives only its first face; the CJK fonts are collections with one face per language, so faces
// are opened here by file and face index with FreeType. JUCE 7.0.5 has no font fallback either:
// a typeface draws the characters its face lacks from the faces it is given to fall back on.

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace tamberly::installedFonts
{

enum class Weight
{
    regular,
    medium,
    semiBold,
    bold,
};

struct FaceLocation
{
    juce::String file;
    int faceIndex = 0;
};

// The installed upright face of the family at exactly that weight.
std::optional<FaceLocation> findFace(const juce::String& family, Weight weight);

// A typeface of that face under the given name and style. Its file stays unread until its metrics
// or a glyph are first asked for, so faces of languages that are not shown cost nothing. A
// character the face lacks is drawn from the first fallback that has it, at the same size of
// the em; one that none has draws nothing when it only shapes its neighbours (a variation
// selector, a joiner), else the face's missing-glyph box. Fallbacks must be typefaces made
// here, and none may fall back, however indirectly, on the typeface made.
juce::Typeface::Ptr createTypeface(const juce::String& family, const juce::String& style, const FaceLocation& location,
    std::vector<juce::Typeface::Ptr> fallbacks = {});

// Whether the typeface's file has been opened (false for typefaces not made here).
bool isOpened(const juce::Typeface& typeface);

} // namespace tamberly::installedFonts
