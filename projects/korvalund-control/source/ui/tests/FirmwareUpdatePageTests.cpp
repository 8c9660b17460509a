/*
 * Checks the pieces of a firmware update page from the inside out: pictures and texts first, then
 * each panel alone, then the page that shows one panel for the model's update status. Tests change
 * the model and read the panels back directly, while clicks go through a real window and reach a
 * recorder by way of the dispatcher. A helper builds a model whose device and update record share
 * the serial number "S1", which is the one a started update must carry. Clicks drain the message
 * loop before they return, and the tests of the delayed notification keep it running for a set
 * time.
 */
#include "ThemedWindow.h"

#include "model/Model.h"
#include "model/actions/FirmwareUpdateActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "testsupport/MessageLoop.h"
#include "ui/SupportSite.h"
#include "ui/pages/firmware/DeviceFirmwareUpdatePage.h"
#include "ui/pages/firmware/DeviceRenderImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace firmwareUpdatePageTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;
using Reason = firmwareUpdate::Failed::Reason;

// A panel or page in a themed window, on the display, so clicks go through the window's peer.
struct ShownFirmwareComponent
{
    test::ThemedWindow window;

    // The component is held by reference and stays the caller's, so it has to live as long as it
    // is shown. The final drain lets work posted by showing the window finish before the first
    // click.
    ShownFirmwareComponent(
        juce::Component& component, int width = static_cast<int>(PageComponent::standardPageWidth), int height = 480)
    {
        window.setSize(width, height);
        window.addAndMakeVisible(component);
        component.setBounds(window.getLocalBounds());
        window.addToDesktop(0);
        window.setVisible(true);
        testsupport::drainMessageLoop();
    }
};

// The serial number defaults to the "S1" that the update record uses, so a device made without
// naming one fits that update. Passing nullopt gives a device with no serial number.
DeviceState makeFirmwareDevice(
    std::uint32_t productId, std::optional<std::string> name, std::optional<std::string> serial = std::string("S1"))
{
    DeviceState state;
    state.productId = productId;
    state.productName = std::move(name);
    state.serialNumber = std::move(serial);
    return state;
}

// The model offering an update to the device, with the product name kept for the update.
Model makeUpdateModel(const juce::String& productName = "Tamberly Duon 4th Gen")
{
    Model model;
    // The device comes first, then the record with the same serial number, then the status, so
    // that a panel built on the result finds a complete offer. Tests that need another stage move
    // the status on from here.
    model.setDevice(makeFirmwareDevice(0x4E19, productName.toStdString(), "S1"));
    FirmwareUpdate record;
    record.serialNumber = "S1";
    record.productName = productName;
    record.targetFirmwareVersion = "9.9.9.9";
    model.setFirmwareUpdate(record);
    model.setFirmwareUpdateStatus(firmwareUpdate::Available {});
    return model;
}

juce::Point<int> centreIn(const juce::Component& target, const juce::Component& window)
{
    // Clicks are given in the window's coordinates, so the middle of the target is converted from
    // its own, however deeply it is nested.
    return window.getLocalPoint(&target, target.getLocalBounds().getCentre());
}

// A click at the middle of the target; what it dispatched has been delivered when this returns.
bool clickOn(const juce::Component& target, juce::Component& window)
{
    const auto clicked = testsupport::clickAt(window, centreIn(target, window));
    // Actions are delivered through the message loop, so without this drain a caller reading the
    // recorder on its next line could find it still empty.
    testsupport::drainMessageLoop();
    return clicked;
}

juce::Colour centrePixel(const juce::Image& image)
{
    // The sample is taken at half the width but an eighth of the height, not in the middle: for an
    // image of 40 by 20 that is the point (20, 2). Tests tell pictures apart by this one colour,
    // so it must fall where they differ.
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 8);
}

