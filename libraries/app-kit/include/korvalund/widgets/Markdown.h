#pragma once

// A small marked-up text: "**bold**" or "__bold__" and "*italic*" or "_italic_", stripped into
// ranges of the plain text. Only the application's own messages are marked up: texts that carry
// user or phone data (custom names, a phone's name) are shown as plain strings, never parsed.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace korvalund
{

class Label;

using MarkerSet = std::vector<juce::String>;

// The first marked segment [start, end): the first marker of the set that occurs opens it, the
// first marker found after it closes it; a marker without partner is a segment of its own.
// Empty when no marker occurs.
juce::Range<int> findFirstMatchingMarkersRange(const juce::String& text, const MarkerSet& markers);

// Strips every marked segment from the text and returns the ranges of their inner texts. Ranges
// recorded before, in `earlierRanges`, are moved with the characters they cover.
std::vector<juce::Range<int>> findAndStripRangesBetweenMatchingMarkers(
    juce::String& text, const MarkerSet& markers, std::vector<std::vector<juce::Range<int>>*> earlierRanges = {});

class Markdown
{
public:
    Markdown() = default;
    explicit Markdown(const juce::String& markedUpText);

    const std::vector<juce::Range<int>>& getBoldRanges() const noexcept { return boldRanges; }
    const std::vector<juce::Range<int>>& getItalicRanges() const noexcept { return italicRanges; }
    const juce::String& getText() const noexcept { return text; }

    operator const juce::String&() const noexcept { return text; }

    // Bold ranges in the label's bold font and colour, then italic ones in its italic colour.
    void applyTo(const Label& label, juce::AttributedString& attributedString) const;

    bool operator==(const juce::String& other) const { return text == other; }
    friend bool operator==(const Markdown&, const Markdown&) = default;

private:
    std::vector<juce::Range<int>> boldRanges;
    std::vector<juce::Range<int>> italicRanges;
    juce::String text;
};

void apply(const juce::Font& font, juce::Colour colour, const std::vector<juce::Range<int>>& ranges,
    juce::AttributedString& attributedString);

} // namespace korvalund
