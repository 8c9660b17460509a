/*
 * Implements the on/off controls: text toggles, mute and solo buttons, and a sliding switch.
 * ToggleButton adds a click handler that reports the new state, and MuteSoloButton builds on it
 * but picks its selected colours at run time from its variant and the overridden flag.
 * ToggleSwitch has no text; it moves a thumb over a track, and state changes run through
 * handleStateChange, which starts the colour and position animations. Those exist only after
 * lookAndFeelChanged has found a valid look and feel, so until then state changes are recorded
 * without being animated.
 */
#include "ui/buttons/Toggles.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

namespace
{

const auto transitionTime = juce::RelativeTime::milliseconds(100);
constexpr int thumbSize = 16;
constexpr int thumbInset = 2;

// Each animation takes ownership of its transition, so a new one is made for every call.
std::unique_ptr<korvalund::EasingTransition> makeTransition()
{
    return std::make_unique<korvalund::EasingTransition>(transitionTime, korvalund::EasingType::easeOut);
}

// Background, border and text only: the mute and solo states leave the icons alone.
korvalund::ColourState makeMuteSoloState(const juce::Component& button, int background, int border, int text)
{
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, button.findColour(background, true) });
    state.add({ korvalund::BorderedPanel::borderColourId, button.findColour(border, true) });
    state.add({ korvalund::Label::textColourId, button.findColour(text, true) });
    return state;
}

} // namespace

ToggleButton::ToggleButton(const juce::String& text)
    : ToggleButton(text,
        { { toggleButtonBackgroundColourId, toggleButtonBorderColourId, toggleButtonTextColourId,
              toggleButtonTextColourId },
            { toggleButtonBackgroundHoveredColourId, toggleButtonBorderHoveredColourId, toggleButtonTextHoveredColourId,
                toggleButtonTextHoveredColourId },
            { toggleButtonBackgroundOnColourId, toggleButtonBorderOnColourId, toggleButtonTextOnColourId,
                toggleButtonTextOnColourId } })
{
}

// The style's third set holds the colours for the on state. This constructor uses onClick for
// itself, so owners listen through onToggled instead.
ToggleButton::ToggleButton(const juce::String& text, Style style)
    : StyledTextButton(text, bodyMediumFontId, style)
{
    setPadding({ 4.0f, 8.0f, 4.0f, 8.0f });
    setCornerRadius(4.0f);
    setBorderThickness(1.0f);
    setClickingTogglesState(true);
    onClick = [this]
    {
        // The toggle state has already flipped when onClick runs, so the callback receives the new
        // value. It is copied first so that it may replace onToggled while running.
        if (const auto copy = onToggled)
            copy(getToggleState());
    };
}

// The short style gives a single letter, for example "S" for solo. The spoken title is made
// separately by getScreenReaderButtonTitle.
juce::String getButtonTextForVariantAndStyle(MuteSoloButton::Variant variant, MuteSoloButton::Style style)
{
    const auto full = style == MuteSoloButton::Style::full;
    switch (variant)
    {
        case MuteSoloButton::Variant::mute:
            return full ? "Mute" : "M";
        case MuteSoloButton::Variant::solo:
            return full ? "Solo" : "S";
    }
    return {};
}

// Adds the reason after a comma when the other function overrides this one, so that a state shown
// by colour can also be heard.
juce::String getScreenReaderButtonTitle(MuteSoloButton::Variant variant, bool overridden)
{
    switch (variant)
    {
        case MuteSoloButton::Variant::mute:
            return overridden ? localise(strings::mute) + ", " + localise(strings::overriddenBySolo)
                              : localise(strings::mute);
        case MuteSoloButton::Variant::solo:
            return overridden ? localise(strings::solo) + ", " + localise(strings::overriddenByMute)
                              : localise(strings::solo);
    }
    return {};
}

// The icon id of -1 makes makeColourState leave the icon colours out. The third set is empty
// because getSelectedColourState is overridden below and never reads it.
MuteSoloButton::MuteSoloButton(Variant variant, Style style)
    : ToggleButton(getButtonTextForVariantAndStyle(variant, style),
        { { muteSoloBackgroundColourId, muteSoloBorderColourId, muteSoloTextColourId, -1 },
            { toggleButtonBackgroundHoveredColourId, toggleButtonBorderHoveredColourId, muteSoloTextColourId, -1 },
            {} })
    , variant(variant)
{
    setTitle(getScreenReaderButtonTitle(variant, false));
}

void MuteSoloButton::setOverridden(bool isOverridden)
{
    // Must be stored before updateColourState, since getSelectedColourState reads it to choose the
    // colours.
    overridden = isOverridden;
    updateColourState();
    setTitle(getScreenReaderButtonTitle(variant, overridden));
}

// The overridden flag matters to the colours only here, so a button that is off looks the same
// either way.
korvalund::ColourState MuteSoloButton::getSelectedColourState() const
{
    switch (variant)
    {
        case Variant::mute:
            return overridden
                ? makeMuteSoloState(
                    *this, muteOverriddenBackgroundColourId, muteOverriddenBorderColourId, muteOverriddenTextColourId)
                : makeMuteSoloState(*this, muteOnBackgroundColourId, muteOnBorderColourId, muteSoloTextColourId);
        case Variant::solo:
            return overridden
                ? makeMuteSoloState(
                    *this, soloOverriddenBackgroundColourId, soloOverriddenBorderColourId, soloOverriddenTextColourId)
                : makeMuteSoloState(*this, soloOnBackgroundColourId, soloOnBorderColourId, muteSoloTextColourId);
    }
    return {};
}

