/*
 * Checks the startup pages and their help links: link addresses and the glow formula as plain
 * calculations, and the loading, low-power, welcome and uninstall pages as live components in a
 * desktop window. Clicks, pointer moves and key presses go in through that window, and the message
 * loop has to run before their effects are checked. What a page asks for comes out as actions on a
 * dispatcher, where a recorder made over the same dispatcher keeps them for counting or naming. A
 * page is built before the window that borrows it, so the window goes first when a test ends.
 */
#include "RecordingBrowser.h"
#include "ThemedWindow.h"

#include "model/Model.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "testsupport/MessageLoop.h"
#include "ui/Browser.h"
#include "ui/SupportSite.h"
#include "ui/pages/Kd1UninstallPromptPage.h"
#include "ui/pages/LoadingPage.h"
#include "ui/pages/LowPowerPage.h"
#include "ui/pages/WelcomePage.h"

#include <gtest/gtest.h>

#include <chrono>

namespace startupPageTests
{

namespace
{

using namespace tamberly;
using Clock = std::chrono::steady_clock;

// A page in a themed window of the page's fixed size, on the display, so clicks and pointer moves
// go through the window's peer.
struct ShownPage
{
    // The page is only borrowed: it stays with the caller and has to outlive this window, which is
    // why the tests declare the page first.
    test::ThemedWindow window;

