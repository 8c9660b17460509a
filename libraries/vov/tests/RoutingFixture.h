/*
 * Builds a complete routing test bench: a JSON description of an interface, an emulator that
 * serves its router tables and app space, and the proxy, app space, context and reporting device
 * on top. The description is parsed once per test, and channel names, pins and the app space
 * layout are taken from it, so expectations can be written as "source -> destination" texts. Tests
 * change the emulator's state, call start(), act, and then read tables or reports. Reports arrive
 * through a task queue, so they are to be read with heard() and events(), which drain it first.
 */
#pragma once

// An interface with every kind of routable channel, behind the real device proxy and app space:
// analogue, S/PDIF, 16 ADAT, 8 playback and 2 mixer sources; analogue, headphone, ADAT, S/PDIF,
// 26 recording ("USB n") and mixer destinations, and "Talkback" fed statically by Analogue 2.
// Channel identifiers are router pins. Its router tables hold 64 entries each, so one router
// command reads or writes a whole table. Behaviours report through a test device whose
// listener writes down every routing it hears of.

#include "vov/Channel.h"
#include "vov/ChannelFinders.h"
#include "vov/Routing.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/description/DeviceFacts.h"

#include "kdp/AppSpace.h"
#include "kdp/PalDeviceProxy.h"
#include "kdp/metadata/Metadata.h"
#include "kdp/router/Route.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "TestDevice.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"
#include "testsupport/LogCapture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace routingtest
{

namespace pins
{
inline constexpr int analogue = 128;
inline constexpr int headphones = 130;
inline constexpr int talkback = 140;
inline constexpr int host = 384;
inline constexpr int spdif = 512;
inline constexpr int adat = 640;
inline constexpr int mixer = 768;
inline constexpr int monitor = 150;
} // namespace pins

// A braced list of pairs that each start with a string becomes a JSON object, not an array.
inline nlohmann::json channel(const std::string& name, const char* type, int pin)
{
    return { { "name", name }, { "type", type }, { "router-pin", pin } };
}

// Names count from 1 but pins from firstPin, hence the - 1: "ADAT 16" gets pin 640 + 16 - 1 = 655.
inline void addNumbered(nlohmann::json& list, const char* prefix, const char* type, int firstPin, int count)
{
    for (int n = 1; n <= count; ++n)
        list.push_back(channel(fmt::format("{} {}", prefix, n), type, firstPin + n - 1));
}

inline std::string deviceSection()
{
    nlohmann::json sources = nlohmann::json::array();
    addNumbered(sources, "Analogue", "analogue", pins::analogue, 2);
    addNumbered(sources, "S/PDIF", "spdif", pins::spdif, 2);
    addNumbered(sources, "ADAT", "adat", pins::adat, 16);
    addNumbered(sources, "USB", "host", pins::host, 8);
    addNumbered(sources, "Mixer", "mixer", pins::mixer, 6);
    // Numbers the last six entries, so it relies on the mixer sources having just been added at
    // the end. With 34 sources these are entries 28 to 33, which get indices 0 to 5.
    for (int n = 0; n < 6; ++n)
        sources[sources.size() - 6 + n]["mixer-output-index"] = n;

    nlohmann::json destinations = nlohmann::json::array();
    addNumbered(destinations, "Line", "analogue", pins::analogue, 2);
    destinations.push_back(channel("Headphones 1", "headphones", pins::headphones));
    // This one and the next are headphone outputs by name but analogue by type, so unlike
    // "Headphones 1" they receive output controls below. They also differ in the case of their
    // first letter.
    destinations.push_back(channel("Headphone Out 2", "analogue", pins::headphones + 1));
    destinations.push_back(channel("headphone Out 3", "analogue", pins::headphones + 2));
    auto talkback = channel("Talkback", "analogue", pins::talkback);
    // Refers to the source by its name, which must be one from the list above. This is why
    // "Analogue 2 -> Talkback" turns up in the expected routings even when the router tables are
    // empty.
    talkback["static-source"] = "Analogue 2";
    destinations.push_back(talkback);
    addNumbered(destinations, "Monitor", "analogue", pins::monitor, 2);
    // The analogue outputs, in list order, have the output controls: element n of
    // "outputLevel" and "splitMono" for the n-th of them.
    int output = 0;
    // Has to run before the remaining destinations are added only in the sense of list order; what
    // counts is the type. The seven analogue outputs get 0 and 1 for the lines, 2 and 3 for the
    // headphone outs, 4 for Talkback, 5 and 6 for the monitors, which fits the eight elements of
    // both arrays.
    for (auto& destination : destinations)
        if (destination["type"] == "analogue")
        {
            destination["controls"] = { { "level", { { "member", "outputLevel" }, { "index", output } } },
                { "split-to-mono", { { "member", "splitMono" }, { "index", output } } } };
            ++output;
        }
    addNumbered(destinations, "ADAT Out", "adat", pins::adat, 8);
    addNumbered(destinations, "S/PDIF Out", "spdif", pins::spdif, 2);
    addNumbered(destinations, "USB", "host", pins::host, 26);
    addNumbered(destinations, "Mixer Input", "mixer", pins::mixer, 2);

    nlohmann::json mixes = nlohmann::json::array();
    // The list's size before each addition gives the pair of mixer sources: 0 leads to Mixer 1 and
    // 2, 1 to Mixer 3 and 4, 2 to Mixer 5 and 6. Another mix would need two more mixer sources.
    for (const auto* name : { "Mix A", "Mix B", "Mix C" })
        mixes.push_back({ { "name", name }, { "mixer-source-left", fmt::format("Mixer {}", 2 * mixes.size() + 1) },
            { "mixer-source-right", fmt::format("Mixer {}", 2 * mixes.size() + 2) } });

    return nlohmann::json {
        { "product-name", "Routing Interface" }, { "sources", sources }, { "destinations", destinations },
        { "mixes", mixes }
    }.dump();
}

// "audioConfig" holds the digital I/O mode's number; "adatExpansionMode" the interface mode.
// Monitor groups number their sources from 0 for the analogue inputs, 2 for S/PDIF, 4 for
// ADAT, 20 for playback and 28 for the mixer; 40 is silence. There is no second alternate group.
// The host's flash requests are notifications 20 (at once) and 21 (deferred). The device states
// its hardware revision but not its tool chain, and has no co-processor.
inline const std::string description = kdptest::descriptionText(deviceSection(),
    R"("enums": {
    "maximum_array_sizes": {"enumerators": {"kMIX_ANALOGUE_OFFSET": 0, "kMIX_SPDIF_OFFSET": 2, "kMIX_ADAT_OFFSET": 4,
      "kMIX_USB_OFFSET": 20, "kMIX_MIXER_OFFSET": 28, "kMIX_MUTE_OFFSET": 40}},
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint32", "enumerators": {"eMSG_FLASH_CTRL": 20, "eMSG_FLASH_CTRL_DEFERRED": 21}}
  },
  "structs": {
    "outputGroup": {"members": {
      "map": {"type": "uint16", "offset": 0, "size": 2},
      "sources": {"type": "uint8", "offset": 2, "size": 16, "array-shape": [16]},
      "trims": {"type": "int8", "offset": 18, "size": 16, "array-shape": [16]}
    }},
    "compatibilityInfo": {"members": {
      "hwRevision": {"type": "uint32", "offset": 0, "size": 4}
    }},
    "APP_SPACE": {"members": {
    "audioConfig": {"type": "uint8", "offset": 0, "size": 1},
    "inputAudioConfig": {"type": "uint8", "offset": 1, "size": 1},
    "adatExpansionMode": {"type": "uint8", "offset": 2, "size": 1},
    "other": {"type": "uint8", "offset": 3, "size": 1},
    "outputGroupMain": {"type": "outputGroup", "offset": 4, "size": 34},
    "outputGroupAlt": {"type": "outputGroup", "offset": 38, "size": 34},
    "altSwitch": {"type": "uint8", "offset": 72, "size": 1},
    "talkbackEnable": {"type": "uint8", "offset": 73, "size": 1},
    "masterVolume": {"type": "int8", "offset": 74, "size": 1},
    "talkbackOutputMap": {"type": "uint16", "offset": 75, "size": 2},
    "talkbackMixSourceOffset": {"type": "uint8", "offset": 77, "size": 1},
    "outputLevel": {"type": "int8", "offset": 78, "size": 8, "array-shape": [8]},
    "splitMono": {"type": "uint8", "offset": 86, "size": 8, "array-shape": [8]},
    "compatibility": {"type": "compatibilityInfo", "offset": 94, "size": 4}
  }}})");

