#pragma once

// An emulated device serving the app space of a test's description, with the bytes the device
// holds when the host starts: the common part of the strategy fixtures that build a family's
// strategy over such a device.

#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace appspacedevice
{

class EmulatedAppSpaceDevice : public ::testing::Test
{
protected:
    // Tests set what the device holds first; it is in the memory from the next serve() on.
    void deviceHolds(std::size_t offset, std::initializer_list<int> bytes)
    {
        initialBytes.emplace_back(offset, appspacetest::raw(bytes));
    }

    // A fresh memory laid out by the description, holding the bytes set so far, and a device of
    // the product started over it. The previous device must have gone already.
    void serve(const kdp::metadata::Metadata& description, std::uint32_t productId)
    {
        memory = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(description));
        for (const auto& [offset, held] : initialBytes)
            memory->writeSilently(offset, held);
        emulator->withState([&](deviceemulator::DeviceState& state) { state.system.productId = productId; });
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
    }

    std::vector<std::uint8_t> bytes(std::size_t offset, std::size_t size) const { return memory->read(offset, size); }

    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> initialBytes;
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory;
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
};

} // namespace appspacedevice
