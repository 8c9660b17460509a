/*
 * Shows the application, usage data and MIDI preferences as a stack of rows and turns the user's
 * choices into dispatched actions. The model is the one source of truth: a menu or switch handler
 * dispatches a request, and the control takes its new state when the model's listener callback
 * runs the matching show or rebuild method. Those methods set controls without notification, so an
 * update from the model does not come back as another request. The handlers and model callbacks
 * run on the message thread.
 */
#include "app/preferences/ApplicationCategoryPage.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/LookAndFeel.h"

#include "model/SkuSegmentation.h"
#include "model/actions/AnalyticsActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/MidiActions.h"
#include "model/actions/MixerActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <array>

namespace tamberly
{

namespace
{

using Consent = korvalund::analytics::Model::Consent;

constexpr int midiActivityLightSize = 12;
constexpr int numberOfMidiChannels = 16;

// The menu's rows in order; a row's id is its position plus 1.
constexpr std::array<MeteringMode, 2> meteringModeRows { MeteringMode::preFade, MeteringMode::postFade };
constexpr std::array<PeakAutoResetDuration, 6> peakAutoResetRows { PeakAutoResetDuration::off,
    PeakAutoResetDuration::fiveSeconds, PeakAutoResetDuration::tenSeconds, PeakAutoResetDuration::fifteenSeconds,
    PeakAutoResetDuration::thirtySeconds, PeakAutoResetDuration::sixtySeconds };

// Gives 0, which no row uses, for a value missing from the list. tenSeconds stands third in
// peakAutoResetRows, so its id is 3.
template <typename Value, std::size_t size>
int getPreferenceMenuRowId(const std::array<Value, size>& rows, Value value)
{
    const auto found = std::find(rows.begin(), rows.end(), value);
    return found == rows.end() ? 0 : static_cast<int>(found - rows.begin()) + 1;
}

// The inverse of getPreferenceMenuRowId. The range check comes before the subtraction's result is
// used as an index, so 0 or an id past the last row gives no value.
template <typename Value, std::size_t size>
std::optional<Value> getPreferenceMenuRowValue(const std::array<Value, size>& rows, int id)
{
    if (id < 1 || id > static_cast<int>(size))
        return std::nullopt;
    return rows[static_cast<std::size_t>(id - 1)];
}

juce::String getMeteringModeTitle(MeteringMode mode)
{
    return mode == MeteringMode::preFade ? localise(strings::preFadeTitle) : localise(strings::postFadeTitle);
}

juce::String getMeteringModeDescription(MeteringMode mode)
{
    return mode == MeteringMode::preFade ? localise(strings::preFadeDescription)
                                         : localise(strings::postFadeDescription);
}

// Off leaves the switch with 0 seconds, which selects the text without a number. The other
// durations fill a placeholder after localisation, so a translation can put the number where its
// grammar needs it.
juce::String getPeakAutoResetTitle(PeakAutoResetDuration duration)
{
    const auto seconds = [duration]
    {
        switch (duration)
        {
        case PeakAutoResetDuration::fiveSeconds:
            return 5;
        case PeakAutoResetDuration::tenSeconds:
            return 10;
        case PeakAutoResetDuration::fifteenSeconds:
            return 15;
        case PeakAutoResetDuration::thirtySeconds:
            return 30;
        case PeakAutoResetDuration::sixtySeconds:
            return 60;
        case PeakAutoResetDuration::off:
            break;
        }
        return 0;
    }();
    if (seconds == 0)
        return localise(strings::peakAutoResetOff);
    return localise(strings::durationInSeconds).replace("{numSeconds}", juce::String(seconds));
}

// The kit's drop-down, found by its id.
std::unique_ptr<RadioPopupMenu> makeApplicationMenu(
    const juce::String& componentId, const juce::String& title, const std::vector<RadioPopupMenu::Item>& items = {})
{
    auto menu = makePreferenceMenu(title, items);
    menu->setComponentID(componentId);
    menu->setTitle(title);
    return menu;
}

// A switch that shows the model's state: a click asks for the other state and leaves the switch
// as it is until the model reports.
void makeModelSwitch(ToggleSwitch& toggle, const juce::String& componentId, const juce::String& title)
{
    toggle.setComponentID(componentId);
    toggle.setTitle(title);
    toggle.setClickingTogglesState(false);
}

} // namespace

// A row's id is the MIDI channel plus 1, with channel 0 standing for all channels: id 1 is all
// channels, id 17 is channel 16. The channel handler and showMidiChannel rely on this offset.
std::vector<RadioPopupMenu::Item> getMidiChannelMenuItems()
{
    std::vector<RadioPopupMenu::Item> items { { 1, localise(strings::midiControlAllChannels), true } };
    for (auto channel = 1; channel <= numberOfMidiChannels; ++channel)
        items.push_back({ channel + 1,
            localise(strings::midiControlSpecificChannel).replace("{channelNumber}", juce::String(channel)), true });
    return items;
}

// Controls are filled and wired first, then put in the stack, then set from the model. Listening
// starts last, so a model callback finds the rows and menus it uses already made.
ApplicationCategoryPage::ApplicationCategoryPage(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , applicationHeading(localise(strings::applicationSettingsTitle))
    , meteringModeMenu(makeApplicationMenu(ChildComponentIds::meteringModeMenu, localise(strings::mixerMetering)))
    , peakAutoResetMenu(makeApplicationMenu(ChildComponentIds::peakAutoResetMenu, localise(strings::peakAutoReset)))
    , usageDataHeading(localise(strings::usageDataTitle))
    , midiHeading(localise(strings::midiControlTitle))
    , midiDeviceMenu(makeApplicationMenu(ChildComponentIds::midiDeviceMenu, localise(strings::midiControlTitle)))
    , midiChannelMenu(makeApplicationMenu(
          ChildComponentIds::midiChannelMenu, localise(strings::midiControlChannelTitle), getMidiChannelMenuItems()))
{
    setTitle(localise(strings::applicationCategoryTitle));
    setFocusContainerType(FocusContainerType::focusContainer);

    for (const auto mode : meteringModeRows)
        meteringModeMenu->addItemWithDefaultStyle({ getPreferenceMenuRowId(meteringModeRows, mode), getMeteringModeTitle(mode), true });
    // Puts the menu back to the model's mode before asking for the new one. Picking post-fade
    // while the model has pre-fade shows pre-fade until onMixerMeteringModeChanged reports the
    // change; picking the current mode dispatches nothing.
    meteringModeMenu->onItemSelected = [this](int id)
    {
        KC_ASSERT_MESSAGE_THREAD();
        const auto mode = getPreferenceMenuRowValue(meteringModeRows, id);
        const auto shown = model.getMixerMeteringMode();
        showMeteringMode();
        if (mode.has_value() && *mode != shown)
            dispatcher.dispatch<actions::SetMixerMeteringMode>(*mode);
    };
    // Has to exist before showMeteringMode first runs, since that method sets the description
    // through this row.
    meteringModeRow = std::make_unique<PreferenceRow>(localise(strings::mixerMetering),
        getMeteringModeDescription(model.getMixerMeteringMode()), *meteringModeMenu);

    for (const auto duration : peakAutoResetRows)
        peakAutoResetMenu->addItemWithDefaultStyle(
            { getPreferenceMenuRowId(peakAutoResetRows, duration), getPeakAutoResetTitle(duration), true });
    // Same order as the metering menu: show the model's duration again, then dispatch only a known
    // value that differs from it.
    peakAutoResetMenu->onItemSelected = [this](int id)
    {
        KC_ASSERT_MESSAGE_THREAD();
        const auto duration = getPreferenceMenuRowValue(peakAutoResetRows, id);
        const auto shown = model.getPeakAutoResetDuration();
        showPeakAutoResetDuration();
        if (duration.has_value() && *duration != shown)
            dispatcher.dispatch<actions::SetPeakAutoResetDuration>(*duration);
    };
    peakAutoResetRow = std::make_unique<PreferenceRow>(
        localise(strings::peakAutoReset), localise(strings::peakAutoResetDescription), *peakAutoResetMenu);

    makeModelSwitch(analyticsSwitch, ChildComponentIds::analyticsSwitch, localise(strings::preferencesAnalyticsDescription));
    analyticsSwitch.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        // Asks for the opposite of the model's state, not of the switch's. Any state other than
        // granted counts as off, so a click then asks for granted.
        dispatcher.dispatch<actions::SetAnalyticsConsentState>(
            model.getAnalyticsConsent() == Consent::granted ? Consent::denied : Consent::granted);
    };
    analyticsRow = std::make_unique<PreferenceRow>(localise(strings::preferencesAnalyticsDescription), juce::String(),
        analyticsSwitch);

    midiDeviceMenu->onItemSelected = [this](int id)
    {
        KC_ASSERT_MESSAGE_THREAD();
        chooseMidiDevice(id);
    };
    midiDeviceRow = std::make_unique<PreferenceRow>(
        localise(strings::midiControlDescription), juce::String(), *midiDeviceMenu);

    midiChannelMenu->onItemSelected = [this](int id)
    {
        KC_ASSERT_MESSAGE_THREAD();
        // Undoes the id offset of getMidiChannelMenuItems: id 1 becomes 0 for all channels, id 5
        // becomes channel 4. The check below drops ids outside 1 to 17.
        const auto channel = id - 1;
        const auto shown = model.getMidiChannel();
        showMidiChannel();
        if (channel >= 0 && channel <= numberOfMidiChannels && channel != shown)
            dispatcher.dispatch<actions::SetMidiChannel>(channel);
    };
    midiChannelRow = std::make_unique<PreferenceRow>(
        localise(strings::midiControlChannelTitle), juce::String(), *midiChannelMenu);

    makeModelSwitch(midiPickupSwitch, ChildComponentIds::midiPickupSwitch, localise(strings::enablePickup));
    midiPickupSwitch.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        // Read from the model because the switch does not toggle itself on a click.
        dispatcher.dispatch<actions::SetMidiPickup>(! model.getMidiPickupEnabled());
    };
    midiPickupRow = std::make_unique<PreferenceRow>(
        localise(strings::enablePickup), localise(strings::pickupDescription), midiPickupSwitch);