// Takes pins as identifiers directly, which works because the description gives each channel its
// pin as identifier.
inline vov::Routing routing(int sourcePin, int destinationPin)
{
    return { vov::ValidSourceId(sourcePin), vov::ValidDestinationId(destinationPin) };
}

// Gives the value a router table holds for one route, source first. Both pins must fit 16 bits, as
// the casts would cut off anything larger.
inline std::uint32_t word(int sourcePin, int destinationPin)
{
    return kdp::router::Route(static_cast<std::uint16_t>(sourcePin), static_cast<std::uint16_t>(destinationPin))
        .getWord();
}

// "ADAT 3 -> USB 13": routings print by channel name, so failures read as routes.
class Names
{
    // Expects a name that exists in the description and a channel with a valid identifier; the
    // value() calls leave no way to hand back "not found".
    template <typename Channels>
    static auto find(const Channels& channels, const std::string& name)
    {
        return vov::findChannelByName(channels, name).value().getId().validate().value();
    }

public:
    explicit Names(const kdp::metadata::Metadata& metadata)
        : sources(vov::kdp::metadata::getInputChannels(metadata))
        , destinations(vov::kdp::metadata::getOutputChannels(metadata))
    {
    }

    std::string operator()(const vov::Routing& r) const
    {
        return nameOf(sources, r.source.value()) + " -> " + nameOf(destinations, r.destination.value());
    }

