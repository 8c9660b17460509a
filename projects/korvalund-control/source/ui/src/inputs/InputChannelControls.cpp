/*
 * Builds one channel's strip of preamp controls, turns clicks and edits into dispatched actions,
 * and redraws from the model's reports. A user's change goes out through the dispatcher. A report
 * comes back through an onModel method, where acceptReport drops reports for other channels and
 * stores the new copy before any widget reads it. The constructor creates the widgets, adds those
 * the channel has, and then registers as a listener. In later code, a control having a parent
 * component means that the channel has it. Layout measures the whole device, not just this
 * channel, so neighbouring strips line up.
 */
#include "ui/inputs/InputChannelControls.h"

#include "korvalund/platform/ThreadCheck.h"

#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/FocusFromElsewhere.h"
#include "korvalund/widgets/GrabFocusAsync.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/InputActions.h"
#include "ui/inputs/AmountMenuItem.h"
#include "ui/inputs/ChannelMeter.h"
#include "ui/inputs/ChannelStripLayout.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MeterScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamberly
{

namespace
{

using namespace std::chrono_literals;

constexpr auto autoGainReenableDelay = 3000ms;
// The limit is exclusive: updateControlEnablement treats 96000 itself as an ordinary rate, while
// 176400 or 192000 counts as high.
constexpr int highSampleRate = 96000;

// The texts, actions and model reads that make Console and Drive the same control.
struct EffectState
{
    bool enabled = false;
    vov::ValueWithRange<int> amount { 0, 0, 0 };
};

std::optional<EffectState> toEffectState(const std::optional<vov::Console>& console)
{
    // Absent and switched off are different results: nullopt means that the channel has no such
    // effect and gets no button, whereas enabled == false gives a button that is off.
    if (! console.has_value())
        return std::nullopt;
    return EffectState { static_cast<bool>(console->enabled), console->amount };
}

std::optional<EffectState> toEffectState(const std::optional<vov::Drive>& drive)
{
    if (! drive.has_value())
        return std::nullopt;
    return EffectState { static_cast<bool>(drive->enabled), drive->amount };
}

using korvalund::isShowingOrOnDesktop;

} // namespace

// Holds what differs between the two effects, so that addAmountControl and updateAmountControl
// serve both. The button is held by reference and must outlive this object. Callbacks capture the
// object by reference too, so it has to stay at one address while the button can still call them.
struct InputChannelControls::AmountControl
{
    DropDownToggleButton& button;
    juce::String componentId;
    juce::String enabledItemText;
    juce::String amountTitle;
    // Takes the channel as an argument instead of capturing one, so each call sees the copy it is
    // given. Callers pass the current input() and so read the latest accepted report.
    std::function<std::optional<EffectState>(const InputChannel&)> read;
    std::function<void(vov::SourceId, bool)> dispatchEnabled;
    std::function<void(vov::SourceId, int)> dispatchAmount;
    // Non-owning: the button's drop-down takes the item over in addAmountControl. It stays null on
    // a channel without the effect, hence the null test in updateAmountControl.
    AmountMenuItem* amountItem = nullptr;
};

std::shared_ptr<InputChannelControls> InputChannelControls::create(const GenericChannel& channel,
    const InputChannelStripOptions& options, const Model& model, const korvalund::ActionDispatcher& dispatcher,
    int index)
{
    return std::make_shared<InputChannelControls>(channel, options, model, dispatcher, index);
}

// The order of the body matters. The two AmountControl objects must exist before addControls
// dereferences them, and the widgets must be in place before addListener, since a report can touch
// any of them. For a channel with no gain range the knob gets a placeholder range of 0 to 1 and
// stays hidden.
InputChannelControls::InputChannelControls(const GenericChannel& channelToShow,
    const InputChannelStripOptions& stripOptions, const Model& modelToUse,
    const korvalund::ActionDispatcher& dispatcherToUse, int index)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , channel(channelToShow)
    , levelMonitor(createLevelMonitor(channelToShow, modelToUse, dispatcherToUse))
    , options(stripOptions)
    , clock(korvalund::analytics::Clock::system())
    , defaultNameLabel(korvalund::LabelText(genericChannel::getName(channelToShow)), bodySmallFontId)
    , linkedIcon(icons::linked)
    , numberLabel(korvalund::LabelText(juce::String(index + 1)), h6FontId)
    , consoleButton("Console", localise(strings::consoleOptions))
    , driveButton("Drive", localise(strings::driveOptions))
    , instButton(localise(strings::instrument))
    , peakwardButton(localise(strings::safe))
    , insertButton("Insert")
    , phantomPowerButton("+48V")
    , velvaneButton(getVelvaneButtonName(channelToShow, modelToUse), localise(strings::velvaneMode))
    , padButton("Pad")
    , highPassFilterButton()
    , inputModeMenu(std::make_unique<RadioPopupMenu>(buildInputModeButton()))
    , impedanceMenu(std::make_unique<RadioPopupMenu>(buildImpedanceButton()))
    , lineBoostMenu(std::make_unique<RadioPopupMenu>(buildLineBoostButton()))
    , meter(getStandardMeterRange(), buildLegending(), std::make_unique<PeakIndicator>(getStandardMeterRange()))
    , knob(getPreampGainRange(channelToShow).value_or(juce::NormalisableRange<double>(0.0, 1.0, 0.0, 1.0)))
    , autoGainButton(localise(strings::autoGain), localise(strings::multiAutoGain))
{
    // Each newly created monitor needs this call; onModelRoutingsChanged repeats it when it
    // replaces the monitor.
    levelMonitor->setShownBy(*this);
    console = std::make_unique<AmountControl>(
        AmountControl { consoleButton, ChildComponentIds::consoleToggleButtonId, localise(strings::consoleEnabled),
            localise(strings::consoleAmount), [](const InputChannel& c) { return toEffectState(c.controls.console); },
            [this](vov::SourceId s, bool on) { dispatcher.dispatch<actions::SetConsoleEnabled>(s, on); },
            [this](vov::SourceId s, int amount) { dispatcher.dispatch<actions::SetConsoleAmount>(s, amount); } });
    drive = std::make_unique<AmountControl>(
        AmountControl { driveButton, ChildComponentIds::driveToggleButtonId, localise(strings::driveEnabled),
            localise(strings::driveAmount), [](const InputChannel& c) { return toEffectState(c.controls.drive); },
            [this](vov::SourceId s, bool on) { dispatcher.dispatch<actions::SetDriveEnabled>(s, on); },
            [this](vov::SourceId s, int amount) { dispatcher.dispatch<actions::SetDriveAmount>(s, amount); } });

    nameField.setComponentID(ChildComponentIds::inputNameLabelId);
    nameField.setText(getDisplayName(channel, model), juce::dontSendNotification);
    nameField.setBorder(juce::BorderSize<int>(2, 8, 2, 8));
    if (! isInput())
        nameField.setReadOnly(true);
    nameField.setEditorTitle(localise(strings::channelName));
    nameField.setShowFocusOutline(true);
    // The default name gives way while the field is active. handleNameDeactivated decides
    // afterwards whether it returns.
    nameField.onActivated = [this] { defaultNameLabel.setVisible(false); };
    nameField.onDeactivated = [this](TextField::DeactivationCause cause) { handleNameDeactivated(cause); };

    defaultNameLabel.setComponentID(ChildComponentIds::inputDefaultNameLabelId);
    defaultNameLabel.setJustificationType(juce::Justification::centred);
    numberLabel.setAccessible(false);
    numberLabel.setComponentID(ChildComponentIds::inputNumberLabelId);
    numberLabel.setJustificationType(juce::Justification::centred);
    linkedIcon.setComponentID(ChildComponentIds::linkedIconId);

    setUpMeter();
    setUpPreampGainKnob();
    setUpStartAutoGainButton();

    addAndMakeVisible(nameField);
    addAndMakeVisible(numberLabel);
    addChildComponent(defaultNameLabel);
    addChildComponent(linkedIcon);
    addChildComponent(meter);
    addChildComponent(knob);
    addChildComponent(autoGainButton);

    if (const auto* in = input())
    {
        // The comparison with true also covers an empty optional: a channel that reports no link
        // state shows no icon, just as an unlinked one does.
        linkedIcon.setVisible(in->controls.linked == true);
        knob.setVisible(in->controls.preampGain.has_value());
        autoGainButton.setVisible(in->supportsAutoGain);
        addControls();
    }
    // The small label repeats the default name only under a custom one. Without a custom name the
    // field itself already shows the default.
    defaultNameLabel.setVisible(hasCustomName(channel, model));
    meter.setAutoResetTimeout(getPeakAutoResetMilliseconds(model.getPeakAutoResetDuration()));
    setWantsKeyboardFocus(false);
    model.addListener(*this, true);
    // The callback uses the meter through this, so the destructor resets peakResets explicitly
    // while the meter still exists.
    peakResets.emplace(dispatcher, genericChannel::getId(channel), [this] { meter.resetPeakIndicator(); });
}

InputChannelControls::~InputChannelControls()
{
    // The name field is destroyed after the label its callbacks show and hide.
    nameField.onActivated = nullptr;
    nameField.onDeactivated = nullptr;
    // The sources of callbacks are shut off one after another while the widgets are still whole:
    // peak resets, model reports, meter refreshes and the delayed re-enable. Left to member
    // destruction, one of them could reach a widget that is already gone.
    peakResets.reset();
    model.removeListener(*this);
    leaveMeterRefresh();
    autoGainReenableTask.reset();
}

void InputChannelControls::setUpMeter()
{
    meter.setComponentID(ChildComponentIds::inputMeterId);
    // The bar takes no clicks, but the peak indicator above it must.
    meter.setInterceptsMouseClicks(false, true);
    meter.setBarWidth(28.0f);
    meter.setCornerRadius(4.0f);
    // The Alt state is read inside the callback, so it is the state at the moment of the click and
    // not the one at construction.
    if (auto* indicator = meter.getPeakIndicator())
        indicator->onClick = [this]
        { dispatchPeakIndicatorReset(channel, juce::ModifierKeys::currentModifiers.isAltDown(), dispatcher); };
}

void InputChannelControls::refreshMeter()
{
    // A disabled strip (an unavailable input) shows silence, not the last level it saw.
    const auto enabled = isEnabled();
    // The two parts of the meter get different readings from one monitor: the peak indicator takes
    // the level without the envelope, the bar takes the level with it applied.
    meter.setPeakIndicatorLevel(enabled ? levelMonitor->getLevel(0) : utils::Level {});
    meter.setLevel(enabled ? levelMonitor->getLevelWithEnvelopeApplied(0) : utils::Level {});
}

void InputChannelControls::onModelRoutingsChanged(const juce::Array<Routing>&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The monitor is built anew from the stored channel, because the old one was made for the
    // previous routings. refreshMeter reads through the member each time and so picks up the new
    // monitor at its next call.
    levelMonitor = createLevelMonitor(channel, model, dispatcher);
    levelMonitor->setShownBy(*this);
}

void InputChannelControls::onPeakAutoResetDurationChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    meter.setAutoResetTimeout(getPeakAutoResetMilliseconds(changed.getPeakAutoResetDuration()));
}