    midiActivityLight.setComponentID(ChildComponentIds::midiActivityLight);
    midiActivityLight.setSize(midiActivityLightSize, midiActivityLightSize);
    // Reads midiActivityLit and the colour scheme at each paint, so a change to either needs only
    // a repaint. The inset of 1 turns the 12-pixel square into a 10-pixel circle and leaves room
    // for the outline, which reaches half a pixel beyond the bounds.
    midiActivityLight.setPaintFunction(
        [this](juce::Graphics& g)
        {
            const auto scheme = LookAndFeel::getColourScheme(*this);
            const auto bounds = midiActivityLight.getLocalBounds().toFloat().reduced(1.0f);
            g.setColour(midiActivityLit ? scheme.statusOk : scheme.grey12);
            g.fillEllipse(bounds);
            g.setColour(scheme.grey8);
            g.drawEllipse(bounds, 1.0f);
        });
    midiActivityRow = std::make_unique<PreferenceRow>(localise(strings::midiActivity), juce::String(), midiActivityLight);

    // This one list sets both the child order and the stack order; an item left out would be
    // neither visible nor laid out.
    for (auto* item : std::initializer_list<PreferenceItem*> { &applicationHeading, meteringModeRow.get(),
             peakAutoResetRow.get(), &usageDataHeading, analyticsRow.get(), &midiHeading, midiDeviceRow.get(),
             midiChannelRow.get(), midiPickupRow.get(), midiActivityRow.get() })
    {
        addAndMakeVisible(*item);
        stack.add(*item);
    }

