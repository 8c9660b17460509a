#pragma once

// The application side of usage analytics. It owns the analytics controller, the seven feature
// listeners and the page-view tracker; follows the consent and the active window to start and end
// sessions; turns model changes (device connected, sample rate, firmware update, factory reset,
// window size, ...) and user actions (auto gain, control usage, the action catalogue) into events.
// Held by a shared pointer: its delayed callbacks keep only a weak reference. Message thread only.

#include "app/analytics/FeatureUsageListeners.h"
#include "app/analytics/PageViewTracker.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/analytics/AnalyticsController.h"
#include "model/AutoGain.h"
#include "model/DeviceState.h"
#include "model/Model.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tamberly
{

class AnalyticsMediator : public Model::Listener,
                          public std::enable_shared_from_this<AnalyticsMediator>,
                          public korvalund::ActionDispatcher::Listener
{
public:
    using PageViewTracker = tamberly::PageViewTracker;

    struct SingleAutoGainTracker
    {
        juce::int64 startedAtMs;
        std::optional<AutoGainState> lastState;
    };

    struct MultiAutoGainTracker
    {
        juce::int64 startedAtMs;
        MultiSelectAutoGain session;
    };

    // What the platform or a test supplies.
    struct Environment
    {
        // Empty: tamberly::createController.
        std::function<std::unique_ptr<korvalund::analytics::Controller>(const korvalund::analytics::Model&)>
            createController;
        // Whether the older control software must be updated first; Linux has none.
        std::function<bool()> legacyUpdateIsRequired;
        // Opens a web address; empty: the system's browser for http and https addresses.
        std::function<void(const juce::URL&)> openInBrowser;
        // Empty: the build settings.
        std::optional<juce::String> feedbackFormAddress;
        std::optional<juce::String> ratingSurveyAddress;
    };

    static std::shared_ptr<AnalyticsMediator> create(
        Model& model, const korvalund::ActionDispatcher& dispatcher, bool loggingEnabled, Environment environment = {});
    ~AnalyticsMediator() override;

    AnalyticsMediator(const AnalyticsMediator&) = delete;
    AnalyticsMediator& operator=(const AnalyticsMediator&) = delete;

    void sendEvent(const korvalund::analytics::CountlyEvent& event);
    // Once per run, keyed by the event's name.
    void sendSingleFireEvent(const korvalund::analytics::CountlyEvent& event);
    // Starts sessions and page views 100 ms from now.
    void startViewTracking();
    void sendDeviceConnectedEvent();
    void updatePreviousDeviceSpec();
    void sendFirmwareUpdateEvent(const juce::String& status, const DeviceState& spec);

    // The page-view tracker's view, else the active top-level window's name.
    juce::String getCurrentViewName() const;
    // Empty when no feedback form is configured.
    juce::URL getFeedbackFormUrl() const;
    juce::URL getRatingSurveyUrl(int rating) const;

    korvalund::analytics::Controller& getController() noexcept { return *controller; }
    const PageViewTracker* getPageViewTracker() const noexcept { return pageViewTracker.get(); }
    bool hasFeatureListeners() const noexcept { return presets != nullptr && customNames != nullptr; }

    void handleAction(const korvalund::Action& action) override;

    static constexpr std::chrono::milliseconds viewTrackingDelay { 100 };
    static constexpr std::chrono::milliseconds resizeDebounceDelay { 10'000 };
    static constexpr std::chrono::milliseconds consoleAmountDebounceDelay { 10'000 };

private:
    struct Token
    {
    };

public:
    AnalyticsMediator(Token, Model& model, const korvalund::ActionDispatcher& dispatcher, bool loggingEnabled,
        Environment environment);

private:
    // Model callbacks.
    void onDeviceFirmwareUpdateStatusChanged() override;
    void onTamberlyDeviceConnected() override;
    void onModelAutoGainStateChanged(const Model& model) override;
    void onModelSampleRateChanged() override;
    void onActiveWindowChanged(std::optional<Window> window) override;
    void onAnalyticsConsentChanged(korvalund::analytics::Model::Consent consent) override;
    void onApplicationWindowSizeChanged(const Model& model) override;
    void onUnsupportedDeviceAdded(const Model& model) override;
    void onFactoryResetStageChanged(const Model& model) override;
    void onMixerMeteringModeChanged(const Model& model) override;
    void onPeakAutoResetDurationChanged(const Model& model) override;

    // Auto gain and control usage.
    void handleSingleAutoGainSessionUpdated(const SingleTriggerAutoGain& session);
    void handleSingleAutoGainSessionEnded();
    void handleMultiAutoGainSessionUpdated(const MultiSelectAutoGain& session);
    void handleMultiAutoGainSessionEnded();
    void sendAutoGainEvent(const SingleAutoGainTracker& tracker, const InputChannel& input);
    void sendAutoGainEvent(const MultiAutoGainTracker& tracker);
    void sendAutoGainEvent(const juce::String& key, const juce::String& type);
    void sendMixerChangedEvent(const vov::MixId& mix, const vov::SourceId& source, Model::MixerControl control);

    // The catalogue's rows that need more than a table entry.
    bool handleSpecialAction(const korvalund::Action& action);
    void handleWindowResized(const juce::Rectangle<int>& bounds, std::optional<juce::Rectangle<int>> previous);
    void openInBrowser(const juce::URL& url) const;
    bool isFactoryResetInProgress() const;
    double secondsSince(juce::int64 startMs) const;
    juce::int64 now() const;

    bool viewTrackingStarted = false;
    Model& model;
    korvalund::ActionDispatcher dispatcher;
    const Environment environment;
    std::unique_ptr<korvalund::analytics::Controller> controller;
    std::unique_ptr<PageViewTracker> pageViewTracker;
    std::map<vov::SourceId, SingleAutoGainTracker> singleAutoGainTrackers;
    std::optional<MultiAutoGainTracker> multiAutoGainTracker;
    // Unset until an update is first reported as available.
    std::optional<juce::int64> firmwareUpdateStartTime;
    DeviceState previousDeviceSpec;
    std::unique_ptr<korvalund::analytics::Clock::Call> resizeTask;
    std::unique_ptr<korvalund::analytics::Clock::Call> viewTrackingTask;
    std::optional<juce::Rectangle<int>> sizeBeforeResize;
    std::unique_ptr<PresetsAnalytics> presets;
    std::unique_ptr<RoutingAnalytics> routing;
    std::unique_ptr<TalkbackAnalytics> talkback;
    std::unique_ptr<DigitalIoModeAnalytics> digitalIoMode;
    std::unique_ptr<MonitorGroupAnalytics> monitorGroup;
    std::unique_ptr<OutputLevelAnalytics> outputLevel;
    std::unique_ptr<CustomNamesAnalytics> customNames;
    bool listening = false;
};

// The controller with the application's analytics parameters (the key from the build settings).
std::unique_ptr<korvalund::analytics::Controller> createController(const korvalund::analytics::Model& model);
bool testingAnalytics();

korvalund::analytics::CountlyEvent getDeviceConnectedEvent(const juce::String& sku, const juce::String& firmwareVersion,
    utils::Hertz sampleRate, bool msd, const std::vector<AvailableDevice>& availableDevices);
juce::String getMSDDescription(bool msd);
korvalund::analytics::CountlyEvent getSampleRateEvent(
    utils::Hertz sampleRate, const juce::String& sku, Model::SampleRateChangeSource source);
korvalund::analytics::CountlyEvent buildDeviceEvent(const juce::String& key, const DeviceState& state);
juce::String getFirmwareUpdateFailureString(firmwareUpdate::Failed::Reason reason);
// "1280x800", or "unknown".
juce::String toString(const std::optional<juce::Rectangle<int>>& bounds);
// "true" when the bounds are at least as large as their display, "false", or "unknown".
juce::String fillsDisplay(const juce::Rectangle<int>& bounds);
// "0x" and the upper-case hexadecimal digits: 0x4e1f gives "0x4E1F".
juce::String toProductIdText(std::uint32_t productId);

korvalund::analytics::CountlyEvent::Segment getChannelNameSegmentation(std::vector<InputChannel> inputs);
korvalund::analytics::CountlyEvent::Segment getAutoGainResultSegmentation(const MultiSelectAutoGain& session);
// Unmuted and above silence in at least one mix.
bool isChannelActive(const MixerChannel& input, const Model& model);

} // namespace tamberly