void InputChannelControls::setClock(std::shared_ptr<korvalund::analytics::Clock> newClock)
{
    // The pending task came from the old clock, so it is dropped before that clock is replaced.
    // Later delays are started on the new one.
    autoGainReenableTask.reset();
    clock = std::move(newClock);
}

void InputChannelControls::updateOverallChannelIndex(int index)
{
    // The index counts from zero and the label from one: index 0 shows "1".
    numberLabel.setText(korvalund::LabelText(juce::String(index + 1)));
}

void InputChannelControls::submitName(const juce::String& text)
{
    const auto* in = input();
    // Unchanged text sends nothing, so entering the field and leaving it again does not turn the
    // shown name into a custom one.
    if (in == nullptr || text == getDisplayName(channel, model))
        return;
    // A name of only white space reads as no name: it clears the custom name.
    const auto customName = text.trim().isNotEmpty() && text != in->name ? text : juce::String();
    // An empty custom name is the request to clear. If the default is "Mic 1", typing "Mic 1" or
    // three spaces sends an empty string, while "Vocals" is sent as typed. The text is trimmed for
    // the test alone, so " Vocals" keeps its leading space.
    dispatcher.dispatch<actions::SetMonoCustomName>(getCustomNameKey(*in), in->name, customName);
}

// Ends an edit in one of two ways: a committing cause submits the text, and any other cause puts
// back the name that the model gives, discarding what was typed. Either way the default name
// label, hidden on activation, is set again from the model.
void InputChannelControls::handleNameDeactivated(TextField::DeactivationCause cause)
{
    if (nameField.commitsOnEnd(cause))
        submitName(nameField.getText());
    else
        nameField.setText(getDisplayName(channel, model), juce::dontSendNotification);
    defaultNameLabel.setVisible(hasCustomName(channel, model));
}

// Gives the identifier that outgoing actions carry. For a channel that is not an input the result
// is the invalid source, which is why callbacks test isInput() before they dispatch.
vov::SourceId InputChannelControls::source() const
{
    const auto* in = input();
    return in != nullptr ? in->id : vov::SourceId::invalid;
}

bool InputChannelControls::acceptReport(const InputChannel& reported)
{
    const auto* in = input();
    // An absent identifier is stored as the invalid source: two absent ones compare equal.
    if (in == nullptr || reported.id != in->id)
        return false;
    // The whole channel is replaced, not just the control that changed. Code that runs after a
    // true result can therefore read any control through input() and see the reported state.
    channel = reported;
    return true;
}

void InputChannelControls::setUpPreampGainKnob()
{
    const auto* in = input();
    // On a channel without preamp gain the knob stays unconfigured and has no callback. The
    // constructor also leaves it hidden there.
    if (in == nullptr || ! in->controls.preampGain.has_value())
        return;
    knob.setComponentID(ChildComponentIds::preampGainKnobId);
    knob.setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour::show);
    knob.setSliderTitle(localise(strings::preampGain));
    knob.setCalloutTitle(localise(strings::gain));
    knob.setValue(toKnobDecibels(*in->controls.preampGain), Slider::CalloutBehaviour::showCallout);
    knob.onValueChange = [this](double decibels)
    { dispatcher.dispatch<actions::SetPreampGain>(source(), fromKnobDecibels(decibels)); };
}

void InputChannelControls::setUpStartAutoGainButton()
{
    const auto* in = input();
    if (in == nullptr || ! in->supportsAutoGain)
        return;
    autoGainButton.setComponentID(ChildComponentIds::startAutoGainButtonId);
    autoGainButton.setFontId(bodyMediumFontId);
    autoGainButton.onClick = [this]
    {
        // Set before the dispatch, so that a report arriving while the action is still being
        // handled already finds this strip marked as the one that started the run. The mark later
        // decides which strip gets the keyboard focus back.
        autoGainStartedHere = true;
        if (! isInput())
            return;
        // With Ctrl held two actions go out, this one first; StartAutoGain follows in either case
        // because nothing returns between them.
        if (juce::ModifierKeys::currentModifiers.isCtrlDown())
            dispatcher.dispatch<actions::SabotageAutoGain>(source());
        dispatcher.dispatch<actions::StartAutoGain>(source());
    };

    // Picks the wording and icon by how many channels can take part: two give "both" with the dual
    // icon, three or more give "all" with the quad icon.
    const auto many = model.getChannelsWhichSupportAutoGain().size() > 2;
    const auto& icon = many ? icons::quadSelection : icons::dualSelection;
    const auto text = (many ? localise(strings::autoGainAll) : localise(strings::autoGainBoth));
    if (model.deviceSupportsMultiChannelAutoGain())
    {
        autoGainButton.addDropDownItem(1, std::make_unique<MenuItem>(text, MenuItem::IconStyle { icon, false }),
            [this]
            {
                autoGainStartedHere = true;
                dispatcher.dispatch<actions::StartMultiAutoGainAll>();
            });
        autoGainButton.addDropDownItem(2,
            std::make_unique<MenuItem>(
                localise(strings::autoGainMultiple), MenuItem::IconStyle { icons::multiSelection, false }),
            [this]
            {
                autoGainStartedHere = true;
                dispatcher.dispatch<actions::EnterMultiAutoGainSelectionMode>();
            });
        return;
    }
    // Without multi-channel support there is a single menu entry, and it dispatches a different
    // action from entry 1 above, although both share the same text and icon.
    autoGainButton.addDropDownItem(1, std::make_unique<MenuItem>(text, MenuItem::IconStyle { icon, false }),
        [this]
        {
            autoGainStartedHere = true;
            dispatcher.dispatch<actions::AutoGainAll>();
        });
}