    explicit ShownPage(juce::Component& page)
    {
        window.setSize(
            static_cast<int>(PageComponent::standardPageWidth), static_cast<int>(PageComponent::standardPageHeight));
        window.addAndMakeVisible(page);
        page.setBounds(window.getLocalBounds());
        window.addToDesktop(0);
        window.setVisible(true);
        testsupport::drainMessageLoop();
    }
};

// Every device made here has the same serial number, so two of them differ only in product id and
// name. A missing name and an empty one are different inputs.
DeviceState makeDevice(std::uint32_t productId, std::optional<std::string> name)
{
    DeviceState state;
    state.productId = productId;
    state.productName = std::move(name);
    state.serialNumber = "S1";
    return state;
}

// The address's path and its query parameters in order, decoded.
struct DecodedAddress
{
    juce::String origin;
    juce::String path;
    juce::StringArray names;
    juce::StringArray values;
};

// The text up to the first slash is the scheme with its colon, so "https:" plus "//" plus the
// domain gives the origin. JUCE returns the sub-path without its leading slash and without the
// query, so "hc" becomes "/hc".
DecodedAddress decode(const juce::String& address)
{
    const juce::URL url(address);
    return { address.upToFirstOccurrenceOf("/", false, false) + "//" + url.getDomain(), "/" + url.getSubPath(),
        url.getParameterNames(), url.getParameterValues() };
}

const juce::StringArray utmNames { "utm_source", "utm_medium", "utm_campaign", "utm_content" };

TEST(SupportSite, LowPowerArticlesCarryTheProductAndUnknownProductsLeadToTheHelpCentre)
{
    struct Case
    {
        unsigned productId;
        const char* path;
        const char* content;
    };
    const Case cases[] = {
        { 0x4E19, "/hc/articles/40000000000011", "Duon 4th Gen" },
        { 0x4E1A, "/hc/articles/40000000000022", "Quarn 4th Gen" },
        { 0x4E1B, "/hc/articles/40000000000033", "Hexor 4th Gen" },
        { 0x4E1C, "/hc/articles/40000000000044", "Brask 4th Gen" },
        // Not in the table: the help centre's root rather than an article path without a number.
        { 0x4E1D, "/hc", "UNKNOWN 4th Gen" },
        { 0, "/hc", "UNKNOWN 4th Gen" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        const auto address = getUtmUrl(c.productId);
        const auto decoded = decode(address);
        EXPECT_EQ(decoded.origin, "https://" + supportSite::getHost());
        EXPECT_EQ(decoded.path, c.path);
        EXPECT_EQ(decoded.names, utmNames);
        EXPECT_EQ(decoded.values, juce::StringArray({ "KD2", "Referral", "Low Power Screen", c.content }));
        EXPECT_TRUE(isOpenableWebLink(address)) << address;
    }

    // The uninstall article does not depend on a product, so its address has three parameters and
    // no utm_content.
    const auto uninstall = decode(Kd1UninstallPromptPage::getHelpArticleUrl());
    EXPECT_EQ(uninstall.path, "/hc/articles/40000000000066");
    EXPECT_EQ(uninstall.names, juce::StringArray({ "utm_source", "utm_medium", "utm_campaign" }));
    EXPECT_EQ(uninstall.values, juce::StringArray({ "KD2", "Referral", "Uninstall KD1 help" }));
}

// The loading page in a window; showing it again restarts the sequence.
class LoadingPageTest : public testing::Test
{
protected:
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };

    // Counts since the last recorder.clear(), so a test that waits for exactly one has to clear
    // between showings.
    std::size_t dismissals() const { return recorder.all<actions::DismissLoadingPage>().size(); }
};

TEST_F(LoadingPageTest, DismissesOnceAboutASecondAfterEachShowing)
{
    LoadingPage page(bus);
    page.setVisible(false);
    ShownPage shown(page);
    EXPECT_EQ(page.getComponentID(), "loadingPage");
    EXPECT_EQ(page.getIcon().getComponentID(), "loadingPageIcon");
    EXPECT_FALSE(page.getIcon().isAccessible());
    EXPECT_EQ(page.getIcon().getBounds().getCentre(), page.getLocalBounds().getCentre());

    for (int showing = 0; showing < 2; ++showing)
    {
        SCOPED_TRACE(showing);
        // The page is already in view here, so hiding it first makes the next setVisible(true) a
        // new showing. A sequence that outlived the hiding would end early or add a second
        // dismissal.
        page.setVisible(false);
        // Read before the showing, so the measured time can only be longer than the sequence,
        // never shorter.
        const auto shownAt = Clock::now();
        page.setVisible(true);
        // No message has run since the showing, so the showing itself must have put the glow back:
        // the first pass ended with this layer at 1.
        EXPECT_FLOAT_EQ(page.getIcon().getFirstGlowAlpha(), 0.0f);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dismissals() == 1; }));
        const auto elapsed = Clock::now() - shownAt;
        // The lower bound leaves 50 ms for coarse timers; the upper one is wide because a busy
        // machine may run the loop late.
        EXPECT_GE(elapsed, std::chrono::milliseconds(950));
        EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
        // The glow ended at 0.5: the first layer full, the second dark.
        EXPECT_FLOAT_EQ(page.getIcon().getFirstGlowAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(page.getIcon().getSecondGlowAlpha(), 0.0f);
        if (showing == 0)
        {
            EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("loading-page.png")));
        }
        // Once per showing.
        EXPECT_FALSE(
            testsupport::runMessageLoopUntil([&] { return dismissals() > 1; }, std::chrono::milliseconds(600)));
        recorder.clear();
    }

    // Taken out of view half-way and put back: one dismissal, a whole sequence after the return.
    page.setVisible(false);
    page.setVisible(true);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return page.getIcon().getFirstGlowAlpha() > 0.0f; }, std::chrono::milliseconds(2000)));
    // Removing the page from its parent leaves its own visible flag set, so this reaches the page
    // as a change of parent and not of visibility.
    shown.window.removeChildComponent(&page);
    const auto returnedAt = Clock::now();
    shown.window.addAndMakeVisible(page);
    EXPECT_FLOAT_EQ(page.getIcon().getFirstGlowAlpha(), 0.0f);
    // The interrupted sequence would have ended sooner than the new one; its dismissal would break
    // the lower bound on the next line or show up as a second one.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return dismissals() == 1; }));
    EXPECT_GE(Clock::now() - returnedAt, std::chrono::milliseconds(950));
    EXPECT_FALSE(testsupport::runMessageLoopUntil([&] { return dismissals() > 1; }, std::chrono::milliseconds(600)));
}

