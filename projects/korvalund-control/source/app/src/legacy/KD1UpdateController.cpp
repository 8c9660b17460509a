#include "app/KD1UpdateController.h"

#include "model/actions/ApplicationActions.h"

#include "korvalund/platform/CommandLine.h"

#include "utils/Log.h"

#include <chrono>

namespace tamberly
{

namespace
{

bool commandLineHolds(const char* option)
{
    return korvalund::getCommandLineParameters().contains(option);
}

// This platform has no older control software.
class NoLegacySystem : public LegacySystem
{
public:
    bool isApplicationInstalled() const override { return false; }
    bool isServerRunning() const override { return false; }
    utils::Result<void> uninstall() override
    {
        return utils::unexpected(utils::error("this platform has no older control software"));
    }
    std::vector<juce::String> getInstalledApplicationVersions() const override { return {}; }
};

} // namespace

std::shared_ptr<LegacySystem> LegacySystem::createForPlatform()
{
    return std::make_shared<NoLegacySystem>();
}

bool isKd1Installed(const LegacySystem& system)
{
    return commandLineHolds("--simulate-kd1-installed") || system.isApplicationInstalled();
}

bool isKd1UninstallationRequired(const LegacySystem& system)
{
    if (commandLineHolds("--bypass-kd1-install-check"))
        return false;
    return isKd1Installed(system) || system.isServerRunning();
}

void pollUntil(const std::function<bool()>& predicate, int intervalMs, int limitMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    if (deadline <= Clock::now())
        return;
    while (! predicate() && Clock::now() < deadline)
        if (intervalMs >= 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
}

utils::Result<void> uninstallKd1(LegacySystem& system)
{
    if (auto result = system.uninstall(); ! result)
        return result;
    pollUntil([&system] { return ! system.isServerRunning(); }, 200, 5000);
    return {};
}

KD1UpdateController::KD1UpdateController(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse,
    std::shared_ptr<LegacySystem> systemToUse, UpdaterFactory factory)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , system(std::move(systemToUse))
    , updaterFactory(std::move(factory))
    , alive(std::make_shared<KD1UpdateController*>(this))
{
    model.addListener(*this);
    dispatcher.addListener(*this);
    model.setKd1UninstallationStage(
        isKd1UninstallationRequired(*system) ? Kd1UninstallationStage::required : Kd1UninstallationStage::notRequired);
    if (model.getAnalyticsConsent() != korvalund::analytics::Model::Consent::notAsked)
        check();
}

KD1UpdateController::~KD1UpdateController()
{
    if (uninstallThread.joinable())
        uninstallThread.join();
    legacyUpdater.reset();
    model.removeListener(*this);
    dispatcher.removeListener(*this);
    alive.reset();
}

bool KD1UpdateController::shouldSkip()
{
    return commandLineHolds("--skip-kd1-updater");
}

bool KD1UpdateController::shouldForce()
{
    return commandLineHolds("--force-kd1-updater");
}

void KD1UpdateController::check()
{
    if (legacyUpdater != nullptr || shouldSkip())
        return;
    if (KD1Updater::updateIsRequired(*system) || shouldForce())
        legacyUpdater = updaterFactory ? updaterFactory() : KD1Updater::create();
}

void KD1UpdateController::onAnalyticsConsentChanged(korvalund::analytics::Model::Consent)
{
    check();
}

void KD1UpdateController::handleAction(const korvalund::Action& action)
{
    if (action.to<actions::OfferKD1Uninstall>() != nullptr)
    {
        if (isKd1UninstallationRequired(*system))
        {
            model.setKd1UninstallationStage(Kd1UninstallationStage::offered);
            return;
        }
        dispatcher.dispatch<actions::RestartVov>();
        model.setKd1UninstallationStage(Kd1UninstallationStage::notRequired);
        return;
    }

    if (action.to<actions::TriggerKD1Uninstall>() != nullptr)
    {
        if (uninstallThread.joinable())
            return;
        if (! isKd1UninstallationRequired(*system))
        {
            dispatcher.dispatch<actions::RestartVov>();
            model.setKd1UninstallationStage(Kd1UninstallationStage::notRequired);
        }
        triggerKd1Uninstallation();
    }
}

void KD1UpdateController::triggerKd1Uninstallation()
{
    if (commandLineHolds("--simulate-kd1-installed"))
    {
        model.setKd1UninstallationStage(Kd1UninstallationStage::skipped);
        return;
    }
    uninstallThread = std::thread(
        [worker = system, weak = std::weak_ptr<KD1UpdateController*>(alive)]
        {
            auto result = uninstallKd1(*worker);
            juce::MessageManager::callAsync(
                [weak, result = std::move(result)]
                {
                    if (const auto self = weak.lock())
                        (*self)->completeUninstallation(result);
                });
        });
}

void KD1UpdateController::completeUninstallation(const utils::Result<void>& result)
{
    // The worker posted this as its last act.
    if (uninstallThread.joinable())
        uninstallThread.join();
    if (! result)
    {
        utils::log::error("legacy", "The older control software could not be removed: " + result.error().what());
        model.setKd1UninstallationStage(Kd1UninstallationStage::skipped);
        return;
    }
    // The uninstallation waits only so long for the server to stop; a server still running
    // keeps its interfaces, which the restarted device layer then cannot open.
    if (system->isServerRunning())
        utils::log::warning("legacy", "The older control server is still running after its uninstallation");
    dispatcher.dispatch<actions::RestartVov>();
    model.setKd1UninstallationStage(Kd1UninstallationStage::completed);
}

} // namespace tamberly
