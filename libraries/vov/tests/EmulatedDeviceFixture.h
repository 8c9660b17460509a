#pragma once

// A standard emulated device behind the real generic device code, for tests of what the device
// layer reads from and writes to a device.

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

class EmulatedDeviceFixture : public ::testing::Test
{
protected:
    // Tests change the emulator's state first, then start the device.
    deviceemulator::EmulatedDevice& start()
    {
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
        return *device;
    }

    template <typename F>
    decltype(auto) state(F&& f)
    {
        return emulator->withState(std::forward<F>(f));
    }

    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
};
