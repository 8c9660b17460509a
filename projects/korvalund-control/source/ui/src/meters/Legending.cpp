/*
 * Draws the scale beside a level meter: numbers for the points that have a label and ticks for
 * those that have one. Labels are created once, in the order of the points, and later found again
 * by counting labelled points. Layout works inside the meter bounds set from outside, not the
 * component's own bounds, and levels are turned into heights through the range, with its top at
 * the upper edge. The reported width and compensation let the meter's layout reserve room first.
 */
#include "ui/meters/Legending.h"

#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"

#include "korvalund/widgets/BackdropImage.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr int tickColumnWidth = 4;
constexpr int gapBetweenLabelsAndTicks = 2;
// Wide enough for any number on one line.
constexpr float singleLineWidth = 10'000'000.0f;

} // namespace

Legending::Label::Label(const juce::String& text)
    : korvalund::Label(text, captionFontId)
{
    setAccessible(false);
    korvalund::keepAsImage(*this);
    setJustificationType(juce::Justification::centredRight);
}

Legending::Legending(std::vector<MeterPoint> points, korvalund::Range rangeIn)
    : meterPoints(std::move(points))
    , range(std::move(rangeIn))
{
    korvalund::keepAsImage(*this);
    tickCanvas.setAccessible(false);
    tickCanvas.setInterceptsMouseClicks(false, false);
    // The visibility is read at each paint, not fixed here.
    tickCanvas.setPaintFunction([this](juce::Graphics& g) { drawTicks(g, tickVisibility); });
    addAndMakeVisible(tickCanvas);
    for (const auto& point : meterPoints)
    {
        // Points without a label add no entry, so an index into labels counts labelled points, not
        // all points.
        if (point.label)
            addAndMakeVisible(labels.add(std::make_unique<Label>(*point.label)));
    }
}

Legending::~Legending() = default;

void Legending::setPosition(Position newPosition)
{
    // Before the first layout there is nothing to move; the new side is then picked up by the
    // first resized().
    position = newPosition;
    if (! getLocalBounds().isEmpty())
        resized();
}

void Legending::setSpaceBetweenTicksAndMeter(float space)
{
    // Takes effect through getLegendingWidth(), from which the meter's layout places the bar;
    // resized() does not read it.
    spaceBetweenTicksAndMeter = space;
    if (! getLocalBounds().isEmpty())
        resized();
}

void Legending::setNumberVisibility(bool shouldShow)
{
    // Hidden numbers count as absent in the width, the compensation and the layout, so the meter
    // has to be laid out again after a change.
    for (auto* label : labels)
        label->setVisible(shouldShow);
}

float Legending::getLegendingWidth() const
{
    const auto ticks = static_cast<float>(tickColumnWidth) + spaceBetweenTicksAndMeter;
    if (! showingLabels(labels))
        return ticks;
    // With a widest number of 18 and a space of 3 this gives 18 + 2 + 4 + 3 = 27; without numbers
    // only 4 + 3 = 7.
    return getLargestLabelWidth(labels) + static_cast<float>(gapBetweenLabelsAndTicks) + ticks;
}

float Legending::getLegendingCompensation() const
{
    if (! showingLabels(labels))
        return 0.0f;
    // One number's height covers both ends, as a number centred on the top or bottom point sticks
    // out by half of it. The check above also ensures that there is a first label.
    return labels.getFirst()->getMinimumHeight(singleLineWidth);
}

