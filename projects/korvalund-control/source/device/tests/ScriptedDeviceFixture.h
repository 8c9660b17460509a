#pragma once

// One scripted device connected through the mediation kit, and channel builders for scripting it.

#include "device/RoutingSources.h"
#include "device/testsupport/MediationKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace scripteddevicefixture
{

inline vov::Channel<vov::SourceId> input(int id, vov::ChannelType type, std::string name, std::string shortName)
{
    return { vov::SourceId { id }, type, 0, std::move(name), std::move(shortName) };
}

inline vov::Channel<vov::DestinationId> output(int id, vov::ChannelType type, std::string name)
{
    return { vov::DestinationId { id }, type, 0, std::move(name), {} };
}

inline vov::ChannelLink<vov::Channel<vov::DestinationId>> outputLink(int left, int right, std::string name)
{
    return { vov::DestinationId { left }, vov::DestinationId { right }, std::move(name), {} };
}

inline vov::ChannelLink<vov::Channel<vov::SourceId>> inputLink(int left, int right, std::string name)
{
    return { vov::SourceId { left }, vov::SourceId { right }, std::move(name), {} };
}

class ScriptedDeviceFixture : public ::testing::Test
{
protected:
    ScriptedDeviceFixture()
    {
        auto device = std::make_unique<mediationkit::ScriptedDevice>();
        scripted = device.get();
        handle = std::make_unique<vov::Device>(kit.connect(std::move(device)));
    }

    mediationkit::MediationKit kit;
    // Lives while the registry holds it, which is as long as the fixture.
    mediationkit::ScriptedDevice* scripted = nullptr;
    std::unique_ptr<vov::Device> handle;
};

} // namespace scripteddevicefixture