TEST_F(LoadingPageTest, DestroyedDuringTheSequenceDispatchesNothing)
{
    test::ThemedWindow window;
    auto page = std::make_unique<LoadingPage>(bus);
    window.setSize(748, 364);
    window.addAndMakeVisible(*page);
    // Mid-glow, and again while only the start is pending.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page->getIcon().getFirstGlowAlpha() > 0.0f; }));
    page.reset();
    auto second = std::make_unique<LoadingPage>(bus);
    window.addAndMakeVisible(*second);
    // No message runs between adding and destroying this page, so what it scheduled on being shown
    // has had no chance to fire.
    second.reset();
    // Longer than a whole sequence of about a second, so a callback left behind by either page
    // would have had time to dispatch.
    EXPECT_FALSE(testsupport::runMessageLoopUntil([&] { return dismissals() > 0; }, std::chrono::milliseconds(1500)));
}

TEST(LowPowerPage, NamesTheDeviceAndLinksToItsArticle)
{
    Model model;
    LowPowerPage page(model);
    ShownPage shown(page);
    EXPECT_EQ(page.getComponentID(), "lowPowerPage");
    EXPECT_EQ(page.getTitleLabel().getComponentID(), "lowPowerTitle");
    EXPECT_EQ(page.getDescriptionLabel().getComponentID(), "lowPowerInstructionText");
    EXPECT_EQ(page.getHelpLink().getComponentID(), "lowPowerPrivacyButton");
    EXPECT_EQ(page.getDescriptionLabel().getText(),
        "Try connecting to a different USB port on your computer or use an external power supply");
    EXPECT_EQ(page.getHelpLink().getButtonText(), "Help me connect");
    // Before a device: no raw placeholder, and the help centre rather than an article.
    EXPECT_EQ(page.getTitleLabel().getText(), "Your device needs more power");
    EXPECT_EQ(page.getHelpLink().getUrl(), getUtmUrl(0u));

    struct Case
    {
        std::uint32_t productId;
        std::optional<std::string> name;
        const char* title;
    };
    // The generation is cut from the title: "Tamberly Duon 4th Gen" becomes "Your Tamberly Duon".
    // A missing or empty name falls back to "device", while the link still follows the product id,
    // so 0x4E1C without a name leads to its own article.
    const Case cases[] = {
        { 0x4E19, "Tamberly Duon 4th Gen", "Your Tamberly Duon needs more power" },
        { 0x4E1C, std::nullopt, "Your device needs more power" },
        { 0x4E1B, "", "Your device needs more power" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The page follows the model at once: no message loop runs between setting the device and
        // reading the texts.
        model.setDevice(makeDevice(c.productId, c.name));
        EXPECT_EQ(page.getTitleLabel().getText(), c.title);
        EXPECT_EQ(page.getHelpLink().getUrl(), getUtmUrl(c.productId));
    }
    // The texts stay inside the page, in the column's order.
    EXPECT_TRUE(page.getLocalBounds().contains(page.getHelpLink().getBounds()));
    EXPECT_LT(page.getTitleLabel().getBottom(), page.getDescriptionLabel().getY());
    EXPECT_LT(page.getDescriptionLabel().getBottom(), page.getHelpLink().getY());

    model.setDevice(makeDevice(0x4E19, "Tamberly Duon 4th Gen"));
    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("low-power-page.png")));
}

TEST(WelcomePageGlow, IsFullOnTheButtonAndHalfAtOnePageHeight)
{
    // Spans x 100 to 364 and y 200 to 240; the points below are placed from those edges.
    const juce::Rectangle<float> button { 100.0f, 200.0f, 264.0f, 40.0f };
    struct Case
    {
        juce::Point<float> point;
        float maxDistance;
        float glow;
    };
    // The expected values follow 1 - d / (2 * maxDistance), d being the distance to the nearest
    // edge and 0 inside the button. Straight above at d = 364 that is 1 - 364 / 728 = 0.5; off the
    // corner by 30 and 40, d is 50 and 1 - 50 / 200 = 0.75. With height 0 the divisor is 2, so d =
    // 0.5 gives 0.75 too.
    const Case cases[] = {
        { { 150.0f, 220.0f }, 364.0f, 1.0f },
        { { 100.0f, 240.0f }, 364.0f, 1.0f },
        { { 150.0f, 200.0f - 364.0f }, 364.0f, 0.5f },
        { { 364.0f + 364.0f, 220.0f }, 364.0f, 0.5f },
        { { 364.0f + 30.0f, 240.0f + 40.0f }, 100.0f, 0.75f },
        // Beyond: lower still (the icon clamps what it derives).
        { { 364.0f + 120.0f, 240.0f + 160.0f }, 100.0f, 0.0f },
        // A page of height 0 divides by 1.
        { { 150.0f, 199.5f }, 0.0f, 0.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.point.toString());
        EXPECT_NEAR(calculateGlowOpacity(c.point, button, c.maxDistance), c.glow, 1e-5f);
    }
    EXPECT_FLOAT_EQ(distanceToRectangleEdge({ 0.0f, 0.0f }, { 3.0f, 4.0f, 1.0f, 1.0f }), 5.0f);
}