void Legending::resized()
{
    const auto x = meterBounds.getX();
    const auto y = meterBounds.getY();
    const auto w = meterBounds.getWidth();
    const auto h = meterBounds.getHeight();
    if (w <= 0 || h <= 0)
        return;

    if (showingLabels(labels))
    {
        // Numbers get their room first, then the gap, then the ticks, each limited to what is left
        // so that no width turns negative. For a widest number of 17.4, a width of 30 gives 18, 2
        // and 4; a width of 20 gives 18, 2 and 0.
        const auto labelsWidth = std::min(w, static_cast<int>(std::ceil(getLargestLabelWidth(labels))));
        const auto rest = w - labelsWidth;
        const auto gap = std::min(rest, gapBetweenLabelsAndTicks);
        const auto ticksWidth = std::min(rest - gap, tickColumnWidth);
        juce::Rectangle<int> column;
        if (position == Position::left)
        {
            column = { x, y, labelsWidth, h };
            tickCanvas.setBounds(x + labelsWidth + gap, y, ticksWidth, h);
        }
        else
        {
            // Mirror image of the left side: the ticks stay next to the bar and the numbers on the
            // outside.
            column = { x + w - labelsWidth, y, labelsWidth, h };
            tickCanvas.setBounds(x + w - labelsWidth - gap - ticksWidth, y, ticksWidth, h);
        }
        positionLabels(column);
    }
    else
    {
        const auto ticksWidth = std::min(w, tickColumnWidth);
        tickCanvas.setBounds(position == Position::left ? x : x + w - ticksWidth, y, ticksWidth, h);
    }
}

void Legending::positionLabels(const juce::Rectangle<int>& column)
{
    auto index = 0;
    for (const auto& point : meterPoints)
    {
        if (point.label)
            positionLabelAtLevel(index++, point.level, column);
    }
}

void Legending::positionLabelAtLevel(int index, const utils::Level& level, const juce::Rectangle<int>& column)
{
    // OwnedArray returns null for an index out of range, which the check below relies on.
    auto* label = labels[index];
    if (label == nullptr)
        return;
    // A number wider than its column keeps its full width and extends away from the ticks,
    // whichever side the scale is on.
    const auto width = juce::roundToInt(std::max(static_cast<float>(column.getWidth()), label->getMinimumWidth()));
    const auto height = juce::roundToInt(label->getMinimumHeight(singleLineWidth));
    const auto labelX = position == Position::left ? column.getRight() - width : column.getX();
    const auto p = range.fromRealToNormal(static_cast<double>(level.toDecibels()));
    // The normal value grows upwards and y downwards, hence 1 - p. In a column at y 10 with height
    // 200, p = 0.75 gives a centre of 10 + 50 = 60, so a number 12 high starts at 54.
    const auto centre = column.getY() + juce::roundToInt(column.getHeight() * (1.0 - p));
    label->setBounds(labelX, centre - height / 2, width, height);
}

void Legending::drawTickAtLevel(juce::Graphics& g, const utils::Level& level, MeterPoint::Tick tick) const
{
    const auto width = static_cast<float>(tickCanvas.getWidth());
    const auto length = tick == MeterPoint::Tick::major ? width : width * 0.5f;
    const auto p = range.fromRealToNormal(static_cast<double>(level.toDecibels()));
    // Half a pixel puts the one-pixel line in the middle of a row, so it fills that row instead of
    // blurring over two. Height 101 and p = 0.5 give 50.5, which is row 50.
    const auto y = static_cast<float>(std::floor(tickCanvas.getHeight() * (1.0 - p))) + 0.5f;
    // Minor ticks are half as long, and all ticks start from the edge that faces the bar.
    if (position == Position::left)
        g.drawLine(width - length, y, width, y, 1.0f);
    else
        g.drawLine(length, y, 0.0f, y, 1.0f);
}

void Legending::drawTicks(juce::Graphics& g, TickVisibility visibility) const
{
    g.setColour(findColour(levelMeterTextColourId, true));
    for (const auto& point : meterPoints)
    {
        if (! point.tick)
            continue;
        if (visibility == TickVisibility::majorOnly && *point.tick == MeterPoint::Tick::minor)
            continue;
        drawTickAtLevel(g, point.level, *point.tick);
    }
}

bool showingLabels(const juce::OwnedArray<Legending::Label>& labels)
{
    // One visible number is enough; an empty array gives false.
    return std::any_of(labels.begin(), labels.end(), [](const auto* label) { return label->isVisible(); });
}

float getLargestLabelWidth(const juce::OwnedArray<Legending::Label>& labels)
{
    auto largest = 0.0f;
    for (const auto* label : labels)
    {
        if (label->isVisible())
            largest = std::max(largest, label->getMinimumWidth());
    }
    return largest;
}

} // namespace tamberly
