/*
 * A button that holds the highest level given to it since the last reset and shows it as text over
 * a coloured panel. Changes of peak, range or accessible name, and of the button's interaction
 * state, all lead to updateButtonState(), which derives the texts and colours afresh. Colours fade
 * through an animation that exists only once lookAndFeelChanged() has run; a new look or parent
 * replaces that animation and applies the colours at once.
 */
#include "ui/meters/PeakIndicator.h"

#include <cmath>

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MeterBar.h"
#include "ui/StartupConstants.h"

namespace tamberly
{

namespace
{

const auto colourTransitionTime = juce::RelativeTime::milliseconds(100);

} // namespace

const juce::String PeakIndicator::noSignalString = startupConstants::peakIndicatorNoSignal;

PeakIndicator::PeakIndicator(korvalund::Range rangeIn)
    : levelLabel(noSignalString, captionFontId)
    , range(std::move(rangeIn))
{
    panel.setCornersToRound({ korvalund::Corners::topLeft, korvalund::Corners::topRight });
    panel.setBorderThickness(0.0f);
    levelLabel.setJustificationType(juce::Justification::centred);
    levelLabel.setAccessible(false);
    levelLabel.setComponentID(ChildComponentIds::levelTextId);
    // The label and the panel cover the whole button, so both let the mouse through to it;
    // otherwise they would take its clicks.
    levelLabel.setInterceptsMouseClicks(false, false);
    panel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(panel);
    addAndMakeVisible(levelLabel);
    onInteractionStateChanged = [this] { updateButtonState(); };
    // Fills in the texts for the empty state. No colour is set here, as the animation does not
    // exist yet.
    updateButtonState();
}

PeakIndicator::~PeakIndicator()
{
    colourAnimation.reset();
}

void PeakIndicator::setLevel(const utils::Level& level)
{
    // Only a strictly higher level counts, so a steady or falling signal causes no new text,
    // colour change or accessibility event.
    if (level > peakLevel)
    {
        peakLevel = level;
        updateButtonState();
    }
}

void PeakIndicator::resetLevel()
{
    peakLevel = {};
    updateButtonState();
}

bool PeakIndicator::hasSignal() const
{
    // A peak exactly at the bottom of the range is still no signal: with a bottom of -63 dB, the
    // display starts just above -63.
    return peakLevel > utils::Level::fromDecibels(getRangeBottomDecibels(range), utils::minusInfinityDecibels);
}

bool PeakIndicator::isClipped() const
{
    return tamberly::isClipped(peakLevel, range);
}

void PeakIndicator::setRange(const korvalund::Range& newRange)
{
    range = newRange;
    // The same peak can become clipped, or stop counting as a signal, under a new range, so
    // everything shown is derived again.
    updateButtonState();
}

void PeakIndicator::setAccessibleName(const juce::String& name)
{
    accessibleName = name;
    updateButtonState();
}

void PeakIndicator::setTextVisibility(bool shouldShow)
{
    levelLabel.setVisible(shouldShow);
    // resized() skips a hidden label, so its bounds may be out of date by the time it is shown
    // again.
    if (shouldShow)
        resized();
}

void PeakIndicator::updateButtonState()
{
    const auto signal = hasSignal();
    setButtonText(getAccessibilityTextForState(accessibleName, signal, isClipped(), peakLevel));
    setHelpText(getAccessibilityHelpTextForState(signal));
    levelLabel.setText(getTextForState(signal, peakLevel, range));
    updateColourState();
    // The button text serves as the accessible title, so a screen reader has to be told that it
    // changed. There may be no handler.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

korvalund::ColourState PeakIndicator::makeColourState(int backgroundId, int textId) const
{
    korvalund::ColourState state;
    // The colours are stored on this component under the ids of the panel's background and the
    // label's text, so that one state covers both parts.
    state.add({ korvalund::BorderedPanel::backgroundColourId, findColour(backgroundId) });
    state.add({ korvalund::Label::textColourId, findColour(textId) });
    return state;
}

korvalund::ColourState PeakIndicator::getDefaultColourState() const
{
    return makeColourState(peakIndicatorBackgroundColourId, peakIndicatorTextColourId);
}

korvalund::ColourState PeakIndicator::getDefaultHoveredColourState() const
{
    return makeColourState(peakIndicatorBackgroundHoveredColourId, peakIndicatorTextHoveredColourId);
}

korvalund::ColourState PeakIndicator::getClippedColourState() const
{
    return makeColourState(peakIndicatorClippedBackgroundColourId, peakIndicatorClippedTextColourId);
}

korvalund::ColourState PeakIndicator::getClippedHoveredColourState() const
{
    return makeColourState(peakIndicatorClippedBackgroundHoveredColourId, peakIndicatorClippedTextHoveredColourId);
}

korvalund::ColourState PeakIndicator::getCurrentColourState() const
{
    const auto hovered = isMouseOver(true);
    const auto clipped = isClipped();
    // The order matters: clipped and hovered is tested before either alone. Hovering without a
    // signal falls through to the default colours, as there is nothing to reset.
    if (clipped && hovered)
        return getClippedHoveredColourState();
    if (hovered && hasSignal())
        return getDefaultHoveredColourState();
    if (clipped)
        return getClippedColourState();
    return getDefaultColourState();
}

void PeakIndicator::updateColourState()
{
    // Until a valid look and feel is in place the change is dropped; lookAndFeelChanged() later
    // applies the state current at that time.
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

void PeakIndicator::updateColourStateWithoutTransition()
{
    if (! LookAndFeel::isValid(*this))
        return;
    for (const auto& colour : getCurrentColourState())
        setColour(colour.id, colour.colour);
    repaint();
}

// One decimal place, and never "-0.0": a level just under the top rounds to zero, which has no sign.
juce::String formatPeakDecibels(double decibels)
{
    // Rounds to tenths: -12.34 becomes -123 tenths and reads "-12.3", while -0.04 rounds to
    // negative zero and reads "0.0".
    const auto rounded = std::round(decibels * 10.0) / 10.0;
    return juce::String(rounded == 0.0 ? 0.0 : rounded, 1);
}

juce::String PeakIndicator::getTextForState(bool hasSignal, const utils::Level& level, const korvalund::Range& range)
{
    if (! hasSignal)
        return noSignalString;
    // The shown value stops at the top of the range: with a top of 0 dB, a peak of +2.5 dB reads
    // "0.0".
    const auto decibels = std::min(static_cast<double>(level.toDecibels()), getRangeTopDecibels(range));
    return formatPeakDecibels(decibels);
}

juce::String PeakIndicator::getAccessibilityTextForState(
    const std::optional<juce::String>& name, bool hasSignal, bool clipped, const utils::Level& level)
{
    auto text = localise(strings::peakIndicator);
    if (name)
        text << " " << *name;
    text << ", ";
    // The absence of a signal is tested first, then clipping, which replaces the number with a
    // phrase.
    if (! hasSignal)
        text << localise(strings::noSignalPresent);
    else if (clipped)
        text << localise(strings::signalClipped);
    else
        text << formatPeakDecibels(level.toDecibels()) << "dB";
    return text;
}

juce::String PeakIndicator::getAccessibilityHelpTextForState(bool hasSignal)
{
    return hasSignal ? localise(strings::pressToReset) : juce::String();
}

void PeakIndicator::resized()
{
    panel.setBounds(getLocalBounds());
    if (levelLabel.isVisible())
        levelLabel.setBounds(getLocalBounds());
}

void PeakIndicator::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    // Replacing the animation drops any fade towards colours of the old look. The current colours
    // are then set directly, so the button does not fade in from stale ones.
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(
        *this, std::make_unique<korvalund::EasingTransition>(colourTransitionTime, korvalund::EasingType::easeOut));
    updateColourStateWithoutTransition();
}

void PeakIndicator::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    lookAndFeelChanged();
}

} // namespace tamberly