void InputChannelControls::addControls()
{
    const auto* in = input();
    // A channel gets either the mode menu or the instrument toggle, not both, and some get
    // neither. The test for a switchable mic mode comes first and wins if both would hold.
    if (hasSwitchableMicMode(*in))
        addInputModeSelector();
    else if (hasInstToggle(*in))
        addInstrument();
    addImpedanceSelector();
    addLineBoostSelector();
    addAmountControl(*console);
    addAmountControl(*drive);
    using C = InputChannel::Controls;
    // When one phantom-power button serves the whole device, the strip's own button is never
    // added. The row count in countTwoAbreastToggles makes the same exception, and the two must
    // agree or the reserved height would be wrong.
    if (! options.showGlobalPhantomPowerButton)
        addToggle<actions::SetPhantomPower>(
            phantomPowerButton, ChildComponentIds::phantomPowerToggleButtonId, &C::phantomPower);
    addToggle<actions::SetPeakward>(peakwardButton, ChildComponentIds::peakwardToggleButtonId, &C::peakward);
    addVelvane();
    addToggle<actions::SetPad>(padButton, ChildComponentIds::padToggleButtonId, &C::pad);
    addHighPassFilter();
    addToggle<actions::SetInsert>(insertButton, ChildComponentIds::insertToggleButtonId, &C::insert);
}

void InputChannelControls::updatePreampGainKnobValue()
{
    if (! isInput())
        return;
    // While this channel has an auto-gain state, the value is shown without a callout and without
    // moving the focus, and only when the run allows it. Outside a run, a gain change shows the
    // callout and may bring the focus to the knob.
    if (model.getAutoGainState(source()).has_value())
    {
        showPreampGainUnlessAutoGainMovesIt();
        return;
    }
    if (const auto gain = model.getPreampGain(source()))
    {
        knob.setValue(toKnobDecibels(*gain), Slider::CalloutBehaviour::showCallout);
        moveFocusTo(knob, false);
    }
}

void InputChannelControls::showPreampGainUnlessAutoGainMovesIt()
{
    // While a run moves the gain the knob waits for its result, and never jumps with each step. A
    // channel only ticked for a run coming is not moved by it: it shows what the device has.
    const auto state = model.getAutoGainState(source());
    if (state.has_value() && ! isResolved(*state) && *state != AutoGainState::selected)
        return;
    if (const auto gain = model.getPreampGain(source()))
        knob.setValue(toKnobDecibels(*gain), Slider::CalloutBehaviour::noCallout);
}

void InputChannelControls::temporarilyDisableAutoGainButton()
{
    const auto* in = input();
    if (in == nullptr || ! in->supportsAutoGain)
        return;
    autoGainButton.setEnabled(false);
    // The safe pointer turns null if the strip is deleted during the delay, so the callback then
    // does nothing. A second call within the three seconds stores a new task that waits the full
    // time again.
    autoGainReenableTask = clock->callAfter(autoGainReenableDelay,
        [safe = juce::Component::SafePointer<InputChannelControls>(this)]
        {
            if (safe != nullptr)
                safe->autoGainButton.setEnabled(true);
        });
}

void InputChannelControls::updateControlEnablement()
{
    const auto rate = model.getSampleRate();
    // Without a known sample rate nothing is changed here, not even the parts that depend on the
    // mode. The method runs again when a device connects or the rate changes.
    if (! rate.has_value())
        return;
    const auto high = rate->value > highSampleRate;
    // At a high rate Velvane loses just its drop-down and can still be switched on and off, while
    // the Peakward button is disabled altogether.
    velvaneButton.setDropDownEnabled(! high);
    peakwardButton.setEnabled(! high);

    const auto* in = input();
    if (in == nullptr)
        return;
    if (hasSwitchableMicMode(*in))
    {
        const auto mode = in->controls.mode;
        const auto line = mode == InputChannel::Mode::line;
        // The knob and the line boost menu share one place in the column. In line mode the knob
        // goes and the menu appears, provided that this channel was given one; in the other modes
        // it is the reverse.
        const auto knobVisible = ! line && in->controls.preampGain.has_value();
        const auto lineBoostVisible = line && lineBoostMenu->getParentComponent() != nullptr;
        // Compared before the visibilities are set, since afterwards the difference could no
        // longer be seen. Layout then runs again only if something appeared or vanished; enabling
        // and disabling moves nothing.
        const auto changed = knob.isVisible() != knobVisible || lineBoostMenu->isVisible() != lineBoostVisible;
        knob.setVisible(knobVisible);
        lineBoostMenu->setVisible(lineBoostVisible);
        for (juce::Component* control :
            { static_cast<juce::Component*>(&knob), static_cast<juce::Component*>(&highPassFilterButton),
                static_cast<juce::Component*>(&autoGainButton), static_cast<juce::Component*>(&velvaneButton) })
            control->setEnabled(! line);
        // Stricter than the loop above: those controls work in every mode except line, but phantom
        // power needs mic. In inst mode the knob is enabled and this button is not.
        phantomPowerButton.setEnabled(mode == InputChannel::Mode::mic);
        if (changed)
            layOutIfSized();
        return;
    }
    // On a channel whose mode cannot be switched, the line boost menu is always shown once it has
    // been added.
    if (lineBoostMenu->getParentComponent() != nullptr && ! lineBoostMenu->isVisible())
    {
        lineBoostMenu->setVisible(true);
        layOutIfSized();
    }
}

void InputChannelControls::setupButton(SecondaryButton& button, const juce::String& componentId, bool initialState)
{
    button.setFontId(bodyMediumFontId);
    // The button flips its own state before onClick runs, so the callbacks read getToggleState()
    // as the value the user has just asked for, not the one before the click.
    button.setClickingTogglesState(true);
    button.setPadding(juce::BorderSize<float>(0.0f));
    button.setComponentID(componentId);
    // No notification: putting the model's value on the button must not look like a click, or it
    // would be dispatched straight back.
    button.setToggleState(initialState, juce::dontSendNotification);
    addAndMakeVisible(button);
}

// Wires one on/off control. The member pointer names the optional in Controls to look at, and
// Action is what a click dispatches with the source and the new state. If the optional is empty
// the button is never added and so has no parent, which later code reads as "not on this channel".
template <typename Action>
void InputChannelControls::addToggle(SecondaryButton& button, const juce::String& componentId,
    const std::optional<bool> InputChannel::Controls::*control)
{
    const auto* in = input();
    if (in == nullptr || ! (in->controls.*control).has_value())
        return;
    setupButton(button, componentId, *(in->controls.*control));
    button.onClick = [this, &button]
    {
        if (isInput())
            dispatcher.dispatch<Action>(source(), button.getToggleState());
    };
}

void InputChannelControls::addInstrument()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.mode.has_value())
        return;
    setupButton(instButton, ChildComponentIds::instToggleButtonId, in->controls.mode == InputChannel::Mode::inst);
    // The toggle stands for a choice of two modes: on sends inst, off sends line. It never sends
    // mic.
    instButton.onClick = [this]
    {
        if (isInput())
            dispatcher.dispatch<actions::SetInputMode>(
                source(), instButton.getToggleState() ? InputChannel::Mode::inst : InputChannel::Mode::line);
    };
}

void InputChannelControls::addHighPassFilter()
{
    highPassFilterButton.setPrimaryIcon(std::make_unique<korvalund::Icon>(icons::highPass));
    highPassFilterButton.setTitle(localise(strings::highPassFilter));
    addToggle<actions::SetHighPassFilter>(
        highPassFilterButton, ChildComponentIds::hpfToggleButtonId, &InputChannel::Controls::highPassFilter);
}

