/*
 * Turns a horizontal slider running from -100 to 100 into a left/right control with its reading in
 * a callout above it. Values go in and out either as that percentage or as a pan position scaled
 * by the range's upper end. A change arrives in valueChanged, which refreshes thumb, suffix and
 * callout text together. A press keeps the callout up until release; a double-click shows it for
 * one second.
 */
#include "ui/sliders/PanSlider.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include <cmath>

namespace tamberly
{

namespace
{

using namespace std::chrono_literals;

// Callout text and suffix share this rounding, so they agree on the side: 0.4 counts as centre,
// -0.5 becomes -1 and reads as left.
int roundedPan(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

PanSlider::PanSlider()
    : HorizontalSlider(juce::NormalisableRange<double>(-100.0, 100.0, 1.0, 1.0))
{
    setBidirectional(true);
    // Centre: a double-click, an Alt-click, Backspace and Delete come back to it.
    getInnerSlider().setDoubleClickReturnValue(true, 0.0, juce::ModifierKeys::altModifier);
    getInnerSlider().setComponentID("panChildSlider");
    getInnerSlider().setTitle(localise(strings::pan));
    callout.setPlacement(CalloutWindow::Placement::above);
    callout.setTitleText(localise(strings::pan));
    callout.setValueText(getCurrentPanText());
    callout.setMargin(juce::BorderSize<float>(-8.0f));
    callout.updatePosition();
}

juce::String PanSlider::getCurrentPanText() const
{
    const auto r = roundedPan(getValue());
    if (r == 0)
        return localise(strings::centrePanned);
    return juce::String(std::abs(r)) + "% "
        + (r < 0 ? localise(strings::leftAbbreviated) : localise(strings::rightAbbreviated));
}

double PanSlider::getFullScale() const
{
    const auto range = getNormalisableRange();
    return juce::jmax(range.end, range.start);
}

void PanSlider::setValueFromPanPosition(const vov::PanPosition& position, CalloutBehaviour behaviour)
{
    // A position of -0.25 becomes -25. Like any setValue, it is held back while the user is moving
    // the control.
    setValue(getFullScale() * static_cast<double>(position.value()), behaviour);
}

std::optional<vov::PanPosition> PanSlider::getValueAsPanPosition() const
{
    const auto scale = getFullScale();
    // Written as a negation so that a NaN scale is refused along with zero and negative ones
    // before the division.
    if (! (scale > 0.0))
        return std::nullopt;
    return vov::PanPosition::construct(static_cast<float>(getValue() / scale));
}

void PanSlider::mouseDown(const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    HorizontalSlider::mouseDown(e);
    callout.show();
}

void PanSlider::mouseUp(const juce::MouseEvent& e)
{
    // No isEnabled check here: a slider disabled during a press must still end it and hide the
    // callout.
    HorizontalSlider::mouseUp(e);
    callout.hide();
}

void PanSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    HorizontalSlider::mouseDoubleClick(e);
    // The release has already hidden the callout, so it is brought back to show the value returned
    // to.
    callout.showFor(1s);
}

void PanSlider::valueChanged(CalloutBehaviour behaviour)
{
    updateThumbPosition();
    const auto r = roundedPan(getValue());
    getInnerSlider().setTextValueSuffix(
        r < 0 ? localise(strings::leftPannedSuffix) : (r > 0 ? localise(strings::rightPannedSuffix) : juce::String()));
    callout.setValueText(getCurrentPanText());
    if (behaviour == CalloutBehaviour::showCallout)
        callout.showFor(1s);
}

void PanSlider::lookAndFeelChanged()
{
    HorizontalSlider::lookAndFeelChanged();
    // Reserves room for the longest reading, so the callout keeps its width while the value
    // changes.
    const auto widest = juce::jmax(callout.calculateValueTextWidth("100% " + localise(strings::rightAbbreviated)),
        callout.calculateValueTextWidth("100% " + localise(strings::leftAbbreviated)),
        callout.calculateValueTextWidth(localise(strings::centrePanned)));
    callout.setMinValueTextWidth(widest);
    callout.updateSize();
}

void PanSlider::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