    // The model's present state is read here once, as the page is not yet listening for changes.
    // rebuildMidiDeviceMenu also calls fitToContent, so it comes after the items have joined the
    // stack.
    showMeteringMode();
    showPeakAutoResetDuration();
    showAnalyticsConsent();
    rebuildMidiDeviceMenu();
    showMidiChannel();
    showMidiPickup();
    showMidiActivity();
    model.addListener(*this);
}

// Stops the model's callbacks first, then clears the functions that captured this page, so none of
// them can run against members that are being destroyed.
ApplicationCategoryPage::~ApplicationCategoryPage()
{
    model.removeListener(*this);
    for (auto* menu : { meteringModeMenu.get(), peakAutoResetMenu.get(), midiDeviceMenu.get(), midiChannelMenu.get() })
        menu->onItemSelected = nullptr;
    analyticsSwitch.onClick = nullptr;
    midiPickupSwitch.onClick = nullptr;
    midiActivityLight.setPaintFunction(nullptr);
}

// The light's paint function looks up its colours afresh, so no stored colour has to be replaced
// here.
void ApplicationCategoryPage::lookAndFeelChanged()
{
    midiActivityLight.repaint();
}

// Updates the menu row and the description together, as the text explains the mode that is shown.
// The selection is silent; otherwise it could run onItemSelected, which calls this method again.
void ApplicationCategoryPage::showMeteringMode()
{
    const auto mode = model.getMixerMeteringMode();
    meteringModeMenu->selectItem(getPreferenceMenuRowId(meteringModeRows, mode), juce::dontSendNotification);
    meteringModeRow->setDescription(getMeteringModeDescription(mode));
}

