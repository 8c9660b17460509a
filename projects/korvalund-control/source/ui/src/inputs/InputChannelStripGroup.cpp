/*
 * Lays out a row of input channel strips below an optional header that holds direct monitoring and
 * global phantom power buttons. A click on a header button dispatches an action, and the model's
 * listener callbacks later write the resulting state back into the button without notifying, so
 * the two directions do not feed each other. Strip enablement is worked out again whenever input
 * availability or auto gain state changes. The size queries run the strips' own widths and heights
 * through the same rounding and gaps that resized() uses, so a parent can reserve space before the
 * layout happens.
 */
#include "ui/inputs/InputChannelStripGroup.h"

#include "korvalund/platform/ThreadCheck.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/InputActions.h"
#include "ui/inputs/ChannelStripLayout.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/FocusFromElsewhere.h"
#include "korvalund/widgets/GrabFocusAsync.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr int iconButtonHoveredBorderColourId = 65;

using korvalund::isShowingOrOnDesktop;

// Shared by the two text buttons of the header. It also makes the button visible, which matters
// because the constructor adds the buttons hidden: one that never gets this far stays out of the
// layout.
void setUpHeaderTextButton(SecondaryButton& button, const juce::String& title)
{
    button.setFontId(bodyMediumFontId);
    // The toggle state flips before onClick runs, so the click handlers can read getToggleState()
    // as the newly requested value.
    button.setClickingTogglesState(true);
    button.setPadding(juce::BorderSize<float>(4.0f, 8.0f, 4.0f, 8.0f));
    button.setTitle(title);
    button.setVisible(true);
}

// Gives the source id when the strip's channel holds an InputChannel. A strip for another kind of
// channel, such as a loopback output, gives nullopt, and callers then skip the per-input checks.
std::optional<vov::SourceId> getInputSource(const InputChannelStrip& strip)
{
    // Held in a local because get_if returns a pointer into the variant, which has to stay alive
    // until the id is copied out.
    const auto channel = strip.getChannel();
    if (const auto* in = std::get_if<InputChannel>(&channel))
        return in->id;
    return std::nullopt;
}

} // namespace

InputChannelStripGroup::InputChannelStripGroup(const Model& modelToUse,
    const korvalund::ActionDispatcher& dispatcherToUse, const InputChannelStripOptions& options)
    : directButton("Direct")
    , directModeButton(icons::stereo::small)
    , globalPhantomPowerButton("+48V")
    , dispatcher(dispatcherToUse)
    , model(modelToUse)
{
    directButton.setComponentID(ChildComponentIds::directButton);
    directModeButton.setComponentID(ChildComponentIds::directModeButton);
    globalPhantomPowerButton.setComponentID(ChildComponentIds::globalPhantomPowerButtonId);
    // addChildComponent leaves the buttons hidden. Their visibility then serves as the record of
    // which controls the device offers, and getHeaderHeight() and resized() both read it.
    for (auto* button :
        std::initializer_list<juce::Component*> { &directButton, &directModeButton, &globalPhantomPowerButton })
        addChildComponent(button);
    setUpHeaderButtons(options);
    // Registered after the header is set up, so a callback finds each button with its visibility
    // and starting state in place. The destructor undoes this, as the model would otherwise keep
    // calling a destroyed group.
    model.addListener(*this, true);
}

InputChannelStripGroup::~InputChannelStripGroup()
{
    model.removeListener(*this);
}

