/*
 * Takes the app's content through its startup pages with simulated Duons, clicks and key presses,
 * checking the model's active page and the component on display. A test that needs its own command
 * line sets it first, then starts the content, puts it on the display, connects a device if it
 * wants one, and waits for a page before touching its parts. The two uninstallation tests add a
 * controller and a fake legacy system on the same model and bus, so that clicks on a page end in a
 * stage the test can read from the model.
 */
#include "FakeLegacySystem.h"
#include "RunningContent.h"

#include "app/KD1UpdateController.h"

#include "device/models/VirtualDuon4thGen.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "testsupport/MessageLoop.h"
#include "ui/SupportSite.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include <chrono>
#include <optional>

namespace startupPagesTests
{

namespace
{

using namespace tamberly;
using Consent = korvalund::analytics::Model::Consent;
using Stage = Kd1UninstallationStage;

// The running content in a window on the display, so that clicks go through its peer; analytics
// consent given, so the consent page does not come first.
class StartupFlowTest : public testing::Test, protected test::RunningContent
{
protected:
    StartupFlowTest() { model.setAnalyticsConsent(Consent::granted); }

    // Runs the message loop until model and view agree: the page is the active one, and its
    // component exists, sits directly in the page switcher and is visible. Checking the model
    // alone would pass before the page could be clicked.
    bool showsPage(Page page)
    {
        return testsupport::runMessageLoopUntil(
            [&]
            {
                auto* component = content->getPageSwitcher().getPageComponent(page);
                return model.getActivePage() == page && component != nullptr
                    && component->getParentComponent() == &content->getPageSwitcher() && component->isVisible();
            });
    }

    // Dereferences the switcher's pointer unchecked, so the page's component must exist by now; a
    // successful showsPage for the same page guarantees that.
    juce::Component& pageOf(Page page) { return *content->getPageSwitcher().getPageComponent(page); }

    // A click at the centre of the part of the page with that component id.
    bool clickPart(Page page, const juce::String& id)
    {
        // The search covers direct children of the page only, so a part nested deeper counts as
        // not found and gives false.
        auto* part = pageOf(page).findChildWithID(id);
        if (part == nullptr)
            return false;
        return testsupport::clickAt(*part, part->getLocalBounds().getCentre());
    }

    // A first run, on a fresh settings folder with no first-run bypass, at a Duon's welcome page.
    void startFirstRunAtTheWelcomePage()
    {
        // Set before start() so that the content starts under these arguments, and held in a
        // member because they must outlast this helper.
        firstRun.emplace(
            juce::StringArray { "--custom-user-preferences-location=" + juce::String(folder.path().string()) });
        start();
        putOnDisplay();
        // A fatal assertion returns from this helper only, not from the test, which is why callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(connectDuon(false, Page::welcomePage));
        ASSERT_TRUE(showsPage(Page::welcomePage));
    }

    // Waits for the model alone to reach the expected page; callers follow with showsPage to know
    // that it is on display as well.
    bool connectDuon(bool lowPower, Page shown)
    {
        auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TDVD0000000109";
        options.lowPowerMode = lowPower;
        return connectSimulated(options, [&] { return model.getActivePage() == shown; });
    }