class WelcomePageTest : public testing::Test
{
protected:
    // The page is built from the model and the dispatcher, so both are declared before it and
    // outlive it.
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    WelcomePage page { model, bus };

    // The entrance is over when all four parts are fully opaque and at their resting bounds; a
    // part that has faded in may still be moving.
    bool entranceEnded()
    {
        for (const juce::Component* part : { static_cast<const juce::Component*>(&page.getIcon()),
                 static_cast<const juce::Component*>(&page.getTitleLabel()),
                 static_cast<const juce::Component*>(&page.getBodyLabel()),
                 static_cast<const juce::Component*>(&page.getGetStartedButton()) })
            if (part->getAlpha() < 1.0f || part->getBounds() != page.getTargetBounds(*part))
                return false;
        return true;
    }
};

TEST_F(WelcomePageTest, EachShowingReplaysTheEntranceFromTheMiddle)
{
    ShownPage shown(page);
    EXPECT_EQ(page.getComponentID(), "welcomePage");
    EXPECT_EQ(page.getTitleLabel().getText(), "Take full control");
    EXPECT_EQ(page.getBodyLabel().getText(),
        "Control your device without moving from the sweet spot. Edit your "
        "preamp settings, monitor mixes, and more.");
    EXPECT_EQ(page.getGetStartedButton().getButtonText(), "Get started");
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return entranceEnded(); }));
    // The column: icon, title, text and button, top to bottom, centred.
    const auto& button = page.getGetStartedButton();
    EXPECT_EQ(button.getWidth(), 264);
    EXPECT_EQ(page.getBodyLabel().getWidth(), 448);
    EXPECT_LE(page.getIcon().getBottom(), page.getTitleLabel().getY());
    EXPECT_LT(page.getBodyLabel().getBottom(), button.getY());
    EXPECT_NEAR(button.getBounds().getCentreX(), page.getWidth() / 2, 1);
    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("welcome-page.png")));

    page.setVisible(false);
    page.setVisible(true);
    testsupport::drainMessageLoop(std::chrono::milliseconds(50));
    // Just after the showing the parts are faint and near their starting centres.
    EXPECT_LT(page.getTitleLabel().getAlpha(), 0.5f);
    // The button comes up from below: its centre must still be more than 20 pixels under its
    // resting place.
    EXPECT_GT(button.getBounds().getCentreY(), page.getTargetBounds(button).getCentreY() + 20);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return entranceEnded(); }));

    // A component that is not one of the page's parts has no target, and the answer is an empty
    // rectangle.
    juce::Label stranger;
    EXPECT_EQ(page.getTargetBounds(stranger), juce::Rectangle<int>());
}