void InputChannelControls::addVelvane()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.velvane.has_value())
        return;
    velvaneButton.setFontId(bodyMediumFontId);
    // Its place in the toggle rows is as narrow as the others: a long name ends in an ellipsis
    // rather than being cut at both sides.
    velvaneButton.setPadding(juce::BorderSize<float>(0.0f, 2.0f, 0.0f, 0.0f));
    velvaneButton.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    velvaneButton.setComponentID(ChildComponentIds::velvaneToggleButtonId);
    velvaneButton.setToggleState(*in->controls.velvane, juce::dontSendNotification);
    velvaneButton.setText(getVelvaneButtonText(*in, model));
    // The button holds two texts: the full one and, as the short form, the bare name for a strip
    // too narrow for the full one.
    velvaneButton.setShortText(getVelvaneButtonName(*in, model));
    velvaneButton.onClick = [this]
    {
        if (isInput())
            dispatcher.dispatch<actions::SetVelvane>(source(), velvaneButton.getToggleState());
    };
    // A channel can have Velvane without a choice of mode. It then gets the plain toggle, with no
    // drop-down items and no mode colour.
    if (const auto mode = in->controls.velvaneMode)
    {
        const auto& ids = getVelvaneModeMenuItemIds();
        velvaneButton.addDropDownItem(ids.at(vov::VelvaneMode::presence),
            createVelvaneDropDownMenuItem(
                localise(strings::presence), findColour(velvanePresenceIndicatorColourId, true)));
        velvaneButton.addDropDownItem(ids.at(vov::VelvaneMode::presenceAndDrive),
            createVelvaneDropDownMenuItem(
                localise(strings::presenceAndDrive), findColour(velvanePresenceAndDriveIndicatorColourId, true)));
        velvaneButton.setSelectedDropDownItem(ids.at(*mode));
        velvaneButton.onDropDownItemSelected = [this](int id)
        {
            // The shared table maps modes to item ids, so the chosen id is looked up in reverse.
            // An id that is not in the table dispatches nothing.
            for (const auto& [mode, itemId] : getVelvaneModeMenuItemIds())
                if (itemId == id && isInput())
                    dispatcher.dispatch<actions::SetVelvaneMode>(source(), mode);
        };
    }
    addAndMakeVisible(velvaneButton);
    // Has to come after the button is added, because updateVelvaneColours returns early unless the
    // button's parent is this component.
    updateVelvaneColours();
}

// Builds a toggle whose drop-down has two entries: id 1 is the tick that switches the effect on
// and off, id 2 is the slider for its amount. The button and entry 1 change the same state, so
// both go through dispatchEnabled.
void InputChannelControls::addAmountControl(AmountControl& control)
{
    const auto* in = input();
    if (in == nullptr)
        return;
    const auto state = control.read(*in);
    if (! state.has_value())
        return;
    control.button.setFontId(bodyMediumFontId);
    control.button.setComponentID(control.componentId);
    control.button.addDropDownItem(
        1, std::make_unique<MenuItem>(control.enabledItemText, MenuItem::IconStyle { icons::ok::small, true }));
    auto amountItem = std::make_unique<AmountMenuItem>(control.amountTitle, getAmountRange(state->amount));
    amountItem->getSlider().setValue(state->amount.value, Slider::CalloutBehaviour::noCallout);
    // The slider works in doubles and the action takes whole numbers. The cast drops the fraction:
    // 7.9 is sent as 7.
    amountItem->onValueChange = [this, &control](double value)
    {
        if (isInput())
            control.dispatchAmount(source(), static_cast<int>(value));
    };
    // The raw pointer must be taken before the move on the next line, after which the local
    // unique_ptr is empty.
    control.amountItem = amountItem.get();
    control.button.addCustomDropDownMenuItem(2, std::move(amountItem));
    control.button.onDropDownItemSelected = [this, &control](int id)
    {
        if (id != 1 || ! isInput())
            return;
        // The new state is the opposite of the last reported one, read afresh at the time of the
        // choice. If the effect was reported on, choosing the entry sends false.
        if (const auto current = control.read(*input()))
            control.dispatchEnabled(source(), ! current->enabled);
    };
    control.button.onClick = [this, &control]
    {
        if (isInput())
            control.dispatchEnabled(source(), control.button.getToggleState());
    };
    control.button.setToggleState(state->enabled, juce::dontSendNotification);
    if (state->enabled)
        control.button.setSelectedDropDownItem(1);
    else
        control.button.deselectAllDropDownItems();
    addAndMakeVisible(control.button);
}

// Callers must have had acceptReport return true: input() is dereferenced without a test, and the
// state read here is the one just stored.
void InputChannelControls::updateAmountControl(AmountControl& control)
{
    const auto state = control.read(*input());
    if (! state.has_value())
        return;
    // Remembered before the button takes the new state, to tell a switch from a mere change of
    // amount at the end.
    const auto wasOn = control.button.getToggleState();
    control.button.setToggleState(state->enabled, juce::dontSendNotification);
    if (state->enabled)
        control.button.setSelectedDropDownItem(1);
    else
        control.button.deselectAllDropDownItems();
    if (control.amountItem != nullptr)
        control.amountItem->getSlider().setValue(state->amount.value, Slider::CalloutBehaviour::noCallout);
    moveFocusTo(control.button, false);
    // An amount change alone leaves the menu open, because the slider sits inside that menu and
    // closing it at each step would interrupt a drag. Only switching the effect on or off closes
    // it.
    if (state->enabled != wasOn)
        juce::PopupMenu::dismissAllActiveMenus();
}

void InputChannelControls::addInputModeSelector()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.mode.has_value())
        return;
    // Item ids are the mode's enum value plus one, because a JUCE popup menu uses 0 for "nothing
    // chosen". The mode with value 0 gets id 1, and onItemSelected subtracts the one again.
    for (const auto& mode : in->availableInputModes)
        inputModeMenu->addItemWithDefaultStyle(
            { static_cast<int>(mode.value) + 1, getInputModeName(mode.value), true });
    inputModeMenu->setComponentID(ChildComponentIds::inputModeMenu);
    inputModeMenu->setAccessibilityText(localise(strings::inputMode));
    inputModeMenu->selectItem(static_cast<int>(*in->controls.mode) + 1, juce::dontSendNotification);
    // Must follow selectItem, since the spoken description is put together from the selected
    // entry.
    describeInputMode();
    inputModeMenu->onItemSelected = [this](int id)
    {
        if (isInput())
            dispatcher.dispatch<actions::SetInputMode>(source(), static_cast<InputChannel::Mode>(id - 1));
    };
    addAndMakeVisible(*inputModeMenu);
}

void InputChannelControls::describeInputMode()
{
    const auto selected = inputModeMenu->getSelectedItems();
    if (! selected.empty())
        inputModeMenu->setButtonAccessibilityText(localise(strings::inputMode) + ", " + selected.front().text);
}

void InputChannelControls::addImpedanceSelector()
{
    if (! isInput())
        return;
    // Impedance is read from the model by source, not from the stored channel. No value means that
    // the channel has no such setting, and the menu stays without a parent.
    const auto value = model.getImpedance(source());
    if (! value.has_value())
        return;
    rebuildImpedanceMenu(*impedanceMenu, *value);
    impedanceMenu->setComponentID(ChildComponentIds::impedanceMenu);
    impedanceMenu->setAccessibilityText(localise(strings::impedance));
    impedanceMenu->onItemSelected = [this](int id)
    {
        // The ids are taken as the enum value plus one, the same scheme as for the input modes, so
        // the one is subtracted before the cast.
        if (isInput())
            dispatcher.dispatch<actions::SetImpedance>(source(), static_cast<vov::ImpedanceMode>(id - 1));
    };
    addAndMakeVisible(*impedanceMenu);
}

void InputChannelControls::addLineBoostSelector()
{
    if (! isInput())
        return;
    const auto value = model.getLineBoost(source());
    if (! value.has_value())
        return;
    rebuildLineBoostMenu(*lineBoostMenu, *value, isZenthDevice(model));
    updateLineBoostColourIndicator();
    lineBoostMenu->setComponentID(ChildComponentIds::lineBoostMenu);
    lineBoostMenu->setAccessibilityText(localise(strings::lineBoost));
    lineBoostMenu->onItemSelected = [this](int id)
    {
        // The options are read again at the moment of choice, because they may differ from those
        // present when the callback was set. Ids count from one: id 3 means options[2], and with
        // just two options it is ignored. Testing id < 1 first also keeps id - 1 from going
        // negative before the cast to an unsigned index.
        const auto current = model.getLineBoost(source());
        if (! current.has_value() || id < 1 || id > static_cast<int>(current->options.size()))
            return;
        dispatcher.dispatch<actions::SetLineBoost>(
            source(), utils::Decibels(current->options[static_cast<std::size_t>(id - 1)].value));
    };
    addAndMakeVisible(*lineBoostMenu);
}

