/*
 * Draws a vertical level fader as layers above an inner framework slider, with a callout that
 * shows the level in text. Layout, value changes and look changes all pass through
 * updateFaderPosition(), which places the thumb, rebuilds the glow and repaints the fill. The
 * fill, its glow and the thumb use the same proportion and the same truncation, so their edges
 * stay together. Pointer events update the thumb or callout around the base class's own handling.
 */
#include "ui/sliders/LevelSlider.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/sliders/HorizontalSlider.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

namespace
{

using namespace std::chrono_literals;

void prepareLayer(korvalund::Canvas& layer)
{
    layer.setAccessible(false);
    layer.setInterceptsMouseClicks(false, false);
}

juce::Path pill(const juce::Rectangle<float>& bounds, float radius)
{
    juce::Path path;
    if (! bounds.isEmpty())
        path.addRoundedRectangle(bounds, radius);
    return path;
}

// The track inset by one pixel on every side, in which the fill rises.
juce::Rectangle<float> innerBar(const juce::Rectangle<int>& bounds)
{
    return { static_cast<float>(bounds.getX() + 1), static_cast<float>(bounds.getY() + 1),
        static_cast<float>(juce::jmax(bounds.getWidth() - 2, 0)),
        static_cast<float>(juce::jmax(bounds.getHeight() - 2, 0)) };
}

} // namespace

LevelSlider::LevelSlider(const juce::NormalisableRange<double>& range)
    : Slider(range)
{
    for (auto* layer : { &track, &fill, &leftMarker, &rightMarker })
        prepareLayer(*layer);

    auto& inner = getInnerSlider();
    inner.setSliderStyle(juce::Slider::LinearVertical);
    // A double click returns the level to 0, and with the alt key held a single click does the
    // same.
    inner.setDoubleClickReturnValue(true, 0.0, juce::ModifierKeys::altModifier);
    inner.setMouseDragSensitivity(100);
    inner.setTitle(localise(strings::level));
    inner.setTextValueSuffix("dB");

    callout.setPlacement(CalloutWindow::Placement::left);
    callout.setTitleText(localise(strings::level));
    callout.setValueText(getCurrentLevelText());
    thumb.setEdgeHighlightThickness(1.0f);

    track.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(sliderTrackColourId, true));
            g.fillPath(getTrackPath(track.getLocalBounds().toFloat()));
        });
    fill.setPaintFunction(
        [this](juce::Graphics& g)
        {
            const auto area = fill.getLocalBounds();
            // Everything above the level is cut from the clip and the bar is then painted at full
            // height. That keeps the rounded foot in place and gives the fill a flat top, where a
            // shortened pill would change shape near the bottom. At a height of 100 and proportion
            // 0.75 the upper 25 rows are cut.
            const auto levelY = area.getHeight() - static_cast<int>(area.getHeight() * getProportion());
            g.excludeClipRegion(area.withHeight(levelY));
            const auto bar = innerBar(area);
            g.setColour(findColour(sliderFillColourId, true));
            g.fillPath(pill(bar, bar.getWidth() / 2.0f));
        });
    for (auto* marker : { &leftMarker, &rightMarker })
        marker->setPaintFunction(
            [this, marker](juce::Graphics& g)
            {
                g.setColour(findColour(sliderMarkerColourId, false));
                g.fillPath(getMarkerPath(marker->getLocalBounds().toFloat()));
            });

    addAndMakeVisible(track);
    addAndMakeVisible(fill);
    addAndMakeVisible(leftMarker);
    addAndMakeVisible(rightMarker);
    addAndMakeVisible(thumb);
}

juce::String LevelSlider::getCurrentLevelText() const
{
    return toDefaultDecimalText(getValue()) + " " + getInnerSlider().getTextValueSuffix();
}

// Must store the length before resized(), which sizes the track from it. The sensitivity is cut to
// whole pixels and kept at 1 or more, as the framework needs a positive drag distance.
void LevelSlider::setTrackLength(float length)
{
    trackLength = length;
    getInnerSlider().setMouseDragSensitivity(juce::jmax(1, static_cast<int>(length)));
    resized();
}

void LevelSlider::setZeroPointMarkerVisibility(bool shouldBeVisible)
{
    leftMarker.setVisible(shouldBeVisible);
    rightMarker.setVisible(shouldBeVisible);
}

juce::Rectangle<int> LevelSlider::getZeroPointMarkerBounds(
    const juce::Rectangle<int>& trackBounds, const juce::NormalisableRange<double>& range)
{
    return { 0, getHeightOnTrackForValue(0.0, trackBounds, range), 12, 1 };
}

// Expects levelY in the fill layer's coordinates, counted from its top. The height shrinks by as
// much as the top moves down, so the foot stays put: a fill 100 high with levelY 25 gives a bar
// from 26 to 99. At levelY 100 the height is held at 0 and the path is empty, so a level at the
// bottom has no glow.
juce::Path LevelSlider::getFaderTrackFillGlowPath(int levelY) const
{
    const auto bar = innerBar(fill.getLocalBounds());
    const auto height = juce::jmax(bar.getHeight() - static_cast<float>(levelY), 0.0f);
    return pill({ bar.getX(), bar.getY() + static_cast<float>(levelY), bar.getWidth(), height }, bar.getWidth() / 2.0f);
}

