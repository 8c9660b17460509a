/*
 * Shows one output at a time, the main outputs or a headphone output, with its level knob, meter
 * and buttons. Picking an entry runs updateSelectedChannel, which reads the model, points the knob
 * and mute callbacks at that output and replaces the meter monitor. User input leaves as
 * dispatched actions, while model callbacks write toggle states back without notification, so they
 * are not sent out again. Headphone and main outputs share the knob and the mute button, so
 * handlers for these check which entry is shown before touching them. Model callbacks must arrive
 * on the message thread.
 */
#include "ui/outputs/OutputsPanel.h"

#include "ui/inputs/PreampControls.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MeterScale.h"
#include "ui/mixer/MixerPage.h"
#include "ui/routing/MonitorGroupsSection.h"
#include "ui/routing/RoutingLevels.h"
#include "ui/text/TextField.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/MainOutputsMetering.h"
#include "model/actions/OutputActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/FocusFromElsewhere.h"
#include "korvalund/widgets/SubtreePainter.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float outputControlButtonHeight = 25.0f;
constexpr float outputControlButtonGap = 4.0f;

// Each alternative that MonitorSwitching can hold must offer activeGroup, isEnabled() and groups,
// or this helper and the two after it do not compile.
vov::MonitorGroup getActiveGroupOf(const Model::MonitorSwitching& switching)
{
    return std::visit([](const auto& s) { return s.activeGroup; }, switching);
}

bool isSwitchingEnabled(const Model::MonitorSwitching& switching)
{
    return std::visit([](const auto& s) { return s.isEnabled(); }, switching);
}

std::size_t countMonitorGroups(const Model::MonitorSwitching& switching)
{
    return std::visit([](const auto& s) { return s.groups.size(); }, switching);
}

// The references point at buttons owned by the map, so the map has to outlive whoever keeps them.
// In the panel, monitorGroupButtons must also be declared before monitorGroupPicker, which is
// built from it.
std::vector<std::reference_wrapper<ToggleButton>> referencesTo(
    const std::map<vov::MonitorGroup, std::unique_ptr<ToggleButton>>& buttons)
{
    std::vector<std::reference_wrapper<ToggleButton>> references;
    for (const auto& [group, button] : buttons)
        references.emplace_back(*button);
    return references;
}

std::unique_ptr<Legending> buildOutputsPanelLegending()
{
    auto legending = std::make_unique<Legending>(getStandardMeterPoints(), getStandardMeterRange());
    legending->setPosition(Legending::Position::left);
    return legending;
}

// Clicking toggles; the state shown is the model's, set without telling anybody.
void setUpOutputControl(TextButton& button, const juce::String& componentId, bool state)
{
    button.setClickingTogglesState(true);
    button.setFontId(bodyMediumFontId);
    button.setPadding(juce::BorderSize<float>(0.0f));
    button.setComponentID(componentId);
    button.setToggleState(state, juce::dontSendNotification);
}

// False when nothing is selected and for the main outputs, whose entry carries no output.
bool isShownEntryFor(const std::optional<OutputDropDown::Entry>& entry, const vov::DestinationId& id)
{
    return entry.has_value() && entry->output.has_value() && hasMatchingId(*entry->output, id);
}

// The outputs an entry's knob sends its level to; none for the main outputs.
std::vector<vov::DestinationId> getLevelDestinations(const OutputDropDown::Entry& entry)
{
    return entry.output.has_value() ? getDestinationIds(*entry.output) : std::vector<vov::DestinationId> {};
}

// Compares name and destinations only. A new level or mute in the stored output leaves an entry
// the same, while a rename makes it a different one.
bool isSameOutput(const OutputDropDown::Entry& a, const OutputDropDown::Entry& b)
{
    return a.name == b.name && getLevelDestinations(a) == getLevelDestinations(b);
}