    std::vector<std::string> operator()(const vov::Routings& routings) const
    {
        std::vector<std::string> names;
        for (const auto& r : routings)
            names.push_back((*this)(r));
        return names;
    }

    // The reverse of the printing overloads: makes a routing from two channel names, for passing
    // to a setter.
    vov::Routing operator()(const std::string& source, const std::string& destination) const
    {
        return { find(sources, source), find(destinations, destination) };
    }

private:
    template <typename Channels>
    static std::string nameOf(const Channels& channels, int id)
    {
        // Validity is tested before value() is called, so a channel without a valid identifier is
        // passed over. A pin that no channel has is printed as "#" and its number, which keeps an
        // unexpected route visible in a failure message instead of hiding it.
        const auto found = std::find_if(channels.begin(), channels.end(),
            [&](const auto& c) { return c.getId().isValid() && c.getId().value() == id; });
        return found == channels.end() ? fmt::format("#{}", id) : found->getName();
    }

    std::vector<vov::Channel<vov::SourceId>> sources;
    std::vector<vov::Channel<vov::DestinationId>> destinations;
};

// Writes down every routing it hears of, and the other reports of outputs and monitoring as
// short texts.
class RoutingListener : public vov::DeviceListener
{
public:
    // Routings are kept as identifiers and turned into names only in RoutingDevice::heard(), since
    // the listener has no channel lists.
    void onRoutingsChanged(const std::vector<vov::Routing>& routings) override { heard.push_back(routings); }

    void onAlternateMonitorSwitchingEnabledChanged(bool enabled) override
    {
        events.push_back(fmt::format("switching {}", enabled ? "on" : "off"));
    }
    void onActiveMonitorGroupChanged(vov::MonitorGroup group) override
    {
        events.push_back(fmt::format("active group {}", static_cast<int>(group)));
    }
    void onMonitorGroupChanged(vov::MonitorGroup group, const std::vector<vov::MonitorGroupEntry>& entries) override
    {
        std::string text = fmt::format("group {}:", static_cast<int>(group));
        // An entry that feeds destination 150 from source 384 adds " 150<-384"; one whose source
        // is not valid adds " 150<-muted". The destination comes first, the other way round from
        // the routing texts.
        for (const auto& entry : entries)
            text += fmt::format(" {}<-{}", entry.destinationId.value(),
                entry.sourceId.isValid() ? std::to_string(entry.sourceId.value()) : std::string("muted"));
        events.push_back(text);
    }
    void onMainOutputLevelChanged(const utils::Level& level) override
    {
        events.push_back(fmt::format("main level {}", level.toGain()));
    }
    void onOutputLevelChanged(vov::DestinationId destination, const utils::Level& level) override
    {
        events.push_back(fmt::format("level {} {}", destination.value(), level.toGain()));
    }
    void onSplitToMonoChanged(vov::DestinationId destination, bool split) override
    {
        // The flag is printed as "true" or "false", so the text reads, for example, "split 128
        // true"; the switching report above says "on" or "off" instead.
        events.push_back(fmt::format("split {} {}", destination.value(), split));
    }
    void onTalkbackDestinationsChanged(const std::vector<vov::MixId>& mixes) override
    {
        std::string text = "talkback to";
        for (const auto& mix : mixes)
            text += fmt::format(" {}", mix.value());
        events.push_back(text);
    }
    void onTalkbackSourceLevelChanged(vov::ValueWithRange<utils::Level> level) override
    {
        // Only the level itself is written down; a change of its range alone would give the same
        // text again.
        events.push_back(fmt::format("talkback level {}", level.value.toGain()));
    }
    void onInterfaceModeChanged(const vov::ValueWithOptions<vov::InterfaceModeType>& mode) override
    {
        events.push_back(fmt::format("interface mode {}", static_cast<int>(mode.value)));
    }
    void onOutputsChanged(const std::vector<vov::Channel<vov::DestinationId>>& outputs) override
    {
        std::string text = "outputs available:";
        // Outputs that are not available are left out, in the order of the list otherwise. With
        // none available the text ends at the colon.
        for (const auto& output : outputs)
            if (output.isAvailable())
                text += " " + output.getName();
        events.push_back(text);
    }
    void onDeviceStateChanged(vov::DeviceState state) override
    {
        events.push_back(fmt::format("device state {}", static_cast<int>(state)));
    }

