#pragma once

// Decides which full-window page the main window shows and which mix is active: the only writer
// of the model's active page and active mix. It remembers per device the last device page and
// mix, decides whether this start is a first run, and when the rating notification is offered.
// Message thread only.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/platform/DelayedTask.h"
#include "model/Model.h"

#include <chrono>

namespace tamberly
{

// The four device pages, the only ones remembered per device.
bool isRecallablePage(Page page);

class ViewMediator : public korvalund::ActionDispatcher::Listener,
                     public Model::Listener,
                     public korvalund::analytics::Model::AnalyticsListener
{
public:
    static constexpr std::chrono::duration<double> ratingDelay { 3.0 };

    // `firstRun` is what isFirstRun() answered before anything wrote the settings file, which is
    // written as soon as it is built. The rating delay is a seam for tests; a simulated device
    // always has none.
    ViewMediator(const Model& model, const korvalund::ActionDispatcher& dispatcher, bool firstRun,
        std::chrono::duration<double> delayBeforeRating = ratingDelay);
    ~ViewMediator() override;

    ViewMediator(const ViewMediator&) = delete;
    ViewMediator& operator=(const ViewMediator&) = delete;

    // "--bypass-first-run-experience" beats "--trigger-first-run-experience"; without either, a
    // first run is one without a settings file. Asked once, before the settings file is built.
    static bool isFirstRun();

    Page determineNextPage() const;
    void updateActivePage(Page page);
    void updateActiveMix(const vov::MixId& mix);
    bool analyticsConsentHasBeenSpecified() const;
    bool isRatingNotificationScheduled() const noexcept { return ratingScheduled; }

    void handleAction(const korvalund::Action& action) override;

    void onDeviceFirmwareUpdateStatusChanged() override;
    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onDevicePowerModeChanged(DevicePowerMode powerMode) override;
    void onActivePageChanged(const Page& page) override;
    void onKd1UninstallationStageChanged(const Model& model) override;
    void onUnsupportedDeviceAdded(const Model& model) override;
    void onUnsupportedDeviceRemoved(const Model& model) override;
    void onFactoryResetStageChanged(const Model& model) override;

private:
    void reevaluatePage();
    bool activePageIsOverlay() const;
    void showRatingNotification();
    void cancelRatingNotification();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    const std::chrono::duration<double> delayBeforeRating;
    korvalund::DelayedTask ratingTask;
    bool ratingScheduled = false;
    bool ratingShown = false;
};

} // namespace tamberly