// Where the panel goes when the entries change under it: the same output, or the entry that now
// carries its main destination (the left side of a pair just split, the pair its side joined),
// or else the main outputs.
std::size_t findEntryTakingOver(
    const std::vector<OutputDropDown::Entry>& entries, const std::optional<OutputDropDown::Entry>& shown)
{
    if (! shown.has_value() || isMainOutputs(*shown))
        return 0;
    // Exact matches are looked for through the whole list before any match by id. When a shown
    // pair is split, the entries become main, left, right: no entry equals the pair, so the second
    // loop finds the left side at index 1.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (isSameOutput(entries[i], *shown))
            return i;
    // The output can be dereferenced here because an entry without one has already returned as
    // main outputs.
    const auto mainId = getMainId(*shown->output);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].output.has_value() && hasMatchingId(*entries[i].output, mainId))
            return i;
    return 0;
}

} // namespace

// The main outputs always come first, even if no headphone output follows. findEntryTakingOver
// relies on this when it falls back to index 0.
std::vector<OutputDropDown::Entry> buildOutputDropDownEntries(const Model& model)
{
    std::vector<OutputDropDown::Entry> entries { { localise(strings::mainOutputsGroupName), std::nullopt } };
    for (const auto& output : model.getOutputChannels())
    {
        if (getType(output) != OutputType::headphones || ! hasLevelControl(output))
            continue;
        // A pair split into two mono outputs has a level on each side, which the phone or the
        // routing page may set apart: each side is an entry of its own, so that a step of the knob
        // moves one side by one step and never pulls the other to it.
        const auto* pair = std::get_if<StereoOutputChannel>(&output);
        // A pair that does not report a split state counts as not split and stays one entry.
        if (pair == nullptr || ! pair->controls.isSplitToMono.value_or(false))
        {
            entries.push_back({ getChannelName(output), output });
            continue;
        }
        for (const auto& side : { pair->left, pair->right })
            if (hasLevelControl(side))
                entries.push_back({ getChannelName(side), side });
    }
    return entries;
}

OutputsPanel::TalkButton::TalkButton()
    : SecondaryButton("Talk")
{
    setClickingTogglesState(true);
    // Toggling on mouse down turns talkback on while the button is still held; mouseUp then
    // decides by the length of the press whether it stays on.
    setTriggeredOnMouseDown(true);
    setFontId(bodyMediumFontId);
    setPadding(juce::BorderSize<float>(0.0f));
    setComponentID(ChildComponentIds::talkButton);
}

void OutputsPanel::TalkButton::mouseUp(const juce::MouseEvent& event)
{
    // The base class finishes its own release handling first. From off, a short press leaves
    // talkback on and a long one turns it off here, with a synchronous notification so that
    // onClick dispatches the new state. From on, the press has already toggled it off, so the
    // state is false at release and nothing more is sent.
    SecondaryButton::mouseUp(event);
    // The press turned talkback on; a held press turns it off again on release.
    if (getToggleState() && event.getLengthOfMousePress() >= momentaryPressMilliseconds)
        setToggleState(false, juce::sendNotificationSync);
}

