#include "app/KD1UpdateController.h"
#include "app/KD1Updater.h"

#include "FakeLegacySystem.h"

#include "model/actions/ApplicationActions.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include "utils/WaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <utility>

namespace legacySoftwareTests
{

namespace
{

using namespace tamberly;
using Stage = Kd1UninstallationStage;

using test::FakeLegacySystem;

class RestartCount : public korvalund::ActionDispatcher::Listener
{
public:
    explicit RestartCount(const korvalund::ActionDispatcher& bus)
        : actions(bus)
    {
        actions.addListener(*this);
    }
    ~RestartCount() override { actions.removeListener(*this); }
    void handleAction(const korvalund::Action& action) override
    {
        if (action.to<actions::RestartVov>() != nullptr)
            ++count;
    }
    korvalund::ActionDispatcher actions;
    int count = 0;
};

struct Step
{
    enum Kind
    {
        offer,
        trigger,
    } kind;
    Stage after;
};

TEST(KD1UpdateController, StagesFollowTheMachineAndTheUserAnswers)
{
    struct Case
    {
        const char* name;
        juce::StringArray options;
        bool installed;
        bool serverRunning;
        bool uninstallSucceeds;
        Stage atStart;
        std::vector<Step> steps;
        int restarts;
    };
    const Case cases[] = {
        { "nothing installed", {}, false, false, true, Stage::notRequired, {}, 0 },
        { "server alone", {}, false, true, true, Stage::required, { { Step::offer, Stage::offered } }, 0 },
        { "uninstalled", {}, true, false, true, Stage::required,
            { { Step::offer, Stage::offered }, { Step::trigger, Stage::completed } }, 1 },
        { "uninstall refused", {}, true, false, false, Stage::required,
            { { Step::offer, Stage::offered }, { Step::trigger, Stage::skipped } }, 0 },
        { "bypassed", { "--bypass-kd1-install-check" }, true, true, true, Stage::notRequired,
            { { Step::offer, Stage::notRequired } }, 1 },
        { "simulated", { "--simulate-kd1-installed" }, false, false, true, Stage::required,
            { { Step::offer, Stage::offered }, { Step::trigger, Stage::skipped } }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const korvalund::ScopedCommandLine commandLine(c.options);
        auto system = std::make_shared<FakeLegacySystem>();
        system->installed = c.installed;
        system->serverRunning = c.serverRunning;
        system->uninstallSucceeds = c.uninstallSucceeds;
        Model model;
        korvalund::ActionDispatcher bus;
        RestartCount restarts(bus);
        KD1UpdateController controller(model, bus, system);
        EXPECT_EQ(model.getKd1UninstallationStage(), c.atStart);
        for (const auto& step : c.steps)
        {
            if (step.kind == Step::offer)
                bus.dispatch<actions::OfferKD1Uninstall>();
            else
                bus.dispatch<actions::TriggerKD1Uninstall>();
            EXPECT_TRUE(
                testsupport::runMessageLoopUntil([&] { return model.getKd1UninstallationStage() == step.after; }));
        }
        testsupport::drainMessageLoop();
        EXPECT_EQ(restarts.count, c.restarts);
    }
}

TEST(KD1UpdateController, SecondTriggerIsIgnoredAndAServerLeftRunningIsLogged)
{
    const korvalund::ScopedCommandLine commandLine({});
    testsupport::LogCapture log;
    auto system = std::make_shared<FakeLegacySystem>();
    system->installed = true;
    system->holdUninstall = true;
    Model model;
    korvalund::ActionDispatcher bus;
    RestartCount restarts(bus);
    KD1UpdateController controller(model, bus, system);
    bus.dispatch<actions::OfferKD1Uninstall>();
    bus.dispatch<actions::TriggerKD1Uninstall>();
    bus.dispatch<actions::TriggerKD1Uninstall>();
    testsupport::drainMessageLoop();
    EXPECT_EQ(model.getKd1UninstallationStage(), Stage::offered) << "the prompt stays while the uninstallation runs";

    // The server is gone when the uninstallation looks and back when it has finished.
    system->serverBackFromCheck = system->serverChecks + 2;
    system->release.notify();
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([&] { return model.getKd1UninstallationStage() == Stage::completed; }));
    EXPECT_EQ(system->uninstalls, 1);
    EXPECT_EQ(restarts.count, 1);
    EXPECT_EQ(log.messages("legacy"),
        std::vector<std::string> { "The older control server is still running after its uninstallation" });
}

TEST(KD1UpdateController, AFailedUninstallationIsLoggedAndCanBeTriedAgain)
{
    const korvalund::ScopedCommandLine commandLine({});
    testsupport::LogCapture log;
    auto system = std::make_shared<FakeLegacySystem>();
    system->installed = true;
    system->uninstallSucceeds = false;
    Model model;
    korvalund::ActionDispatcher bus;
    RestartCount restarts(bus);
    KD1UpdateController controller(model, bus, system);
    bus.dispatch<actions::OfferKD1Uninstall>();
    bus.dispatch<actions::TriggerKD1Uninstall>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getKd1UninstallationStage() == Stage::skipped; }));
    EXPECT_EQ(log.messages("legacy"),
        std::vector<std::string> { "The older control software could not be removed: refused by the user" });

    system->uninstallSucceeds = true;
    bus.dispatch<actions::OfferKD1Uninstall>();
    bus.dispatch<actions::TriggerKD1Uninstall>();
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([&] { return model.getKd1UninstallationStage() == Stage::completed; }));
    EXPECT_EQ(system->uninstalls, 2);
    EXPECT_EQ(restarts.count, 1);
}