// A button is shown only if the options ask for it and the model reports a value for the setting;
// an empty optional means there is nothing to control. This runs once, from the constructor, so a
// different device needs a new group.
void InputChannelStripGroup::setUpHeaderButtons(const InputChannelStripOptions& options)
{
    const auto inputs = model.getInputChannels();
    // The first input stands for all of them: its phantom power value decides whether the button
    // appears and which state it starts in. The isEmpty() test has to come first because
    // getReference(0) needs an element.
    if (options.showGlobalPhantomPowerButton && ! inputs.isEmpty()
        && inputs.getReference(0).controls.phantomPower.has_value())
    {
        const auto& first = inputs.getReference(0);
        setUpHeaderTextButton(globalPhantomPowerButton, localise(strings::globalPhantomPower));
        globalPhantomPowerButton.setToggleState(*first.controls.phantomPower, juce::dontSendNotification);
        // The source id is captured by value, since the inputs array and the reference into it are
        // gone by the time the button is clicked.
        globalPhantomPowerButton.onClick = [this, source = first.id]
        { dispatcher.dispatch<actions::SetPhantomPower>(source, globalPhantomPowerButton.getToggleState()); };
    }
    if (! options.showDirectMonitoringButtons)
        return;
    if (const auto enabled = model.getDirectMonitorEnabled())
    {
        setUpHeaderTextButton(directButton, localise(strings::directMonitor));
        directButton.setToggleState(*enabled, juce::dontSendNotification);
        directButton.onClick
            = [this] { dispatcher.dispatch<actions::SetDirectMonitorEnabled>(directButton.getToggleState()); };
    }
    if (const auto mode = model.getDirectMonitorMode())
    {
        directModeButton.setClickingTogglesState(true);
        // Toggled on means stereo and off means mono. The accessibility text, the click handler
        // and onModelDirectMonitorModeChanged() all rely on this same mapping.
        directModeButton.setToggleState(*mode == vov::DirectMonitorMode::stereo, juce::dontSendNotification);
        directModeButton.setTitle(localise(strings::directMonitorMode));
        directModeButton.accessibilityToggleStateText
            = Button::AccessibilityToggleStateText { localise(strings::stereo), localise(strings::mono) };
        directModeButton.setBorderThickness(1.0f);
        directModeButton.onClick = [this]
        {
            dispatcher.dispatch<actions::SetDirectMonitorMode>(
                directModeButton.getToggleState() ? vov::DirectMonitorMode::stereo : vov::DirectMonitorMode::mono);
        };
        directModeButton.setVisible(true);
    }
}

// Takes ownership of the strip. It is made a child while the unique_ptr still holds it, and only
// then is the raw pointer released into strips.
void InputChannelStripGroup::addChannelStrip(std::unique_ptr<InputChannelStrip> strip)
{
    addAndMakeVisible(*strip);
    strips.add(strip.release());
    // Run again for each added strip, because a strip's number depends on how many available
    // strips come before it.
    updateChannelAvailability();
}

// Strips that do not show an input count as available, since the model tracks availability by
// input source.
bool InputChannelStripGroup::isStripAvailable(const InputChannelStrip& strip) const
{
    const auto source = getInputSource(strip);
    return ! source.has_value() || model.isInputAvailable(*source);
}

// Numbers the available strips without gaps. If the second of three strips is unavailable, the
// first gets 0 and the third gets 1, while the second is disabled and keeps whatever index it had.
void InputChannelStripGroup::updateChannelAvailability()
{
    auto index = 0;
    for (auto* strip : strips)
    {
        const auto available = isStripAvailable(*strip);
        strip->setEnabled(available);
        if (available)
            strip->updateOverallChannelIndex(index++);
    }
}

// Each width is rounded up before it is summed, so a strip of 70.2 counts as 71. resized() applies
// the same std::ceil to its flex limits; if only one of them rounded, the strips could need more
// room than was reported.
std::vector<int> InputChannelStripGroup::getStripWidths() const
{
    std::vector<int> widths;
    for (const auto* strip : strips)
        widths.push_back(static_cast<int>(std::ceil(strip->getMinimumWidth())));
    return widths;
}

std::vector<int> InputChannelStripGroup::getIdealStripWidths() const
{
    std::vector<int> widths;
    for (const auto* strip : strips)
        widths.push_back(static_cast<int>(std::ceil(strip->getIdealWidth())));
    return widths;
}