OutputsPanel::OutputsPanel(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , title(h6FontId)
    , outputDropDown(buildOutputDropDownEntries(modelToUse))
    , levelKnob(getOutputLevelKnobRange())
    , monitorGroupButtons(createMonitorGroups(modelToUse))
    , monitorGroupPicker(referencesTo(monitorGroupButtons))
    , meter(getStandardMeterRange(), buildOutputsPanelLegending())
    , monoButton("Mono")
    , muteButton("Mute")
    , dimButton("Dim")
{
    KC_ASSERT_MESSAGE_THREAD();
    setFocusContainerType(FocusContainerType::focusContainer);

    // The background is decoration, so it is kept out of the accessibility tree and lets mouse
    // events through.
    background.setAccessible(false);
    background.setInterceptsMouseClicks(false, false);
    background.setPaintFunction(
        [this](juce::Graphics& g)
        {
            const auto scheme = LookAndFeel::getColourScheme(*this);
            g.fillAll(scheme.grey15);
            g.setColour(scheme.grey14);
            // Draws a line one pixel wide down the left edge; the minimum keeps it at zero width
            // while the background has no size.
            g.fillRect(0, 0, std::min(background.getWidth(), 1), background.getHeight());
        });
    addAndMakeVisible(background);
    // Its meter changes thirty times a second: the panel paints what it holds in one walk.
    korvalund::SubtreePainter::install(*this);

    // The panel's own texts are the same in every language.
    title.setText(juce::String("Outputs"));
    title.setComponentID(ChildComponentIds::outputsLabel);
    title.setAccessible(false);
    addAndMakeVisible(title);

    // Talkback has two levels of absence. Without it on the device the button stays hidden; with
    // it but unavailable the button is visible, disabled and shown off, even if the model still
    // reports it active.
    addChildComponent(talkButton);
    if (getTalkback(model.getDeviceSubtree()).has_value())
    {
        const auto available = model.getTalkbackAvailable();
        setUpOutputControl(talkButton, ChildComponentIds::talkButton,
            available && model.getTalkbackActive().value_or(false));
        talkButton.setEnabled(available);
        talkButton.setVisible(true);
        talkButton.onClick
            = [this] { dispatcher.dispatch<actions::SetTalkbackActive>(talkButton.getToggleState()); };
    }

    addChildComponent(monoButton);
    // An empty optional means the device has no such control, so the button remains a hidden
    // child. The same pattern decides mute and dim below.
    if (const auto mono = model.getMainOutputMono())
    {
        setUpOutputControl(monoButton, ChildComponentIds::outputMonoButton, static_cast<bool>(mono->value));
        monoButton.setEnabled(static_cast<bool>(mono->available));
        monoButton.setVisible(true);
        monoButton.onClick = [this] { dispatcher.dispatch<actions::SetMainOutputMono>(monoButton.getToggleState()); };
    }

    addChildComponent(muteButton);
    if (const auto muted = model.getMainOutputsMuted())
    {
        setUpOutputControl(muteButton, ChildComponentIds::outputMuteButton, *muted);
        muteButton.setVisible(true);
        // This callback serves the main outputs. updateSelectedChannel replaces it whenever the
        // picked output changes, since the mute button is shared with the headphone outputs.
        muteButton.onClick = [this] { dispatcher.dispatch<actions::SetMainOutputMute>(muteButton.getToggleState()); };
    }

    addChildComponent(dimButton);
    if (const auto dimmed = model.getMainOutputsDimmed())
    {
        setUpOutputControl(dimButton, ChildComponentIds::outputDimButton, *dimmed);
        dimButton.setVisible(true);
        dimButton.onClick = [this] { dispatcher.dispatch<actions::SetMainOutputDim>(dimButton.getToggleState()); };
    }

    // The item id is ignored because updateSelectedChannel asks the drop-down for the selected
    // entry itself.
    outputDropDown.onItemSelected = [this](int) { updateSelectedChannel(); };
    outputDropDown.setComponentID(ChildComponentIds::outputsDropDown);
    addAndMakeVisible(outputDropDown);

    // A headphone output may have a level where the main outputs have none: the knob is always a
    // child, shown for the output that has one.
    levelKnob.setSliderTitle(localise(strings::level));
    levelKnob.setCalloutTitle(localise(strings::level));
    levelKnob.setRingDiameter(72.0f);
    levelKnob.setComponentID(ChildComponentIds::outputLevelKnob);
    levelKnob.setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour::show);
    addChildComponent(levelKnob);

    meter.setBarWidth(6.0f);
    addAndMakeVisible(meter);
    addChildComponent(monitorGroupPicker);

    if (const auto switching = model.getMonitorSwitching())
    {
        monitorGroupPicker.setVisible(true);
        monitorGroupPicker.setEnabled(isSwitchingEnabled(*switching));
        // Two groups get buttons at least 53 wide; three or more get 40, so that more of them fit
        // in a row.
        monitorGroupPicker.setMinButtonWidth(countMonitorGroups(*switching) < 3 ? 53.0f : 40.0f);
        monitorGroupPicker.setMinButtonHeight(24.0f);
        monitorGroupPicker.setTitle(localise(strings::speakerSwitching));
        selectActiveMonitorGroup(false);
        monitorGroupPicker.onButtonSelected = [this](ToggleButton& clicked)
        {
            // The picker reports only the clicked button, so its group is found by comparing
            // addresses in the map.
            for (const auto& [group, button] : monitorGroupButtons)
                if (button.get() == &clicked)
                    dispatcher.dispatch<actions::SetActiveMonitorGroup>(group);
        };
    }

    meterRefresh.add(*this);
    // The drop-down selected its first entry silently while it was constructed, so the controls
    // are filled by an explicit call. Listening to the model starts last, when the widgets and
    // their callbacks are in place for changes to act on.
    updateSelectedChannel();
    model.addListener(*this, true);
}

