/*
 * Exercises the parts of the model that work without a connected device: presets, MIDI state, the
 * list of available devices, the unsupported device, feedback and analytics consent. A fresh model
 * and a listener are made for each test, so defaults can be checked before anything is set. The
 * tests fix the order in which entries are kept, the key that identifies them, and which repeated
 * or unmatched calls stay silent.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelPresetsAndDevicesTests
{

namespace
{

using test::RecordingModelListener;

PresetMetadata preset(const char* name, juce::int64 created)
{
    // Uses the same time, in milliseconds, for both time fields, so the expected order does not
    // depend on which of them is sorted by.
    return { name, 1, juce::Time(created), juce::Time(created) };
}

juce::StringArray presetNames(const Model& model)
{
    // Keeps the model's order, so comparing lists checks position as well as content.
    juce::StringArray names;
    for (const auto& entry : model.getPresets())
        names.add(entry.name);
    return names;
}

struct ModelPresets : ::testing::Test
{
    // Must be declared before the listener, which is built from it and is destroyed first.
    Model model;
    RecordingModelListener listener { model };
};

TEST_F(ModelPresets, KeptOldestFirstAndStableForEqualTimes)
{
    // Added out of order on purpose: each preset has to be placed by its time, 1000 before 2000
    // before 3000.
    model.addPreset(preset("New", 3000));
    model.addPreset(preset("Old", 1000));
    model.addPreset(preset("Middle", 2000));
    EXPECT_EQ(presetNames(model), juce::StringArray({ "Old", "Middle", "New" }));
    EXPECT_EQ(listener.count("onPresetsAdded"), 3u);

    // Both twins share the time 2000 with "Middle". They go behind it in the order given, and
    // ahead of "New" at 3000.
    model.addPresets({ preset("Twin A", 2000), preset("Twin B", 2000) });
    EXPECT_EQ(presetNames(model), juce::StringArray({ "Old", "Middle", "Twin A", "Twin B", "New" }));
    model.updatePreset("Middle", preset("Middle 2", 2000));
    EXPECT_EQ(presetNames(model), juce::StringArray({ "Old", "Twin A", "Twin B", "Middle 2", "New" }))
        << "an updated preset goes behind its equals";

    listener.clear();
    // Unknown names are ignored without a callback. Names are matched with case, so "old" is not
    // "Old".
    model.updatePreset("Missing", preset("X", 1));
    model.removePreset("missing");
    EXPECT_TRUE(listener.getNames().empty());
    EXPECT_TRUE(model.hasPreset("Old"));
    EXPECT_FALSE(model.hasPreset("old"));
    // Five presets are removed but only 2 callbacks arrive: one per call, not one per preset, and
    // the call on an empty list reports too.
    model.clearPresets();
    model.clearPresets();
    EXPECT_EQ(listener.count("onPresetRemoved"), 2u);
}

TEST_F(ModelPresets, ActivePresetAndMatch)
{
    // A new model counts as matching, so setting true is no change and leaves no entry in the list
    // below.
    EXPECT_TRUE(model.getDeviceMatchesActivePreset());
    model.setDeviceMatchesActivePreset(true);
    model.setActivePreset("A");
    model.setActivePreset("A");
    model.clearActivePreset();
    model.clearActivePreset();
    EXPECT_EQ(listener.getNames(),
        (std::vector<std::string> { "onActivePresetChanged", "onActivePresetChanged", "onActivePresetChanged" }));
}

TEST_F(ModelPresets, MidiState)
{
    // The first 7 and the 0 are taken, which makes 2 callbacks. The second 7 is a repeat, and 17
    // and -1 are out of range, so the channel ends at 0.
    for (const auto channel : { 7, 7, 0, 17, -1 })
        model.setMidiChannel(channel);
    EXPECT_EQ(listener.count("onMidiChannelChanged"), 2u);
    EXPECT_EQ(model.getMidiChannel(), 0);

    // Only the first call reports, as pickup is on in a new model.
    model.setMidiPickupEnabled(false);
    model.setMidiPickupEnabled(false);
    for (const auto active : { true, true, false })
        model.setMidiActive(active);
    EXPECT_EQ(listener.count("onMidiPickupEnabledChanged"), 1u);
    EXPECT_EQ(listener.count("onMidiActivityChanged"), 2u);

    // Nothing is selected yet, so this has no device to mark. The single availability callback
    // comes from the later call, once "Keys" is selected.
    model.setSelectedMidiDeviceAvailability(false);
    const MidiDevice keys { "hw:1", "Keys", true };
    model.setSelectedMidiDevice(keys);
    model.setSelectedMidiDevice(keys);
    model.setSelectedMidiDeviceAvailability(false);
    EXPECT_EQ(model.getSelectedMidiDevice(), (MidiDevice { "hw:1", "Keys", false }));
    model.clearSelectedMidiDevice();
    model.clearSelectedMidiDevice();
    EXPECT_EQ(listener.count("onSelectedMidiDeviceChanged"), 2u);
    EXPECT_EQ(listener.count("onSelectedMidiDeviceAvailabilityChanged"), 1u);

    model.setAvailableMidiDevices({ keys, { "hw:2", "Pads", true } });
    // The new list replaces the old one rather than adding to it, so "Pads" is gone.
    model.setAvailableMidiDevices({ keys });
    EXPECT_EQ(model.getAvailableMidiDevices(), std::vector<MidiDevice> { keys });
}

TEST_F(ModelPresets, AvailableDevicesAreKnownBySerialNumber)
{
    const AvailableDevice first { 0x4E18, ProductName("Tamberly Pimo 4th Gen"), "S1" };
    model.addAvailableDevice(first);
    model.addAvailableDevice({ 0x4E19, ProductName("Tamberly Duon 4th Gen"), "S2" });
    // Reuses serial number S1 with another product. The entry is refused and the first one stays
    // as it was.
    model.addAvailableDevice({ 0x4E19, ProductName("Other"), "S1" });
    EXPECT_EQ(model.getAvailableDevices().size(), 2u);
    EXPECT_EQ(model.getAvailableDevices()[0], first);
    EXPECT_EQ(listener.count("onAvailableDeviceAdded"), 2u);

    // The second S1 finds nothing to remove, so 2 callbacks arrive. Once the last device goes, its
    // parent node goes too.
    for (const auto* serial : { "S1", "S1", "S2" })
        model.removeAvailableDevice(serial);
    EXPECT_EQ(listener.count("onAvailableDeviceRemoved"), 2u);
    EXPECT_FALSE(model.getAvailableDevicesSubtree().isValid());
}

TEST_F(ModelPresets, UnsupportedDeviceAndFeedback)
{
    model.setUnsupportedDevice(UnsupportedDevice(0x8000));
    // Only one unsupported device is held. A second one is reported as a removal followed by an
    // addition.
    model.setUnsupportedDevice(UnsupportedDevice(0x8001));
    model.clearUnsupportedDevice();
    EXPECT_EQ(listener.getNames(),
        (std::vector<std::string> { "onUnsupportedDeviceAdded", "onUnsupportedDeviceRemoved",
            "onUnsupportedDeviceAdded", "onUnsupportedDeviceRemoved" }));

    EXPECT_FALSE(model.getFeedbackDue());
    model.setFeedbackDue(Model::FirstTimeFeedback {});
    EXPECT_TRUE(std::holds_alternative<Model::FirstTimeFeedback>(*model.getFeedbackDue()));
    model.setFeedbackDue(Model::SubsequentFeedback {});
    EXPECT_TRUE(std::holds_alternative<Model::SubsequentFeedback>(*model.getFeedbackDue()));
    // Text that stands for no known kind of feedback reads as none due.
    model.getRoot().setProperty("feedbackDue", "later", nullptr);
    EXPECT_FALSE(model.getFeedbackDue());

    listener.clear();
    model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
    EXPECT_EQ(listener.getNames(), std::vector<std::string> { "onAnalyticsConsentChanged" });
}

} // namespace

} // namespace modelPresetsAndDevicesTests
} // namespace tamberly
