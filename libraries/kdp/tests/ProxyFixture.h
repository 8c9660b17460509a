/*
 * Runs a kdp::PalDeviceProxy over an emulated device, so tests exercise the proxy against
 * in-memory state. A derived test may seed the emulator through state() first, then calls start(),
 * which builds the device and the proxy on top of it. After that it checks the emulator's journal,
 * the recorded delays and the captured log.
 */
#pragma once

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "kdp/PalDeviceProxy.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

// The device layer's view of a standard emulated device: the proxy over the real DeviceBase.
// Retry delays are recorded instead of slept.
class ProxyFixture : public ::testing::Test
{
protected:
    // Until this runs, device and proxy are null; only the emulator exists.
    void start()
    {
        device = std::make_shared<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
        proxy = std::make_unique<kdp::PalDeviceProxy>(
            device, [this](std::chrono::milliseconds delay) { sleeps.push_back(delay); });
        // Drops the exchanges made by initialise(), so countExchanges() starts from zero.
        emulator->clearJournal();
    }

    template <typename F>
    decltype(auto) state(F&& f)
    {
        return emulator->withState(std::forward<F>(f));
    }

    std::size_t countExchanges(std::uint16_t category, std::uint16_t command) const
    {
        return emulator->getJournal(category, command).size();
    }

    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::EmulatedDevice> device;
    std::unique_ptr<kdp::PalDeviceProxy> proxy;
    std::vector<std::chrono::milliseconds> sleeps;
    testsupport::LogCapture log;
};