void ApplicationCategoryPage::showPeakAutoResetDuration()
{
    peakAutoResetMenu->selectItem(
        getPreferenceMenuRowId(peakAutoResetRows, model.getPeakAutoResetDuration()), juce::dontSendNotification);
}

// Only granted shows as on; any other consent state shows as off.
void ApplicationCategoryPage::showAnalyticsConsent()
{
    analyticsSwitch.setToggleState(model.getAnalyticsConsent() == Consent::granted, juce::dontSendNotification);
}

// Takes a new copy of the device list and builds the menu from it. A device's id is
// firstMidiDeviceItemId plus its position, so the third device has that id plus 2, and
// chooseMidiDevice uses the same list to turn an id back into a device. The menu and
// listedMidiDevices therefore have to be refilled together.
void ApplicationCategoryPage::rebuildMidiDeviceMenu()
{
    listedMidiDevices = model.getAvailableMidiDevices();
    const auto selected = model.getSelectedMidiDevice();

    midiDeviceMenu->clear();
    midiDeviceMenu->addItemWithDefaultStyle({ noMidiDeviceItemId, localise(strings::midiControlNoDevice), true });
    // Also serves as the mark for no match: if it is unchanged after the loop while the model has
    // a selection, the chosen input is not available.
    auto selectedId = noMidiDeviceItemId;
    for (std::size_t i = 0; i < listedMidiDevices.size(); ++i)
    {
        const auto id = firstMidiDeviceItemId + static_cast<int>(i);
        midiDeviceMenu->addItemWithDefaultStyle({ id, listedMidiDevices[i].name, true });
        // Compared by identifier, not by name, so two inputs with the same name stay distinct. A
        // selection the model marks unavailable matches no row here, even if its identifier is
        // listed.
        if (selected.has_value() && selected->isAvailable && selected->identifier == listedMidiDevices[i].identifier)
            selectedId = id;
    }
    // The chosen input stays chosen while it is unplugged: shown by name, greyed, not choosable.
    if (selected.has_value() && selectedId == noMidiDeviceItemId)
    {
        midiDeviceMenu->addItemWithDefaultStyle({ unavailableMidiDeviceItemId, selected->name, false });
        selectedId = unavailableMidiDeviceItemId;
    }
    midiDeviceMenu->selectItem(selectedId, juce::dontSendNotification);
    // Dims the closed menu too, so the missing input can be noticed without opening it; full
    // opacity is restored on the next rebuild that finds it or has no selection.
    midiDeviceMenu->getOpener().setAlpha(selectedId == unavailableMidiDeviceItemId ? 0.5f : 1.0f);
    fitToContent();
}