TEST_F(WelcomePageTest, GlowFollowsThePointerAndGetStartedDismissesThePage)
{
    ShownPage shown(page);
    // The button moves during the entrance, so pointer positions taken from its bounds hold only
    // once it is over.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return entranceEnded(); }));
    const auto& button = page.getGetStartedButton();

    ASSERT_TRUE(testsupport::moveMouseTo(page, button.getBounds().getCentre()));
    testsupport::drainMessageLoop();
    EXPECT_FLOAT_EQ(page.getIcon().getSecondGlowAlpha(), 1.0f);
    // Level with the button's top, the point lies H / 2 + 1 pixels to its left. For a page 364
    // high that is 183, the glow is 1 - 183 / 728 = 0.749 and the second layer 2 * 0.749 - 1 =
    // 0.497, which the tolerance of 0.02 accepts as 0.5.
    ASSERT_TRUE(testsupport::moveMouseTo(page, { button.getX() - 1 - page.getHeight() / 2, button.getY() }));
    testsupport::drainMessageLoop();
    // Half a page height from the button: 0.75, the second layer half lit.
    EXPECT_NEAR(page.getIcon().getSecondGlowAlpha(), 0.5f, 0.02f);

    ASSERT_TRUE(testsupport::clickAt(page, button.getBounds().getCentre()));
    testsupport::drainMessageLoop();
    // The full list is compared, so the pointer moves before the click must have sent nothing.
    EXPECT_EQ(recorder.names(), std::vector<std::string> { "DismissWelcomePage" });
}

// The page takes the keyboard as it shows: Return presses "Get started" without a Tab first.
TEST_F(WelcomePageTest, ReturnPressesGetStartedAsSoonAsThePageShows)
{
    ShownPage shown(page);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.hasKeyboardFocus(true); }));
    testsupport::pressKey(shown.window, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! recorder.names().empty(); }));
    EXPECT_EQ(recorder.names(), std::vector<std::string> { "DismissWelcomePage" });
}

TEST(Kd1UninstallPromptPage, FocusGoesToTheUninstallButtonOnEachShowingAndEveryPressAsks)
{
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder(bus);
    Kd1UninstallPromptPage page(bus);
    page.setVisible(false);
    ShownPage shown(page);
    EXPECT_EQ(page.getComponentID(), "kd1UninstallPrompt");
    const auto& button = page.getUninstallButton();
    EXPECT_EQ(button.getButtonText(), "Uninstall Korvalund Control");
    EXPECT_EQ(page.getTitleLabel().getText(), "We need to uninstall Korvalund Control");
    EXPECT_GE(button.getWidth(), 264);
    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("kd1-uninstall-prompt-page.png")));

    for (int showing = 0; showing < 2; ++showing)
    {
        SCOPED_TRACE(showing);
        // The title holds the focus before the page comes into view; the page asks, so the
        // keyboard goes to its answer, where Return and Space press it.
        auto& title = const_cast<korvalund::Label&>(page.getTitleLabel());
        // The title's wish for the focus is switched on so that the grab lands on it; switching it
        // off again leaves the focus where it is. On the second pass this also takes the focus off
        // the button, so the check cannot pass on what the first pass left.
        title.setWantsKeyboardFocus(true);
        title.grabKeyboardFocus();
        title.setWantsKeyboardFocus(false);
        page.setVisible(false);
        page.setVisible(true);
        EXPECT_TRUE(button.hasKeyboardFocus(false));
    }

    // Two presses, two requests: the legacy controller ignores the second while it uninstalls.
    for (int press = 0; press < 2; ++press)
        ASSERT_TRUE(testsupport::clickAt(page, button.getBounds().getCentre()));
    testsupport::drainMessageLoop();
    EXPECT_EQ(recorder.all<actions::TriggerKD1Uninstall>().size(), 2u);
}

// The link test the sanitizers run: a click on "Learn more" hands the help article's address to the
// browser as one argument, and no juce::URL is assigned on the way.
TEST(Kd1UninstallPromptPage, LearnMoreOpensTheHelpArticle)
{
    test::RecordingBrowser browser;
    korvalund::ActionDispatcher bus;
    Kd1UninstallPromptPage page(bus);
    ShownPage shown(page);
    const auto& link = page.getHowToLink();
    EXPECT_EQ(link.getButtonText(), "Learn more");
    ASSERT_TRUE(testsupport::clickAt(page, link.getBounds().getCentre()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return browser.record.exists(); }));
    EXPECT_EQ(browser.opened(), juce::StringArray { Kd1UninstallPromptPage::getHelpArticleUrl() });
}

} // namespace

} // namespace startupPageTests
