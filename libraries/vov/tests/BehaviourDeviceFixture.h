/*
 * Lets a test run behaviours against device memory it has prepared and check the traffic in both
 * directions. store() fills the memory, start() brings up the host's side, and afterwards sent()
 * turns the emulator's journal into text while heard() returns what the listener wrote down. One
 * Metadata object describes the emulated memory and the host's app space and also translates
 * offsets back into member names, so the sides agree on the layout. appSpace and context are null
 * until start() has run.
 */
#pragma once

// A device described by a test's own small description, served by the emulator, with the real
// app space and behaviour context over it. What the behaviours write reads back as member
// names and bytes, and what they report reaches a listener that writes it down as text.

#include "vov/Clock.h"
#include "vov/behaviours/KdpContext.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"
#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "ClockedDevice.h"
#include "TestDevice.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace behaviourtest
{

// Writes down the reports of the behaviours under test, one text each.
class ReportListener : public vov::DeviceListener
{
public:
    // Only the number of options is written, so a wrong option in a list of the right length does
    // not show.
    void onLineBoostChanged(vov::SourceId source, vov::ValueWithOptions<utils::Level> boost) override
    {
        add("line boost {} {:.0f} dB of {}", source.value(), boost.value.toDecibels(), boost.options.size());
    }
    void onPhantomPowerChanged(vov::SourceId source, bool on) override { add("phantom {} {}", source.value(), on); }
    void onLedBrightnessChanged(vov::LedBrightness brightness) override
    {
        // Enumerations are written as their numeric values, here and below, so expected texts
        // depend on the enumerators' numbers.
        add("brightness {}", static_cast<int>(brightness));
    }
    void onLedSleepChanged(vov::Enabled sleep) override { add("sleep {}", static_cast<bool>(sleep)); }
    void onStreamingModeChanged(vov::StreamingMode mode) override { add("streaming {}", static_cast<int>(mode)); }
    void onDigitalIoModeChanged(vov::DigitalIoMode mode) override { add("digital io {}", static_cast<int>(mode)); }
    void onExternalClockFollowChanged(vov::ValueWithAvailability<vov::Enabled> follow) override
    {
        add("follow {} available {}", static_cast<bool>(follow.value), static_cast<bool>(follow.available));
    }
    void onAutoGainInProgressChanged(vov::SourceId source, bool running) override
    {
        add("auto gain {} {}", source.value(), running);
    }
    void onAutoGainTargetLevelChanged(const utils::Level& level) override
    {
        add("target {:.1f} dB", level.toDecibels());
    }
    void onMultiAutoGainStateChanged(vov::MultiAutoGainState state) override
    {
        add("multi state {}", static_cast<int>(state));
    }
    void onMultiAutoGainChannelsChanged(const std::vector<vov::SourceId>& sources) override
    {
        // The list has no fixed length, so the text is put together here and not in add(): sources
        // 128 and 129 give "multi channels 128 129", an empty list just "multi channels".
        std::string text = "multi channels";
        for (const auto& source : sources)
            text += fmt::format(" {}", source.value());
        heard.push_back(text);
    }

    // Read it through BehaviourDevice::heard(), which first waits for reports that are still
    // queued.
    std::vector<std::string> heard;

private:
    // fmt::format_string lets the compiler check each format against its arguments, so a mismatch
    // fails the build and not the test run.
    template <typename... Args>
    void add(fmt::format_string<Args...> format, Args&&... args)
    {
        heard.push_back(fmt::format(format, std::forward<Args>(args)...));
    }
};

class BehaviourDevice : public ::testing::Test
{
protected:
    explicit BehaviourDevice(const std::string& description)
        : metadata(description)
        , memory(deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata)))
    {
        reporter->addListener(listener);
    }

    ~BehaviourDevice() override
    {
        // The context holds a broadcaster made from the reporter's raw pointer, so it goes first.
        // The listener is a member declared after the reporter and dies before it, so it is taken
        // off the list while it still exists.
        context.reset();
        reporter->removeListener(listener);
    }

    // Tests set the device's memory first, then start the host's side.
    void start()
    {
        // The device is initialised before the app space and the context are built on it. The
        // journal is cleared last, so that the traffic of starting up does not appear in sent().
        device.initialise();
        appSpace = std::make_shared<kdp::AppSpace>(device, metadata);
        context = std::make_unique<vov::kdp::KdpContext>(
            device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()));
        emulator->clearJournal();
    }

    // Sets a member's bytes on the device before start().
    void store(const std::string& member, std::initializer_list<int> bytes, std::uint32_t at = 0)
    {
        // The position counts bytes from the start of the member, not elements: element 1 of an
        // int32 array is at 4.
        memory->writeSilently(regionOf(member).offset + at, appspacetest::raw(bytes));
    }

    std::vector<std::uint8_t> bytesOf(const std::string& member) const
    {
        // Gives the member's present content in full, whereas sent() shows the individual writes
        // that led to it.
        const auto region = regionOf(member);
        return memory->read(region.offset, region.size);
    }

    // What the host sent since start(), in order: "member+offset: bytes" for each write,
    // "notify id" for each notification (the save-to-flash requests among them).
    std::vector<std::string> sent() const
    {
        std::vector<std::string> texts;
        for (const auto& exchange : emulator->getJournal())
        {
            // Command numbers are compared only within the vendor category; exchanges of other
            // categories are left out.
            if (exchange.category != Pal::dcp::category::vendor)
                continue;
            if (exchange.command == deviceemulator::appSpaceNotify)
                texts.push_back(
                    fmt::format("notify {}", Pal::littleEndian::read<std::uint32_t>(exchange.request.data())));
            if (exchange.command != deviceemulator::appSpaceWrite)
                continue;
            // A write request begins with its 32-bit offset, and the data starts at byte 8. A
            // single data byte 1 aimed one byte into autogainInProgress becomes
            // "autogainInProgress+1: 1".
            const auto offset = Pal::littleEndian::read<std::uint32_t>(exchange.request.data());
            std::string text = describeOffset(offset) + ":";
            for (std::size_t i = 8; i < exchange.request.size(); ++i)
                text += fmt::format(" {}", exchange.request[i]);
            texts.push_back(text);
        }
        return texts;
    }

    // The reports heard so far; waits for every report queued until now.
    std::vector<std::string> heard()
    {
        // Reports travel through the reporter's task queue, so without the wait the list could
        // still be short.
        testdevice::drain(reporter->getTaskSequencer());
        return listener.heard;
    }

    void forget()
    {
        // Waiting comes before clearing; otherwise a report queued by the previous step could
        // arrive afterwards and be counted with the next one.
        testdevice::drain(reporter->getTaskSequencer());
        listener.heard.clear();
        emulator->clearJournal();
    }

    // The order of these members matters: memory is built from metadata and emulator, and device
    // from emulator, so those two have to be declared first.
    const kdp::metadata::Metadata metadata;
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory;
    testdevice::ClockedDevice device { emulator };
    std::shared_ptr<kdp::AppSpace> appSpace;
    // Reports go to this separate device and not to the one above that exchanges data with the
    // emulator.
    std::shared_ptr<testdevice::TestDevice> reporter = std::make_shared<testdevice::TestDevice>();
    ReportListener listener;
    std::unique_ptr<vov::kdp::KdpContext> context;

private:
    deviceemulator::AppSpaceRegion regionOf(const std::string& member) const
    {
        for (const auto& region : appspacetest::layoutOf(metadata).regions)
            if (region.name == member)
                return region;
        // A misspelt member name ends the test with an exception instead of touching bytes
        // elsewhere.
        throw std::invalid_argument("no member " + member);
    }

    std::string describeOffset(std::uint32_t offset) const
    {
        for (const auto& region : appspacetest::layoutOf(metadata).regions)
            if (offset >= region.offset && offset < region.offset + region.size)
                return offset == region.offset ? region.name
                                               : fmt::format("{}+{}", region.name, offset - region.offset);
        return fmt::format("@{}", offset);
    }
};

} // namespace behaviourtest