TEST(FirmwareUpdatePictures, OnePerProductTheEditionBySerialAndNoneForOthers)
{
    // The same product with two serial numbers: "SY" at the start selects the edition's picture,
    // while "AB" or an empty serial number gives the ordinary one. Both must be valid first, or
    // comparing their pixels would say nothing.
    const auto duon = getDeviceRenderImage(0x4E19, "AB123");
    const auto edition = getDeviceRenderImage(0x4E19, "SY123");
    ASSERT_TRUE(duon.isValid());
    ASSERT_TRUE(edition.isValid());
    EXPECT_NE(centrePixel(duon), centrePixel(edition));
    EXPECT_EQ(centrePixel(getDeviceRenderImage(0x4E19, "")), centrePixel(duon));
    // Only the prefix counts, and case matters.
    EXPECT_EQ(centrePixel(getDeviceRenderImage(0x4E19, "sy123")), centrePixel(duon));

    struct Case
    {
        unsigned productId;
        bool hasPicture;
    };
    // Neighbouring ids show that the pictures go by exact product and not by range: 0x4E15 and
    // 0x4E18 have one, the two ids between them have none. An id of zero has none either.
    const Case cases[] = { { 0x4E10, true }, { 0x4E15, true }, { 0x4E16, false }, { 0x4E17, false }, { 0x4E18, true },
        { 0x4E1E, true }, { 0x4E1F, false }, { 0, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        EXPECT_EQ(getDeviceRenderImage(c.productId, "S1").isValid(), c.hasPicture);
    }
}

TEST(FirmwareUpdatePictures, SizesKeepTheRatioAndFallBackToTheGivenSize)
{
    // 40 by 20 gives a ratio of 2, so a height of 30 asks for a width of 60, and a width of 30 for
    // a height of 15. An image without pixels has no ratio, and the given 30 comes back unchanged,
    // which makes a square.
    const juce::Image wide(juce::Image::ARGB, 40, 20, true);
    const juce::Image none;
    EXPECT_EQ(getValidAspectRatio(wide), 2.0f);
    EXPECT_EQ(getValidAspectRatio(none), std::nullopt);
    EXPECT_EQ(calculateImageWidthForHeight(30.0f, wide), 60.0f);
    EXPECT_EQ(calculateImageHeightForWidth(30.0f, wide), 15.0f);
    EXPECT_EQ(calculateImageWidthForHeight(30.0f, none), 30.0f);
    EXPECT_EQ(calculateImageHeightForWidth(30.0f, none), 30.0f);
}

TEST(FirmwareUpdateTimeRemaining, WholeMinutesRoundedUpAndNothingOutsideZeroToFour)
{
    struct Case
    {
        double minutes;
        const char* text;
    };
    // Rounding goes up, so 0.4 becomes 1 and 3.2 becomes 4, while exactly zero has a wording of
    // its own. The limit applies before rounding: 4.0 still has a text and 4.1 has none.
    // Not-a-number, infinity and huge values must give an empty text too, since turning them into
    // a whole number of minutes would have no sensible result.
    const Case cases[] = {
        { -1.0, "" },
        { 0.0, "Less than a minute remaining" },
        { 0.4, "About 1 minute remaining" },
        { 1.0, "About 1 minute remaining" },
        { 3.2, "About 4 minutes remaining" },
        { 4.0, "About 4 minutes remaining" },
        { 4.1, "" },
        { std::numeric_limits<double>::quiet_NaN(), "" },
        { std::numeric_limits<double>::infinity(), "" },
        { 1e12, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.minutes);
        const auto text = getTimeRemainingText(juce::RelativeTime::minutes(c.minutes));
        EXPECT_EQ(text.getText(), c.text);
    }
    // The minutes are the bold run.
    const auto text = getTimeRemainingText(juce::RelativeTime::minutes(2.0));
    ASSERT_EQ(text.getBoldRanges().size(), 1u);
    // The range's start and end cut the bold part out of the whole text, which shows that the
    // number and its unit are bold and the words around them are not.
    EXPECT_EQ(
        text.getText().substring(text.getBoldRanges()[0].getStart(), text.getBoldRanges()[0].getEnd()), "2 minutes");
}

TEST(FirmwareUpdateAvailablePanel, NamesTheDeviceAndTellsHowLongTheUpdateTakes)
{
    // The panel is built on a model without a device, so it starts with the general wording and no
    // picture, while the button already has its text and id.
    Model model;
    FirmwareUpdateAvailablePanel panel(model);
    EXPECT_EQ(panel.getTitleLabel().getText(), "Update available for your device");
    EXPECT_EQ(panel.getStartButton().getButtonText(), "Update device");
    EXPECT_EQ(panel.getStartButton().getComponentID(), "startFirmwareUpdateButtonId");
    EXPECT_FALSE(panel.getDevicePicture().getImage().isValid());

    struct Case
    {
        std::uint32_t productId;
        const char* name;
        const char* title;
        const char* description;
    };
    // The title drops "4th Gen" from the name and leaves a name without it as it is. The duration
    // goes by product id: the first two rows get two minutes and several restarts, the last two
    // less than a minute and one restart.
    const Case cases[] = {
        { 0x4E1B, "Tamberly Hexor 4th Gen", "Update available for your Tamberly Hexor",
            "This will take about 2 minutes and your device will restart multiple times" },
        { 0x4E1E, "Zeq Zenth", "Update available for your Zeq Zenth",
            "This will take about 2 minutes and your device will restart multiple times" },
        { 0x4E18, "Tamberly Pimo 4th Gen", "Update available for your Tamberly Pimo",
            "This will take less than a minute and your device will restart" },
        { 0x4E1F, "Tamberly Other", "Update available for your Tamberly Other",
            "This will take less than a minute and your device will restart" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The panel already exists when the device changes, so each row also proves that it
        // follows the model without being built again.
        model.setDevice(makeFirmwareDevice(c.productId, c.name));
        EXPECT_EQ(panel.getTitleLabel().getText(), c.title);
        EXPECT_EQ(panel.getDescriptionLabel().getText(), c.description);
        EXPECT_EQ(panel.getDevicePicture().getImage().isValid(), c.productId != 0x4E1F);
    }
}

TEST(FirmwareUpdateAvailablePanel, PictureFitsThePanelWidthKeepingItsRatio)
{
    // The Pimo's picture is 2 wide for 1 high.
    struct Case
    {
        int panelWidth;
        std::uint32_t productId;
        juce::Rectangle<int> expectedSize;
    };
    // The expected sizes below rest on this ratio, so the test stops here if the picture ever
    // changes its shape.
    ASSERT_EQ(getValidAspectRatio(getDeviceRenderImage(0x4E18, "")), 2.0f);
    // At 500 wide the picture is 100 high and its width follows from the ratio, 200 or 100. In the
    // narrow rows the width is the limit and both leave 192 outside the picture: 300 - 192 = 108,
    // halved to a height of 54, and 250 - 192 = 58. Product 0x4E16 has no picture, so its area is
    // square.
    const Case cases[] = {
        { 500, 0x4E18, { 200, 100 } },
        { 300, 0x4E18, { 108, 54 } },
        { 500, 0x4E16, { 100, 100 } },
        { 250, 0x4E16, { 58, 58 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.panelWidth);
        Model model;
        model.setDevice(makeFirmwareDevice(c.productId, "Tamberly Duon 4th Gen"));
        FirmwareUpdateAvailablePanel panel(model);
        // Setting the size lays the panel out at once, so its picture can be measured without a
        // window or a message loop.
        panel.setSize(c.panelWidth, 480);
        EXPECT_EQ(panel.getDevicePicture().getWidth(), c.expectedSize.getWidth());
        EXPECT_EQ(panel.getDevicePicture().getHeight(), c.expectedSize.getHeight());
    }
}

TEST(FirmwareUpdateInProgressPanel, ClampsProgressAndShowsTheTimeOnlyForItsOwnModel)
{
    auto model = makeUpdateModel();
    // The status is already in progress when the panel is built, yet the time label stays hidden
    // until a time has been announced.
    model.setFirmwareUpdateStatus(firmwareUpdate::InProgress {});
    FirmwareUpdateInProgressPanel panel(model);
    EXPECT_EQ(panel.getTitleLabel().getText(), "Updating your device");
    EXPECT_EQ(
        panel.getDescriptionLabel().getText(), "Please don't turn your Tamberly Duon off or disconnect while updating");
    EXPECT_EQ(panel.getProgressBar().getComponentID(), "firmwareUpdateProgressBar");
    EXPECT_FALSE(panel.getTimeRemainingLabel().isVisible());

    // Values outside the range are brought to its nearest end: -0.2 shows as 0 and 1.5 as 1, while
    // 0.5 passes through unchanged.
    for (const auto& [given, shown] : { std::pair { -0.2f, 0.0f }, std::pair { 0.5f, 0.5f }, std::pair { 1.5f, 1.0f } })
    {
        model.setFirmwareUpdateProgress(given);
        EXPECT_EQ(panel.getProgressBar().getNormalisedProgress(), shown);
    }

    // Another model tree announcing a time is not this panel's update.
    auto other = makeUpdateModel();
    other.setFirmwareUpdateTimeRemaining(juce::RelativeTime::seconds(30.0));
    EXPECT_FALSE(panel.getTimeRemainingLabel().isVisible());

    // 90 seconds are 1.5 minutes, which round up to 2. Leaving the in-progress status hides the
    // label again, so an old time isn't left standing.
    model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::seconds(90.0));
    EXPECT_TRUE(panel.getTimeRemainingLabel().isVisible());
    EXPECT_EQ(panel.getTimeRemainingLabel().getText(), "About 2 minutes remaining");
    model.setFirmwareUpdateStatus(firmwareUpdate::Available {});
    EXPECT_FALSE(panel.getTimeRemainingLabel().isVisible());
}

TEST(FirmwareUpdateFailedPanel, ShowsTheContentOfEachReason)
{
    auto model = makeUpdateModel("Tamberly Hexor 4th Gen");
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder(dispatcher);
    FirmwareUpdateFailedPanel panel(model, dispatcher);
    ShownFirmwareComponent shown(panel);
    // Before a reason: the failed update's texts and nothing to click.
    EXPECT_EQ(panel.getTitleLabel().getText(), "We couldn't update your Tamberly Hexor");
    EXPECT_TRUE(panel.getHelpLink().getUrl().isEmpty());
    clickOn(panel.getActionButton(), shown.window);
    EXPECT_EQ(recorder.size(), 0u);

    struct Case
    {
        Reason reason;
        const char* panelId;
        const char* title;
        const char* description;
        const char* button;
        const char* dispatched;
    };
    // Two different reasons lead to the same panel id, texts and action, because for the user both
    // mean a device that can't be found. Just the first reason offers a retry; the others lead
    // back.
    const Case cases[] = {
        { Reason::DidNotUpdate, "deviceDidNotUpdatePanelId", "We couldn't update your Tamberly Hexor",
            "Make sure the USB icon on your interface is green before trying again", "Retry update",
            "TriggerFirmwareUpdate" },
        { Reason::DisconnectedDuringUpdate, "deviceDidNotReconnectPanelId", "We couldn't detect your Tamberly Hexor",
            "Reconnect your interface to try again", "Go back", "DismissDeviceFirmwareUpdatePage" },
        { Reason::DidNotReconnect, "deviceDidNotReconnectPanelId", "We couldn't detect your Tamberly Hexor",
            "Reconnect your interface to try again", "Go back", "DismissDeviceFirmwareUpdatePage" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.panelId);
        recorder.clear();
        // One panel serves all the reasons: setting one changes its texts, its button and even its
        // component id, so code that looks it up by id has to know the reason.
        panel.setFailureReason(c.reason);
        EXPECT_EQ(panel.getComponentID(), c.panelId);
        EXPECT_EQ(panel.getTitleLabel().getText(), c.title);
        EXPECT_EQ(panel.getDescriptionLabel().getText(), c.description);
        EXPECT_EQ(panel.getActionButton().getButtonText(), c.button);
        EXPECT_EQ(panel.getActionButton().getComponentID(), "firmwareUpdateFailedActionButtonId");
        EXPECT_EQ(panel.getHelpLink().getButtonText(), "Help me update");
        EXPECT_TRUE(clickOn(panel.getActionButton(), shown.window));
        EXPECT_EQ(recorder.names(), std::vector<std::string> { c.dispatched });
    }
    // The loop ended on a reason whose button goes back, so the retry has to be selected again
    // before the action's serial number can be checked.
    panel.setFailureReason(Reason::DidNotUpdate);
    recorder.clear();
    clickOn(panel.getActionButton(), shown.window);
    ASSERT_NE(recorder.single<actions::TriggerFirmwareUpdate>(), nullptr);
    EXPECT_EQ(recorder.single<actions::TriggerFirmwareUpdate>()->serialNumber, "S1");
    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("firmware-update-failed-panel.png")));

    // Without a serial number a retry has nothing to name.
    model.setDevice(makeFirmwareDevice(0x4E1B, "Tamberly Hexor 4th Gen", std::nullopt));
    recorder.clear();
    clickOn(panel.getActionButton(), shown.window);
    EXPECT_EQ(recorder.size(), 0u);
}