OutputsPanel::~OutputsPanel()
{
    // Model and meter updates are stopped before anything is torn down. The callbacks are then
    // cleared because they capture this and the widgets holding them are destroyed after this
    // body.
    model.removeListener(*this);
    leaveMeterRefresh();
    outputDropDown.onItemSelected = nullptr;
    monitorGroupPicker.onButtonSelected = nullptr;
    levelKnob.onValueChange = nullptr;
    for (auto* button : std::initializer_list<TextButton*> { &talkButton, &monoButton, &muteButton, &dimButton })
        button->onClick = nullptr;
}

float OutputsPanel::getMinimumWidth() const
{
    // Visibility is not looked at: a hidden knob or picker still counts towards the width. The 4
    // taken off the drop-down matches the negative left margin it gets in resized, so the two must
    // change together.
    const auto controls = std::max({ title.getMinimumWidth(), outputDropDown.getMinimumWidth() - 4.0f,
        levelKnob.getMinimumWidthExcludingShadow(), monitorGroupPicker.getMinimumWidth() });
    return controls + static_cast<float>(padding.getLeftAndRight());
}

void OutputsPanel::selectActiveMonitorGroup(bool takeFocus)
{
    const auto switching = model.getMonitorSwitching();
    if (! switching.has_value())
        return;
    const auto found = monitorGroupButtons.find(getActiveGroupOf(*switching));
    if (found == monitorGroupButtons.end())
    {
        // The active group may have no button here. All buttons are then switched off, so that the
        // previous group does not go on looking active.
        monitorGroupPicker.forEachButton([](ToggleButton& button)
            { button.setToggleState(false, juce::dontSendNotification); });
        return;
    }
    // Selecting without notification keeps a group reported by the model from being dispatched
    // back as a user's choice.
    monitorGroupPicker.select(*found->second, juce::dontSendNotification, false);
    if (takeFocus)
        takeFocusLater(*found->second);
}

// The monitor must not be null, as it is used straight away. The meter is refreshed at once, so it
// does not go on showing the previous output's levels until the next update.
void OutputsPanel::replaceMeterMonitor(std::unique_ptr<OutputMeterLevelMonitor> monitor)
{
    meterMonitor = std::move(monitor);
    meterMonitor->setShownBy(*this);
    refreshMeter();
}

void OutputsPanel::refreshMeter()
{
    // There is no monitor until the first replaceMeterMonitor, and the panel joins the meter
    // refresh before that.
    if (meterMonitor == nullptr)
        return;
    meter.setLeftLevel(meterMonitor->getLeftLevelWithEnvelopeApplied());
    meter.setRightLevel(meterMonitor->getRightLevelWithEnvelopeApplied());
}

