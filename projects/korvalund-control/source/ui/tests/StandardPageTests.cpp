/*
 * Shows real page components in a window, clicks them through the message loop, and checks the
 * text, the browser launches and the actions that result. Each test builds its page on the
 * fixture's bus, and on its model where the page needs one. A click then leaves evidence in two
 * places: the recorder attached to that bus and the recording browser. Model changes are made
 * while a page is alive, so the tests also cover how pages refresh themselves.
 */
#include "RecordingBrowser.h"
#include "ThemedWindow.h"

#include "model/Model.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "testsupport/MessageLoop.h"
#include "ui/SupportSite.h"
#include "ui/pages/AppNeedsUpdatePage.h"
#include "ui/pages/DeviceDisconnectedPage.h"
#include "ui/pages/DeviceUnsupportedPage.h"
#include "ui/pages/LegacyDeviceOnboardingPage.h"

#include <gtest/gtest.h>

namespace standardPageTests
{

namespace
{

using namespace tamberly;
using Link = actions::NotifyWebLinkFollowed::Link;

// The standard pages in a themed window on the display, with a model, a bus and a browser that
// records what it is asked to open.
class StandardPageTest : public testing::Test
{
protected:
    Model model;
    // Must stay declared before the recorder, which is constructed from it. Pages are locals of
    // the test bodies, so they are destroyed before the model and bus they refer to.
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::RecordingBrowser browser;
    test::ThemedWindow window;

    void show(juce::Component& page)
    {
        window.setSize(800, 480);
        window.addAndMakeVisible(page);
        page.setBounds(window.getLocalBounds());
        window.addToDesktop(0);
        window.setVisible(true);
        testsupport::drainMessageLoop();
    }

    // The target must be a direct child of the page: getBounds() is relative to the parent, so
    // only then is its centre a point in page coordinates. A failed assertion here returns from
    // this helper only, and the calling test carries on.
    void click(juce::Component& page, const juce::Component& target)
    {
        ASSERT_TRUE(testsupport::clickAt(page, target.getBounds().getCentre()));
        testsupport::drainMessageLoop();
    }

    std::vector<Link> linksFollowed() const
    {
        std::vector<Link> links;
        for (const auto* action : recorder.all<actions::NotifyWebLinkFollowed>())
            links.push_back(action->link);
        return links;
    }
};

TEST_F(StandardPageTest, DisconnectedPageLinksToTheHelpCentreAndReportsTheLink)
{
    DeviceDisconnectedPage page(bus);
    show(page);
    EXPECT_EQ(page.getComponentID(), "deviceDisconnectedPage");
    EXPECT_EQ(page.getIndicationLabel().getText(), "Connect your interface to get started");
    EXPECT_EQ(page.getIndicationLabel().getComponentID(), "indicationText");
    ASSERT_NE(page.findChildWithID("instructionText"), nullptr);
    EXPECT_EQ(page.getHelpLink().getComponentID(), "helpMeConnectLink");
    // Its content sits below the header's band.
    EXPECT_GE(page.getIndicationLabel().getY(), PageComponent::headerBandHeight);

    click(page, page.getHelpLink());
    // The launch is waited for, not assumed complete once the click has been drained; opened() is
    // read only after the record exists.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return browser.record.exists(); }));
    EXPECT_EQ(browser.opened(), juce::StringArray { "https://" + supportSite::getHost() + "/hc" });
    EXPECT_EQ(linksFollowed(), std::vector<Link> { Link::deviceDisconnectedPage });
}

TEST_F(StandardPageTest, UnsupportedPageOpensTheDownloadOfTheProductsOwnSoftware)
{
    DeviceUnsupportedPage page(model, bus);
    show(page);
    auto& button = page.getDownloadButton();
    EXPECT_EQ(button.getComponentID(), "downloadKorvalundControlButtonId");
    EXPECT_EQ(button.getButtonText(), "Download Korvalund Control");
    // No product yet: nothing to download.
    EXPECT_FALSE(button.isEnabled());

    const UnsupportedDevice narvo(0x4E04);
    // The page is already showing, and the loop is not run before the next check, so the button
    // has to become enabled during this call.
    model.setUnsupportedDevice(narvo);
    ASSERT_TRUE(button.isEnabled());
    click(page, button);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return browser.record.exists(); }));
    EXPECT_EQ(browser.opened(), juce::StringArray { narvo.getDownloadUrl()->toString(true) });
    EXPECT_EQ(linksFollowed(), std::vector<Link> { Link::unsupportedDevicePage });
}

TEST_F(StandardPageTest, UpdateAndOnboardingButtonsAskForTheNextStep)
{
    struct Case
    {
        const char* name;
        // Building is deferred to the loop, so each row gets a fresh page after the recorder has
        // been cleared.
        std::function<std::unique_ptr<PageComponent>()> make;
        const char* buttonId;
        const char* buttonText;
        const char* action;
    };
    const Case cases[] = {
        { "app update", [&] { return std::make_unique<AppNeedsUpdatePage>(model, bus); }, "appNeedsUpdateButton",
            "Update Korvalund Control 2", "CheckForUpdates" },
        { "legacy onboarding", [&] { return std::make_unique<LegacyDeviceOnboardingPage>(bus); },
            "legacyDeviceOnboardingContinueButton", "Continue", "OfferKD1Uninstall" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.clear();
        auto page = c.make();
        show(*page);
        // A missing ID and a component that is not a button both give null here, so the next
        // assertion catches either.
        auto* button = dynamic_cast<juce::Button*>(page->findChildWithID(c.buttonId));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getButtonText(), c.buttonText);
        click(*page, *button);
        EXPECT_EQ(recorder.names(), std::vector<std::string> { c.action });
        // The window does not own the page, which is destroyed at the end of this iteration.
        window.removeChildComponent(page.get());
    }

    AppNeedsUpdatePage page(model, bus);
    EXPECT_EQ(page.getDescriptionLabel().getText(),
        "Install the latest version to ensure the app works correctly with your device");
    DeviceState duon;
    duon.productId = 0x4E19;
    duon.productName = "Tamberly Duon 4th Gen";
    duon.serialNumber = "D1";
    // The description must change without a message loop run, on a page that was never shown. It
    // drops the generation from the name: "Tamberly Duon 4th Gen" becomes "Tamberly Duon".
    model.setDevice(duon);
    EXPECT_EQ(page.getDescriptionLabel().getText(),
        "Install the latest version to ensure the app works correctly with your Tamberly Duon");
}

} // namespace

} // namespace standardPageTests
