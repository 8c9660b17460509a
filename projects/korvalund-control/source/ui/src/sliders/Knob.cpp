/*
 * Turns a value into a rotary control made of a rotating cap, a surrounding ring that fills with
 * the value, and a callout showing the level as text. The inner framework slider handles the drag,
 * and valueChanged() passes the result on to all three parts. The ring's diameter is the base
 * measure: cap size, callout margin, focus outline and minimum size all derive from it.
 */
#include "ui/sliders/Knob.h"

#include <cmath>

namespace tamberly
{

namespace
{

using namespace std::chrono_literals;

// A local static is built on first call, so the text does not depend on the order in which other
// files initialise their globals; calloutSuffix() relies on that when it calls this one.
const juce::String& valueSuffix()
{
    static const juce::String suffix { "dB" };
    return suffix;
}

const juce::String& calloutSuffix()
{
    static const juce::String suffix = " " + valueSuffix();
    return suffix;
}

constexpr float capProportion = 0.75f;

} // namespace

Knob::Knob(const juce::NormalisableRange<double>& range)
    : Slider(range)
{
    onNormalisableRangeChange = [this] { updateLumbrel(); };

    ring.setComponentID(ChildComponentIds::knobLumbrelId);
    ring.setShouldShowStartEndMarkers(true);
    ring.setFillAmount(getValueAsProportionOfSlider(getValue(), getInnerSlider()));

    auto& inner = getInnerSlider();
    inner.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    inner.setMouseDragSensitivity(100);
    inner.setTextValueSuffix(valueSuffix());
    inner.setNumDecimalPlacesToDisplay(0);

    callout.setPlacement(CalloutWindow::Placement::above);
    callout.setValueText(getCurrentLevelText());
    // One width over the whole range, so the bubble does not jump while the knob turns.
    const auto sliderRange = getNormalisableRange();
    // Both ends are measured because either may be the wider text: in a range of -60 to 12 it is
    // the lower one.
    callout.setMinValueTextWidth(
        juce::jmax(callout.calculateValueTextWidth(toDefaultDecimalText(sliderRange.start) + calloutSuffix()),
            callout.calculateValueTextWidth(toDefaultDecimalText(sliderRange.end) + calloutSuffix())));
    callout.updateSize();
    updateCalloutMargin();

    addAndMakeVisible(cap);
    addAndMakeVisible(ring);
    updateCapRotation();
}

Knob::~Knob() = default;

void Knob::setStyle(const KnobStyle& style)
{
    cap.setStyle(style);
    resized();
}

void Knob::setRingDiameter(float diameter)
{
    ring.setRingDiameter(diameter);
    updateCalloutMargin();
    updateFocusOutlineArea();
}

void Knob::updateFocusOutlineArea()
{
    // Round the ring as drawn: the room kept for the shadow reaches over the label above the knob
    // and the control below it.
    const auto d = ring.getRingDiameter();
    setFocusOutlineArea(
        juce::Rectangle<float>(d, d).withCentre(getLocalBounds().toFloat().getCentre()).getSmallestIntegerContainer());
}

void Knob::setCalloutTitle(const juce::String& title)
{
    callout.setTitleText(title);
}

// Rounding to an int also removes a negative zero: -0.4 reads as 0, -2.5 as -2 and -3.5 as -4.
juce::String Knob::getCurrentLevelText() const
{
    // Halves go to the even neighbour (the default rounding mode), as the device reads them.
    const auto rounded = static_cast<int>(std::nearbyint(getValue()));
    return juce::String(rounded) + " " + getInnerSlider().getTextValueSuffix();
}

// Squeezes the proportion into 0.003..1, so the lowest value still gives the ring a sliver of arc,
// where an amount of 0 would draw nothing. Proportions 0, 0.5 and 1 become 0.003, 0.5015 and 1.
// The slider's skew is carried over so that the ring follows the same curve as the drag.
float Knob::getValueAsProportionOfSlider(double value, const juce::Slider& slider)
{
    juce::NormalisableRange<double> range { slider.getMinimum(), slider.getMaximum(), slider.getInterval() };
    range.skew = slider.getSkewFactor();
    const auto p = getProportionOfRange(range, value);
    return static_cast<float>(p * 0.997 + 0.003);
}

void Knob::updateCapRotation()
{
    cap.setRotation(getValueAsProportionOfSlider(getValue(), getInnerSlider()) * juce::MathConstants<float>::twoPi);
}

void Knob::updateLumbrel()
{
    ring.setFillAmount(getValueAsProportionOfSlider(getValue(), getInnerSlider()));
    repaint();
}

// Whichever of the ring's glow and the cap's shadow needs more room decides, separately for each
// axis, with 8 pixels in total on top. A glow needing 50 against a smaller shadow gives 58.
juce::Point<float> Knob::getShadowSize() const
{
    return { juce::jmax(ring.getExtraWidthForGlow(), cap.getExtraWidthForShadow()) + 8.0f,
        juce::jmax(ring.getExtraHeightForGlow(), cap.getExtraHeightForShadow()) + 8.0f };
}

float Knob::getMinimumWidth() const
{
    return getShadowSize().x + ring.getRingDiameter();
}

float Knob::getMinimumHeight() const
{
    return getShadowSize().y + ring.getRingDiameter();
}

// Cancels the room that the minimum size adds for the shadow. With a ring of 60 and a shadow size
// of 58 the knob is at least 118 wide, and margins of -29 on both sides leave it taking up 60 in a
// flex layout. Both sides of this sum must use getShadowSize().
juce::FlexItem::Margin Knob::getShadowCompensationMargin() const
{
    const auto size = getShadowSize();
    return { -size.y / 2.0f, -size.x / 2.0f, -size.y / 2.0f, -size.x / 2.0f };
}

// Adds the gap between the ring's edge and the cap's: for a diameter of 60 the cap measures 45 and
// the gap is 7.5. The arrow's size is subtracted so that it counts as part of the 16 pixel
// distance.
void Knob::updateCalloutMargin()
{
    const auto d = ring.getRingDiameter();
    callout.setMargin(juce::BorderSize<float>(16.0f - callout.getArrowSize() + (d - capProportion * d) / 2.0f));
    callout.updatePosition();
}

void Knob::resized()
{
    const auto bounds = getLocalBounds().toFloat();
    const auto s = capProportion * ring.getRingDiameter();
    // Centres the cap on the same point as the ring: in a width of 105 a cap of 45 starts at 30.
    cap.setBounds(juce::roundToInt(bounds.getX() + (bounds.getWidth() - s) / 2.0f),
        juce::roundToInt(bounds.getY() + (bounds.getHeight() - s) / 2.0f), juce::roundToInt(s), juce::roundToInt(s));
    ring.setBounds(getLocalBounds());
    updateFocusOutlineArea();
    Slider::resized();
    callout.updatePosition();
}

// Only the cap's bounding square reacts; the ring and the room for its glow let clicks through to
// what lies behind.
bool Knob::hitTest(int x, int y)
{
    return cap.getBounds().contains(x, y);
}

void Knob::mouseMove(const juce::MouseEvent& e)
{
    cap.setOverlayVisibility(determineCurrentOverlayVisibility());
    Slider::mouseMove(e);
}

void Knob::mouseExit(const juce::MouseEvent& e)
{
    cap.setOverlayVisibility(OverlayVisibility::none);
    Slider::mouseExit(e);
}

void Knob::mouseDown(const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    Slider::mouseDown(e);
    cap.setOverlayVisibility(OverlayVisibility::pressed);
    callout.show();
}

void Knob::mouseUp(const juce::MouseEvent& e)
{
    Slider::mouseUp(e);
    callout.hide();
}

void Knob::mouseDoubleClick(const juce::MouseEvent& e)
{
    Slider::mouseDoubleClick(e);
    // The framework reports a double click after the second release, when mouseUp() has already
    // hidden the callout, so it is shown again for a moment.
    callout.showFor(1s);
}

void Knob::valueChanged(CalloutBehaviour behaviour)
{
    // The text is replaced before the callout may open, so it does not appear with the previous
    // level.
    callout.setValueText(getCurrentLevelText());
    if (behaviour == CalloutBehaviour::showCallout)
        callout.showFor(1s);
    updateLumbrel();
    updateCapRotation();
}

} // namespace tamberly