korvalund::DropShadow LevelSlider::getFaderTrackFillGlow(int) const
{
    return korvalund::DropShadow({ { findColour(sliderFillGlowColourId, true), 2, {}, 0 } });
}

// Counts up from the track's lower end, because y grows downwards while the level grows upwards.
// Truncation favours the lower pixel: a height of 101 at proportion 0.5 puts the thumb 51 below
// the top. Track, fill and thumb need their bounds beforehand, as only the thumb's y is set here.
void LevelSlider::updateFaderPosition()
{
    const auto trackBounds = track.getBounds();
    const auto p = getProportion();
    thumb.setCentrePosition(thumb.getBounds().getCentreX(),
        trackBounds.getY() + trackBounds.getHeight() - static_cast<int>(trackBounds.getHeight() * p));
    if (LookAndFeel::isValid(*this))
    {
        const auto levelY = fill.getHeight() - static_cast<int>(fill.getHeight() * p);
        assignShadow(fillGlow, getFaderTrackFillGlow(levelY), getFaderTrackFillGlowPath(levelY));
    }
    fill.repaint();
}

void LevelSlider::resized()
{
    const auto bounds = getLocalBounds();
    const auto trackBounds = bounds.withSizeKeepingCentre(4, static_cast<int>(trackLength));
    track.setBounds(trackBounds);
    fill.setBounds(trackBounds);
    // Finds the row of 0 dB, whatever the current value: with the track at y 10, 100 high, and 0
    // at proportion 0.75 of the range, it is 10 + 100 - 75 = 35.
    const auto zeroY
        = trackBounds.getY() + trackBounds.getHeight() - static_cast<int>(trackBounds.getHeight() * getProportion(0.0));
    // An offset of 14 with a width of 12 leaves a gap of 2 before the track, matching the gap on
    // the right.
    leftMarker.setBounds(trackBounds.getX() - 14, zeroY, 12, 1);
    rightMarker.setBounds(trackBounds.getRight() + 2, zeroY, 12, 1);
    // Sets size and horizontal centre only for good; the y given here is replaced by
    // updateFaderPosition() on the next line.
    thumb.setBounds(bounds.withSizeKeepingCentre(18, 31));
    updateFaderPosition();
    fitInnerSliderToTrack(getInnerSlider(), trackBounds, bounds);
    // Round the track and the thumb's travel: the room kept for the shadow reaches over the
    // controls beside the slider.
    setFocusOutlineArea(getDrawnArea());
}

// The thumb is 31 high and its centre travels the whole track, so half of it passes each end: a
// length of 100 gives an area of 18 by 131. The same area serves as focus outline and as hit area,
// so the outer parts of the zero markers do not react to the pointer.
juce::Rectangle<int> LevelSlider::getDrawnArea() const
{
    return getLocalBounds().withSizeKeepingCentre(18, static_cast<int>(trackLength + 31.0f));
}

bool LevelSlider::hitTest(int x, int y)
{
    return getDrawnArea().contains(x, y);
}

void LevelSlider::mouseMove(const juce::MouseEvent& e)
{
    followPointer(*this, thumb, e);
    Slider::mouseMove(e);
}

void LevelSlider::mouseExit(const juce::MouseEvent& e)
{
    thumb.setOverlayVisibility(OverlayVisibility::none);
    Slider::mouseExit(e);
}

void LevelSlider::mouseDown(const juce::MouseEvent& e)
{
    // Returning here keeps a disabled fader from looking pressed, starting a drag or opening its
    // callout.
    if (! isEnabled())
        return;
    pressThumb(*this, thumb, e);
    Slider::mouseDown(e);
    callout.show();
}

void LevelSlider::mouseUp(const juce::MouseEvent& e)
{
    Slider::mouseUp(e);
    callout.hide();
}

void LevelSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    Slider::mouseDoubleClick(e);
    // The second release has hidden the callout by the time the framework reports the double
    // click, so it is opened again for one second.
    callout.showFor(1s);
}

void LevelSlider::valueChanged(CalloutBehaviour behaviour)
{
    // Runs for each change, however it came about; only the callout's appearance depends on the
    // behaviour passed in.
    updateFaderPosition();
    callout.setValueText(getCurrentLevelText());
    if (behaviour == CalloutBehaviour::showCallout)
        callout.showFor(1s);
}

void LevelSlider::lookAndFeelChanged()
{
    updateFaderPosition();
    // The widest level keeps the bubble one width while the value moves.
    callout.setMinValueTextWidth(callout.calculateValueTextWidth("-128 dB"));
    callout.updateSize();
}

void LevelSlider::parentHierarchyChanged()
{
    // A new parent can bring another look and feel, so the glow colours and the callout's width
    // are worked out again.
    lookAndFeelChanged();
}

} // namespace tamberly