// The 8 pixels match the bottom margin that resized() puts under the header. With a phantom power
// button 28 high, this gives 36.
float InputChannelStripGroup::getHeaderHeight() const
{
    return globalPhantomPowerButton.isVisible() ? globalPhantomPowerButton.getMinimumHeight() + 8.0f : 0.0f;
}

// All strips at their minimum width, not just a few: InputsPanel uses this as the lower limit of
// its scrolled content, so strips scroll instead of being squeezed.
float InputChannelStripGroup::getMinimumWidth() const
{
    return getRequiredWidthToDisplayAllChannels();
}

float InputChannelStripGroup::getRequiredWidthToDisplayAllChannels() const
{
    return static_cast<float>(channelStripLayout::getRequiredWidthToDisplayAllChannels(getStripWidths()));
}

// The count may be fractional: InputsPanel asks for 3.2 strips, for example, to leave part of the
// next one in view.
float InputChannelStripGroup::getRequiredWidthToDisplayNumChannels(float x) const
{
    return static_cast<float>(channelStripLayout::getRequiredWidthToDisplayNumChannels(getStripWidths(), x));
}

float InputChannelStripGroup::getIdealWidthToDisplayNumChannels(float x) const
{
    return static_cast<float>(channelStripLayout::getRequiredWidthToDisplayNumChannels(getIdealStripWidths(), x));
}

float InputChannelStripGroup::getIdealWidth() const
{
    return static_cast<float>(channelStripLayout::getRequiredWidthToDisplayAllChannels(getIdealStripWidths()));
}

// Takes a pointer to the strip's size method so the minimum, maximum and ideal heights share one
// path. Only the first strip is measured and it speaks for the whole row. With no strips, the
// result is just padding and header.
float InputChannelStripGroup::getStripsHeight(float (InputChannelStrip::*size)() const) const
{
    const auto strip = strips.isEmpty() ? 0.0f : (strips.getFirst()->*size)();
    return getRequiredHeightForChannelStripHeight(strip);
}

float InputChannelStripGroup::getMinimumHeight() const
{
    return getStripsHeight(&InputChannelStrip::getMinimumHeight);
}

float InputChannelStripGroup::getMaximumHeight() const
{
    return getStripsHeight(&InputChannelStrip::getMaximumHeight);
}

float InputChannelStripGroup::getIdealHeight() const
{
    return getStripsHeight(&InputChannelStrip::getIdealHeight);
}

// Adds what surrounds a strip: a strip height of 300 with 15 of padding above and below and a
// header of 36 gives 366.
float InputChannelStripGroup::getRequiredHeightForChannelStripHeight(float height) const
{
    return height + static_cast<float>(padding.getTopAndBottom()) + getHeaderHeight();
}

// True only while a single-trigger session is running or counting in. A session that merely
// exists, or one of another kind, does not lock the strips.
bool InputChannelStripGroup::isSingleTriggerRunBusy() const
{
    const auto session = model.getAutoGainState();
    return session.has_value() && std::holds_alternative<SingleTriggerAutoGain>(*session)
        && (model.isAutoGainInProgressOnAnyChannel() || model.isAutoGainCountingInOnAnyChannel());
}

// While a single-trigger run is busy, only the inputs taking part in it stay enabled, and strips
// without an input are disabled. Once it ends, the same expressions fall back to plain
// availability, so no separate restore step is needed.
void InputChannelStripGroup::onModelAutoGainStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto busy = isSingleTriggerRunBusy();
    const auto session = model.getAutoGainState();
    globalPhantomPowerButton.setEnabled(! busy);
    for (auto* strip : strips)
    {
        const auto source = getInputSource(*strip);
        if (! source.has_value())
        {
            strip->setEnabled(! busy);
            continue;
        }
        // An input takes part if the session holds a state for its source. An available input
        // outside the session is therefore disabled during the run and enabled again when busy
        // turns false.
        const auto takesPart = session.has_value() && getState(*session, *source).has_value();
        strip->setEnabled(model.isInputAvailable(*source) && (! busy || takesPart));
    }
}

