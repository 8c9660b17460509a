#include "app/midi/MidiDeviceListener.h"
#include "app/midi/MidiDeviceManager.h"

#include "model/actions/MidiActions.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace midiDeviceManagerTests
{

namespace
{

using tamberly::MidiDevice;
using tamberly::MidiDeviceManager;
using namespace tamberly::actions;

// The system's list as a test sets it; counts how often the manager asked.
struct FakeSystem
{
    MidiDeviceManager::DeviceLister lister()
    {
        return [this]
        {
            ++calls;
            return devices;
        };
    }

    std::vector<MidiDevice> devices;
    int calls = 0;
};

struct ManagerFixture : ::testing::Test
{
    void send(std::unique_ptr<korvalund::Action> action)
    {
        bus.dispatch(std::move(action));
        testsupport::drainMessageLoop();
    }

    tamberly::Model model;
    korvalund::ActionDispatcher bus;
    FakeSystem system { { { "20-0", "Keys", true } } };
    MidiDeviceManager manager { model, bus, system.lister() };
};

TEST_F(ManagerFixture, SelectedDeviceIsAvailableWhileAListedDeviceHasItsIdentifier)
{
    EXPECT_EQ(model.getAvailableMidiDevices(), system.devices);

    send(std::make_unique<SetMidiDevice>(MidiDevice { "24-0", "Faders", true }));
    send(std::make_unique<InjectMidiDevices>(std::vector<MidiDevice> {}));
    EXPECT_TRUE(model.getAvailableMidiDevices().empty());
    EXPECT_EQ(model.getSelectedMidiDevice(), (MidiDevice { "24-0", "Faders", false }));

    // Only the identifier counts: a new name neither hides the device nor renames the choice.
    send(
        std::make_unique<InjectMidiDevices>(std::vector<MidiDevice> { { "20-0", "Keys" }, { "24-0", "Faders MkII" } }));
    EXPECT_EQ(model.getAvailableMidiDevices(),
        (std::vector<MidiDevice> { { "20-0", "Keys", true }, { "24-0", "Faders MkII", true } }));
    EXPECT_EQ(model.getSelectedMidiDevice(), (MidiDevice { "24-0", "Faders", true }));

    send(std::make_unique<ClearMidiDevice>());
    send(std::make_unique<InjectMidiDevices>(std::vector<MidiDevice> {}));
    EXPECT_FALSE(model.getSelectedMidiDevice().has_value());
}

TEST_F(ManagerFixture, ChannelOutsideZeroToSixteenChangesNothing)
{
    struct Case
    {
        int channel;
        int expected;
    };
    const Case cases[] = { { 5, 5 }, { 17, 5 }, { -1, 5 }, { 16, 16 }, { 0, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channel);
        send(std::make_unique<SetMidiChannel>(c.channel));
        EXPECT_EQ(model.getMidiChannel(), c.expected);
    }
}

TEST_F(ManagerFixture, PickupFollowsItsAction)
{
    send(std::make_unique<SetMidiPickup>(false));
    EXPECT_FALSE(model.getMidiPickupEnabled());
    send(std::make_unique<SetMidiPickup>(true));
    EXPECT_TRUE(model.getMidiPickupEnabled());
}

// The framework tells nobody of new inputs here, so the manager asks about once a second.
TEST_F(ManagerFixture, PolledListIsAppliedOnlyWhenItChanged)
{
    send(std::make_unique<SetMidiDevice>(MidiDevice { "24-0", "Faders", false }));
    system.devices.push_back({ "24-0", "Faders", true });
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getAvailableMidiDevices().size() == 2; }));
    EXPECT_TRUE(model.getSelectedMidiDevice()->isAvailable);

    // An unchanged system list leaves an injected one alone.
    send(std::make_unique<InjectMidiDevices>(std::vector<MidiDevice> { { "30-0", "Pads" } }));
    const auto asked = system.calls;
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return system.calls > asked; }));
    EXPECT_EQ(model.getAvailableMidiDevices(), (std::vector<MidiDevice> { { "30-0", "Pads", true } }));
    EXPECT_FALSE(model.getSelectedMidiDevice()->isAvailable);
}

TEST(MidiDeviceManager, SelectedDeviceAbsentAtStartIsMarkedUnavailable)
{
    tamberly::Model model;
    model.setSelectedMidiDevice({ "24-0", "Faders", true });
    FakeSystem system { { { "20-0", "Keys", true } } };
    const korvalund::ActionDispatcher bus;
    const MidiDeviceManager manager(model, bus, system.lister());
    EXPECT_EQ(model.getSelectedMidiDevice(), (MidiDevice { "24-0", "Faders", false }));
}

TEST(MidiDeviceListener, InputThatCannotBeOpenedLeavesAnInertListener)
{
    bool called = false;
    tamberly::MidiDeviceListener listener("no-such-input", [&](const juce::MidiMessage&) { called = true; });
    EXPECT_FALSE(listener.isOpen());
    EXPECT_FALSE(called);
}

TEST(MidiDeviceListener, CallbackHandsEveryMessageOnAsItCame)
{
    std::vector<juce::MidiMessage> received;
    tamberly::MidiDeviceListener::InputCallback callback;
    callback.handleIncomingMidiMessage(nullptr, juce::MidiMessage::controllerEvent(1, 20, 3));
    callback.onMessage = [&](const juce::MidiMessage& message) { received.push_back(message); };
    callback.handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOn(2, 60, 1.0f));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].isNoteOn());
    EXPECT_EQ(received[0].getChannel(), 2);
}

// The system's list, asked for as the manager polls it. Where there is no sequencer (a machine
// without the snd-seq module, a container without /dev/snd), asking opens it in vain and alsa-lib
// says so on the terminal each time; the list is then not asked for at all.
TEST(MidiDeviceManager, PollingTheSystemsInputsPrintsNothing)
{
    const testsupport::StandardErrorCapture standardError;
    for (int poll = 0; poll < 3; ++poll)
        MidiDeviceManager::enumerateDevices();
    EXPECT_EQ(standardError.text(), "");
}

} // namespace

} // namespace midiDeviceManagerTests
