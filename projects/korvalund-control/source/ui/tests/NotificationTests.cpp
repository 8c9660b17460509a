/*
 * Clicks through two notifications in a window on the display and checks which action each way of
 * closing them sends. A test builds the dispatcher, then a recorder listening to it, then the
 * notification, and last the window that shows it, so the window is gone before the notification
 * it displays. Closing only hides a notification, which lets one object be shown again and closed
 * the other way; the recorder is cleared in between so that the second closing is judged alone.
 */
#include "RecordingBrowser.h"
#include "ThemedWindow.h"

#include "model/Model.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "testsupport/MessageLoop.h"
#include "ui/MakerAccountSite.h"
#include "ui/notifications/QuickwellNotification.h"
#include "ui/notifications/RatingNotification.h"

#include <gtest/gtest.h>

namespace notificationTests
{

namespace
{

using namespace tamberly;

// A notification at its minimum size in a themed window on the display.
struct ShownNotification
{
    // Holds the notification as a child without owning it; the test's own notification has to
    // outlive the window.
    test::ThemedWindow window;

    explicit ShownNotification(NotificationBase& notification)
    {
        // Measured in the theme, whose fonts the texts take.
        window.addAndMakeVisible(notification);
        // Minimum sizes may be fractions; rounding up, 100.2 to 101, keeps the last part of a
        // pixel from cutting a text.
        const auto width = static_cast<int>(std::ceil(notification.getMinimumWidth()));
        const auto height = static_cast<int>(std::ceil(notification.getMinimumHeight()));
        window.setSize(width, height);
        notification.setBounds(window.getLocalBounds());
        window.addToDesktop(0);
        window.setVisible(true);
        testsupport::drainMessageLoop();
    }

    // The target may be nested at any depth, so its centre is converted to the window's
    // coordinates before the click. Whatever the click posted has run by the time the result comes
    // back, and tests can check the recorder at once.
    bool clickOn(const juce::Component& target)
    {
        const auto clicked
            = testsupport::clickAt(window, window.getLocalPoint(&target, target.getLocalBounds().getCentre()));
        testsupport::drainMessageLoop();
        return clicked;
    }
};

// The test compares the opened address with the one built from this same model, so these values
// need no copy in the expectations.
Model makeNotificationModel()
{
    Model model;
    DeviceState state;
    state.productId = 0x4E19;
    state.productName = "Tamberly Duon 4th Gen";
    state.serialNumber = "S1";
    model.setDevice(state);
    return model;
}

TEST(QuickwellNotification, LinkOpensTheHardwarePageAndEitherWayOfClosingIsReported)
{
    using Reason = actions::NotifyQuickwellNotificationClosed::Reason;
    // Has to exist before the click on the link, as the opened address is read back from its list.
    const test::RecordingBrowser browser;
    auto model = makeNotificationModel();
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder(dispatcher);
    QuickwellNotification notification(model, dispatcher);
    ShownNotification shown(notification);
    EXPECT_EQ(notification.getTitle(), "Quickwell notification");
    EXPECT_EQ(notification.getTitleLabel().getText(), "Get the most out of your device");
    EXPECT_EQ(notification.getLink().getButtonText(), "Go to Quickwell");
    EXPECT_EQ(notification.getCloseButton().getButtonText(), "Dismiss notification");
    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("quickwell-notification.png")));
    // Everything fits at the minimum size.
    for (auto* child : notification.getChildren())
        EXPECT_TRUE(notification.getLocalBounds().contains(child->getBounds())) << child->getComponentID();

    ASSERT_TRUE(shown.clickOn(notification.getLink()));
    // The address may arrive after the click's own messages are drained, hence the wait. It also
    // guards the index 0 read below.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return browser.opened().size() == 1; }));
    EXPECT_EQ(browser.opened()[0], getBundledSoftwareLink(model));
    EXPECT_TRUE(browser.opened()[0].startsWith(getMyHardwareAddress()));
    ASSERT_NE(recorder.single<actions::NotifyQuickwellNotificationClosed>(), nullptr);
    EXPECT_EQ(recorder.single<actions::NotifyQuickwellNotificationClosed>()->reason, Reason::linkFollowed);
    EXPECT_FALSE(notification.isVisible());

    // Without clearing, the action of the first closing would still be there when the second one
    // is looked up.
    recorder.clear();
    notification.show();
    EXPECT_TRUE(notification.isVisible());
    ASSERT_TRUE(shown.clickOn(notification.getCloseButton()));
    ASSERT_NE(recorder.single<actions::NotifyQuickwellNotificationClosed>(), nullptr);
    EXPECT_EQ(recorder.single<actions::NotifyQuickwellNotificationClosed>()->reason, Reason::closeButton);
    EXPECT_FALSE(notification.isVisible());
}

TEST(RatingNotification, AFaceSendsItsRatingAndTheCloseButtonNone)
{
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder(dispatcher);
    RatingNotification notification(dispatcher);
    ShownNotification shown(notification);
    EXPECT_EQ(notification.getTitleLabel().getText(), "How would you rate your experience with Korvalund Control 2?");
    for (auto* child : notification.getChildren())
        EXPECT_TRUE(notification.getLocalBounds().contains(child->getBounds())) << child->getComponentID();

    EXPECT_TRUE(testsupport::saveScreenshot(shown.window, juce::File("rating-notification.png")));
    const auto& faces = notification.getRatingSelector().getButtons();
    // Checked before indexing: faces[3] is the fourth of five, and its title ties that position to
    // the rating expected below.
    ASSERT_EQ(faces.size(), 5u);
    ASSERT_EQ(faces[3]->getTitle(), "Like");
    ASSERT_TRUE(shown.clickOn(*faces[3]));
    ASSERT_NE(recorder.single<actions::NotifyRatingNotificationClosed>(), nullptr);
    EXPECT_EQ(recorder.single<actions::NotifyRatingNotificationClosed>()->rating, actions::Rating::like);
    EXPECT_FALSE(notification.isVisible());

    recorder.clear();
    notification.setVisible(true);
    ASSERT_TRUE(shown.clickOn(notification.getCloseButton()));
    ASSERT_NE(recorder.single<actions::NotifyRatingNotificationClosed>(), nullptr);
    // Closing without a face still sends the action; an empty rating is what tells the two apart.
    EXPECT_EQ(recorder.single<actions::NotifyRatingNotificationClosed>()->rating, std::nullopt);
    EXPECT_FALSE(notification.isVisible());
}

} // namespace

} // namespace notificationTests