void InputChannelStripGroup::onInputAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateChannelAvailability();
}

void InputChannelStripGroup::onModelPhantomPowerChanged(const InputChannel& channel)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! channel.controls.phantomPower.has_value())
        return;
    // dontSendNotification keeps this update from firing onClick, which would dispatch the value
    // back as a new action.
    globalPhantomPowerButton.setToggleState(*channel.controls.phantomPower, juce::dontSendNotification);
    // Focus moves to the button only if it is showing and the user is neither typing in this
    // window nor on another control. Without these checks, a change arriving from the model could
    // pull the keyboard away mid-edit.
    if (globalPhantomPowerButton.isShowing() && ! isTextBeingEditedInWindowOf(*this)
        && ! korvalund::isAnotherControlFocused(globalPhantomPowerButton))
        globalPhantomPowerButton.grabKeyboardFocus();
}

// The argument is ignored in favour of the model's current value, and an empty optional leaves the
// button as it was.
void InputChannelStripGroup::onModelDirectMonitorEnabledChanged(bool)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto enabled = model.getDirectMonitorEnabled();
    if (! enabled.has_value())
        return;
    directButton.setToggleState(*enabled, juce::dontSendNotification);
    if (! isTextBeingEditedInWindowOf(*this) && ! korvalund::isAnotherControlFocused(directButton))
        korvalund::grabFocusAsyncUnlessAnotherControlIsFocused(directButton);
}

void InputChannelStripGroup::onModelDirectMonitorModeChanged(vov::DirectMonitorMode)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto mode = model.getDirectMonitorMode();
    if (! mode.has_value())
        return;
    directModeButton.setToggleState(*mode == vov::DirectMonitorMode::stereo, juce::dontSendNotification);
    // JUCE expects a component to be showing or on the desktop when it grabs keyboard focus, so
    // this is tested before the focus checks.
    if (isShowingOrOnDesktop(directModeButton) && ! isTextBeingEditedInWindowOf(*this)
        && ! korvalund::isAnotherControlFocused(directModeButton))
        directModeButton.grabKeyboardFocus();
}

