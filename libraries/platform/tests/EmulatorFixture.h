#pragma once

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/RecordingDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

// A standard emulated device behind the real DeviceBase; tests change the state before start().
class EmulatorFixture : public ::testing::Test
{
protected:
    void start(std::uint32_t maxTransferSize = deviceemulator::EmulatedDevice::defaultMaxTransferSize)
    {
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator, maxTransferSize);
        device->setDelegate(&delegate);
        device->initialise();
        emulator->clearJournal();
        delegate.clear();
    }

    template <typename F>
    decltype(auto) state(F&& f)
    {
        return emulator->withState(std::forward<F>(f));
    }

    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    deviceemulator::RecordingDelegate delegate;
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
};

// The message of the std::runtime_error that f throws, or "" when it throws nothing.
template <typename F>
std::string runtimeErrorOf(F&& f)
{
    try
    {
        f();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return {};
}