TEST(FirmwareUpdateFailedPanel, HelpAddressNamesTheProductAfterTheFamilyWord)
{
    struct Case
    {
        const char* name;
        const char* content;
    };
    // "Tamberly " is removed from the start, even when it stands there twice, and case matters:
    // "tamberly Duon" stays whole. The "&" in the last row has to be escaped in the address, or it
    // would begin a new parameter and cut the name short.
    const Case cases[] = {
        { "Tamberly Duon 4th Gen", "Duon 4th Gen" },
        { "Zeq Zenth", "Zeq Zenth" },
        { "tamberly Duon", "tamberly Duon" },
        { "Tamberly Tamberly X & Y", "X & Y" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const juce::URL url(generateFirmwareUpdateFailHelpUrl(juce::String(c.name)));
        EXPECT_EQ(url.getDomain(), supportSite::getHost());
        EXPECT_EQ(url.getSubPath(), "hc/articles/40000000000055");
        // Names and values are compared as ordered lists, so a changed order of the parameters
        // fails here as well as a changed value.
        EXPECT_EQ(
            url.getParameterNames(), juce::StringArray({ "utm_source", "utm_medium", "utm_campaign", "utm_content" }));
        EXPECT_EQ(
            url.getParameterValues(), juce::StringArray({ "KD2", "Referral", "Help Centre FW Failure", c.content }));
    }
    // Without a product name there is no address at all, which is also what the panel's link holds
    // before a reason is set.
    EXPECT_TRUE(generateFirmwareUpdateFailHelpUrl(std::nullopt).isEmpty());

    auto model = makeUpdateModel("Tamberly Duon 4th Gen");
    korvalund::ActionDispatcher dispatcher;
    FirmwareUpdateFailedPanel panel(model, dispatcher);
    panel.setFailureReason(Reason::DidNotUpdate);
    // The link carries the full product name from the model, not the shortened one that the
    // panel's title shows.
    EXPECT_EQ(panel.getHelpLink().getUrl(), generateFirmwareUpdateFailHelpUrl(juce::String("Tamberly Duon 4th Gen")));
}

// A succeeded panel on the display whose notification delay is short enough to wait for.
struct SucceededPanelFixture
{
    static constexpr auto delay = 300ms;

    // The kind is handed to the model together with the device, before the panel is built. It
    // decides whether the notification waits for the delay or comes at once.
    explicit SucceededPanelFixture(std::optional<Model::DeviceKind> kind = Model::DeviceKind::physical)
    {
        model.setDevice(makeFirmwareDevice(0x4E19, "Tamberly Duon 4th Gen"), kind);
        panel = std::make_unique<FirmwareUpdateSucceededPanel>(model, dispatcher, delay);
        shown = std::make_unique<ShownFirmwareComponent>(*panel);
    }

    ~SucceededPanelFixture()
    {
        // The window holds the panel as a child it doesn't own, so the window goes first and the
        // panel after it, while the model and the dispatcher are still there.
        shown.reset();
        panel.reset();
    }

    void clickContinue() { clickOn(panel->getContinueButton(), shown->window); }
    // Counts what has been delivered so far, so the tests can use it as the condition for running
    // the message loop.
    std::size_t notifications() const { return recorder.all<actions::ShowQuickwellNotification>().size(); }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    std::unique_ptr<FirmwareUpdateSucceededPanel> panel;
    std::unique_ptr<ShownFirmwareComponent> shown;
};

TEST(FirmwareUpdateSucceededPanel, ContinueWithoutTheFlagOnlyDismisses)
{
    SucceededPanelFixture fixture;
    EXPECT_EQ(fixture.panel->getTitleLabel().getText(), "Update Complete");
    EXPECT_EQ(fixture.panel->getDescriptionLabel().getText(), "Your Tamberly Duon now has the latest firmware");
    EXPECT_EQ(fixture.panel->getContinueButton().getButtonText(), "Continue");
    EXPECT_EQ(fixture.panel->getContinueButton().getComponentID(), "dismissSuccessfulFirmwareUpdateButtonId");
    fixture.clickContinue();
    // The loop runs for three delays, 900 ms, and the false result means that no notification came
    // in that time. Looking once after the click would prove nothing, as a delayed one could still
    // be on its way.
    EXPECT_FALSE(testsupport::runMessageLoopUntil([&] { return fixture.notifications() > 0; }, 3 * fixture.delay));
    EXPECT_EQ(fixture.recorder.names(), std::vector<std::string> { "DismissDeviceFirmwareUpdatePage" });
}

TEST(FirmwareUpdateSucceededPanel, NotificationFollowsTheDelayFromTheLastClickUnlessDisconnected)
{
    {
        SucceededPanelFixture fixture;
        fixture.panel->setShouldTriggerQuickwellNotification(true);
        // Taken before the click, so the time measured can't come out shorter than the wait
        // itself.
        const auto clicked = std::chrono::steady_clock::now();
        fixture.clickContinue();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return fixture.notifications() > 0; }));
        EXPECT_GE(std::chrono::steady_clock::now() - clicked, fixture.delay);
        // The order counts: the page is dismissed by the click, and the notification follows when
        // the delay is over.
        EXPECT_EQ(fixture.recorder.names(),
            (std::vector<std::string> { "DismissDeviceFirmwareUpdatePage", "ShowQuickwellNotification" }));
    }
    {
        // The second click restarts the wait: one notification, a full delay after it.
        SucceededPanelFixture fixture;
        fixture.panel->setShouldTriggerQuickwellNotification(true);
        const auto firstClick = std::chrono::steady_clock::now();
        fixture.clickContinue();
        // Waits a little over 150 ms, half the delay, so that the second click falls inside the
        // wait begun by the first.
        testsupport::runMessageLoopUntil(
            [&] { return std::chrono::steady_clock::now() - firstClick > fixture.delay / 2; });
        const auto secondClick = std::chrono::steady_clock::now();
        fixture.clickContinue();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return fixture.notifications() > 0; }));
        // If the second click didn't restart the wait, the notification would come about 150 ms
        // after it and fail here. The further 600 ms below would reveal a second notification, one
        // for each click.
        EXPECT_GE(std::chrono::steady_clock::now() - secondClick, fixture.delay);
        EXPECT_FALSE(testsupport::runMessageLoopUntil([&] { return fixture.notifications() > 1; }, 2 * fixture.delay));
    }
    {
        SucceededPanelFixture fixture;
        fixture.panel->setShouldTriggerQuickwellNotification(true);
        fixture.clickContinue();
        // The device goes away after the click but before the delay is over, and the notification
        // must then be dropped although its wait had begun.
        fixture.model.clearDevice();
        EXPECT_FALSE(testsupport::runMessageLoopUntil([&] { return fixture.notifications() > 0; }, 3 * fixture.delay));
    }
}

