#include "ui/meters/MeterBar.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"

#include <cmath>

namespace tamberly
{

namespace
{

// A level is "present" from -60 dB up: the quietest labelled point of the scale.
constexpr float signalPresentGain = 0.001f;

bool isSignalPresent(const utils::Level& level)
{
    return level.toGain() >= signalPresentGain;
}

} // namespace

bool isClipped(const utils::Level& level, const korvalund::Range& range)
{
    return level >= utils::Level::fromDecibels(getRangeTopDecibels(range), utils::minusInfinityDecibels);
}

std::set<korvalund::Corners> getBarCornerRounding(bool underPeakIndicator)
{
    using korvalund::Corners;
    if (underPeakIndicator)
        return { Corners::bottomLeft, Corners::bottomRight };
    return { Corners::topLeft, Corners::topRight, Corners::bottomLeft, Corners::bottomRight };
}

MeterBar::MeterBar(std::vector<MeterPoint> points, korvalund::Range rangeIn, const juce::String& name)
    : accessibleName(name)
    , meterPoints(std::move(points))
    , range(std::move(rangeIn))
{
    setWantsKeyboardFocus(true);
    canvas.setAccessible(false);
    canvas.setInterceptsMouseClicks(false, false);
    canvas.setPaintFunction([this](juce::Graphics& g) { drawBar(g); });
    addAndMakeVisible(canvas);
    updateTitle();
}

MeterBar::~MeterBar() = default;

void MeterBar::setLevel(const utils::Level& newLevel)
{
    if (newLevel.isApproximatelyEqualTo(level, meterLevelChangeToleranceDecibels))
        return;
    const auto wasPresent = isSignalPresent(level);
    level = newLevel;
    if (isSignalPresent(level) != wasPresent)
        updateTitle();
    // The whole bar: repainting only the rows between the old and the new top left the bar
    // unpainted in the running application.
    if (isShowing())
        canvas.repaint();
}

void MeterBar::setCornerRadius(float radius)
{
    cornerRadius = radius;
    repaint();
}

void MeterBar::setCornersToRound(const std::set<korvalund::Corners>& corners)
{
    cornersToRound = corners;
    repaint();
}

void MeterBar::setAccessibleName(const juce::String& name)
{
    accessibleName = name;
    updateTitle();
}

void MeterBar::updateTitle()
{
    const auto state = isSignalPresent(level) ? localise(strings::signalPresent) : localise(strings::noSignalPresent);
    setTitle(accessibleName + ", " + state);
}

juce::Path MeterBar::getBarPath() const
{
    using korvalund::Corners;
    const auto bounds = canvas.getLocalBounds().toFloat();
    juce::Path path;
    path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerRadius,
        cornerRadius, shouldRoundCorner(Corners::topLeft), shouldRoundCorner(Corners::topRight),
        shouldRoundCorner(Corners::bottomLeft), shouldRoundCorner(Corners::bottomRight));
    return path;
}

juce::Rectangle<int> MeterBar::calculateBarExcludeRegionForLevel(const utils::Level& levelToShow) const
{
    const auto bounds = canvas.getLocalBounds();
    const auto decibels = static_cast<double>(levelToShow.toDecibels());
    const auto bottom = getRangeBottomDecibels(range);
    const auto whole = bounds.expanded(1);
    if (decibels <= bottom)
        return whole;
    const auto position = range.fromRealToNormal(decibels);
    const auto height = static_cast<int>((bounds.getHeight() + 1) * (1.0 - position));
    return whole.withHeight(height);
}

juce::ColourGradient MeterBar::getBarGradient() const
{
    const auto bounds = canvas.getLocalBounds().toFloat();
    juce::ColourGradient gradient(findColour(meterBarLowColourId, true), bounds.getCentreX(), bounds.getBottom(),
        findColour(meterBarHighColourId, true), bounds.getCentreX(), bounds.getY(), false);
    for (const auto& point : meterPoints)
    {
        if (point.colour)
        {
            gradient.addColour(
                range.fromRealToNormal(static_cast<double>(point.level.toDecibels())), findColour(*point.colour, true));
        }
    }
    return gradient;
}

void MeterBar::drawBar(juce::Graphics& g) const
{
    g.excludeClipRegion(calculateBarExcludeRegionForLevel(level));
    g.setGradientFill(getBarGradient());
    g.fillPath(getBarPath());
}

void MeterBar::resized()
{
    canvas.setBounds(getLocalBounds());
}

std::unique_ptr<juce::AccessibilityHandler> MeterBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

} // namespace tamberly