// Builds nested flex boxes: inner sits in header, and header and row sit in column. FlexItem keeps
// a pointer to a nested box, so all four must stay alive until column.performLayout(), which lays
// out the inner levels too.
void InputChannelStripGroup::resized()
{
    const auto area = padding.subtractedFrom(getLocalBounds());

    juce::FlexBox inner;
    inner.flexDirection = juce::FlexBox::Direction::row;
    inner.alignItems = juce::FlexBox::AlignItems::stretch;
    inner.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    const auto directHeight = directButton.getMinimumHeight();
    inner.items.add(juce::FlexItem(directButton)
                        .withMinHeight(directHeight)
                        .withMinWidth(directButton.getMinimumWidth())
                        .withWidth(directButton.getMinimumWidth()));
    // A square as wide as the direct button is high. Margins run top, right, bottom, left, so the
    // 4 is the gap to the direct button, and it is counted again in the width of inner below.
    inner.items.add(juce::FlexItem(directModeButton)
                        .withMinWidth(directHeight)
                        .withWidth(directHeight)
                        .withMinHeight(directHeight)
                        .withMargin({ 0.0f, 0.0f, 0.0f, 4.0f }));

    // The direction flip keeps direct monitoring on the left and phantom power on the right.
    juce::FlexBox header;
    // Phantom power is added first, so reversing the row puts it at the right edge, and
    // spaceBetween pushes the direct monitoring buttons to the left. When they are alone, a
    // reversed row would put them on the right, hence the plain row.
    header.flexDirection
        = globalPhantomPowerButton.isVisible() ? juce::FlexBox::Direction::rowReverse : juce::FlexBox::Direction::row;
    header.alignItems = juce::FlexBox::AlignItems::flexStart;
    header.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    if (globalPhantomPowerButton.isVisible())
        header.items.add(juce::FlexItem(globalPhantomPowerButton)
                             .withMinHeight(globalPhantomPowerButton.getMinimumHeight())
                             .withHeight(globalPhantomPowerButton.getMinimumHeight())
                             .withWidth(globalPhantomPowerButton.getMinimumWidth()));
    if (directButton.isVisible())
        header.items.add(
            juce::FlexItem(inner)
                .withFlex(0.0f)
                .withWidth(directButton.getMinimumWidth() + (directModeButton.isVisible() ? directHeight + 4.0f : 0.0f))
                .withHeight(directHeight));

    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.alignItems = juce::FlexBox::AlignItems::stretch;
    row.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // Strips share spare width between their minimum and ideal sizes. Only strips with a neighbour
    // to the right carry the gap, so four strips have three gaps and the last one ends flush with
    // the padding.
    for (int i = 0; i < strips.size(); ++i)
    {
        auto* strip = strips[i];
        row.items.add(
            juce::FlexItem(*strip)
                .withMinWidth(std::ceil(strip->getMinimumWidth()))
                .withMaxWidth(std::ceil(strip->getIdealWidth()))
                .withFlex(1.0f)
                .withMargin({ 0.0f, i + 1 < strips.size() ? static_cast<float>(stripGap) : 0.0f, 0.0f, 0.0f }));
    }

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.flexWrap = juce::FlexBox::Wrap::noWrap;
    column.alignContent = juce::FlexBox::AlignContent::stretch;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // With no header button visible, the header item is left out and the strips get the full
    // height. If both kinds are shown, the phantom power button sets the height.
    if (globalPhantomPowerButton.isVisible() || directButton.isVisible())
    {
        const auto height
            = globalPhantomPowerButton.isVisible() ? globalPhantomPowerButton.getMinimumHeight() : directHeight;
        column.items.add(
            juce::FlexItem(header).withMinHeight(height).withHeight(height).withMargin({ 0.0f, 0.0f, 8.0f, 0.0f }));
    }
    column.items.add(juce::FlexItem(row).withFlex(1.0f));
    column.performLayout(area);
}

// Does nothing until a valid look and feel is in place. parentHierarchyChanged() calls it again,
// so the colours are still set once the group joins a component tree that has one.
void InputChannelStripGroup::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    globalPhantomPowerButton.setColour(
        secondaryButtonBackgroundSelectedColourId, LookAndFeel::getColourScheme(*this).phantomPowerOn);
    // Maps each icon button colour to its secondary button counterpart, so the square mode button
    // matches the text button beside it.
    const std::pair<int, int> directModeColours[] = {
        { iconButtonBorderColourId, secondaryButtonBorderColourId },
        { iconButtonHoveredBorderColourId, secondaryButtonBorderHoveredColourId },
        { iconButtonIconColourId, secondaryButtonTextColourId },
        { iconButtonBackgroundColourId, secondaryButtonBackgroundColourId },
        { iconButtonIconHoveredColourId, secondaryButtonTextHoveredColourId },
        { iconButtonHoveredBackgroundColourId, secondaryButtonBackgroundHoveredColourId },
        { iconButtonIconSelectedColourId, secondaryButtonTextColourId },
        { iconButtonSelectedBackgroundColourId, secondaryButtonBackgroundSelectedColourId },
    };
    // setColour stores the resolved colour, not a link to its source, so the whole table has to be
    // applied again whenever the look and feel changes.
    for (const auto& [target, from] : directModeColours)
        directModeButton.setColour(target, findColour(from, true));
}

// The colour lookup above searches parent components, so a new parent can change its result.
void InputChannelStripGroup::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