TEST(KD1UpdateController, CompletionAfterTheControllerIsGoneDoesNothing)
{
    const korvalund::ScopedCommandLine commandLine({});
    auto system = std::make_shared<FakeLegacySystem>();
    system->installed = true;
    system->holdUninstall = true;
    Model model;
    korvalund::ActionDispatcher bus;
    RestartCount restarts(bus);
    {
        KD1UpdateController controller(model, bus, system);
        bus.dispatch<actions::OfferKD1Uninstall>();
        bus.dispatch<actions::TriggerKD1Uninstall>();
        testsupport::drainMessageLoop();
        system->release.notify();
        // Destruction waits for the worker, whose completion is then queued.
    }
    testsupport::drainMessageLoop();
    EXPECT_EQ(system->uninstalls, 1);
    EXPECT_EQ(model.getKd1UninstallationStage(), Stage::offered);
    EXPECT_EQ(restarts.count, 0);
}

TEST(KD1UpdateController, LegacyUpdaterStartsOnceConsentIsAnswered)
{
    struct StartedUpdater : KD1Updater
    {
    };
    using Consent = korvalund::analytics::Model::Consent;
    struct Case
    {
        juce::StringArray options;
        std::vector<juce::String> versions;
        Consent consent;
        bool atStart;
        bool afterConsent;
    };
    const Case cases[] = {
        { {}, { "3.8" }, Consent::notAsked, false, true },
        { {}, { "3.8" }, Consent::denied, true, true },
        { {}, { "3.9" }, Consent::granted, false, false },
        { { "--force-kd1-updater" }, {}, Consent::granted, true, true },
        { { "--force-kd1-updater", "--skip-kd1-updater" }, { "3.8" }, Consent::granted, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.joinIntoString(" "));
        const korvalund::ScopedCommandLine commandLine(c.options);
        auto system = std::make_shared<FakeLegacySystem>();
        system->versions = c.versions;
        Model model;
        model.setAnalyticsConsent(c.consent);
        korvalund::ActionDispatcher bus;
        int made = 0;
        KD1UpdateController controller(model, bus, system,
            [&made]
            {
                ++made;
                return std::make_unique<StartedUpdater>();
            });
        EXPECT_EQ(controller.hasLegacyUpdater(), c.atStart);
        model.setAnalyticsConsent(Consent::granted);
        EXPECT_EQ(controller.hasLegacyUpdater(), c.afterConsent);
        EXPECT_LE(made, 1);
    }
}