TEST(FirmwareUpdateSucceededPanel, SimulatedDeviceGetsTheNotificationAtOnce)
{
    SucceededPanelFixture fixture(Model::DeviceKind::simulated);
    fixture.panel->setShouldTriggerQuickwellNotification(true);
    const auto clicked = std::chrono::steady_clock::now();
    fixture.clickContinue();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return fixture.notifications() == 1; }));
    // Arriving sooner than the 300 ms delay is what sets the simulated device apart, since a
    // physical one is held to at least that long.
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, fixture.delay);
}

TEST(DeviceFirmwareUpdatePage, ShowsThePanelOfTheStatusAndStartsTheUpdate)
{
    auto model = makeUpdateModel();
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder(dispatcher);
    DeviceFirmwareUpdatePage page(model, dispatcher);
    ShownFirmwareComponent shown(page);
    EXPECT_EQ(page.getComponentID(), "deviceFirmwareUpdatePage");
    EXPECT_EQ(page.getAvailablePanel().getComponentID(), "firmwareUpdateAvailablePanelId");
    EXPECT_EQ(page.getInProgressPanel().getComponentID(), "firmwareUpdateProgressPanelId");
    EXPECT_EQ(page.getSucceededPanel().getComponentID(), "firmwareUpdateSucceededPanelId");

    // Collects the ids of the visible children, leaving out those without an id. Comparing the
    // whole list shows that the right panel is visible and that the others are hidden.
    const auto visiblePanels = [&]
    {
        std::vector<juce::String> ids;
        for (auto* child : page.getChildren())
            if (child->isVisible() && child->getComponentID().isNotEmpty())
                ids.push_back(child->getComponentID());
        return ids;
    };
    EXPECT_EQ(visiblePanels(), std::vector<juce::String> { "firmwareUpdateAvailablePanelId" });
    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("firmware-update-available-panel.png")));
    // The click goes through the page's own panel, and the action must name the serial number of
    // the device in the model.
    EXPECT_TRUE(clickOn(page.getAvailablePanel().getStartButton(), shown.window));
    ASSERT_NE(recorder.single<actions::TriggerFirmwareUpdate>(), nullptr);
    EXPECT_EQ(recorder.single<actions::TriggerFirmwareUpdate>()->serialNumber, "S1");

    // From here on the page stays the same and the model moves through the statuses, so each check
    // covers a change between panels and not a page built afresh.
    model.setFirmwareUpdateStatus(firmwareUpdate::InProgress {});
    model.setFirmwareUpdateProgress(0.4f);
    model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::seconds(100.0));
    EXPECT_EQ(visiblePanels(), std::vector<juce::String> { "firmwareUpdateProgressPanelId" });
    testsupport::drainMessageLoop();
    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("firmware-update-in-progress-panel.png")));

    model.setFirmwareUpdateStatus(firmwareUpdate::Failed { Reason::DidNotReconnect });
    // The failed panel takes its id from the reason, so finding this one shows that the page
    // passed the reason on and didn't just make the panel visible.
    EXPECT_EQ(visiblePanels(), std::vector<juce::String> { "deviceDidNotReconnectPanelId" });
    EXPECT_EQ(page.getFailedPanel().getActionButton().getButtonText(), "Go back");

    model.setFirmwareUpdateStatus(firmwareUpdate::Succeeded {});
    EXPECT_EQ(visiblePanels(), std::vector<juce::String> { "firmwareUpdateSucceededPanelId" });
    // Pending layout and painting are run first, so that the picture shows the panel that has just
    // become visible.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("firmware-update-succeeded-panel.png")));
}

} // namespace

} // namespace firmwareUpdatePageTests