// Brings the controls in line with the picked entry and the model's present state. It can be
// called repeatedly for the same entry, as the monitor group handlers do. With nothing selected,
// the controls keep what they showed before.
void OutputsPanel::updateSelectedChannel()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto entry = outputDropDown.findSelectedEntry();
    if (! entry.has_value())
        return;

    if (const auto& output = entry->output)
    {
        const auto mainId = getMainId(*output);
        const auto level = model.getOutputLevel(mainId);
        // An output without a level hides the knob, and its callback is left alone because no one
        // can turn it.
        levelKnob.setVisible(level.has_value());
        if (level.has_value())
            pointLevelKnobAt(getLevelDestinations(*entry), *level,
                [this, shown = *output](double decibels)
                { dispatcher.dispatch<actions::SetOutputLevel>(shown, levelFromControlValue(decibels)); });
        // The mute is the pair's, a side of a split pair shown or not.
        const auto pair = model.getStereoOutputChannel(mainId);
        // One id has to serve both the query and the action. If the right side of a split pair is
        // shown, the pair is looked up from that side and its left id is used, so both sides show
        // and change the same mute.
        const auto muteId = pair.has_value() ? pair->left.id : mainId;
        const auto muted = model.getHeadphoneMute(muteId);
        muteButton.setVisible(muted.has_value());
        if (muted.has_value())
        {
            muteButton.setToggleState(*muted, juce::dontSendNotification);
            // muteId is captured by value because the callback outlives this call.
            muteButton.onClick = [this, muteId]
            { dispatcher.dispatch<actions::SetHeadphoneMute>(muteId, muteButton.getToggleState()); };
        }
        // These three act on the main outputs only. Talkback is left as it is, since it does not
        // depend on the picked output.
        monitorGroupPicker.setVisible(false);
        monoButton.setVisible(false);
        dimButton.setVisible(false);
        replaceMeterMonitor(std::make_unique<OutputMeterLevelMonitor>(*output, getStandardMeterRange(), dispatcher));
    }
    else
    {
        const auto level = model.getMainOutputsLevel();
        // The empty destination list passed below stands for the main outputs. It differs from a
        // headphone output's list of ids, so moving between the two is seen as a change of target.
        levelKnob.setVisible(level.has_value());
        if (level.has_value())
            pointLevelKnobAt({}, *level,
                [this](double decibels)
                { dispatcher.dispatch<actions::SetMainOutputLevel>(levelFromControlValue(decibels)); });
        const auto switching = model.getMonitorSwitching();
        monitorGroupPicker.setVisible(switching.has_value());
        if (switching.has_value())
            selectActiveMonitorGroup(false);
        const auto mono = model.getMainOutputMono();
        monoButton.setVisible(mono.has_value());
        if (mono.has_value())
        {
            monoButton.setToggleState(static_cast<bool>(mono->value), juce::dontSendNotification);
            monoButton.setEnabled(static_cast<bool>(mono->available));
        }
        const auto muted = model.getMainOutputsMuted();
        muteButton.setVisible(muted.has_value());
        if (muted.has_value())
        {
            muteButton.setToggleState(*muted, juce::dontSendNotification);
            // Picking a headphone output pointed the mute button at that output, so the main
            // outputs' action has to be put back. Mono and dim need no such step: their callbacks
            // are set once in the constructor.
            muteButton.onClick
                = [this] { dispatcher.dispatch<actions::SetMainOutputMute>(muteButton.getToggleState()); };
        }
        const auto dimmed = model.getMainOutputsDimmed();
        dimButton.setVisible(dimmed.has_value());
        if (dimmed.has_value())
            dimButton.setToggleState(*dimmed, juce::dontSendNotification);
        replaceMeterMonitor(std::make_unique<OutputMeterLevelMonitor>(
            getMainOutputsMeteringIds(model), getStandardMeterRange(), dispatcher));
    }

    const auto selected = outputDropDown.getSelectedItems();
    // The panel takes the picked output's name as its title, so assistive technology announces
    // which output the controls belong to.
    if (! selected.empty())
        setTitle(selected.front().text);
    // Showing or hiding controls changes the column, so it is laid out again. During construction
    // the panel has no size yet and this is skipped.
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void OutputsPanel::pointLevelKnobAt(
    const std::vector<vov::DestinationId>& outputs, const utils::Level& level, std::function<void(double)> sendLevel)
{
    const auto value = controlValueFromLevel(level);
    // A turn just before the pick was made for the output shown then: it goes there, and the knob
    // starts from the picked output's own level.
    if (levelKnobOutputs != outputs)
        levelKnob.pointAtAnotherTarget(value, Slider::CalloutBehaviour::noCallout);
    else
        levelKnob.setValue(value, Slider::CalloutBehaviour::noCallout);
    levelKnobOutputs = outputs;
    // The callback is replaced last, so a turn still pending when the knob is pointed elsewhere
    // goes out through the old one. Going from outputs {1, 2} to the main outputs, the lists
    // differ, the pending turn reaches 1 and 2, and later turns reach the main outputs.
    levelKnob.onValueChange = std::move(sendLevel);
}