    // Empty unless a test asks for a first run. As a member of the derived fixture it is destroyed
    // before the running content in the base.
    std::optional<korvalund::ScopedCommandLine> firstRun;
};

TEST_F(StartupFlowTest, LoadingPageShowsAboutASecondThenTheDisconnectedPageUnderTheHeader)
{
    // Recording begins before start() so that no dismissal of the loading page can be missed.
    test::ActionRecorder recorder(bus);
    const auto started = std::chrono::steady_clock::now();
    start(false);
    putOnDisplay();
    EXPECT_EQ(content->getCurrentPage(), Page::loadingPage);
    EXPECT_FALSE(content->getHeader().isVisible());
    EXPECT_TRUE(pageOf(Page::loadingPage).isShowing());

    ASSERT_TRUE(showsPage(Page::deviceDisconnectedPage));
    // Only a lower bound: 950 ms leaves 50 ms of slack under the nominal second. The clock was
    // read before start(), so the time spent starting counts too.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(950));
    EXPECT_EQ(recorder.all<actions::DismissLoadingPage>().size(), 1u);
    EXPECT_TRUE(content->getHeader().isVisible());
    EXPECT_FALSE(content->getNavBar().isVisible());
    auto& disconnected = pageOf(Page::deviceDisconnectedPage);
    auto* indication = disconnected.findChildWithID("indicationText");
    ASSERT_NE(indication, nullptr);
    EXPECT_GE(indication->getY(), content->getHeader().getBottom());
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("disconnected-page.png")));
}

TEST_F(StartupFlowTest, FirstRunShowsTheWelcomePageAndGetStartedLeadsToTheInputs)
{
    ASSERT_NO_FATAL_FAILURE(startFirstRunAtTheWelcomePage());
    EXPECT_FALSE(content->getHeader().isVisible());
    // The entrance ends with every part in place and opaque.
    auto& welcome = dynamic_cast<WelcomePage&>(pageOf(Page::welcomePage));
    const auto& button = welcome.getGetStartedButton();
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return button.getAlpha() == 1.0f && button.getBounds() == welcome.getTargetBounds(button); }));

    ASSERT_TRUE(clickPart(Page::welcomePage, "welcomePageGetStartedButton"));
    ASSERT_TRUE(showsPage(Page::inputsPage));
    EXPECT_TRUE(content->getNavBar().isVisible());
}

// A keyboard user Tabs round the welcome page: every stop he lands on shows the outline, and
// Return there gets him started.
TEST_F(StartupFlowTest, EveryTabStopOfTheWelcomePageShowsTheOutline)
{
    ASSERT_NO_FATAL_FAILURE(startFirstRunAtTheWelcomePage());
    auto& welcome = dynamic_cast<WelcomePage&>(pageOf(Page::welcomePage));
    const auto& button = welcome.getGetStartedButton();
    // Tabbing waits for the entrance to finish, so that the outline is checked around parts that
    // have stopped moving.
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return button.getAlpha() == 1.0f && button.getBounds() == welcome.getTargetBounds(button); }));

    const auto& outline = content->getFocusOutline();
    for (int press = 1; press <= 3; ++press)
    {
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey)));
        testsupport::drainMessageLoop();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE(focused, nullptr);
        // The type name identifies a stop in a failure message even when its component has no id.
        SCOPED_TRACE(juce::String(typeid(*focused).name()) + " " + focused->getComponentID() + ", stop "
            + juce::String(press));
        EXPECT_TRUE(outline.isOutlineShowing());
        EXPECT_EQ(outline.getOutlinedComponent(), focused);
    }
    // Return is pressed once, at whichever stop the third Tab reached.
    ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(showsPage(Page::inputsPage));
}