ToggleSwitch::Thumb::Thumb()
    : tick(icons::ok::xSmall)
{
    // Neither the thumb nor its children take mouse clicks, so a press on the thumb reaches the
    // switch beneath it.
    setInterceptsMouseClicks(false, false);
    canvas.setAccessible(false);
    canvas.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(canvas);
    addAndMakeVisible(tick);
}

void ToggleSwitch::Thumb::resized()
{
    canvas.setBounds(getLocalBounds());
    // The tick keeps its natural size and is centred: if it were 8 wide in the 16 wide thumb, it
    // would start at x = 4.
    const auto width = tick.getNaturalWidth();
    const auto height = tick.getNaturalHeight();
    tick.setBounds((getWidth() - width) / 2, (getHeight() - height) / 2, width, height);
}

ToggleSwitch::ToggleSwitch()
{
    // Starts equal to the real state, so the first call of handleStateChange does not mistake it
    // for a toggle.
    lastToggleState = getToggleState();
    setToggleable(true);
    setClickingTogglesState(true);
    onInteractionStateChanged = [this] { handleStateChange(); };
    track.setBorderThickness(1.0f);
    thumb.setSize(thumbSize, thumbSize);
    // The colour is looked up at each paint, so the circle follows the value stored on the switch
    // under toggleSwitchThumbColourId.
    thumb.canvas.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(toggleSwitchThumbColourId, true));
            g.fillEllipse(thumb.getLocalBounds().toFloat());
        });
    addAndMakeVisible(track);
    addAndMakeVisible(thumb);
}

ToggleSwitch::~ToggleSwitch()
{
    // Both animations refer to this switch or its thumb, so they are ended before those are
    // destroyed.
    colourAnimation.reset();
    thumbAnimation.reset();
}

// Returns the thumb's resting place for the current state. At width 36 the inner width is 32 and
// the travel 16, so x is 2 when off and 18 when on, leaving 2 free on the right. At width 18 the
// inner width of 14 cannot hold the thumb, travel is 0 and both states give x = 2.
juce::Point<int> ToggleSwitch::getTargetThumbPosition() const
{
    const auto bounds = getLocalBounds();
    const auto inner = bounds.getWidth() >= 5 ? bounds.getWidth() - 2 * thumbInset : 0;
    const auto travel = inner >= thumbSize ? inner - thumbSize : 0;
    return { bounds.getX() + thumbInset + (getToggleState() ? travel : 0), bounds.getY() + thumbInset };
}

// Hover changes the colours only while the switch is off and enabled. In the off states the tick
// shares the thumb's colour and so blends into it; when on, it takes the track's background
// colour.
korvalund::ColourState ToggleSwitch::getTargetColourState() const
{
    int background = toggleSwitchOffBackgroundColourId;
    int thumbColour = toggleSwitchOffThumbColourId;
    int tick = toggleSwitchOffThumbColourId;
    if (getToggleState())
    {
        background = toggleSwitchOnBackgroundColourId;
        thumbColour = toggleSwitchOnThumbColourId;
        tick = toggleSwitchOnBackgroundColourId;
    }
    else if (isEnabled() && (isMouseOver(false) || isMouseButtonDown()))
    {
        background = toggleSwitchOffHoveredBackgroundColourId;
        thumbColour = toggleSwitchOffHoveredThumbColourId;
        tick = toggleSwitchOffHoveredThumbColourId;
    }
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, findColour(background, true) });
    state.add({ toggleSwitchThumbColourId, findColour(thumbColour, true) });
    state.add({ korvalund::iconColourId, findColour(tick, true) });
    // Disabled icons get the same colour, so disabling the switch does not by itself recolour the
    // tick.
    state.add({ korvalund::disabledIconColourId, findColour(tick, true) });
    return state;
}

void ToggleSwitch::handleStateChange()
{
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr && thumbAnimation != nullptr)
    {
        colourAnimation->animateTo(getTargetColourState());
        // Hovering also leads here, but the thumb needs to slide only when the toggle state has
        // changed.
        if (getToggleState() != lastToggleState)
            thumbAnimation->animateTo(getTargetThumbPosition());
    }
    // Updated even when nothing could be animated; otherwise a later hover would be taken for a
    // toggle.
    lastToggleState = getToggleState();
}

void ToggleSwitch::resized()
{
    // A new size places the thumb directly, without sliding.
    thumb.setTopLeftPosition(getTargetThumbPosition());
    track.setBounds(getLocalBounds());
    // Half the height gives fully round ends, for example 10 for a height of 20. The bounds must
    // be set first because the height is read from the track.
    track.setCornerRadius(static_cast<float>(track.getHeight()) / 2.0f);
}

void ToggleSwitch::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    if (! LookAndFeel::isValid(*this))
        return;
    // New animations replace the old ones, so whatever those were doing is cut short. The final
    // colours and thumb position are therefore set directly below.
    thumbAnimation = std::make_unique<korvalund::ComponentPositionAnimation>(thumb, makeTransition());
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(*this, makeTransition());
    // The border colour is the same in all states, so it is set once here and is not part of the
    // animated colours.
    setColour(korvalund::BorderedPanel::borderColourId, findColour(toggleSwitchBorderColourId, true));
    for (const auto& [id, colour] : getTargetColourState())
        setColour(id, colour);
    repaint();
    thumb.setTopLeftPosition(getTargetThumbPosition());
}

void ToggleSwitch::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    // Colours are looked up through the parents, so a new parent calls for the same setup as a new
    // look.
    lookAndFeelChanged();
}

} // namespace tamberly