void OutputsPanel::updateTalkbackEnablement()
{
    talkButton.setEnabled(model.getTalkbackAvailable());
}

void OutputsPanel::updateTalkbackToggleState()
{
    // Both conditions are needed: active talkback that has become unavailable is shown as off, and
    // so is an unknown state.
    const auto active = model.getTalkbackAvailable() && model.getTalkbackActive().value_or(false);
    talkButton.setToggleState(active, juce::dontSendNotification);
    if (talkButton.getPeer() != nullptr && hasKeyboardFocus(true))
        takeFocusLater(talkButton);
}

void OutputsPanel::takeFocusLater(juce::Component& control) const
{
    // Never from another control either: the change may be a phone's, and the user's next keys
    // belong to the control they are using.
    if (isTextBeingEditedInWindowOf(*this) || korvalund::isAnotherControlFocused(control))
        return;
    // Checked again when it runs: the user may have started typing in between.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<juce::Component>(&control)]
        {
            // The pointer is null if the control was deleted while the message waited. A control
            // hidden meanwhile, for example because another output was picked, is passed over too.
            if (safe != nullptr && korvalund::isShowingOrOnDesktop(*safe) && ! isTextBeingEditedInWindowOf(*safe)
                && ! korvalund::isAnotherControlFocused(*safe))
                safe->grabKeyboardFocus();
        });
}

void OutputsPanel::onModelOutputLevelChanged(const MonoOutputChannel& channel)
{
    KC_ASSERT_MESSAGE_THREAD();
    // A change to an output that is not shown is ignored here; updateSelectedChannel reads its
    // level from the model when it is picked. If either side of a shown pair changes, the knob
    // follows.
    if (! channel.controls.level.has_value() || ! isShownEntryFor(outputDropDown.findSelectedEntry(), channel.id))
        return;
    levelKnob.setValue(controlValueFromLevel(*channel.controls.level), Slider::CalloutBehaviour::showCallout);
    takeFocusLater(levelKnob);
}

void OutputsPanel::onModelMainOutputsLevelChanged(const utils::Level& level)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto entry = outputDropDown.findSelectedEntry();
    // While a headphone output is shown the knob holds that output's level, and the main level
    // must not overwrite it.
    if (! entry.has_value() || ! isMainOutputs(*entry))
        return;
    levelKnob.setValue(controlValueFromLevel(level), Slider::CalloutBehaviour::showCallout);
    takeFocusLater(levelKnob);
}

void OutputsPanel::onModelMainOutputsMuteChanged(bool muted)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto entry = outputDropDown.findSelectedEntry();
    if (! entry.has_value() || ! isMainOutputs(*entry))
        return;
    muteButton.setToggleState(muted, juce::dontSendNotification);
    takeFocusLater(muteButton);
}

void OutputsPanel::onModelMainOutputsDimChanged(bool dimmed)
{
    KC_ASSERT_MESSAGE_THREAD();
    // No check of the shown entry is needed, as this button serves the main outputs alone. With a
    // headphone output picked it is hidden, and takeFocusLater does not focus a control that is
    // not showing.
    dimButton.setToggleState(dimmed, juce::dontSendNotification);
    takeFocusLater(dimButton);
}

void OutputsPanel::onModelMainOutputMonoChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto mono = model.getMainOutputMono();
    if (! mono.has_value())
        return;
    const auto on = static_cast<bool>(mono->value);
    // Compared before the state is written, as afterwards the two would always be equal. A change
    // of availability alone therefore does not move the focus.
    if (on != monoButton.getToggleState())
        takeFocusLater(monoButton);
    monoButton.setToggleState(on, juce::dontSendNotification);
    monoButton.setEnabled(static_cast<bool>(mono->available));
}

void OutputsPanel::onTalkbackActiveChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateTalkbackToggleState();
}

void OutputsPanel::onTalkbackDestinationsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateTalkbackEnablement();
    updateTalkbackToggleState();
}