// Colours the button for the current mode and each menu row for its own. It does nothing until the
// button has been added, and it is run again on a change of look, because the colours are looked
// up through the parents.
void InputChannelControls::updateVelvaneColours()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.velvaneMode.has_value() || velvaneButton.getParentComponent() != this)
        return;
    const auto presenceAndDrive = *in->controls.velvaneMode == vov::VelvaneMode::presenceAndDrive;
    velvaneButton.setColour(secondaryButtonBackgroundSelectedColourId,
        findColour(presenceAndDrive ? velvanePresenceAndDriveButtonColourId : velvanePresenceButtonColourId, true));
    if (LookAndFeel::isValid(velvaneButton))
        velvaneButton.updateColourState();
    for (const auto& [mode, id] : getVelvaneModeMenuItemIds())
        if (auto* item = velvaneButton.getItem(id))
            if (auto* row = dynamic_cast<PopupMenuItem*>(item->customComponent.get()))
                row->getMenuItem().setColour(menuItemColourIndicatorColourId,
                    findColour(mode == vov::VelvaneMode::presenceAndDrive ? velvanePresenceAndDriveIndicatorColourId
                                                                          : velvanePresenceIndicatorColourId,
                        true));
}

void InputChannelControls::updateLineBoostColourIndicator()
{
    if (! isInput())
        return;
    const auto value = model.getLineBoost(source());
    if (! value.has_value())
        return;
    auto& button = lineBoostMenu->getOpener();
    // The menu's opener is known only by its base type. One that is not a TextButton has no colour
    // indicator and is left alone.
    if (auto* textButton = dynamic_cast<TextButton*>(&button))
    {
        textButton->setColourIndicatorVisibility(isZenthDevice(model));
        textButton->setColour(TextButton::colourIndicatorColourId, getLineBoostIndicatorColour(value->value));
    }
}

// True for this strip's own name field and for text edited elsewhere in the same window. Both
// focus methods ask it first, so that a report from the device does not take the keyboard away in
// the middle of a word.
bool InputChannelControls::isTextBeingEdited() const
{
    return nameField.getState() == TextField::State::editing || isTextBeingEditedInWindowOf(*this);
}

// For following a model report: focus goes to the control that changed, unless the user is typing
// or working with another control. Compare returnFocusTo, which gives way to typing alone.
void InputChannelControls::moveFocusTo(juce::Component& component, bool async)
{
    if (isTextBeingEdited() || korvalund::isAnotherControlFocused(component))
        return;
    // The synchronous path checks that the component is showing, since JUCE expects
    // grabKeyboardFocus to be called only on a component that is visible on screen or on the
    // desktop.
    if (async)
        korvalund::grabFocusAsyncUnlessAnotherControlIsFocused(component);
    else if (isShowingOrOnDesktop(component))
        component.grabKeyboardFocus();
}

// For the end of something this strip was part of, such as an auto-gain run. It takes the focus
// even from another control, so a caller that must not do that has to check beforehand, as
// focusAutoGainButtonIfStartedHere does.
void InputChannelControls::returnFocusTo(juce::Component& component, bool async)
{
    if (isTextBeingEdited())
        return;
    if (async)
        korvalund::grabFocusAsync(component);
    else if (isShowingOrOnDesktop(component))
        component.grabKeyboardFocus();
}

void InputChannelControls::layOutIfSized()
{
    // Model reports can arrive before the strip has been given bounds. Laying out an empty area
    // would be useless, and JUCE calls resized() itself once a size is set.
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

namespace
{

// Passed when asking a label for its height: with this much width the text has no need to wrap, so
// the answer is the height of a single line.
constexpr float unlimitedWidth = 10000000.0f;

// The toggles that stand two abreast, as the device's row count sees them. Velvane is not one: its
// text and its drop-down need a row of their own, as Console's and Drive's do.
int countTwoAbreastToggles(const InputChannel& in, bool globalPhantomPower)
{
    const auto& c = in.controls;
    auto count = 0;
    // Counts the controls that exist, not those switched on: has_value() is true for a pad that is
    // off. With Peakward, pad and the channel's own phantom power the result is 3; with a global
    // phantom-power button it is 2.
    for (const auto* control : { &c.peakward, &c.pad, &c.highPassFilter, &c.insert })
        count += control->has_value() ? 1 : 0;
    if (! globalPhantomPower && c.phantomPower.has_value())
        ++count;
    if (hasInstToggle(in))
        ++count;
    return count;
}

int getNumPreampToggleRowsOf(const GenericChannel& channel, bool globalPhantomPower)
{
    const auto* in = std::get_if<InputChannel>(&channel);
    if (in == nullptr)
        return 0;
    // Velvane is left out of the count above and added here as one whole row, matching the row
    // that buildPreampToggleRows makes for it.
    return channelStripLayout::getNumPreampToggleRows(in->controls.console.has_value(), in->controls.drive.has_value(),
               countTwoAbreastToggles(*in, globalPhantomPower))
        + (in->controls.velvane.has_value() ? 1 : 0);
}

template <typename Predicate>
bool anyInput(const Model& model, Predicate predicate)
{
    const auto inputs = flattened(model.getInputChannels());
    return std::any_of(inputs.begin(), inputs.end(), predicate);
}

juce::FlexItem fixedItem(juce::Component& component, float width, float height)
{
    // The minimum equals the preferred size because a flex item may shrink by default. With the
    // minimum set, a tight strip cannot squeeze the component below its size.
    return juce::FlexItem(component).withMinWidth(width).withMinHeight(height).withWidth(width).withHeight(height);
}

juce::FlexItem spacer(float width, float height)
{
    return juce::FlexItem().withWidth(width).withHeight(height).withMinWidth(width).withMinHeight(height);
}

juce::FlexBox rowBox(juce::FlexBox::Direction direction)
{
    juce::FlexBox box;
    box.flexDirection = direction;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    box.alignItems = juce::FlexBox::AlignItems::center;
    return box;
}

} // namespace

// This and the two methods below ask about all inputs of the device. A strip without the control
// still leaves room for it if any other input has one, so the parts beneath start at the same
// height on every strip.
bool InputChannelControls::deviceHasPreampDropDowns() const
{
    return anyInput(
        model, [](const InputChannel& in) { return hasSwitchableMicMode(in) || in.controls.impedance.has_value(); });
}

bool InputChannelControls::deviceHasGainSlotControl() const
{
    return anyInput(model,
        [](const InputChannel& in) { return in.controls.lineBoost.has_value() || in.controls.preampGain.has_value(); });
}

bool InputChannelControls::deviceHasPreampGainControl() const
{
    return anyInput(model, [](const InputChannel& in) { return in.controls.preampGain.has_value(); });
}

// The largest row count of any input. If one input needs four rows and this one two, four rows are
// reserved here and resized() fills the difference with a spacer.
int InputChannelControls::getNumDevicePreampToggleRows() const
{
    auto rows = 0;
    for (const auto& in : flattened(model.getInputChannels()))
        rows = std::max(rows, getNumPreampToggleRowsOf(in, options.showGlobalPhantomPowerButton));
    return rows;
}

int InputChannelControls::getNumPreampToggleRows() const
{
    return getNumPreampToggleRowsOf(channel, options.showGlobalPhantomPowerButton);
}

float InputChannelControls::getMinimumWidth() const
{
    return static_cast<float>(channelStripLayout::getMinimumStripWidth(hasPreampControls(channel)));
}

float InputChannelControls::getHeightOfFixedSizeControls() const
{
    // Fractional heights are rounded up before the integer arithmetic: a label of 17.2 counts as
    // 18, so the total never falls short of what the parts need. The default name's height is
    // counted even while the label is hidden, as resized() does.
    channelStripLayout::FixedHeightParts parts;
    parts.nameHeight = static_cast<int>(std::ceil(nameField.getMinimumHeight()));
    parts.defaultNameHeight = static_cast<int>(std::ceil(defaultNameLabel.getMinimumHeight(unlimitedWidth)));
    parts.knobHeightWithoutShadow = static_cast<int>(std::ceil(knob.getMinimumHeightExcludingShadow()));
    parts.numberLabelHeight = static_cast<int>(std::ceil(numberLabel.getMinimumHeight(unlimitedWidth)));
    parts.deviceHasPreampDropDowns = deviceHasPreampDropDowns();
    parts.deviceHasGainSlotControl = deviceHasGainSlotControl();
    parts.deviceHasPreampGainControl = deviceHasPreampGainControl();
    parts.meterVisible = meter.isVisible();
    parts.numDevicePreampToggleRows = getNumDevicePreampToggleRows();
    return static_cast<float>(channelStripLayout::getHeightOfFixedSizeControls(parts));
}

float InputChannelControls::getMinimumHeight() const
{
    return static_cast<float>(
        channelStripLayout::getMinimumControlsHeight(static_cast<int>(getHeightOfFixedSizeControls()),
            static_cast<int>(std::ceil(meter.getMinimumHeight())), meter.isVisible()));
}

float InputChannelControls::getMaximumHeight() const
{
    return static_cast<float>(channelStripLayout::getMaximumControlsHeight(
        static_cast<int>(getHeightOfFixedSizeControls()), static_cast<int>(std::ceil(meter.getMaximumHeight()))));
}

std::vector<juce::Component*> InputChannelControls::getPreampDropDowns() const
{
    std::vector<juce::Component*> list;
    // Having a parent is the test for having been added. Visibility would not do, since it can
    // change while the control still belongs to the channel.
    for (auto* menu : { inputModeMenu.get(), impedanceMenu.get() })
        if (menu->getParentComponent() != nullptr)
            list.push_back(menu);
    return list;
}

std::vector<juce::Component*> InputChannelControls::getPreampToggles() const
{
    std::vector<juce::Component*> list;
    // The order of this list is the order in which arrangeTogglesInRows hands out places; its
    // indices refer to the filtered list, not to this one.
    for (const juce::Component* toggle : { static_cast<const juce::Component*>(&highPassFilterButton),
             static_cast<const juce::Component*>(&insertButton),
             static_cast<const juce::Component*>(&phantomPowerButton), static_cast<const juce::Component*>(&instButton),
             static_cast<const juce::Component*>(&peakwardButton), static_cast<const juce::Component*>(&padButton) })
        if (toggle->getParentComponent() != nullptr)
            list.push_back(const_cast<juce::Component*>(toggle));
    return list;
}

juce::FlexBox InputChannelControls::buildHeaderFlexBox()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    box.items.add(juce::FlexItem(nameField)
                      .withMinWidth(nameField.getMinimumWidth())
                      .withMinHeight(nameField.getMinimumHeight())
                      .withHeight(nameField.getMinimumHeight()));
    // The item exists only while the label is visible, but resized() keeps the header's height the
    // same either way. The name alone is then centred in that height.
    if (defaultNameLabel.isVisible())
    {
        const auto height = defaultNameLabel.getMinimumHeight(unlimitedWidth);
        box.items.add(juce::FlexItem(defaultNameLabel)
                          .withMinWidth(defaultNameLabel.getMinimumWidth())
                          .withMinHeight(height)
                          .withHeight(height));
    }
    return box;
}

