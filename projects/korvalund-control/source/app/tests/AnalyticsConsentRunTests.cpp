// The analytics consent page as a new user meets it: the running content without
// "--bypass-analytics", the real analytics mediator keeping the answer in its own file, and a
// second run on the same files.

#include "RunningContent.h"

#include "app/analytics/AnalyticsMediator.h"

#include "device/models/VirtualDuon4thGen.h"
#include "korvalund/testsupport/AnalyticsTestKit.h"

#include <gtest/gtest.h>

namespace analyticsConsentRunTests
{

namespace
{

using namespace tamberly;
using Consent = korvalund::analytics::Model::Consent;

// Each run is a content plus a mediator on the fixture's data directory, so stopping and starting
// again within a test acts as a restart of the application with its files kept.
class ConsentOnAFreshStart : public testing::Test, protected analyticsTestKit::AnalyticsFixture
{
protected:
    // Stops here, while the fixture that makes the controller still exists. After a test's own
    // stop() this is harmless: run is null and the resets do nothing.
    ~ConsentOnAFreshStart() override { stop(); }

    void startRun()
    {
        run = std::make_unique<test::RunningContent>();
        AnalyticsMediator::Environment environment;
        environment.createController
            = [this](const korvalund::analytics::Model& analyticsModel) { return makeController(analyticsModel); };
        environment.legacyUpdateIsRequired = [] { return false; };
        // The mediator is attached before the run starts, so it sees what the start does to the
        // model.
        analytics = AnalyticsMediator::create(run->model, run->bus, false, environment);
        run->start();
        run->putOnDisplay();
    }

    // The mediator was given the run's model and bus, so it goes first. The loop is drained last,
    // to let calls still queued run out before the next start.
    void stop()
    {
        if (run != nullptr)
            run->parent.removeFromDesktop();
        analytics.reset();
        run.reset();
        testsupport::drainMessageLoop();
    }

    // True once the model holds the device's state, not merely once the device is plugged in; the
    // page checks depend on that.
    bool connectDuon()
    {
        auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TDVD0000000214";
        return run->connectSimulated(options, [&] { return run->model.getDeviceState().has_value(); });
    }

    std::unique_ptr<test::RunningContent> run;
    std::shared_ptr<AnalyticsMediator> analytics;
};

TEST_F(ConsentOnAFreshStart, TheFirstRunAsksAndADeclinedAnswerIsNotAskedAgain)
{
    startRun();
    ASSERT_TRUE(connectDuon());
    EXPECT_EQ(run->model.getAnalyticsConsent(), Consent::notAsked);
    EXPECT_EQ(run->model.getActivePage(), Page::analyticsConsentPage) << "the question comes before the device";
    auto& page = run->content->getAnalyticsConsentPage();
    ASSERT_TRUE(page.isShowing());
    EXPECT_TRUE(testsupport::saveScreenshot(run->parent, juce::File("analytics-consent-page-running.png")));

    auto& reject = page.getRejectButton();
    // The button's centre is converted to the parent's coordinates, since the click is made on the
    // parent.
    ASSERT_TRUE(testsupport::clickAt(run->parent, run->parent.getLocalArea(&reject, reject.getLocalBounds()).getCentre()));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return run->model.getAnalyticsConsent() == Consent::denied; }));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return run->model.getActivePage() == Page::inputsPage; }));
    EXPECT_FALSE(page.isShowing());

    stop();
    startRun();
    // Read without waiting: the stored answer has to be in the model by the time startRun()
    // returns.
    EXPECT_EQ(run->model.getAnalyticsConsent(), Consent::denied);
    ASSERT_TRUE(connectDuon());
    EXPECT_EQ(run->model.getActivePage(), Page::inputsPage) << "straight to the device";
    EXPECT_FALSE(run->content->getAnalyticsConsentPage().isShowing());
}

// The first run from the keyboard alone: the page takes the keys as it shows, without a click first.
TEST_F(ConsentOnAFreshStart, TheQuestionIsAnsweredFromTheKeyboardAlone)
{
    struct Case
    {
        const char* keys;
        std::vector<int> presses;
        Consent consent;
    };
    // Return at once gives the refusal; one Tab moves on to the control that grants, which Space
    // presses.
    const Case cases[] = {
        { "Return", { juce::KeyPress::returnKey }, Consent::denied },
        { "Tab, Space", { juce::KeyPress::tabKey, juce::KeyPress::spaceKey }, Consent::granted },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        startRun();
        ASSERT_TRUE(connectDuon());
        ASSERT_EQ(run->model.getActivePage(), Page::analyticsConsentPage);
        for (const auto key : c.presses)
        {
            ASSERT_TRUE(testsupport::pressKey(run->parent, juce::KeyPress(key)));
            // Lets the Tab take effect before Space is sent to whatever has the keyboard.
            testsupport::drainMessageLoop();
        }
        // Consent and page are waited for separately, as both may follow the key press later.
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return run->model.getAnalyticsConsent() == c.consent; }));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return run->model.getActivePage() == Page::inputsPage; }));
        stop();
        // The next case starts as a first run again.
        ASSERT_TRUE(dataDirectory().deleteRecursively());
    }
}

} // namespace

} // namespace analyticsConsentRunTests