void OutputsPanel::onMixerAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // When the mixer becomes unavailable the button may have to be both disabled and shown off, so
    // both updates run.
    updateTalkbackEnablement();
    updateTalkbackToggleState();
}

void OutputsPanel::onActiveMonitorGroupChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! model.getMonitorSwitching().has_value())
        return;
    selectActiveMonitorGroup(true);
    // The main outputs' level, mute and metering ids are read again for the group that is now
    // active.
    updateSelectedChannel();
}

void OutputsPanel::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // This callback serves dynamic switching and the next one static switching. Each returns early
    // when the model has the other kind or none.
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return;
    monitorGroupPicker.setEnabled(switching->isEnabled());
    updateSelectedChannel();
}

void OutputsPanel::onMonitorSwitchingEnabledChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto switching = model.getStaticMonitorSwitching();
    if (! switching.has_value())
        return;
    monitorGroupPicker.setEnabled(switching->isEnabled());
    updateSelectedChannel();
}

void OutputsPanel::onModelSplitToMonoChanged(const StereoOutputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    auto entries = buildOutputDropDownEntries(model);
    const auto& shownEntries = outputDropDown.getEntries();
    // The four iterator form of equal also compares lengths: main and pair against main, left and
    // right differ at once. Returning on equal lists keeps the selection and the meter monitor
    // undisturbed.
    if (std::equal(entries.begin(), entries.end(), shownEntries.begin(), shownEntries.end(), isSameOutput))
        return;
    // The index is worked out before replaceEntries, which discards the old entries that the
    // selection refers to. The replacement selects silently, so updateSelectedChannel has to be
    // called afterwards.
    const auto index = findEntryTakingOver(entries, outputDropDown.findSelectedEntry());
    outputDropDown.replaceEntries(std::move(entries), index);
    updateSelectedChannel();
}

void OutputsPanel::onModelHeadphoneMuteChanged(const StereoOutputChannel& output)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto entry = outputDropDown.findSelectedEntry();
    // The mute belongs to the pair, so the button follows it whether the entry shown is the whole
    // pair or either side of a split one.
    if (! isShownEntryFor(entry, output.left.id) && ! isShownEntryFor(entry, output.right.id))
        return;
    muteButton.setToggleState(output.controls.isMuted.value_or(false), juce::dontSendNotification);
    takeFocusLater(muteButton);
}

void OutputsPanel::parentHierarchyChanged()
{
    // A component without a look and feel of its own uses its parent's, so a new parent can bring
    // other colours and knob styles.
    lookAndFeelChanged();
}

void OutputsPanel::lookAndFeelChanged()
{
    auto* lookAndFeel = LookAndFeel::get(*this);
    if (lookAndFeel == nullptr)
        return;
    levelKnob.setStyle(lookAndFeel->getKnobScheme().outputStyle);
    muteButton.setColour(secondaryButtonBackgroundSelectedColourId, lookAndFeel->getColourScheme().outputMuteOn);
    // Its background fills it: opaque, nothing behind it paints again at every frame of its meter.
    setOpaque(lookAndFeel->getColourScheme().grey15.isOpaque());
}

std::pair<juce::FlexBox, juce::FlexBox> OutputsPanel::getOutputControlFlexboxes(
    float buttonWidth, float buttonHeight)
{
    // On this device both the order of the rows and the order within each row are reversed. Others
    // show Talk, Mono above Mute, Dim; this one shows Dim, Mute above Mono, Talk.
    const auto isZenth = isZenthDevice(model);
    auto makeRow = [&](TextButton& first, TextButton& second)
    {
        juce::FlexBox row;
        row.flexDirection = isZenth ? juce::FlexBox::Direction::rowReverse : juce::FlexBox::Direction::row;
        row.justifyContent = juce::FlexBox::JustifyContent::center;
        row.alignItems = juce::FlexBox::AlignItems::center;
        // A hidden button is left out of the row altogether, so the remaining one is centred
        // instead of standing beside a gap.
        if (first.isVisible())
            row.items.add(juce::FlexItem(first)
                              .withWidth(buttonWidth)
                              .withHeight(buttonHeight)
                              .withMargin({ 0.0f, outputControlButtonGap, outputControlButtonGap, 0.0f }));
        if (second.isVisible())
            row.items.add(juce::FlexItem(second)
                              .withWidth(buttonWidth)
                              .withHeight(buttonHeight)
                              .withMargin({ 0.0f, 0.0f, outputControlButtonGap, 0.0f }));
        return row;
    };
    auto talkMono = makeRow(talkButton, monoButton);
    auto muteDim = makeRow(muteButton, dimButton);
    if (isZenth)
        return { std::move(muteDim), std::move(talkMono) };
    return { std::move(talkMono), std::move(muteDim) };
}

