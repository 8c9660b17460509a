#pragma once

// Seven small listeners of one shape, each counting the use of one feature: they hear every
// action on the bus and log their feature's events through the analytics controller. Each keeps
// its own copy of the model handle and of the bus, registers at once and unregisters when it
// goes. Message thread only. An action naming an output or a mix that the model does not hold
// logs nothing: the event would describe something that is not there.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/analytics/AnalyticsController.h"
#include "model/Model.h"
#include "model/Routing.h"
#include "model/Talkback.h"

#include "vov/MonitorGroup.h"

#include <chrono>
#include <optional>
#include <vector>

namespace tamberly
{

class FeatureUsageListener : public korvalund::ActionDispatcher::Listener
{
public:
    ~FeatureUsageListener() override;

    FeatureUsageListener(const FeatureUsageListener&) = delete;
    FeatureUsageListener& operator=(const FeatureUsageListener&) = delete;

protected:
    FeatureUsageListener(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        korvalund::analytics::Controller& controller);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    korvalund::analytics::Controller& controller;
};

class PresetsAnalytics final : public FeatureUsageListener
{
public:
    PresetsAnalytics(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        korvalund::analytics::Controller& controller);
    void handleAction(const korvalund::Action& action) override;
};

class RoutingAnalytics final : public FeatureUsageListener
{
public:
    RoutingAnalytics(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        korvalund::analytics::Controller& controller);
    void handleAction(const korvalund::Action& action) override;
    // Logs "routing-changed" while the model has a device and a sample rate.
    void addRoutingChangedEvent(const juce::String& source, const juce::String& destination, bool stereo,
        std::optional<vov::MonitorGroup> group) const;
};

class TalkbackAnalytics final : public FeatureUsageListener, private Model::Listener
{
public:
    TalkbackAnalytics(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        korvalund::analytics::Controller& controller);
    ~TalkbackAnalytics() override;
    void handleAction(const korvalund::Action& action) override;
    // One event per destination whose routing changed, when the list is comparable with the last
    // one seen: the same length, not empty, the same mixes in the same places.
    std::vector<korvalund::analytics::CountlyEvent> buildEvents(
        const std::vector<Talkback::Destination>& destinations) const;

private:
    void onTamberlyDeviceConnected() override;

    std::vector<Talkback::Destination> lastDestinations;
};

class DigitalIoModeAnalytics final : public FeatureUsageListener
{
public:
    DigitalIoModeAnalytics(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        korvalund::analytics::Controller& controller);
    void handleAction(const korvalund::Action& action) override;
};

class MonitorGroupAnalytics final : public FeatureUsageListener
{
public:
    MonitorGroupAnalytics(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        korvalund::analytics::Controller& controller);
    void handleAction(const korvalund::Action& action) override;
};

class OutputLevelAnalytics final : public FeatureUsageListener
{
public:
    OutputLevelAnalytics(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        korvalund::analytics::Controller& controller);
    void handleAction(const korvalund::Action& action) override;

    static constexpr std::chrono::seconds debounceTime { 1 };
};

class CustomNamesAnalytics final : public FeatureUsageListener
{
public:
    CustomNamesAnalytics(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        korvalund::analytics::Controller& controller);
    void handleAction(const korvalund::Action& action) override;
    void sendSetCustomNameEvent(const juce::String& channel, const juce::String& customName);
};

} // namespace tamberly