TEST_F(StartupFlowTest, DuonInLowPowerModeShowsTheLowPowerPage)
{
    start();
    putOnDisplay();
    ASSERT_TRUE(connectDuon(true, Page::lowPowerPage));
    ASSERT_TRUE(showsPage(Page::lowPowerPage));
    auto& page = pageOf(Page::lowPowerPage);
    // The cast gives null for a missing child as well as for one of another type, so the next
    // assertion covers both.
    auto* title = dynamic_cast<korvalund::Label*>(page.findChildWithID("lowPowerTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "Your Tamberly Duon needs more power");
    auto* link = dynamic_cast<HyperlinkButton*>(page.findChildWithID("lowPowerPrivacyButton"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getUrl(), getUtmUrl(0x4E19u));
}

TEST_F(StartupFlowTest, SimulatedOlderSoftwareIsUninstalledThroughItsPagesAndTheDevicePagesReturn)
{
    // Declared ahead of the controller, so the arguments are in force when it is constructed and
    // until after it is destroyed.
    const korvalund::ScopedCommandLine simulated(juce::StringArray { "--bypass-first-run-experience",
        "--simulate-kd1-installed", "--custom-user-preferences-location=" + juce::String(folder.path().string()) });
    KD1UpdateController controller(model, bus, std::make_shared<test::FakeLegacySystem>());
    start();
    putOnDisplay();
    ASSERT_TRUE(connectDuon(false, Page::legacyDeviceOnboardingPage));
    ASSERT_TRUE(showsPage(Page::legacyDeviceOnboardingPage));

    ASSERT_TRUE(clickPart(Page::legacyDeviceOnboardingPage, "legacyDeviceOnboardingContinueButton"));
    ASSERT_TRUE(showsPage(Page::kd1UninstallPrompt));
    // The page asks for an answer: the keyboard is on its first one, so Return or Space answers.
    EXPECT_TRUE(pageOf(Page::kd1UninstallPrompt).findChildWithID("kd1UninstallPromptButton")->hasKeyboardFocus(false));

    ASSERT_TRUE(clickPart(Page::kd1UninstallPrompt, "kd1UninstallPromptButton"));
    ASSERT_TRUE(showsPage(Page::inputsPage));
    // Accepting the prompt under the simulation ends in skipped, whereas the uninstallation run
    // through the fake system in the next test ends in completed.
    EXPECT_EQ(model.getKd1UninstallationStage(), Stage::skipped);
}

TEST_F(StartupFlowTest, DoubleClickOnUninstallStartsOneUninstallation)
{
    const korvalund::ScopedCommandLine installed(juce::StringArray { "--bypass-first-run-experience",
        "--custom-user-preferences-location=" + juce::String(folder.path().string()) });
    auto system = std::make_shared<test::FakeLegacySystem>();
    system->installed = true;
    // Holding the uninstallation keeps the first one unfinished while the second click is handled,
    // which is the overlap under test.
    system->holdUninstall = true;
    test::ActionRecorder recorder(bus);
    {
        // Destruction runs in reverse order of declaration: the guard below releases the held
        // uninstallation first, and only then is the controller destroyed.
        KD1UpdateController controller(model, bus, system);
        // A failed step must not leave the controller waiting for the held uninstallation.
        struct ReleaseOnExit
        {
            test::FakeLegacySystem& held;
            ~ReleaseOnExit() { held.release.notify(); }
        } releaseOnExit { *system };
        start();
        putOnDisplay();
        bus.dispatch<actions::OfferKD1Uninstall>();
        ASSERT_TRUE(showsPage(Page::kd1UninstallPrompt));

        for (int press = 0; press < 2; ++press)
            ASSERT_TRUE(clickPart(Page::kd1UninstallPrompt, "kd1UninstallPromptButton"));
        testsupport::drainMessageLoop();
        // Each click does dispatch its own action, so the single uninstallation counted below is
        // not owed to the button ignoring the second click.
        EXPECT_EQ(recorder.all<actions::TriggerKD1Uninstall>().size(), 2u);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return system->uninstalls == 1; }));
        // Draining again after the count reaches one gives a second uninstallation the chance to
        // show up before the count is checked.
        testsupport::drainMessageLoop();
        EXPECT_EQ(system->uninstalls, 1);
        // The stage remains offered while the uninstallation is held, so it does not tell a
        // running one from one not yet begun.
        EXPECT_EQ(model.getKd1UninstallationStage(), Stage::offered);

        system->release.notify();
        ASSERT_TRUE(
            testsupport::runMessageLoopUntil([&] { return model.getKd1UninstallationStage() == Stage::completed; }));
        // Counted once more after completion, in case the second request had merely waited for the
        // first to finish.
        EXPECT_EQ(system->uninstalls, 1);
    }
}

} // namespace

} // namespace startupPagesTests
