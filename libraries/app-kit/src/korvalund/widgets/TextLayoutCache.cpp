/*
 * Keeps finished text layouts under a 64-bit key, so that text shown again within the same limits
 * can be found instead of laid out afresh. computeHash folds the string, the size limits, the
 * paragraph settings and the attributes' ranges and fonts into the key, and get looks that key up
 * in layouts, handing over a factory that builds the layout.
 */
#include "korvalund/widgets/TextLayoutCache.h"

#include <bit>

namespace korvalund
{

namespace
{

constexpr std::uint64_t goldenRatio = 0x9E3779B9u;

void combine(std::uint64_t& seed, std::uint64_t value)
{
    // The seed feeds its own shifts, so the order of calls counts: limits of 100 by 50 mix
    // differently from 50 by 100.
    seed ^= value + goldenRatio + (seed << 6) + (seed >> 2);
}

void combine(std::uint64_t& seed, float value)
{
    // 0.0f and -0.0f compare equal but differ in their bits, so both are mixed in as 0.
    combine(seed, value == 0.0f ? std::uint64_t { 0 } : std::uint64_t { std::bit_cast<std::uint32_t>(value) });
}

void combine(std::uint64_t& seed, int value)
{
    // Widening through the signed type keeps the sign: -1 becomes 64 set bits.
    combine(seed, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

} // namespace

std::uint64_t computeHash(const juce::AttributedString& text, float maximumWidth, float maximumHeight)
{
    auto seed = static_cast<std::uint64_t>(text.getText().hashCode64()) + goldenRatio;
    combine(seed, maximumWidth);
    combine(seed, maximumHeight);
    combine(seed, text.getLineSpacing());
    combine(seed, text.getJustification().getFlags());
    combine(seed, static_cast<int>(text.getWordWrap()));
    combine(seed, static_cast<int>(text.getReadingDirection()));

    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& attribute = text.getAttribute(i);
        combine(seed, attribute.range.getStart());
        combine(seed, attribute.range.getEnd());
        combine(seed, attribute.font.getHeight());
        // hashCode64 returns a signed 64-bit value, which no overload takes exactly; without the
        // cast the call would be ambiguous.
        combine(seed, static_cast<std::uint64_t>(attribute.font.getTypefaceName().hashCode64()));
        combine(seed, static_cast<std::uint64_t>(attribute.font.getTypefaceStyle().hashCode64()));
        combine(seed, attribute.font.getHorizontalScale());
        combine(seed, attribute.font.getExtraKerningFactor());
        combine(seed, attribute.font.isUnderlined() ? 1 : 0);
    }
    return seed;
}

JUCE_IMPLEMENT_SINGLETON(TextLayoutCache)

TextLayoutCache::TextLayoutCache() = default;

TextLayoutCache::~TextLayoutCache()
{
    // Resets the singleton pointer, which would otherwise still point at the deleted cache.
    clearSingletonInstance();
}

const juce::TextLayout& TextLayoutCache::get(const juce::AttributedString& text, float maximumWidth)
{
    return get(text, maximumWidth, unlimitedTextExtent);
}

const juce::TextLayout& TextLayoutCache::get(
    const juce::AttributedString& text, float maximumWidth, float maximumHeight)
{
    // The factory captures the arguments by reference, so it must run before this call returns.
    return *layouts.get(computeHash(text, maximumWidth, maximumHeight),
        [&](const std::uint64_t&)
        {
            auto layout = std::make_unique<juce::TextLayout>();
            layout->createLayout(text, maximumWidth, maximumHeight);
            return layout;
        });
}

} // namespace korvalund
