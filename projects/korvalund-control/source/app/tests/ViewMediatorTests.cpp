/*
 * Drives a mediator through a model and an action dispatcher, then reads the page, the mix or the
 * rating state back. The fixture points the settings folder at a temporary directory before it
 * builds the model, and start() returns a mediator with the loading page already dismissed.
 * Actions are followed by a run of the message loop, while changes made on the model itself are
 * checked straight after the call. The mediator acts only while it exists, so a test holds the
 * pointer from start() even where it never reads it.
 */
#include "app/SettingsFile.h"
#include "app/ViewMediator.h"

#include "model/actions/MixerActions.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

namespace viewMediatorTests
{

namespace
{

using namespace tamberly;
using Consent = korvalund::analytics::Model::Consent;

// A device of the product with the given serial number, with mixes 0 to 2.
DeviceState deviceState(std::uint32_t productId, const char* serial)
{
    DeviceState state;
    state.productId = productId;
    state.productName = "Tamberly Duon 4th Gen";
    state.serialNumber = serial;
    for (int id = 0; id < 3; ++id)
    {
        Mix mix;
        mix.id = vov::MixId { id };
        mix.name = "Mix " + juce::String(id);
        state.mixes.add(mix);
    }
    state.activeMix = vov::MixId { 0 };
    return state;
}

// For these tests the two ids differ in one page: a saved metering page opens with the first and
// gives way to the inputs page with the second.
constexpr std::uint32_t withEveryPage = 0x8215;
constexpr std::uint32_t withoutMetering = 0x4E12;

// Counts the rating requests on the bus. It registers through its own copy of the dispatcher,
// which reaches the same listeners as the original, and takes itself off through that copy.
class RatingActions : public korvalund::ActionDispatcher::Listener
{
public:
    explicit RatingActions(const korvalund::ActionDispatcher& bus)
        : actions(bus)
    {
        actions.addListener(*this);
    }
    ~RatingActions() override { actions.removeListener(*this); }
    void handleAction(const korvalund::Action& action) override
    {
        if (action.to<actions::ShowRatingNotification>() != nullptr)
            ++count;
    }

    korvalund::ActionDispatcher actions;
    int count = 0;
};

// A model whose settings folder is a fresh temporary one, with the consent answered.
class ViewMediatorTest : public testing::Test
{
protected:
    // The bypass option makes isFirstRun() false without a settings file, so a mediator from
    // start() does not begin with the welcome page.
    ViewMediatorTest()
        : commandLine(juce::StringArray { "--bypass-first-run-experience",
            "--custom-user-preferences-location=" + juce::String(folder.path().string()) })
    {
        model.setAnalyticsConsent(Consent::granted);
    }

    // The mediator as the application starts it: the loading page is dismissed at once.
    std::unique_ptr<ViewMediator> start(std::chrono::duration<double> ratingDelay = ViewMediator::ratingDelay)
    {
        auto mediator = std::make_unique<ViewMediator>(model, bus, ViewMediator::isFirstRun(), ratingDelay);
        dispatchAndDeliver(std::make_unique<actions::DismissLoadingPage>());
        return mediator;
    }

    void dispatchAndDeliver(std::unique_ptr<korvalund::Action> action)
    {
        bus.dispatch(std::move(action));
        testsupport::drainMessageLoop();
    }

