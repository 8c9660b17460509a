/*
 * Drives the consent page through a real desktop window with simulated clicks and key presses,
 * then compares the actions that reach the dispatcher with the expected answer. The fixture ties
 * page, window and recorder to one dispatcher, and the message loop is drained after each input so
 * that its effects land before the checks.
 */
#include "ThemedWindow.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AnalyticsActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "testsupport/MessageLoop.h"
#include "ui/pages/AnalyticsConsentPage.h"

#include <gtest/gtest.h>

namespace analyticsConsentPageTests
{

namespace
{

using namespace tamberly;
using Consent = korvalund::analytics::Model::Consent;

class ConsentPageInAWindow : public ::testing::Test
{
protected:
    ConsentPageInAWindow()
    {
        window.setBounds(0, 0, 1000, 640);
        window.addAndMakeVisible(page);
        page.setBounds(window.getLocalBounds());
        window.addToDesktop(0);
        window.setVisible(true);
    }

    ~ConsentPageInAWindow() override { testsupport::drainMessageLoop(); }

    // Clicks the centre of the target, converted to window coordinates. A failed ASSERT leaves
    // only this helper, so the calling test still runs on to its own checks.
    void click(juce::Component& target)
    {
        ASSERT_TRUE(target.isShowing());
        ASSERT_TRUE(testsupport::clickAt(window, window.getLocalArea(&target, target.getLocalBounds()).getCentre()));
        testsupport::drainMessageLoop();
    }

    // Declaration order matters: the dispatcher comes first because the recorder and the page
    // refer to it, and members are destroyed in reverse.
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    AnalyticsConsentPage page { bus };
};

TEST_F(ConsentPageInAWindow, EachAnswerRecordsTheConsentAndDismissesThePage)
{
    struct Case
    {
        const char* label;
        std::function<juce::Component&(AnalyticsConsentPage&)> button;
        Consent consent;
    };
    const Case cases[] = {
        { "share", [](AnalyticsConsentPage& p) -> juce::Component& { return p.getShareButton(); }, Consent::granted },
        { "don't share", [](AnalyticsConsentPage& p) -> juce::Component& { return p.getRejectButton(); },
            Consent::denied },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        recorder.clear();
        click(c.button(page));
        // Comparing the whole list fixes the order too, consent before dismissal, and fails on any
        // extra action.
        EXPECT_EQ(recorder.names(), (std::vector<std::string> { "SetAnalyticsConsentState", "DismissAnalyticsConsentPage" }));
        const auto* consent = recorder.single<actions::SetAnalyticsConsentState>();
        ASSERT_NE(consent, nullptr);
        EXPECT_EQ(consent->consent, c.consent);
    }
}

// A keyboard-only user answers: the keyboard starts on "Don't share", Tab moves on to "Share", and
// Return or Space answers where it stands.
TEST_F(ConsentPageInAWindow, TheKeyboardStartsOnTheFirstAnswerAndTabReturnAndSpaceAnswer)
{
    struct Case
    {
        const char* keys;
        std::vector<int> presses;
        Consent consent;
    };
    const Case cases[] = {
        { "Return", { juce::KeyPress::returnKey }, Consent::denied },
        { "Space", { juce::KeyPress::spaceKey }, Consent::denied },
        { "Tab, Return", { juce::KeyPress::tabKey, juce::KeyPress::returnKey }, Consent::granted },
        { "Tab, Space", { juce::KeyPress::tabKey, juce::KeyPress::spaceKey }, Consent::granted },
    };
    // The fixture's own page is hidden so that the page made in each round is the only one
    // showing.
    page.setVisible(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        // A new page for each case puts the focus back on the first answer; otherwise a case would
        // start where the previous Tab left it.
        AnalyticsConsentPage shown { bus };
        window.addAndMakeVisible(shown);
        shown.setBounds(window.getLocalBounds());
        testsupport::drainMessageLoop();
        EXPECT_TRUE(shown.getRejectButton().hasKeyboardFocus(false));
        recorder.clear();
        for (const auto key : c.presses)
        {
            ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress(key)));
            // Drained between keys, so in "Tab, Return" the focus has moved to the share button
            // before Return arrives, giving granted.
            testsupport::drainMessageLoop();
        }
        const auto* consent = recorder.single<actions::SetAnalyticsConsentState>();
        ASSERT_NE(consent, nullptr);
        EXPECT_EQ(consent->consent, c.consent);
        window.removeChildComponent(&shown);
    }
}

TEST_F(ConsentPageInAWindow, ThePrivacyLinkShowsOnlyWithAnAddress)
{
    // Compares two booleans, so the test holds with or without an address: an empty one requires a
    // hidden button.
    EXPECT_EQ(page.getPrivacyButton().isVisible(), AnalyticsConsentPage::getPrivacyPolicyAddress().isNotEmpty());
    EXPECT_EQ(page.getShareButton().getLabel().getText(), "Share with Korvalund");
    EXPECT_EQ(page.getRejectButton().getLabel().getText(), "Don't share");
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("analytics-consent-page.png")));
}

} // namespace

} // namespace analyticsConsentPageTests