// Handles three kinds of id: the no-device row clears the selection, a listed device is selected,
// and anything else is ignored. Choosing what is already in effect dispatches nothing.
void ApplicationCategoryPage::chooseMidiDevice(int itemId)
{
    const auto selected = model.getSelectedMidiDevice();
    // The menu shows the model until the model changes.
    rebuildMidiDeviceMenu();
    if (itemId == noMidiDeviceItemId)
    {
        // An unplugged input still counts as selected, so this row can clear it as well.
        if (selected.has_value())
            dispatcher.dispatch<actions::ClearMidiDevice>();
        return;
    }
    // Ids that do not stand for a position in the list end here, before the index is used.
    const auto index = itemId - firstMidiDeviceItemId;
    if (index < 0 || index >= static_cast<int>(listedMidiDevices.size()))
        return;
    // A copy, not a reference: if the model reports the change while the action is dispatched,
    // rebuildMidiDeviceMenu replaces the list, and the device would be gone before the call is
    // done.
    const auto device = listedMidiDevices[static_cast<std::size_t>(index)];
    // Availability is part of the test, so a device whose selection is marked unavailable can be
    // chosen again from its listed row.
    if (selected.has_value() && selected->isAvailable && selected->identifier == device.identifier)
        return;
    dispatcher.dispatch<actions::SetMidiDevice>(device);
    // Reached only after a device has been requested, so clearing the device or picking the
    // current one again sends no analytics event.
    korvalund::analytics::CountlyEvent event("midi-device-selected");
    event.addSegmentation(getSkuSegmentation(model));
    dispatcher.dispatch<actions::analytics::SendEvent>(std::move(event));
}

// Adds the 1 that the channel handler subtracts: the model's channel 0 selects row 1, all
// channels.
void ApplicationCategoryPage::showMidiChannel()
{
    midiChannelMenu->selectItem(model.getMidiChannel() + 1, juce::dontSendNotification);
}

void ApplicationCategoryPage::showMidiPickup()
{
    midiPickupSwitch.setToggleState(model.getMidiPickupEnabled(), juce::dontSendNotification);
}

// Stores the state before the repaint, because the paint function reads midiActivityLit and not
// the model. The title says on or off in words, so assistive technology does not depend on the
// colour.
void ApplicationCategoryPage::showMidiActivity()
{
    midiActivityLit = model.getMidiActive();
    midiActivityLight.setTitle(
        localise(strings::midiActivity) + ": " + (midiActivityLit ? localise(strings::on) : localise(strings::off)));
    midiActivityLight.repaint();
}

// The new mode brings another description, which may need a different height, so the page is
// fitted again.
void ApplicationCategoryPage::onMixerMeteringModeChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    showMeteringMode();
    fitToContent();
}

// No new fit is needed, since this row's description stays the same for every duration.
void ApplicationCategoryPage::onPeakAutoResetDurationChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    showPeakAutoResetDuration();
}

// The consent passed in is left unused; showAnalyticsConsent reads it from the model, as it does
// at construction.
void ApplicationCategoryPage::onAnalyticsConsentChanged(Consent)
{
    KC_ASSERT_MESSAGE_THREAD();
    showAnalyticsConsent();
}

// This and the next two callbacks rebuild the whole menu, because each change can alter both the
// rows and which of them is selected.
void ApplicationCategoryPage::onAvailableMidiDevicesChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    rebuildMidiDeviceMenu();
}

void ApplicationCategoryPage::onSelectedMidiDeviceChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    rebuildMidiDeviceMenu();
}

// Losing the chosen input replaces its selected row with the greyed one; its return selects the
// listed row again.
void ApplicationCategoryPage::onSelectedMidiDeviceAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    rebuildMidiDeviceMenu();
}

// After a choice in the menu, this is the step that moves it to the new channel, as the handler
// had put it back to the old one.
void ApplicationCategoryPage::onMidiChannelChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    showMidiChannel();
}

// The switch moves here after a click, once the model has taken the new state.
void ApplicationCategoryPage::onMidiPickupEnabledChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    showMidiPickup();
}

void ApplicationCategoryPage::onMidiActivityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    showMidiActivity();
}

} // namespace tamberly
