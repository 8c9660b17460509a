#pragma once

// The finished text layouts of the questions labels ask when they measure themselves, kept
// process-wide so that a repeated question costs one hash and one lookup. Painting lays text out
// afresh: the colour is not part of the key, so cached layouts serve only for measuring.
// Message thread only; creating the single instance is guarded by the holder's lock.

#include "utils/LruCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace korvalund
{

inline constexpr float unlimitedTextExtent = 10'000'000.0f;

// The exact key of a question: the text's 64-bit hash, the limits, the paragraph style and
// every attribute but its colour.
std::uint64_t computeHash(const juce::AttributedString& text, float maximumWidth, float maximumHeight);

class TextLayoutCache : private juce::DeletedAtShutdown
{
public:
    static constexpr std::size_t capacity = 10000;

    TextLayoutCache();
    ~TextLayoutCache() override;

    // The layout stays valid until a later lookup evicts it: read it at once or copy it.
    const juce::TextLayout& get(const juce::AttributedString& text, float maximumWidth);
    const juce::TextLayout& get(const juce::AttributedString& text, float maximumWidth, float maximumHeight);

    std::size_t size() const noexcept { return layouts.size(); }

    JUCE_DECLARE_SINGLETON(TextLayoutCache, false)

private:
    utils::LruCache<std::uint64_t, std::unique_ptr<juce::TextLayout>> layouts { capacity };
};

} // namespace korvalund