    // Members are built in this order and it matters: the command line needs the folder's path,
    // and the model has to be built with that command line in place.
    testsupport::TemporaryDirectory folder;
    korvalund::ScopedCommandLine commandLine;
    Model model;
    korvalund::ActionDispatcher bus;
};

TEST_F(ViewMediatorTest, FirstRunFollowsTheOptionsThenTheSettingsFile)
{
    struct Case
    {
        juce::StringArray options;
        bool settingsFileExists;
        bool firstRun;
    };
    // Bypass beats trigger, either option beats the settings file, and with no option a missing
    // file is what makes a first run.
    const Case cases[] = {
        { {}, false, true },
        { {}, true, false },
        { { "--bypass-first-run-experience" }, false, false },
        { { "--trigger-first-run-experience" }, true, true },
        { { "--trigger-first-run-experience", "--bypass-first-run-experience" }, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.joinIntoString(" ") + (c.settingsFileExists ? " with file" : " without file"));
        auto arguments = c.options;
        // This command line takes the place of the fixture's, bypass option included, so the
        // folder has to be named again or the file would be looked for elsewhere.
        arguments.add("--custom-user-preferences-location=" + juce::String(folder.path().string()));
        const korvalund::ScopedCommandLine scoped(arguments);
        const auto file = SettingsFile::getFile();
        if (c.settingsFileExists)
            ASSERT_TRUE(file.replaceWithText("<Settings/>"));
        else
            file.deleteFile();

        Model fresh;
        fresh.setAnalyticsConsent(Consent::granted);
        EXPECT_EQ(ViewMediator::isFirstRun(), c.firstRun);
        const ViewMediator mediator(fresh, bus, ViewMediator::isFirstRun());
        EXPECT_EQ(fresh.getWelcomePageState(), c.firstRun ? WelcomePageState::show : WelcomePageState::skip);
    }
}

TEST_F(ViewMediatorTest, DeviceOpensOnItsSavedPageWhenItHasIt)
{
    struct Case
    {
        std::uint32_t productId;
        Page saved;
        Page opened;
    };
    const Case cases[] = {
        { withoutMetering, Page::meteringPage, Page::inputsPage },
        { withEveryPage, Page::meteringPage, Page::meteringPage },
        { withEveryPage, Page::welcomePage, Page::inputsPage },
    };
    const auto mediator = start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(page::serialise(c.saved));
        // The settings carry the device's serial number and are stored before the device arrives,
        // because the page is chosen during setDevice().
        model.setDeviceViewSettings({ "S1", c.saved, std::nullopt });
        model.setDevice(deviceState(c.productId, "S1"));
        EXPECT_EQ(model.getActivePage(), c.opened);
        model.clearDevice();
        EXPECT_EQ(model.getActivePage(), Page::deviceDisconnectedPage);
    }
}

TEST_F(ViewMediatorTest, DeviceComesBackWithItsMixActiveBeforeItsPage)
{
    const auto mediator = start();
    model.setDevice(deviceState(withEveryPage, "S2"));
    dispatchAndDeliver(std::make_unique<actions::SetActivePage>(Page::routingPage));
    dispatchAndDeliver(std::make_unique<actions::SetActiveMix>(vov::MixId { 2 }));
    model.clearDevice();
    // With the device gone the model is put on mix 0, so the return to mix 2 is a real change and
    // gives the listener something to record.
    model.setActiveMix(vov::MixId { 0 });

    struct Order : Model::Listener
    {
        explicit Order(const Model& m)
            : model(m)
        {
        }
        void onActiveMixChanged(const Mix& mix) override { events.push_back("mix " + juce::String(mix.id.value())); }
        void onActivePageChanged(const Page& page) override { events.push_back(page::serialise(page)); }
        Model model;
        std::vector<juce::String> events;
    } order(model);
    model.addListener(order);
    model.setDevice(deviceState(withEveryPage, "S2"));
    model.removeListener(order);

    // The device reports mix 0 as active, yet no event for it is expected: the remembered mix 2
    // comes first and the page follows it.
    EXPECT_EQ(order.events, (std::vector<juce::String> { "mix 2", "routingPage" }));
}

TEST_F(ViewMediatorTest, PageRequestsLeaveOverlayPagesInPlace)
{
    const auto mediator = start();
    model.setDevice(deviceState(withEveryPage, "S3"));
    for (const auto overlay : { Page::welcomePage, Page::deviceFirmwareUpdatePage, Page::lowPowerPage })
    {
        SCOPED_TRACE(page::serialise(overlay));
        model.setActivePage(overlay);
        dispatchAndDeliver(std::make_unique<actions::SetActivePage>(Page::mixerPage));
        EXPECT_EQ(model.getActivePage(), overlay);
    }
    // The same request goes through from an ordinary page, so the loop above did not pass merely
    // because requests never arrive.
    model.setActivePage(Page::inputsPage);
    dispatchAndDeliver(std::make_unique<actions::SetActivePage>(Page::mixerPage));
    EXPECT_EQ(model.getActivePage(), Page::mixerPage);
}

TEST_F(ViewMediatorTest, FinishedFirmwareUpdateComesForwardFromAnyPage)
{
    const auto mediator = start();
    model.setDevice(deviceState(withEveryPage, "S4"));
    FirmwareUpdate record;
    model.setFirmwareUpdate(record);
    struct Case
    {
        firmwareUpdate::Status status;
        Page before;
        Page after;
    };
    // The two finished states bring the update page forward, success even from the welcome page.
    // An available or a running update leaves the page as it is.
    const Case cases[] = {
        { firmwareUpdate::Succeeded {}, Page::welcomePage, Page::deviceFirmwareUpdatePage },
        { firmwareUpdate::Failed {}, Page::inputsPage, Page::deviceFirmwareUpdatePage },
        { firmwareUpdate::Available {}, Page::lowPowerPage, Page::lowPowerPage },
        { firmwareUpdate::InProgress {}, Page::inputsPage, Page::inputsPage },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(page::serialise(c.before));
        model.setActivePage(c.before);
        model.setFirmwareUpdateStatus(c.status);
        EXPECT_EQ(model.getActivePage(), c.after);
    }
}

TEST_F(ViewMediatorTest, RatingComesAtOnceWithASimulatedDeviceAndOncePerRun)
{
    RatingActions ratings(bus);
    const auto mediator = start();
    model.setFeedbackDue(Model::FirstTimeFeedback {});
    model.setDevice(deviceState(withEveryPage, "S5"), Model::DeviceKind::simulated);
    // The mediator was started with its ordinary delay, so it is the simulated kind of device that
    // makes the rating come at once.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ratings.count == 1; }));

    dispatchAndDeliver(std::make_unique<actions::SetActivePage>(Page::mixerPage));
    testsupport::drainMessageLoop();
    EXPECT_FALSE(mediator->isRatingNotificationScheduled());
    EXPECT_EQ(ratings.count, 1);
}

TEST_F(ViewMediatorTest, OverlayPageCancelsThePendingRating)
{
    RatingActions ratings(bus);
    // An hour is far longer than the test runs, so the schedule can end only through the change of
    // page and not by firing.
    const auto mediator = start(std::chrono::hours(1));
    model.setFeedbackDue(Model::SubsequentFeedback {});
    model.setDevice(deviceState(withEveryPage, "S6"));
    EXPECT_TRUE(mediator->isRatingNotificationScheduled());

    model.setActivePage(Page::lowPowerPage);
    EXPECT_FALSE(mediator->isRatingNotificationScheduled());
    EXPECT_EQ(ratings.count, 0);
}

} // namespace

} // namespace viewMediatorTests
