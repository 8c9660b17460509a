/*
 * Lays a fader out of separate layers (track, fill, centre tick, thumb) over an inner framework
 * slider that supplies the value and the dragging. Value changes and layout both end in
 * updateThumbPosition(), which moves the thumb, rebuilds the fill's glow and repaints the fill.
 * The paint functions read the value when they run, so a repaint is enough to bring them up to
 * date. Track length and layer bounds must be set before the thumb is placed, because its position
 * is computed from them.
 */
#include "ui/sliders/HorizontalSlider.h"

#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

namespace
{

void prepareLayer(korvalund::Canvas& layer, bool shouldDim)
{
    layer.setAccessible(false);
    layer.setInterceptsMouseClicks(false, false);
    layer.getProperties().set(korvalund::shouldDimProperty, shouldDim);
}

} // namespace

// The slider first gets its plain bounds because the thumb radius is read from its current size.
// With a track at x 20, 100 wide, and a radius of 8, it ends up at x 12, 116 wide, so the
// framework's own inset brings its travel back to exactly 20..120.
void fitInnerSliderToTrack(juce::Slider& slider, const juce::Rectangle<int>& track, juce::Rectangle<int> bounds)
{
    // The framework insets its slider region by the thumb radius of the look and feel, which
    // depends only on the cross size; the region is then stretched over the track.
    slider.setBounds(bounds);
    const auto indent = slider.getLookAndFeel().getSliderThumbRadius(slider);
    if (slider.isHorizontal())
        slider.setBounds(track.getX() - indent, bounds.getY(), track.getWidth() + 2 * indent, bounds.getHeight());
    else
        slider.setBounds(bounds.getX(), track.getY() - indent, bounds.getWidth(), track.getHeight() + 2 * indent);
}

HorizontalSlider::HorizontalSlider(const juce::NormalisableRange<double>& range)
    : Slider(range)
{
    prepareLayer(track, false);
    prepareLayer(fill, false);
    prepareLayer(zeroPointMarker, false);
    fillGlow.getProperties().set(korvalund::shouldDimProperty, false);

    auto& inner = getInnerSlider();
    inner.setSliderStyle(juce::Slider::LinearHorizontal);
    // No default of its own: 0 is the top of a talkback level's range and the bottom of an effect
    // amount's. A kind whose 0 is a default states it.
    inner.setMouseDragSensitivity(static_cast<int>(trackLength));
    inner.setNumDecimalPlacesToDisplay(0);
    inner.setValue(0.0, juce::dontSendNotification);

    thumb.setMarkerVisibility(false);
    thumb.setEdgeHighlightThickness(0.5f);

    track.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(sliderTrackColourId, true));
            g.fillPath(getRoundedRectPath(track.getLocalBounds().toFloat()));
        });
    fill.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(sliderFillColourId, true));
            g.fillRect(getFilledArea());
        });
    zeroPointMarker.setPaintFunction(
        [this](juce::Graphics& g)
        {
            // The slider's own colour only: a page recolouring its controls leaves the tick alone.
            g.setColour(findColour(sliderMarkerColourId, false));
            g.fillRect(zeroPointMarker.getLocalBounds());
        });

    addAndMakeVisible(track);
    addAndMakeVisible(fill);
    // Added hidden, unlike the other layers; setBidirectional() decides whether it shows.
    addChildComponent(zeroPointMarker);
    addAndMakeVisible(thumb);
}

// The length is stored before resized() runs, which reads it for the track's width. Drag
// sensitivity follows the length so that a drag covers about as many pixels as the thumb travels,
// and is held at 1 or more because the framework requires a positive distance.
void HorizontalSlider::setTrackLength(float length)
{
    trackLength = length;
    getInnerSlider().setMouseDragSensitivity(juce::jmax(1, static_cast<int>(length)));
    resized();
}

// The mode changes the shape of the filled area, so the glow built from that shape has to be
// rebuilt along with the repaint.
void HorizontalSlider::setBidirectional(bool shouldBeBidirectional)
{
    bidirectional = shouldBeBidirectional;
    zeroPointMarker.setVisible(bidirectional);
    if (LookAndFeel::isValid(*this))
        assignShadow(fillGlow, getFaderTrackFillGlow(), getRoundedRectPath(getFilledArea().toFloat()));
    repaint();
}

juce::Rectangle<int> HorizontalSlider::getZeroPointMarkerBounds(const juce::Rectangle<int>& trackBounds)
{
    return { trackBounds.getX() + trackBounds.getWidth() / 2, trackBounds.getBottom() + 2, 1, 4 };
}