juce::FlexBox InputChannelControls::buildPreampDropDownFlexBox()
{
    using namespace channelStripLayout;
    // Taken from the end and laid out right to left, the menus read in list order.
    auto box = rowBox(juce::FlexBox::Direction::rowReverse);
    // With both menus present the impedance menu is added first and lands on the right; the gap
    // and the mode menu follow to its left.
    auto list = getPreampDropDowns();
    while (! list.empty())
    {
        if (! box.items.isEmpty())
            box.items.add(spacer(controlGap, dropDownHeight));
        box.items.add(fixedItem(*list.back(), dropDownWidth, dropDownHeight));
        list.pop_back();
    }
    return box;
}

std::vector<std::vector<juce::Component*>> InputChannelControls::getPreampToggleRows() const
{
    const auto list = getPreampToggles();
    std::vector<std::vector<juce::Component*>> rows;
    for (const auto& indices : channelStripLayout::arrangeTogglesInRows(static_cast<int>(list.size())))
    {
        auto& row = rows.emplace_back();
        // The returned indices point into the list taken above, so both must come from the same
        // call. Fetching the list again in between could break the match.
        for (const auto index : indices)
            row.push_back(list[static_cast<std::size_t>(index)]);
    }
    return rows;
}

// Never less than an ordinary toggle's width, so a short text does not make this button narrower
// than the toggles below it.
float InputChannelControls::getVelvaneWidthWithWholeText() const
{
    return std::max(static_cast<float>(channelStripLayout::toggleWidth), std::ceil(velvaneButton.getMinimumWidth()));
}

float InputChannelControls::getIdealWidth() const
{
    using namespace channelStripLayout;
    auto widestRow = velvaneButton.getParentComponent() == this ? getVelvaneWidthWithWholeText() : 0.0f;
    for (const auto& row : getPreampToggleRows())
        widestRow = std::max(widestRow,
            static_cast<float>(row.size()) * static_cast<float>(toggleWidth)
                + static_cast<float>(controlGap) * static_cast<float>(row.size() - 1));
    return std::max(getMinimumWidth(), widestRow + static_cast<float>(2 * safeAreaSideMargin));
}

std::vector<juce::FlexBox> InputChannelControls::buildPreampToggleRows()
{
    using namespace channelStripLayout;
    std::vector<juce::FlexBox> rows;
    for (const auto& toggles : getPreampToggleRows())
    {
        auto row = rowBox(juce::FlexBox::Direction::row);
        for (auto* toggle : toggles)
        {
            if (! row.items.isEmpty())
                row.items.add(spacer(controlGap, toggleHeight));
            row.items.add(fixedItem(*toggle, static_cast<float>(toggleWidth), toggleHeight));
        }
        rows.push_back(std::move(row));
    }
    if (velvaneButton.getParentComponent() == this)
    {
        // The row takes up to the whole text; a strip too narrow for it reads the name alone.
        auto row = rowBox(juce::FlexBox::Direction::row);
        // The width runs from a plain toggle to the whole text. If the text needs 150 and the row
        // offers 120, the button becomes 120; if the row offers 200, it stops at 150.
        row.items.add(fixedItem(velvaneButton, static_cast<float>(toggleWidth), toggleHeight)
                          .withMaxWidth(getVelvaneWidthWithWholeText())
                          .withFlex(1.0f, 1.0f, getVelvaneWidthWithWholeText()));
        rows.insert(rows.begin(), std::move(row));
    }
    // Each row is put in front of those already there, so the loop runs in reverse of the reading
    // order: Drive goes in first, then Console above it. From the top the result is Console,
    // Drive, Velvane and the paired toggles.
    for (auto* button : { &driveButton, &consoleButton })
    {
        if (button->getParentComponent() == nullptr || ! button->isVisible())
            continue;
        auto row = rowBox(juce::FlexBox::Direction::row);
        row.items.add(fixedItem(*button, std::ceil(button->getMinimumWidth()), toggleHeight));
        rows.insert(rows.begin(), std::move(row));
    }
    return rows;
}

juce::FlexBox InputChannelControls::buildFooterFlexBox()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    const auto iconWidth = static_cast<float>(linkedIcon.getNaturalWidth());
    const auto iconHeight = static_cast<float>(linkedIcon.getNaturalHeight());
    // The icon has its place even when hidden, so linking or unlinking a channel does not shift
    // the number.
    box.items.add(fixedItem(linkedIcon, iconWidth, iconHeight));
    box.items.add(
        juce::FlexItem(numberLabel).withMinHeight(numberLabel.getMinimumHeight(unlimitedWidth)).withFlex(1.0f));
    // As wide as the link mark, so that the number stays centred.
    box.items.add(spacer(iconWidth, 0.0f));
    return box;
}

