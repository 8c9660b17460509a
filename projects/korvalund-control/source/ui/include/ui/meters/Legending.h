#pragma once

// The scale beside a meter bar: tick marks at the meter points and their numbers, each lined up
// with the bar position of its level. Message thread only.

#include "ui/meters/MeterScale.h"

#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Label.h"
#include "korvalund/widgets/Range.h"

#include <vector>

namespace tamberly
{

class Legending : public juce::Component
{
public:
    enum class Position
    {
        left = 0,
        right = 1,
    };

    enum class TickVisibility
    {
        all = 0,
        majorOnly = 1,
    };

    class Label : public korvalund::Label
    {
    public:
        explicit Label(const juce::String& text);
    };

    Legending(std::vector<MeterPoint> points, korvalund::Range range);
    ~Legending() override;

    void setPosition(Position newPosition);
    void setSpaceBetweenTicksAndMeter(float space);
    void setTickVisibility(TickVisibility visibility) { tickVisibility = visibility; }
    void setNumberVisibility(bool shouldShow);
    // The rectangle, in this component's coordinates, whose vertical extent is the bar's.
    void setMeterBounds(juce::Rectangle<int> bounds) { meterBounds = bounds; }

    float getLegendingWidth() const;
    // The height of one line of numbers, of which half sticks out above and below the bar; 0
    // without visible numbers.
    float getLegendingCompensation() const;

    const juce::OwnedArray<Label>& getLabels() const noexcept { return labels; }
    const korvalund::Canvas& getTickCanvas() const noexcept { return tickCanvas; }

    void resized() override;
    void positionLabels(const juce::Rectangle<int>& column);
    void positionLabelAtLevel(int index, const utils::Level& level, const juce::Rectangle<int>& column);
    void drawTickAtLevel(juce::Graphics& g, const utils::Level& level, MeterPoint::Tick tick) const;
    void drawTicks(juce::Graphics& g, TickVisibility visibility) const;

private:
    korvalund::Canvas tickCanvas;
    juce::OwnedArray<Label> labels;
    juce::Rectangle<int> meterBounds;
    Position position = Position::left;
    TickVisibility tickVisibility = TickVisibility::all;
    float spaceBetweenTicksAndMeter = 2.0f;
    std::vector<MeterPoint> meterPoints;
    korvalund::Range range;
};

bool showingLabels(const juce::OwnedArray<Legending::Label>& labels);
// The largest minimum width of the visible labels, 0 when none is visible.
float getLargestLabelWidth(const juce::OwnedArray<Legending::Label>& labels);

} // namespace tamberly
