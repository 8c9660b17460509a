#pragma once

// Ties the model to the one device the application shows: builds the model's device subtree from
// a snapshot of it, owns the timers around it (metering start, clock-sync refresh, restart
// watch) and runs restarts and factory resets. Message thread only; device callbacks reach it
// through callAsync, holding a weak reference.

#include "device/DeviceRestartConfirmationMediator.h"
#include "device/MediationDelays.h"

#include "model/Model.h"

#include "vov/Device.h"
#include "vov/DeviceListener.h"

#include <korvalund/ActionDispatcher.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tamberly
{

class DeviceMediator : private Model::Listener,
                       private korvalund::ActionDispatcher::Listener,
                       public vov::DeviceListener,
                       public std::enable_shared_from_this<DeviceMediator>
{
public:
    using Seconds = std::chrono::duration<double>;

    static constexpr double deviceRestartTimeoutDuration = 30.0;

    // Without delays, real time on the message thread.
    static std::shared_ptr<DeviceMediator> create(
        Model& model, const korvalund::ActionDispatcher& dispatcher, std::shared_ptr<MediationDelays> delays = {});
    // Unregisters from the model, the bus and the held device. A restart still under way can
    // no longer complete: the restarting flag and the subtree it kept are cleared, so the next
    // mediator does not start frozen.
    ~DeviceMediator() override;

    DeviceMediator(const DeviceMediator&) = delete;
    DeviceMediator& operator=(const DeviceMediator&) = delete;

    // Whether the device is simulated is settled here, once, from the device layer.
    void setDevice(const vov::Device& device);
    void clearDevice();
    bool hasDevice() const { return device.has_value(); }
    std::optional<vov::Device> getDevice() const { return device; }
    bool isDeviceSimulated() const { return deviceKind == Model::DeviceKind::simulated; }

    void startMeteringAfterDelay(Seconds delay);
    void updateClockSyncAfterDelay(Seconds delay);
    // Runs on the message thread while the mediator lives; the delay is cut to whole
    // milliseconds.
    void callAsync(std::function<void(DeviceMediator&)> fn);
    void callAfterDelay(Seconds delay, std::function<void(DeviceMediator&)> fn);

    // Queues the change, then resets the device after the grace time (none for a simulated
    // device) and waits for it to come back.
    void withDeviceRestart(const std::function<void(vov::Device&)>& change);
    void performFactoryReset();

    DeviceRestartConfirmationMediator& getRestartConfirmation() { return restartConfirmationMediator; }

private:
    DeviceMediator(
        Model& model, const korvalund::ActionDispatcher& dispatcher, std::shared_ptr<MediationDelays> delays);
    void registerEverywhere();

    void onTamberlyDeviceConnected() override;
    void onDeviceIsRestartingChanged(const Model& model) override;
    void handleAction(const korvalund::Action& action) override;

    void completeDeviceRestart();
    void initiateDeviceRestart();
    void onRestartTimedOut();
    void settleClockSync();
    void dropDevice();
    // A task that holds the mediator weakly; replacing or destroying the handle stops it.
    std::unique_ptr<MediationDelays::Pending> schedule(Seconds delay, std::function<void(DeviceMediator&)> fn);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::shared_ptr<MediationDelays> delays;
    std::optional<vov::Device> device;
    Model::DeviceKind deviceKind = Model::DeviceKind::physical;
    std::unique_ptr<MediationDelays::Pending> meteringStartTask;
    std::unique_ptr<MediationDelays::Pending> restartTimeoutTask;
    std::unique_ptr<MediationDelays::Pending> clockSyncTask;
    // One-shot calls, each removed when it has run.
    std::map<std::uint64_t, std::unique_ptr<MediationDelays::Pending>> delayedCalls;
    std::uint64_t nextDelayedCall = 0;
    DeviceRestartConfirmationMediator restartConfirmationMediator;
};

} // namespace tamberly
