#pragma once

// Finds out at start whether the maker's older control software or its server is on this
// machine, records that as the model's legacy uninstallation stage, carries out the
// uninstallation the user asks for on the legacy pages, and starts the legacy update when an
// installed older application is too old. Message thread, except the uninstallation, which runs
// on a worker thread of its own and reports back to the message thread.

#include "app/KD1Updater.h"
#include "app/LegacySystem.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

#include <functional>
#include <memory>
#include <thread>

namespace tamberly
{

// True with "--simulate-kd1-installed", else when the older application is installed.
bool isKd1Installed(const LegacySystem& system);
// False with "--bypass-kd1-install-check"; else whether the application is installed or, when it
// is not, whether its server runs.
bool isKd1UninstallationRequired(const LegacySystem& system);
// Calls the predicate until it holds or the limit has passed, sleeping the interval in between
// (no sleep below 1 ms). The caller does not learn whether it held.
void pollUntil(const std::function<bool()>& predicate, int intervalMs, int limitMs);
// Uninstalls, then waits up to 5 s for the server to stop; why the uninstallation failed.
utils::Result<void> uninstallKd1(LegacySystem& system);

class KD1UpdateController : private Model::Listener, private korvalund::ActionDispatcher::Listener
{
public:
    using UpdaterFactory = std::function<std::unique_ptr<KD1Updater>()>;

    // Without a factory the legacy updater is KD1Updater::create().
    KD1UpdateController(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        std::shared_ptr<LegacySystem> system = LegacySystem::createForPlatform(), UpdaterFactory updaterFactory = {});
    ~KD1UpdateController() override;

    KD1UpdateController(const KD1UpdateController&) = delete;
    KD1UpdateController& operator=(const KD1UpdateController&) = delete;

    static bool shouldSkip();
    static bool shouldForce();

    // Creates the legacy updater when it is needed or forced, at most once per run.
    void check();
    bool hasLegacyUpdater() const noexcept { return legacyUpdater != nullptr; }

private:
    void onAnalyticsConsentChanged(korvalund::analytics::Model::Consent consent) override;
    void handleAction(const korvalund::Action& action) override;
    void triggerKd1Uninstallation();
    void completeUninstallation(const utils::Result<void>& result);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::shared_ptr<LegacySystem> system;
    UpdaterFactory updaterFactory;
    std::unique_ptr<KD1Updater> legacyUpdater;
    // Joined when its completion arrives, so that a failed uninstallation can be tried again.
    std::thread uninstallThread;
    // The worker's completion finds out through this whether the controller still exists.
    std::shared_ptr<KD1UpdateController*> alive;
};

} // namespace tamberly