void OutputsPanel::resized()
{
    background.setBounds(getLocalBounds());

    const auto controlsWidth = getMinimumWidth() - static_cast<float>(padding.getLeftAndRight());
    // Two buttons and one gap share the width: 104 gives (104 - 4) / 2 = 50 each. A fraction is
    // rounded up, so 105 gives 51.
    const auto buttonWidth = std::ceil((controlsWidth - outputControlButtonGap) / 2.0f);
    auto [firstRow, secondRow] = getOutputControlFlexboxes(buttonWidth, outputControlButtonHeight);

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    column.alignItems = juce::FlexBox::AlignItems::center;

    // An empty item reserves 44 pixels above the title.
    column.items.add(juce::FlexItem().withMinHeight(44.0f).withMargin({ 0.0f, 0.0f, 2.0f, 0.0f }));
    column.items.add(juce::FlexItem(title)
                         .withMinWidth(title.getMinimumWidth())
                         .withMinHeight(title.getMinimumHeight(1.0e7f))
                         .withAlignSelf(juce::FlexItem::AlignSelf::flexStart));
    // The left margin of -4 cancels the opener's own padding of 4, so its text lines up with the
    // title above.
    column.items.add(juce::FlexItem(outputDropDown)
                         .withMinWidth(std::ceil(outputDropDown.getCurrentMinimumWidth()))
                         .withMinHeight(std::ceil(outputDropDown.getMinimumHeight()))
                         .withAlignSelf(juce::FlexItem::AlignSelf::flexStart)
                         .withMargin({ 0.0f, 0.0f, 12.0f, -4.0f }));
    // A hidden knob is replaced by an empty item, which takes no height, so what follows moves up.
    if (levelKnob.isVisible())
        column.items.add(juce::FlexItem(levelKnob)
                             .withMinWidth(levelKnob.getMinimumWidth())
                             .withMinHeight(levelKnob.getMinimumHeight())
                             .withMargin(levelKnob.getShadowCompensationMargin()));
    else
        column.items.add(juce::FlexItem());
    if (monitorGroupPicker.isVisible())
        column.items.add(juce::FlexItem(monitorGroupPicker)
                             .withWidth(monitorGroupPicker.getMinimumWidth())
                             .withHeight(monitorGroupPicker.getMinimumHeight())
                             .withMargin({ 8.0f, 0.0f, 16.0f, 0.0f }));
    else
        column.items.add(juce::FlexItem());
    // The meter is the only item that flexes, so it takes whatever height the others leave.
    column.items.add(juce::FlexItem(meter)
                         .withFlex(1.0f)
                         .withMinWidth(meter.getMinimumWidth())
                         .withAlignSelf(juce::FlexItem::AlignSelf::center)
                         .withMargin({ 0.0f, 0.0f, 16.0f, 0.0f }));
    // A flex item keeps a pointer to the row it wraps, not a copy. Both rows must therefore stay
    // alive until performLayout has run.
    for (auto* row : { &firstRow, &secondRow })
        column.items.add(juce::FlexItem(*row)
                             .withMinWidth(controlsWidth)
                             .withMinHeight(outputControlButtonHeight)
                             .withAlignSelf(juce::FlexItem::AlignSelf::center)
                             .withMargin({ 0.0f, 0.0f, outputControlButtonGap, 0.0f }));

    column.performLayout(padding.subtractedFrom(getLocalBounds()));
}

} // namespace tamberly
