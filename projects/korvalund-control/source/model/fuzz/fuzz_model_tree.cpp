// Settings and preset files read into the state tree: every reader of a stored node takes any
// node without crashing, and what it reads writes out and reads back the same.
#include "model/AutoGainCountIn.h"
#include "model/AvailableDevice.h"
#include "model/CustomChannelName.h"
#include "model/DeviceSettingValues.h"
#include "model/DeviceTree.h"
#include "model/DeviceViewSettings.h"
#include "model/FirmwareUpdateStatus.h"
#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/Model.h"
#include "model/MonitorSwitching.h"
#include "model/OutputChannel.h"
#include "model/PreReleaseUpdateStream.h"
#include "model/Routing.h"
#include "model/Talkback.h"
#include "model/UnsupportedDevice.h"
#include "model/ViewStates.h"
#include "model/WindowPosition.h"

#include "korvalund/documents/UntrustedXml.h"
#include "testsupport/FuzzMessageThread.h"

#include <cstdint>
#include <cstdlib>

namespace
{

// Aborting ends the process at once, which the fuzzer reports as a crash together with the input
// that caused it. Unlike assert, it stays active in builds that define NDEBUG.
void check(bool condition)
{
    if (! condition)
        std::abort();
}

// A stored device node shown by a model: every section reads it through its getters.
void readAsShownDevice(const juce::ValueTree& node)
{
    using namespace tamberly;

    // These static getters take the stored node directly, without a Model. Their results are
    // dropped: returning at all, whatever the node holds, is what counts here.
    Model::getInputGroups(node);
    Model::getOutputGroups(node);
    Model::getSelectedInputChannel(node);
    Model::getMonitorSwitching(node);
    Model::getRoutingSources(node);
    Model::getCustomInputNameEntries(node);
    Model::getTalkbackSourceLevel(node);
    Model::getAvailableClocks(node);
    Model::getExternalClockFollow(node);
    Model::getAvailableDigitalIoModes(node);
    Model::getInterfaceMode(node);
    Model::getGainLumbrelColour(node, GainLumbrelState::clip);

    Model model;
    // A ValueTree can have only one parent and this node may still belong to the tree being
    // walked, so the model gets a deep copy. The null undo manager leaves the change out of any
    // undo history.
    model.getRoot().appendChild(node.createCopy(), nullptr);
    model.getStereoInputPairs({});
    for (const auto& output : model.getOutputChannels())
    {
        model.getMixRoutedToOutput(output);
        model.getSourceRoutedToOutputChannel(output);
    }
    model.getInvalidUserConfigurableRoutings();
    model.getRoutingSourcesUnavailableReason();
    model.getTalkbackAvailable();
    model.getActiveMix();
    // The clock may be absent, but when the model reports one it must agree with what the static
    // getter reads from the same node.
    if (const auto clock = model.getClockSource())
        check(*clock == Model::getClockSource(node));
}

// Runs nearly every reader on the node whatever its type, so each also meets nodes meant for
// another. Recursion at the end covers the children, to the depth of the document.
void readEverything(const juce::ValueTree& node)
{
    using namespace tamberly;

    const auto input = InputChannel::fromValueTree(node);
    InputChannel::toValueTree(input);
    inputChannelControlsFromValueTree(node).match(InputChannel::Controls {});

    const auto outputs = outputChannelsFromValueTree(node);
    const auto rewritten = outputChannelsFromValueTree(valueTreeFromOutputChannels(outputs, "OutputGroup"));
    // A rewrite may drop channels but never add any: three outputs may come back as two, not as
    // four.
    check(rewritten.size() <= outputs.size());

    if (const auto switching = DynamicMonitorSwitching::fromValueTree(node))
    {
        // Dynamic switching only has to be readable again, whereas static switching below must
        // come back equal.
        check(DynamicMonitorSwitching::fromValueTree(switching->toValueTree()).has_value());
        withMonitorGroupChannelsRemoved(outputs, *switching);
    }
    if (const auto switching = StaticMonitorSwitching::fromValueTree(node))
        check(StaticMonitorSwitching::fromValueTree(switching->toValueTree()) == switching);

    // Only a "Device" node is built into a full snapshot and shown by a Model.
    if (node.hasType("Device"))
    {
        const auto state = DeviceState::build(node);
        check(DeviceState::build(buildDeviceTree(state)).mixes.size() == state.mixes.size());
        // A missing sample rate passes, zero passes, and a negative one aborts.
        check(! state.sampleRate || *state.sampleRate >= 0);
        state.controlsMatch(DeviceState::build(buildDeviceTree(state)));
        readAsShownDevice(node);
    }

    const auto channels = mixerChannelsFromValueTree(node);
    // Stricter than the outputs above: the channel count must survive the rewrite exactly.
    check(mixerChannelsFromValueTree(valueTreeFromMixerChannels(channels, "MixerChannelGroup")).size()
        == channels.size());
    const auto mix = Mix::fromValueTree(node);
    Mix::toVovMixerParameters(mix);
    // Compares the number of groups only, so a difference inside a group goes unnoticed here.
    check(Mix::fromValueTree(Mix::toValueTree(mix)).groups.size() == mix.groups.size());
    const auto routing = Routing::fromValueTree(node);
    check(Routing::fromValueTree(Routing::toValueTree(routing)) == routing);
    const auto sources = RoutingSourceGroup::fromValueTree(node);
    check(RoutingSourceGroup::fromValueTree(sources.toValueTree()) == sources);
    if (const auto entry = customChannelName::fromValueTree(node))
    {
        check(customChannelName::fromValueTree(customChannelName::toValueTree(*entry)) == entry);
        // Source 0 is also what a mono entry without a stored source reads as, so such an entry is
        // asked for its own name.
        customChannelName::buildMonoCustomName(*entry, vov::SourceId { 0 });
        // "L" and "R" stand in for halves without a name: an unnamed pair whose left half is
        // "Guitar" gives "Guitar / R".
        customChannelName::buildStereoCustomName(*entry, "L", "R");
    }
    if (const auto talkback = Talkback::fromValueTree(node))
        check(Talkback::fromValueTree(Talkback::toValueTree(*talkback)).has_value());

    const auto status = firmwareUpdate::fromValueTree(node);
    check(firmwareUpdate::fromValueTree(firmwareUpdate::toValueTree(status)) == status);
    PreReleaseUpdateStream::fromValueTree(node);
    if (const auto device = UnsupportedDevice::fromValueTree(node))
    {
        device->getName();
        device->getDownloadUrl();
    }
    // Reading needs all three properties, so this aborts if writing leaves one out.
    if (const auto device = AvailableDevice::fromValueTree(node))
        check(AvailableDevice::fromValueTree(device->toValueTree()).has_value());
    if (const auto settings = DeviceViewSettings::fromValueTree(node))
        check(DeviceViewSettings::fromValueTree(DeviceViewSettings::toValueTree(*settings)) == settings);
    DeviceWindowSize::fromValueTree(node);

    // Each value goes through every converter, whatever the property is called. The text "5s" is a
    // valid count-in, yet as a ring colour it names nothing and falls back to green.
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto& value = node[node.getPropertyName(i)];
        juce::VariantConverter<ClockSyncState>::fromVar(value);
        juce::VariantConverter<GainLumbrelColour>::fromVar(value);
        juce::VariantConverter<AutoGainCountIn>::fromVar(value);
        juce::VariantConverter<PeakAutoResetDuration>::fromVar(value);
        juce::VariantConverter<MixColour>::fromVar(value);
        Mute::fromValueTreeString(value.toString());
        juce::VariantConverter<juce::Point<int>>::fromVar(value);
        ProductName(value.toString()).full();
    }

    for (const auto& child : node)
        readEverything(child);
}

} // namespace

// libFuzzer calls this many times in one process, each time with arbitrary bytes that may be empty
// and carry no terminating null.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::becomeMessageThread();
    // Read as the application reads a stored file: the framework's own XML reader walks past the
    // end of invalid UTF-8 and never returns from some damaged documents.
    const auto xml = korvalund::parseUntrustedXml(data, size);
    // Bytes that do not parse are an ordinary outcome, not a finding, so the run ends normally.
    if (xml == nullptr)
        return 0;
    const auto tree = juce::ValueTree::fromXml(*xml);
    if (tree.isValid())
        readEverything(tree);
    return 0;
}