void InputChannelControls::resized()
{
    using namespace channelStripLayout;
    // The boxes the items point at must live until the layout is done.
    auto header = buildHeaderFlexBox();
    auto dropDowns = buildPreampDropDownFlexBox();
    auto toggleRows = buildPreampToggleRows();
    auto footer = buildFooterFlexBox();

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.flexWrap = juce::FlexBox::Wrap::noWrap;
    column.alignContent = juce::FlexBox::AlignContent::stretch;
    column.alignItems = juce::FlexBox::AlignItems::center;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    // The default name's height is always included, shown or not, so giving a channel a custom
    // name does not push the controls below it down.
    const auto headerHeight = nameField.getMinimumHeight() + defaultNameLabel.getMinimumHeight(unlimitedWidth);
    column.items.add(juce::FlexItem(header).withHeight(headerHeight).withAlignSelf(juce::FlexItem::AlignSelf::stretch));

    // Asks about the device and not this channel: a strip with no menus of its own keeps the empty
    // band.
    if (deviceHasPreampDropDowns())
    {
        column.items.add(spacer(0.0f, 1.0f));
        column.items.add(juce::FlexItem(dropDowns)
                             .withHeight(static_cast<float>(dropDownHeight))
                             .withAlignSelf(juce::FlexItem::AlignSelf::stretch));
    }

    if (deviceHasGainSlotControl())
    {
        // Visibility decides which of the two takes the slot, so updateControlEnablement has to
        // lay out again after switching them. The menu is lower than the knob, and the margin
        // above and below makes up for the difference.
        const auto lineBoostInKnobsPlace
            = lineBoostMenu->getParentComponent() != nullptr && lineBoostMenu->isVisible() && ! knob.isVisible();
        if (lineBoostInKnobsPlace)
        {
            const auto margin
                = getLineBoostMenuVerticalMargin(static_cast<int>(knob.getMinimumHeightExcludingShadow()));
            const auto width = std::max(lineBoostMenu->getMinimumWidth(), static_cast<float>(dropDownWidth));
            column.items.add(fixedItem(*lineBoostMenu, width, static_cast<float>(dropDownHeight))
                                 .withMargin({ 13.0f + margin, 0.0f, margin, 0.0f }));
        }
        else
        {
            auto margin = knob.getShadowCompensationMargin();
            // The shadow margin is adjusted, not replaced, so the knob's own compensation is kept
            // along with the 13 pixels above it.
            margin.top += 13.0f;
            column.items.add(fixedItem(knob, knob.getMinimumWidth(), knob.getMinimumHeight()).withMargin(margin));
        }
        // Reserved even where the button is hidden, so that the meters start on one line.
        column.items.add(fixedItem(autoGainButton, 90.0f, 25.0f).withMargin({ 8.0f, 0.0f, 0.0f, 0.0f }));
    }

    column.items.add(juce::FlexItem(meter)
                         .withMinWidth(meter.getMinimumWidth())
                         .withWidth(meter.getMinimumWidth())
                         .withMaxHeight(meter.getMaximumHeight())
                         .withFlex(1.0f)
                         .withMargin({ 10.0f, 0.0f, 10.0f, 0.0f }));
    // Takes what the meter, at its maximum, leaves of a tall window: the rest of the height goes
    // to spacing, and the toggles stay at the bottom.
    const auto meterSpacerIndex = column.items.size();
    column.items.add(spacer(0.0f, 0.0f));

    // The blank space goes above this strip's own rows, so strips with fewer rows still have their
    // toggles resting on the same bottom line.
    const auto emptyRowsHeight = getEmptyToggleRowsHeight(getNumDevicePreampToggleRows(), getNumPreampToggleRows());
    if (emptyRowsHeight > 0)
        column.items.add(spacer(0.0f, static_cast<float>(emptyRowsHeight)));
    for (std::size_t i = 0; i < toggleRows.size(); ++i)
    {
        if (i > 0)
            column.items.add(spacer(0.0f, static_cast<float>(controlGap)));
        column.items.add(juce::FlexItem(toggleRows[i])
                             .withHeight(static_cast<float>(toggleHeight))
                             .withAlignSelf(juce::FlexItem::AlignSelf::stretch));
    }

    column.items.add(juce::FlexItem(footer)
                         .withHeight(numberLabel.getMinimumHeight(unlimitedWidth))
                         .withAlignSelf(juce::FlexItem::AlignSelf::stretch)
                         .withMargin({ 16.0f, 0.0f, 0.0f, 0.0f }));

    const auto area = getSafeArea(getLocalBounds()).toFloat();
    column.performLayout(area);
    // The positions exist only after the first pass. The space below the footer is what nothing in
    // the column could use, chiefly because the meter had reached its maximum height.
    const auto& last = column.items.getReference(column.items.size() - 1);
    // Less than a pixel is left alone. With 39.6 pixels over, the spacer becomes 39 and a second
    // pass moves everything below the meter down by that much. Rounding down keeps the footer
    // inside the area.
    if (const auto left = area.getBottom() - (last.currentBounds.getBottom() + last.margin.bottom); left >= 1.0f)
    {
        auto& meterSpacer = column.items.getReference(meterSpacerIndex);
        meterSpacer.height = std::floor(left);
        meterSpacer.minHeight = meterSpacer.height;
        column.performLayout(area);
    }
}

void InputChannelControls::lookAndFeelChanged()
{
    auto* lookAndFeel = LookAndFeel::get(*this);
    // No colours are set until the application's own look is found. parentHierarchyChanged calls
    // this method again, when a new parent may have brought that look with it.
    if (lookAndFeel == nullptr)
        return;
    knob.setStyle(getKnobStyleForChannel(lookAndFeel->getKnobScheme(), channel));
    const auto scheme = lookAndFeel->getColourScheme();
    defaultNameLabel.setColour(korvalund::labelTextColourId, scheme.grey7);
    phantomPowerButton.setColour(secondaryButtonBackgroundSelectedColourId, scheme.phantomPowerOn);
    updateVelvaneColours();
}

void InputChannelControls::parentHierarchyChanged()
{
    joinPageMeterRefresh(*this);
    lookAndFeelChanged();
}

void InputChannelControls::enablementChanged()
{
    // A disabled strip shows no channel number, in the same way as refreshMeter gives it no level.
    numberLabel.setVisible(isEnabled());
}

// The report is accepted before read is called, so a read that goes through source() or the stored
// channel already sees the new state. An empty value ends the matter: step runs only with a real
// one.
template <typename Read, typename Step>
void InputChannelControls::followDropDownReport(const InputChannel& reported, Read read, Step step)
{
    if (! acceptReport(reported))
        return;
    if (const auto value = read(); value.has_value())
        step(*value);
}

void InputChannelControls::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateControlEnablement();
    // The constructor adds the meter hidden; whether it is shown depends on the connected device.
    // The height limits depend on this visibility as well.
    meter.setVisible(model.hasMetering());
}

void InputChannelControls::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    autoGainReenableTask.reset();
}

void InputChannelControls::onModelPreampGainChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (acceptReport(reported))
        updatePreampGainKnobValue();
}

void InputChannelControls::onModelPreampGainRangeChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! acceptReport(reported))
        return;
    // Whole decibels, as at construction: the device reads a gain to the nearest whole decibel, and
    // a finer step would send values that the knob shows rounded.
    if (const auto range = getPreampGainRange(channel))
        knob.setNormalisableRange(*range);
}

void InputChannelControls::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! isInput())
        return;
    // Takes the old participation and stores the new one in a single step. Old true and new false
    // means that this channel has just left the run, which is the one change that hands back the
    // focus while the session goes on.
    const auto tookPart = std::exchange(takesPartInAutoGain, changed.getAutoGainState(source()).has_value());
    if (changed.getAutoGainState().has_value())
    {
        // This channel's result may be shown or dismissed while other channels of the session run
        // on: its knob is the user's again, and a turn of it starts from what it shows.
        showPreampGainUnlessAutoGainMovesIt();
        if (tookPart && ! takesPartInAutoGain)
            focusAutoGainButtonIfStartedHere();
        return;
    }
    // Reached when the whole session is over. Peaks seen while the run was moving the gain say
    // nothing about the final setting, so the indicator starts afresh.
    meter.resetPeakIndicator();
    // Without taking the focus: every strip hears of the session's end, and only the one whose
    // result the user dismissed keeps it (its panel hands it to the knob).
    if (const auto gain = model.getPreampGain(source()))
        knob.setValue(toKnobDecibels(*gain), Slider::CalloutBehaviour::showCallout);
    focusAutoGainButtonIfStartedHere();
}

