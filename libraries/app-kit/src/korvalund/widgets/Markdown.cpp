/*
 * Turns marked-up text into plain text plus lists of bold and italic ranges, then styles an
 * attributed string with them. Each pass cuts out one kind of marker and shifts all ranges found
 * so far, so that they keep pointing at the same words.
 */
#include "korvalund/widgets/Markdown.h"

#include "korvalund/widgets/Label.h"

#include <algorithm>

namespace korvalund
{

namespace
{

// Where a position lands once the given sorted, disjoint spans are cut out of the text.
int positionAfterRemoving(int position, const std::vector<juce::Range<int>>& removed)
{
    int shift = 0;
    // Counts the removed characters before the position. With 2-4 and 8-10 removed, position 10
    // becomes 6; a position inside a span lands where the span began.
    for (const auto& span : removed)
        shift += juce::jmax(0, juce::jmin(position, span.getEnd()) - span.getStart());
    return position - shift;
}

} // namespace

juce::Range<int> findFirstMatchingMarkersRange(const juce::String& text, const MarkerSet& markers)
{
    if (markers.empty())
        return {};
    // One length stands for the whole set, so all markers in it must be equally long.
    const auto markerLength = markers.front().length();

    // Openings are tried in the order of the set, not of the text, and any marker of the set may
    // close any other.
    for (const auto& opening : markers)
    {
        const auto start = text.indexOf(opening);
        if (start < 0)
            continue;

        for (const auto& closing : markers)
        {
            const auto end = text.indexOf(start + markerLength, closing);
            if (end >= 0)
                return { start, end + markerLength };
        }
        // An opening without a closing marker is returned alone, and the caller strips it.
        return { start, start + markerLength };
    }
    return {};
}

std::vector<juce::Range<int>> findAndStripRangesBetweenMatchingMarkers(
    juce::String& text, const MarkerSet& markers, std::vector<std::vector<juce::Range<int>>*> earlierRanges)
{
    std::vector<juce::Range<int>> ranges;
    if (markers.empty())
        return ranges;
    const auto markerLength = markers.front().length();
    if (markerLength == 0)
        return ranges;

    // The list being built is shifted too, since later cuts can fall before its ranges. For "a
    // **b** c" the segment is 2-7, the text becomes "a b c" and the range 2-3.
    earlierRanges.push_back(&ranges);
    for (;;)
    {
        const auto segment = findFirstMatchingMarkersRange(text, markers);
        if (segment.isEmpty())
            break;

        // Only the markers of this one segment go: the same words elsewhere in the text stay.
        const auto isLoneMarker = segment.getLength() < 2 * markerLength;
        std::vector<juce::Range<int>> removed { { segment.getStart(), segment.getStart() + markerLength } };
        if (! isLoneMarker)
            removed.emplace_back(segment.getEnd() - markerLength, segment.getEnd());

        for (auto* list : earlierRanges)
            for (auto& range : *list)
                range = { positionAfterRemoving(range.getStart(), removed),
                    positionAfterRemoving(range.getEnd(), removed) };

        const auto inner = isLoneMarker
            ? juce::String()
            : text.substring(segment.getStart() + markerLength, segment.getEnd() - markerLength);
        text = text.replaceSection(segment.getStart(), segment.getLength(), inner);
        ranges.emplace_back(segment.getStart(), segment.getStart() + inner.length());
    }
    return ranges;
}

Markdown::Markdown(const juce::String& markedUpText)
    : text(markedUpText)
{
    // Double markers must go first, or the italic pass would take them for pairs of single ones.
    boldRanges = findAndStripRangesBetweenMatchingMarkers(text, { "**", "__" });
    italicRanges = findAndStripRangesBetweenMatchingMarkers(text, { "*", "_" }, { &boldRanges });
}

void apply(const juce::Font& font, juce::Colour colour, const std::vector<juce::Range<int>>& ranges,
    juce::AttributedString& attributedString)
{
    for (const auto& range : ranges)
    {
        if (range.isEmpty())
            continue;
        attributedString.setFont(range, font);
        attributedString.setColour(range, colour);
    }
}

void Markdown::applyTo(const Label& label, juce::AttributedString& attributedString) const
{
    if (attributedString.getNumAttributes() == 0)
        return;

    apply(label.getMarkdownBoldFont(), label.findColour(Label::boldTextColourId, true), boldRanges, attributedString);
    // Applied last, so where the ranges overlap the italic font and colour replace the bold ones.
    apply(label.getFont().italicised(), label.findColour(Label::italicTextColourId, true), italicRanges,
        attributedString);
}

} // namespace korvalund
