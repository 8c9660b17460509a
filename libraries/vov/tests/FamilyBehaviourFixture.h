#pragma once

// Family behaviours on a behaviour context whose device-listener reports are written down as
// text, in the order the device's sequencer delivers them.

#include "vov/behaviours/KdpContext.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "TestDevice.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace familytest
{

using Strings = std::vector<std::string>;

// Writes down the callbacks that these behaviours report.
class FamilyListener : public vov::DeviceListener
{
public:
    void onAlternateMonitorSwitchingEnabledChanged(bool on) override
    {
        heard.push_back(fmt::format("switching {}", on));
    }
    void onActiveMonitorGroupChanged(vov::MonitorGroup group) override
    {
        heard.push_back(fmt::format("active {}", static_cast<int>(group)));
    }
    void onMainOutputMonoChanged(vov::ValueWithAvailability<vov::Enabled> mono) override
    {
        heard.push_back(fmt::format("mono {} available {}", bool(mono.value), bool(mono.available)));
    }
    void onPhantomPowerChanged(vov::SourceId source, bool on) override
    {
        heard.push_back(fmt::format("phantom {} {}", source.value(), on));
    }
    void onInputTypeChanged(vov::SourceId source, vov::InputType type) override
    {
        heard.push_back(fmt::format("input type {} {}", source.value(), static_cast<int>(type)));
    }
    void onDigitalIoModeChanged(vov::DigitalIoMode mode) override
    {
        heard.push_back(fmt::format("digital io {}", static_cast<int>(mode)));
    }

    Strings heard;
};

// Owns the context; TearDown lets it go before the device that derived fixtures hold.
class FamilyContextFixture : public ::testing::Test
{
protected:
    void listen(Pal::Device& device, std::shared_ptr<kdp::AppSpace> appSpace, const kdp::metadata::Metadata& metadata)
    {
        owner->addListener(listener);
        context = std::make_unique<vov::kdp::KdpContext>(
            device, std::move(appSpace), metadata, vov::KdpDevice::ChangeBroadcaster(owner.get()));
    }

    void TearDown() override
    {
        context.reset();
        owner->removeListener(listener);
    }

    // What the listener heard since the last call, once the sequencer has delivered it.
    Strings reports()
    {
        testdevice::drain(owner->getTaskSequencer());
        auto heard = listener.heard;
        listener.heard.clear();
        return heard;
    }

    std::shared_ptr<testdevice::TestDevice> owner = std::make_shared<testdevice::TestDevice>();
    FamilyListener listener;
    std::unique_ptr<vov::kdp::KdpContext> context;
};

} // namespace familytest