void InputChannelControls::focusAutoGainButtonIfStartedHere()
{
    // Reading the mark also clears it, so one start returns the focus at most once. It is cleared
    // even if the focus is then left where it is, and a later report does not try again.
    if (! std::exchange(autoGainStartedHere, false))
        return;
    // The run may end from elsewhere (a phone's cancel) while the user works the outputs or
    // another window: the keyboard comes back only from this strip's own result or from nowhere.
    const auto* strip = getParentComponent();
    if (korvalund::isAnotherControlFocused(strip != nullptr ? *strip : *this))
        return;
    returnFocusTo(autoGainButton, true);
}

void InputChannelControls::takeFocusFromAutoGainPanel()
{
    KC_ASSERT_MESSAGE_THREAD();
    // Not asynchronous: the focus passes directly to the knob that holds the result, unless text
    // is being edited.
    returnFocusTo(knob, false);
}

void InputChannelControls::onModalDialogChanged(const std::optional<Modal::Dialog>& previous)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Acts only when the last dialog has closed, not when one gives way to the next, and only on
    // the strip that started the run. Going from channel selection to progress therefore leaves
    // the focus alone.
    if (model.getCurrentModalDialog().has_value() || ! autoGainStartedHere || ! previous.has_value())
        return;
    if (*previous != Modal::Dialog::selectAutoGainChannels && *previous != Modal::Dialog::autoGainInProgress
        && *previous != Modal::Dialog::autoGainResults)
        return;
    // Posted so that the closing of the dialog is finished before the focus moves. By then the
    // strip may have been deleted, hence the safe pointer, or the user may have begun to type,
    // hence the second test.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<InputChannelControls>(this)]
        {
            if (safe == nullptr)
                return;
            safe->autoGainStartedHere = false;
            if (! safe->isTextBeingEdited())
                safe->autoGainButton.focusDropDownButton();
        });
}

void InputChannelControls::onModelSampleRateChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateControlEnablement();
}

void InputChannelControls::onModelChannelLinkChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! acceptReport(reported) || ! reported.controls.linked.has_value())
        return;
    linkedIcon.setVisible(*reported.controls.linked);
    // An open menu was built for the channel as it stood before the link changed, so it is closed
    // here.
    juce::PopupMenu::dismissAllActiveMenus();
}

void InputChannelControls::onModelPhantomPowerChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! acceptReport(reported) || ! reported.controls.phantomPower.has_value())
        return;
    phantomPowerButton.setToggleState(*reported.controls.phantomPower, juce::dontSendNotification);
    moveFocusTo(phantomPowerButton, false);
    // The preamp settles after a phantom-power change; a measurement now would be wrong.
    temporarilyDisableAutoGainButton();
}

void InputChannelControls::onModelVelvaneChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! acceptReport(reported) || ! reported.controls.velvane.has_value())
        return;
    velvaneButton.setToggleState(*reported.controls.velvane, juce::dontSendNotification);
    moveFocusTo(velvaneButton, false);
    juce::PopupMenu::dismissAllActiveMenus();
}

void InputChannelControls::onModelVelvaneModeChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    followDropDownReport(reported, [&] { return reported.controls.velvaneMode; },
        [&](vov::VelvaneMode mode)
        {
            // A mode can be reported for a channel whose button was never added, and that button
            // has no drop-down items to select.
            if (velvaneButton.getParentComponent() != this)
                return;
            velvaneButton.setSelectedDropDownItem(getVelvaneModeMenuItemIds().at(mode));
            updateVelvaneColours();
            moveFocusTo(velvaneButton, false);
            velvaneButton.setText(getVelvaneButtonText(reported, model));
            // Changing the text does not by itself tell a screen reader, so the new title is
            // announced. The handler is null while no accessibility handler exists for the button.
            if (auto* handler = velvaneButton.getAccessibilityHandler())
                handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
            juce::PopupMenu::dismissAllActiveMenus();
        });
}

namespace
{

// Shared by the plain toggles. A missing value changes nothing and does not move the focus. The
// state is set without a notification, so a report is not dispatched back as though it were a
// click.
void followModel(SecondaryButton& button, const std::optional<bool>& value, const std::function<void()>& moveFocus)
{
    if (! value.has_value())
        return;
    button.setToggleState(*value, juce::dontSendNotification);
    moveFocus();
}

} // namespace

void InputChannelControls::onModelPeakwardChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (acceptReport(reported))
        followModel(peakwardButton, reported.controls.peakward, [this] { moveFocusTo(peakwardButton, true); });
}

void InputChannelControls::onModelPadChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (acceptReport(reported))
        followModel(padButton, reported.controls.pad, [this] { moveFocusTo(padButton, true); });
}

void InputChannelControls::onModelHighPassFilterEnabledChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (acceptReport(reported))
        followModel(highPassFilterButton, reported.controls.highPassFilter,
            [this] { moveFocusTo(highPassFilterButton, true); });
}

void InputChannelControls::onModelInsertEnabledChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (acceptReport(reported))
        followModel(insertButton, reported.controls.insert, [this] { moveFocusTo(insertButton, true); });
}

void InputChannelControls::onModelConsoleChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (acceptReport(reported))
        updateAmountControl(*console);
}

void InputChannelControls::onModelDriveChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (acceptReport(reported))
        updateAmountControl(*drive);
}

void InputChannelControls::onModelInputModeChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    followDropDownReport(reported, [&] { return reported.controls.mode; },
        [this](InputChannel::Mode mode)
        {
            // At most one of the two branches applies, since addControls adds either the toggle or
            // the menu. Mic and line both show the toggle as off.
            if (instButton.getParentComponent() == this)
                followModel(instButton, mode == InputChannel::Mode::inst, [this] { moveFocusTo(instButton, true); });
            if (inputModeMenu->getParentComponent() == this)
            {
                inputModeMenu->selectItem(static_cast<int>(mode) + 1, juce::dontSendNotification);
                describeInputMode();
                moveFocusTo(*inputModeMenu, true);
            }
            // Comes last because it reads the mode from the stored channel and may swap the knob
            // for the line boost menu, which lays the strip out again.
            updateControlEnablement();
        });
}

void InputChannelControls::onModelImpedanceChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    followDropDownReport(reported, [this] { return model.getImpedance(source()); },
        [this](const vov::ValueWithOptions<vov::ImpedanceMode>& value)
        {
            const auto changed = rebuildImpedanceMenu(*impedanceMenu, value);
            // The focus moves only if the rebuild reports a change, so a repeated report of the
            // same impedance does not pull the keyboard here.
            if (changed && impedanceMenu->getParentComponent() != nullptr && isShowingOrOnDesktop(*impedanceMenu))
                moveFocusTo(*impedanceMenu, false);
        });
}

void InputChannelControls::onCustomInputNameChanged(const Model& changed, const customChannelName::Entry& entry)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto* in = input();
    // The entry may belong to another model or another input; the key built from the stored
    // channel decides whether it concerns this strip.
    if (! (changed == model) || in == nullptr || ! customChannelName::isEntryFor(getCustomNameKey(*in), entry))
        return;
    // A name being edited is the user's: the end of the edit shows the new one, unless it sends his.
    if (nameField.getState() == TextField::State::editing)
        return;
    nameField.setText(getDisplayName(channel, model), juce::dontSendNotification);
    defaultNameLabel.setVisible(hasCustomName(channel, model));
    // The header includes the default name only while it is visible, so a change of visibility
    // needs a new layout.
    layOutIfSized();
}

void InputChannelControls::onModelLineBoostChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    followDropDownReport(reported, [this] { return model.getLineBoost(source()); },
        [this](const vov::ValueWithOptions<utils::Level>& value)
        {
            // The list of options can change along with the value, so the entries are rebuilt and
            // not just reselected. The colour and the visibility then follow from the new state,
            // and the focus stays where it is.
            rebuildLineBoostMenu(*lineBoostMenu, value, isZenthDevice(model));
            updateLineBoostColourIndicator();
            updateControlEnablement();
        });
}

} // namespace tamberly
