#pragma once

// The application's analytics tests: a model showing a small device, the action bus, and the real
// analytics controller with consent granted, feeding a recorder, on a hand-moved clock.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/analytics/AnalyticsController.h"
#include "korvalund/testsupport/AnalyticsTestKit.h"
#include "model/DeviceState.h"
#include "model/Model.h"

#include "testsupport/MessageLoop.h"

#include <memory>

namespace analyticsAppFixture
{

// A device named "Tamberly Duon 4th Gen" at 48 kHz: the stereo "Line 1 - 2" (0/1), the mono
// "Line 5" (4), the mixes "Mix A" (0, active) and "Mix B" (1), talkback to both mixes.
inline tamberly::DeviceState duonState()
{
    using namespace tamberly;
    DeviceState state;
    state.productId = 0x8215;
    state.productName = "Tamberly Duon 4th Gen";
    state.firmwareVersion = "2.1.0";
    state.sampleRate = 48000;

    const auto output = [](int id, const char* name)
    {
        MonoOutputChannel channel;
        channel.id = vov::DestinationId { id };
        channel.name = name;
        channel.controls.level = utils::Level { 1.0f };
        channel.controls.hardwareControlled = false;
        return channel;
    };
    StereoOutputChannel line;
    line.name = "Line 1 - 2";
    line.left = output(0, "Line 1");
    line.right = output(1, "Line 2");
    state.outputGroups = { OutputGroup { "Analogue", 0, { line, output(4, "Line 5") } } };

    Mix mixA;
    mixA.id = vov::MixId { 0 };
    mixA.name = "Mix A";
    Mix mixB;
    mixB.id = vov::MixId { 1 };
    mixB.name = "Mix B";
    state.mixes = { mixA, mixB };
    state.activeMix = vov::MixId { 0 };

    Talkback talkback;
    talkback.destinations = { { vov::MixId { 0 }, false }, { vov::MixId { 1 }, false } };
    state.talkback = talkback;
    return state;
}

class AnalyticsAppFixture : public analyticsTestKit::AnalyticsFixture
{
public:
    AnalyticsAppFixture()
    {
        writeAnalyticsFile(consentFile("1"));
        controller = makeController(model.getAnalyticsModel());
    }

    void dispatch(std::unique_ptr<korvalund::Action> action)
    {
        bus.dispatch(std::move(action));
        testsupport::drainMessageLoop();
    }

    template <typename ActionType, typename... Args>
    void dispatch(Args&&... args)
    {
        dispatch(std::make_unique<ActionType>(std::forward<Args>(args)...));
    }

    template <typename ActionType, typename... Args>
    void dispatchFrom(std::optional<tamberly::ActionOrigin> origin, Args&&... args)
    {
        auto action = std::make_unique<ActionType>(std::forward<Args>(args)...);
        action->origin = origin;
        dispatch(std::move(action));
    }

    // The value of the event's first segment with the key; "(none)" without one.
    static juce::String segment(const korvalund::analytics::CountlyEvent& event, const juce::String& key)
    {
        for (const auto& [name, value] : event.getSegmentation())
            if (name == key)
                return value;
        return "(none)";
    }
    static std::vector<std::string> keys(const korvalund::analytics::CountlyEvent& event)
    {
        std::vector<std::string> result;
        for (const auto& [name, value] : event.getSegmentation())
            result.push_back(name.toStdString());
        return result;
    }
    std::vector<std::string> userEventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : userEvents())
            names.push_back(event.getName().toStdString());
        return names;
    }

    tamberly::Model model;
    korvalund::ActionDispatcher bus;
    std::unique_ptr<korvalund::analytics::Controller> controller;
};

} // namespace analyticsAppFixture