TEST(KD1Updater, VersionsBelowThreeNineNeedTheUpdate)
{
    const std::pair<const char*, bool> cases[] = {
        { "3.8", true },
        { "3.9", false },
        { "4.0", false },
        { "3", true },
        { "2.99.1", true },
        { "3.10", false },
    };
    for (const auto& [version, needed] : cases)
    {
        SCOPED_TRACE(version);
        EXPECT_EQ(legacyUpdate::versionNeedsUpdate(version), needed);
        FakeLegacySystem system;
        system.versions = { "3.9", version };
        EXPECT_EQ(KD1Updater::updateIsRequired(system), needed);
    }
    EXPECT_FALSE(KD1Updater::updateIsRequired(FakeLegacySystem {}));
    EXPECT_EQ(KD1Updater::create(), nullptr) << "this platform has nothing to update with";
}

TEST(KD1Updater, DownloadChecksGiveTheirTexts)
{
    testsupport::TemporaryDirectory folder;
    const auto at = [&folder](const char* name) { return juce::File(juce::String((folder / name).string())); };
    juce::MemoryBlock genuine(legacyUpdate::smallestDownload, true);
    static_cast<char*>(genuine.getData())[0] = 'K';
    ASSERT_TRUE(at("genuine").replaceWithData(genuine.getData(), genuine.getSize()));
    ASSERT_TRUE(at("short").replaceWithData(genuine.getData(), genuine.getSize() - 1));
    juce::MemoryBlock other(genuine);
    static_cast<char*>(other.getData())[1] = 'X';
    ASSERT_TRUE(at("other").replaceWithData(other.getData(), other.getSize()));
    const auto pinned = utils::sha256({ static_cast<const std::byte*>(genuine.getData()), genuine.getSize() });

    struct Case
    {
        std::optional<juce::File> location;
        juce::File target;
        utils::Sha256 digest;
        juce::String error;
    };
    const Case cases[] = {
        { std::nullopt, at("target"), pinned, "Download location could not be found" },
        { at("missing"), at("target"), pinned, "No data could be downloaded" },
        { at("short"), at("target"), pinned, "Malformed or no data returned by the URL" },
        { at("other"), at("target"), pinned, "The downloaded installer is not the expected one" },
        { at("genuine"), at("target"), utils::Sha256 {}, "The downloaded installer is not the expected one" },
        { at("genuine"), at("no-folder").getChildFile("target"), pinned, "Couldn't write the file" },
        { at("genuine"), at("target"), pinned, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        const auto result = legacyUpdate::acceptDownload(c.location, c.target, c.digest);
        if (c.error.isEmpty())
        {
            ASSERT_TRUE(std::holds_alternative<juce::File>(result));
            EXPECT_EQ(std::get<juce::File>(result).getSize(), legacyUpdate::smallestDownload);
        }
        else
        {
            ASSERT_TRUE(std::holds_alternative<juce::String>(result));
            EXPECT_EQ(std::get<juce::String>(result), c.error);
        }
    }
}

// Records what the dialogue shows and holds the callbacks it hands over, for the test to call.
class FakePlatform : public legacyUpdate::Platform
{
public:
    void showHelpAlert(std::function<void()> onEnd) override
    {
        shown.add("help");
        helpEnd = std::move(onEnd);
    }
    void showProgressPanel() override { shown.add("progress"); }
    void hideProgressPanel() override { shown.add("hide progress"); }
    void setInfoText(const juce::String& text) override { shown.add(text); }
    void setProgress(float fraction) override { shown.add("at " + juce::String(fraction)); }
    void setIndeterminate(bool indeterminate) override { shown.add(indeterminate ? "indeterminate" : "determinate"); }
    void showErrorAlert(
        const juce::String& message, std::function<void()> retryFunction, std::function<void()> quitFunction) override
    {
        shown.add("error " + message);
        retry = std::move(retryFunction);
        quit = std::move(quitFunction);
    }
    void hideErrorAlert() override { }
    void showFinishedAlert(std::function<void()> onEnd) override
    {
        shown.add("finished");
        finishedEnd = std::move(onEnd);
    }
    void startDownload(DownloadCallbacks callbacks) override
    {
        shown.add("download");
        download = std::move(callbacks);
    }
    void cancelDownload() override { }
    void mountImage(const juce::File&, std::function<void()> onLaunched, std::function<void()> onEnded) override
    {
        shown.add("mount");
        mountLaunched = std::move(onLaunched);
        mountEnded = std::move(onEnded);
    }
    void unmountImage() override { shown.add("unmount"); }
    void runInstaller(std::function<void()> onStarted, std::function<void()> onSucceeded,
        std::function<void(const juce::String&)> onFailed) override
    {
        shown.add("install");
        installStarted = std::move(onStarted);
        installSucceeded = std::move(onSucceeded);
        installFailed = std::move(onFailed);
    }
    void launchRestartTool() override { shown.add("restart"); }
    void terminateApplication() override { shown.add("terminate"); }
    void callAfter(int milliseconds, std::function<void()> function) override
    {
        shown.add("after " + juce::String(milliseconds));
        later = std::move(function);
    }
    // As a timer does, the delayed call runs once and is let go: it may hold this platform.
    void runLater() { std::exchange(later, nullptr)(); }

    juce::StringArray shown;
    std::function<void()> helpEnd, retry, quit, finishedEnd, mountLaunched, mountEnded, installStarted,
        installSucceeded, later;
    std::function<void(const juce::String&)> installFailed;
    DownloadCallbacks download;
};

TEST(KD1Updater, DialogueLeadsFromHelpToRestart)
{
    auto platform = std::make_shared<FakePlatform>();
    KD1UpdaterImpl updater(platform);
    updater.start();
    platform->helpEnd();
    platform->download.onStart();
    platform->download.onProgress(0.5f);
    platform->download.onFinished(juce::File("/tmp/image.dmg"));
    platform->mountLaunched();
    platform->mountEnded();
    platform->installStarted();
    platform->installSucceeded();
    platform->finishedEnd();
    EXPECT_EQ(platform->shown,
        juce::StringArray({ "help", "progress", "download", "at 0", "Downloading Korvalund Control", "at 0.5", "mount",
            "Preparing installation files", "indeterminate", "install", "Installation in progress",
            "Cleaning up temporary files...", "unmount", "hide progress", "finished", "restart" }));
}

TEST(KD1Updater, ErrorsShowOneAlertFromWhichTheUserRetriesOrQuits)
{
    auto platform = std::make_shared<FakePlatform>();
    auto updater = std::make_unique<KD1UpdaterImpl>(platform);
    updater->start();
    platform->helpEnd();
    platform->download.onError("The network connection was lost.");
    platform->download.onError("second");
    platform->retry();
    platform->runLater();
    platform->download.onStart();
    platform->installFailed = nullptr;
    EXPECT_EQ(platform->shown,
        juce::StringArray({ "help", "progress", "download", "error The network connection was lost.", "after 1000",
            "hide progress", "progress", "download", "at 0", "Downloading Korvalund Control" }));

    platform->shown.clear();
    platform->download.onError(legacyUpdate::texts::installerFailed);
    platform->quit();
    platform->runLater();
    EXPECT_EQ(platform->shown,
        juce::StringArray(
            { "error Failed to execute installer properly", "hide progress", "after 1000", "terminate" }));

    // A callback that the platform still holds after the dialogue has gone does nothing.
    platform->shown.clear();
    const auto lateProgress = platform->download.onProgress;
    updater.reset();
    platform->shown.clear();
    lateProgress(0.7f);
    EXPECT_TRUE(platform->shown.isEmpty());
}

} // namespace

} // namespace legacySoftwareTests