    // Both lists only grow. They live as long as the fixture, not the device, so a test that
    // starts several times has to clear them itself if it counts reports.
    std::vector<vov::Routings> heard;
    std::vector<std::string> events;
};

// Owns the whole bench. The metadata, emulator and app space memory exist for the entire test,
// while the objects from device to context exist only between start() and stop(), and their
// pointers are null outside that time.
class RoutingDevice : public ::testing::Test
{
protected:
    // Hands the function to the emulator's withState() and passes on whatever that returns. The
    // fixture makes its own changes to the emulated state through here.
    template <typename F>
    decltype(auto) state(F&& f)
    {
        return emulator->withState(std::forward<F>(f));
    }

    RoutingDevice()
    {
        state(
            [](deviceemulator::DeviceState& s)
            {
                // Zero words read as no routes, so a fresh device shows only its static routing.
                // The rate of 48000 below makes the low band the current one.
                for (auto& table : s.router.tables)
                    table.assign(64, 0);
                s.sampleRate = 48000;
            });
    }

    ~RoutingDevice() override { stop(); }

    // Undoes start() in reverse, so that a test may start again.
    void stop()
    {
        // The context goes first because it refers to the proxy, the app space and, by raw
        // pointer, the reporter. The app space was built on the proxy and the proxy on the device,
        // so they follow in that order.
        context.reset();
        // There is no reporter on the first start() or when a test never starts the device; the
        // resets around this do nothing on a null pointer.
        if (reporter)
            reporter->removeListener(listener);
        reporter.reset();
        appSpace.reset();
        proxy.reset();
        device.reset();
    }

    // Tests set the emulator's state first, then start the device.
    void start()
    {
        stop();
        device = std::make_shared<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
        // The empty callback returns at once, so whatever waiting the proxy does through it costs
        // the test no time.
        proxy = std::make_unique<kdp::PalDeviceProxy>(device, [](std::chrono::milliseconds) {});
        appSpace = std::make_shared<kdp::AppSpace>(*proxy, metadata);
        reporter = std::make_shared<testdevice::TestDevice>();
        reporter->addListener(listener);
        context = std::make_unique<vov::kdp::KdpContext>(
            *proxy, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()));
        // Drops the traffic caused by starting up, so that a test's journal begins with its own
        // commands.
        emulator->clearJournal();
    }

    // Returns a copy, so a list taken before an action can be compared with the table after it.
    std::vector<std::uint32_t> table(int band) const { return emulator->getState().router.tables[band]; }

    void setTable(int band, const std::vector<std::uint32_t>& words)
    {
        state(
            [&](deviceemulator::DeviceState& s)
            {
                auto& table = s.router.tables[band];
                // Clearing first makes the words the table's entire content, and an empty list
                // empties it. The size stays at 64, so at most 64 words may be given: the copy
                // below does not check. Nothing here passes through the behaviours, so they
                // neither report the change nor drop what they have cached.
                std::fill(table.begin(), table.end(), 0);
                std::copy(words.begin(), words.end(), table.begin());
            });
    }

    // The other reports heard so far; waits for every report queued until now.
    std::vector<std::string> events()
    {
        // Needs a started device, as the queue belongs to the reporter. Without the wait a report
        // still in the queue would be missed, and a check that nothing was reported could pass too
        // early.
        testdevice::drain(reporter->getTaskSequencer());
        return listener.events;
    }

    // The routings heard so far, by name; waits for every report queued until now.
    std::vector<std::vector<std::string>> heard()
    {
        testdevice::drain(reporter->getTaskSequencer());
        std::vector<std::vector<std::string>> named;
        // Each report becomes one inner list, in the order heard. The list is not emptied by
        // reading, so a later call returns the earlier reports again.
        for (const auto& routings : listener.heard)
            named.push_back(names(routings));
        return named;
    }

    // Declared first because names and memory are initialised from it, and members are initialised
    // in the order of their declaration.
    const kdp::metadata::Metadata metadata { description };
    const Names names { metadata };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    // Puts the description's app space behind the emulator. Its members follow one another without
    // gaps, from offset 0 to 94 + 4 = 98 bytes, so a new member belongs at the end unless the
    // later offsets are moved too. The contents persist when a test starts the device again.
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    std::shared_ptr<deviceemulator::EmulatedDevice> device;
    std::unique_ptr<kdp::PalDeviceProxy> proxy;
    std::shared_ptr<kdp::AppSpace> appSpace;
    RoutingListener listener;
    std::shared_ptr<testdevice::TestDevice> reporter;
    std::unique_ptr<vov::kdp::KdpContext> context;
    testsupport::LogCapture log;
};

} // namespace routingtest