// Measures back from the right end and truncates the remainder, so fractions round towards the
// right: a width of 101 at proportion 0.5 gives 101 - 50 = 51. At x 10, width 100 and proportion
// 0.25 the result is 10 + 100 - 75 = 35.
int HorizontalSlider::getPositionOnTrackForValue(const juce::Rectangle<int>& trackBounds) const
{
    return trackBounds.getX() + trackBounds.getWidth()
        - static_cast<int>(trackBounds.getWidth() * (1.0 - getProportion()));
}

// The strip to fill, in the fill layer's own coordinates and 2 pixels high in the middle of the
// track. In bidirectional mode the sign of the value picks the side while the centre is plain
// geometry, so the range is expected to have 0 at its middle. On a 100 pixel track a thumb at 70
// gives x 50, width 20; a thumb at 30 gives x 30, width 20; a value of 0 gives an empty area.
juce::Rectangle<int> HorizontalSlider::getFilledArea() const
{
    const auto area = fill.getLocalBounds();
    const auto thumbX = getPositionOnTrackForValue(area);
    const auto y = area.getY() + area.getHeight() / 2 - 1;
    if (! bidirectional)
        return { 0, y, thumbX, 2 };
    const auto centre = area.getX() + area.getWidth() / 2;
    const auto value = getValue();
    if (value > 0.0)
        return { centre, y, thumbX - centre, 2 };
    if (value < 0.0)
        return { thumbX, y, centre - thumbX, 2 };
    return {};
}

korvalund::DropShadow HorizontalSlider::getFaderTrackFillGlow() const
{
    return korvalund::DropShadow({ { findColour(sliderFillGlowColourId, true), 1, {}, 0 } });
}

// Half the height as corner radius makes the ends semicircles. Empty bounds, as from a
// bidirectional slider at 0, give an empty path and so no outline for a glow.
juce::Path HorizontalSlider::getRoundedRectPath(const juce::Rectangle<float>& bounds)
{
    juce::Path path;
    if (! bounds.isEmpty())
        path.addRoundedRectangle(bounds, bounds.getHeight() / 2.0f);
    return path;
}

// Needs the track, fill and thumb to have their bounds already: only the thumb's x changes here,
// its vertical centre is taken from where it stands.
void HorizontalSlider::updateThumbPosition()
{
    const auto trackBounds = track.getBounds();
    thumb.setCentrePosition(getPositionOnTrackForValue(trackBounds), thumb.getBounds().getCentreY());
    if (LookAndFeel::isValid(*this))
        assignShadow(fillGlow, getFaderTrackFillGlow(), getRoundedRectPath(getFilledArea().toFloat()));
    fill.repaint();
}

void HorizontalSlider::resized()
{
    const auto bounds = getLocalBounds();
    const auto trackBounds = bounds.withSizeKeepingCentre(static_cast<int>(trackLength), 4);
    track.setBounds(trackBounds);
    fill.setBounds(trackBounds);
    zeroPointMarker.setBounds(getZeroPointMarkerBounds(trackBounds));
    // Gives the thumb its size and vertical centre; updateThumbPosition() then corrects the
    // horizontal position, so the two must stay in this order.
    thumb.setBounds(bounds.withSizeKeepingCentre(8, 18));
    updateThumbPosition();
    fitInnerSliderToTrack(getInnerSlider(), trackBounds, bounds);
    // Round the track and the thumb's travel: the room kept for the shadow reaches over the
    // controls beside the slider.
    setFocusOutlineArea(getDrawnArea());
}

// The thumb is 8 wide and its centre reaches both track ends, so half of it sticks out on each
// side: a track of 100 gives an area of 108 by 18.
juce::Rectangle<int> HorizontalSlider::getDrawnArea() const
{
    return getLocalBounds().withSizeKeepingCentre(static_cast<int>(trackLength + 8.0f), 18);
}

bool HorizontalSlider::hitTest(int x, int y)
{
    return getDrawnArea().contains(x, y);
}

void HorizontalSlider::mouseMove(const juce::MouseEvent& e)
{
    followPointer(*this, thumb, e);
    Slider::mouseMove(e);
}

void HorizontalSlider::mouseExit(const juce::MouseEvent& e)
{
    thumb.setOverlayVisibility(OverlayVisibility::none);
    Slider::mouseExit(e);
}

void HorizontalSlider::mouseDown(const juce::MouseEvent& e)
{
    // A disabled slider leaves before the thumb takes its pressed look and before the base class
    // can start a drag.
    if (! isEnabled())
        return;
    pressThumb(*this, thumb, e);
    Slider::mouseDown(e);
}

void HorizontalSlider::lookAndFeelChanged()
{
    updateThumbPosition();
}

void HorizontalSlider::parentHierarchyChanged()
{
    // Look and feel and inherited colours come through the parents, so moving to another parent
    // can change them without any other notice.
    lookAndFeelChanged();
}

void HorizontalSlider::valueChanged(CalloutBehaviour)
{
    updateThumbPosition();
}

} // namespace tamberly
