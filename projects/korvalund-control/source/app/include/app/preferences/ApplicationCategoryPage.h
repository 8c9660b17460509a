#pragma once

// The application category of the preferences: the mixer's metering point and clip reset timer,
// the usage-data switch, and MIDI control (the input, its channel, soft takeover and a light that
// shows incoming messages). Every control shows what the model holds and changes only when the
// model does; a choice is sent as an action. Message thread only.

#include "app/preferences/PreferenceCategoryPage.h"
#include "ui/ComponentIds.h"
#include "ui/buttons/Toggles.h"
#include "ui/menus/RadioPopupMenu.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tamberly
{

// The channel menu's rows: "All channels" then "Channel 1" to "Channel 16"; a row's id is the
// model's channel plus 1.
std::vector<RadioPopupMenu::Item> getMidiChannelMenuItems();

class ApplicationCategoryPage : public PreferenceCategoryPage, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::ApplicationCategoryPageIds;

    // The device menu's rows: "No device", then each listed input by position.
    static constexpr int noMidiDeviceItemId = 1;
    static constexpr int firstMidiDeviceItemId = 2;
    // The selected input while the system does not list it.
    static constexpr int unavailableMidiDeviceItemId = 1000;

    ApplicationCategoryPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~ApplicationCategoryPage() override;

    RadioPopupMenu& getMeteringModeMenu() noexcept { return *meteringModeMenu; }
    RadioPopupMenu& getPeakAutoResetMenu() noexcept { return *peakAutoResetMenu; }
    ToggleSwitch& getAnalyticsSwitch() noexcept { return analyticsSwitch; }
    RadioPopupMenu& getMidiDeviceMenu() noexcept { return *midiDeviceMenu; }
    RadioPopupMenu& getMidiChannelMenu() noexcept { return *midiChannelMenu; }
    ToggleSwitch& getMidiPickupSwitch() noexcept { return midiPickupSwitch; }
    const korvalund::Canvas& getMidiActivityLight() const noexcept { return midiActivityLight; }
    bool isMidiActivityLit() const noexcept { return midiActivityLit; }
    const PreferenceRow& getMeteringModeRow() const noexcept { return *meteringModeRow; }

    void lookAndFeelChanged() override;

private:
    void onMixerMeteringModeChanged(const Model& model) override;
    void onPeakAutoResetDurationChanged(const Model& model) override;
    void onAnalyticsConsentChanged(korvalund::analytics::Model::Consent consent) override;
    void onAvailableMidiDevicesChanged(const Model& model) override;
    void onSelectedMidiDeviceChanged(const Model& model) override;
    void onSelectedMidiDeviceAvailabilityChanged(const Model& model) override;
    void onMidiChannelChanged(const Model& model) override;
    void onMidiPickupEnabledChanged(const Model& model) override;
    void onMidiActivityChanged(const Model& model) override;

    void showMeteringMode();
    void showPeakAutoResetDuration();
    void showAnalyticsConsent();
    void rebuildMidiDeviceMenu();
    void showMidiChannel();
    void showMidiPickup();
    void showMidiActivity();
    void chooseMidiDevice(int itemId);

    Model model;
    korvalund::ActionDispatcher dispatcher;

    PreferenceSectionHeading applicationHeading;
    std::unique_ptr<RadioPopupMenu> meteringModeMenu;
    std::unique_ptr<PreferenceRow> meteringModeRow;
    std::unique_ptr<RadioPopupMenu> peakAutoResetMenu;
    std::unique_ptr<PreferenceRow> peakAutoResetRow;

    PreferenceSectionHeading usageDataHeading;
    ToggleSwitch analyticsSwitch;
    std::unique_ptr<PreferenceRow> analyticsRow;

    PreferenceSectionHeading midiHeading;
    std::unique_ptr<RadioPopupMenu> midiDeviceMenu;
    std::unique_ptr<PreferenceRow> midiDeviceRow;
    // The inputs the device menu lists, by position after "No device".
    std::vector<MidiDevice> listedMidiDevices;
    std::unique_ptr<RadioPopupMenu> midiChannelMenu;
    std::unique_ptr<PreferenceRow> midiChannelRow;
    ToggleSwitch midiPickupSwitch;
    std::unique_ptr<PreferenceRow> midiPickupRow;
    korvalund::Canvas midiActivityLight;
    bool midiActivityLit = false;
    std::unique_ptr<PreferenceRow> midiActivityRow;
};

} // namespace tamberly
