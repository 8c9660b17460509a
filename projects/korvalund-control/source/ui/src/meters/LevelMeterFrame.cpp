/*
 * Gives a framed level meter its colours and divides its bounds between the bar's frame and the
 * scale. The scale's reported sizes are read first, then the frame is shrunk by them, and last the
 * scale is placed to match the frame.
 */
#include "meters/LevelMeterFrame.h"

#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/widgets/Label.h"

#include <cmath>

namespace tamberly::levelMeterFrame
{

korvalund::ColourState getDefaultColourState(const juce::Component& meter)
{
    korvalund::ColourState state;
    state.add({ korvalund::Label::textColourId, meter.findColour(levelMeterTextColourId) });
    state.add({ korvalund::BorderedPanel::backgroundColourId, meter.findColour(levelMeterBackgroundColourId) });
    state.add({ korvalund::BorderedPanel::borderColourId, meter.findColour(levelMeterBorderColourId) });
    return state;
}

void applyColours(juce::Component& meter)
{
    if (! LookAndFeel::isValid(meter))
        return;
    for (const auto& colour : getDefaultColourState(meter))
        meter.setColour(colour.id, colour.colour);
    meter.repaint();
}

juce::Rectangle<int> layOut(juce::Rectangle<int> bounds, korvalund::BorderedPanel& frame, Legending* legending,
    std::optional<float> indicatorSpace)
{
    const auto legendingWidth = legending != nullptr ? legending->getLegendingWidth() : 0.0f;
    const auto compensation = legending != nullptr ? legending->getLegendingCompensation() : 0.0f;
    // The scale's width is taken off both sides, whichever side it is on, which keeps the bar
    // centred.
    const auto sides = static_cast<int>(2.0f * legendingWidth);
    const auto ends = indicatorSpace ? 0 : static_cast<int>(std::ceil(compensation));
    // For bounds of 100 by 300, a scale width of 24 and a compensation of 13.2, sides is 48 and
    // ends 14, so the frame is 52 by 286 at (24, 7).
    const juce::Rectangle<int> frameBounds(
        bounds.getX() + sides / 2, bounds.getY() + ends / 2, bounds.getWidth() - sides, bounds.getHeight() - ends);
    frame.setBounds(frameBounds);

    if (legending != nullptr)
    {
        const auto above = indicatorSpace ? static_cast<int>(*indicatorSpace) : 0;
        const auto labelSpace = ! indicatorSpace && showingLabels(legending->getLabels()) ? ends : 0;
        // The scale ends 2 pixels inside the frame at top and bottom. In the example above it runs
        // from 9 to 291 in a frame from 7 to 293. With an indicator space of 20 it runs from 22 to
        // 298 instead.
        const auto top = indicatorSpace ? bounds.getY() + 2 + above : bounds.getY() + (labelSpace + 4) / 2;
        legending->setMeterBounds(
            { bounds.getX(), top, bounds.getWidth(), std::max(bounds.getHeight() - above - labelSpace - 4, 0) });
        legending->setBounds(bounds);
        // setBounds() calls resized() only when the size changes, but the meter bounds or the
        // visible numbers may have changed without that.
        legending->resized();
    }
    return frameBounds;
}

} // namespace tamberly::levelMeterFrame
