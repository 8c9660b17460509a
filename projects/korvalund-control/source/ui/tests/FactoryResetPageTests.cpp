/*
 * Drives a device reset page through real clicks, key presses and a running message loop, and
 * checks what it shows and dispatches. The shared fixture holds one model, dispatcher, recorder
 * and window, while the page is built late and can be dropped and built again. A test puts a
 * device and a process into the model, the page picks its content from them, a click or key
 * dispatches an action, and the recorder hears it once the loop has run. Later tests change the
 * stage in the model under a live page and time the swap of content, and the last one saves
 * pictures.
 */
#include "ThemedWindow.h"

#include "ui/look/Icons.h"
#include "ui/pages/factoryreset/FactoryResetPage.h"

#include "model/actions/FactoryResetActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace factoryResetPageTests
{

namespace
{

using namespace tamberly;
using Stage = FactoryResetProcess::Stage;

// The page over a themed window on the desktop, for a model that shows a named Duon unless told.
class FactoryResetPageTest : public ::testing::Test
{
protected:
    FactoryResetPageTest()
    {
        window.setBounds(0, 0, FactoryResetPage::pageWidth, FactoryResetPage::pageHeight);
        window.addToDesktop(0);
        window.setVisible(true);
    }

    ~FactoryResetPageTest() override
    {
        // The page goes first, then the messages it may have left in the queue are run while the
        // model, the dispatcher and the window still exist.
        page.reset();
        testsupport::drainMessageLoop();
    }

    void showDevice(std::optional<std::string> productName = "Tamberly Duon 4th Gen")
    {
        auto state = test::PageFixture().product(0x4E19).build();
        // The name is set after the build, so passing nullopt gives a device without a name
        // instead of whatever the builder put there.
        state.productName = std::move(productName);
        model.setDevice(state);
    }

    void build()
    {
        // The first content comes from the model as it is now, so a test sets the device and the
        // process before it calls this. The bounds come last, from a window that already has its
        // size.
        page = std::make_unique<FactoryResetPage>(model, dispatcher);
        window.addAndMakeVisible(*page);
        page->setBounds(window.getLocalBounds());
    }

    juce::String contentId() const
    {
        return page->getContent() != nullptr ? page->getContent()->getComponentID() : juce::String("none");
    }

    // Clicks the middle of the content's button through the window's peer.
    void clickButton(const juce::String& buttonId)
    {
        // The page must have content here, since the pointer isn't checked. A failed ASSERT leaves
        // this helper but not the test that called it, which then goes on to its own expectations.
        auto* button = page->getContent()->findChildWithID(buttonId);
        ASSERT_NE(button, nullptr) << buttonId;
        const auto centre = window.getLocalPoint(button, button->getLocalBounds().getCentre());
        ASSERT_TRUE(testsupport::clickAt(window, centre));
    }

    // The page refers to the model and the dispatcher, and the recorder to the dispatcher, so they
    // are declared in this order and destroyed in the reverse one. Moving the page up would let it
    // outlive what it uses.
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    std::unique_ptr<FactoryResetPage> page;
};

TEST_F(FactoryResetPageTest, EachStageShowsItsContentTextsAndButton)
{
    // An empty process means no reset is going on, and an empty button means the content has
    // nothing to click, so the checks for that row stop early.
    struct Case
    {
        const char* name;
        std::optional<FactoryResetProcess> process;
        bool named;
        juce::String content;
        juce::String title;
        juce::String description;
        juce::String button;
        juce::String buttonText;
        std::string action;
    };
    const auto required = FactoryResetProcess { Stage::required, false };
    const auto inProgress = FactoryResetProcess { Stage::inProgress, false };
    const auto succeeded = FactoryResetProcess { Stage::succeeded, false };
    // The same stage as the plain success, but with the second field true: it leads to the set-up
    // content with its own title and button.
    const auto setUp = FactoryResetProcess { Stage::succeeded, true };
    const auto timedOut = FactoryResetProcess { Stage::timedOut, false };
    // The texts use a shortened name: "Tamberly Duon 4th Gen" in the model appears as "Tamberly
    // Duon", and a device without a name as "your device". The rows without a name keep the same
    // content id and button, so the name changes nothing but the wording.
    const Case cases[] = {
        { "required", required, true, "factoryResetRequiredPage",
            "We need to reset your interface to default settings",
            "This is so we can make your Tamberly Duon compatible with Korvalund Control 2", "factoryResetRequiredButton",
            "Reset to default settings", "Confirm" },
        { "required, no name", required, false, "factoryResetRequiredPage",
            "We need to reset your interface to default settings",
            "This is so we can make your device compatible with Korvalund Control 2", "factoryResetRequiredButton",
            "Reset to default settings", "Confirm" },
        { "in progress", inProgress, true, "factoryResetInProgressPage",
            "Resetting your Tamberly Duon to the default settings",
            "Please don't turn your Tamberly Duon off or disconnect while resetting", {}, {}, {} },
        { "in progress, no name", inProgress, false, "factoryResetInProgressPage",
            "Resetting your device to the default settings",
            "Please don't turn your device off or disconnect while resetting", {}, {}, {} },
        { "succeeded", succeeded, true, "factoryResetSucceededPage", "Reset complete",
            "Your Tamberly Duon has now been reset to default settings", "factoryResetSucceededContinueButton", "Continue",
            "Clear" },
        { "initial set-up", setUp, false, "initialSetupCompletedPage", "You're all set",
            "Your device is ready for Korvalund Control 2", "initialSetupCompletedContinueButton", "Get started",
            "Clear" },
        { "timed out", timedOut, false, "factoryResetTimedOutPage", "We couldn't detect your device",
            "Reconnect your interface to try again", "factoryResetTimedOutBackButton", "Go back", "Clear" },
        { "none", std::nullopt, true, "none", {}, {}, {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The old page has to go before the model it refers to is overwritten. The new model then
        // drops the device and process of the row before, and the cleared recorder makes the count
        // of one below belong to this row.
        page.reset();
        model = Model();
        recorder.clear();
        showDevice(c.named ? std::optional<std::string>("Tamberly Duon 4th Gen") : std::nullopt);
        if (c.process)
            model.startFactoryResetProcess(*c.process);
        build();

        EXPECT_EQ(contentId(), c.content);
        // The row without a process ends here, after its id was found to be "none"; the lines
        // below would follow a null pointer.
        if (page->getContent() == nullptr)
            continue;
        EXPECT_EQ(page->getContent()->getBounds(), page->getLocalBounds()) << "the header band included";
        EXPECT_EQ(page->getContent()->getTitle().getText(), c.title);
        EXPECT_EQ(page->getContent()->getDescription().getText(), c.description);
        if (c.button.isEmpty())
            continue;
        auto* button = dynamic_cast<TextButton*>(page->getContent()->findChildWithID(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getLabel().getText(), c.buttonText);
        clickButton(c.button);
        // The action arrives through the message loop, so the test waits for it and does not look
        // straight after the click. The names are then compared as a whole list, which also
        // catches a wrong action.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.size() == 1; }));
        EXPECT_EQ(recorder.names(), std::vector<std::string> { c.action });
    }
}

// Each content that asks for an answer has the keyboard on its button as it appears, so that Return
// or Space answers without a Tab first; the one without a button keeps it on its title.
TEST_F(FactoryResetPageTest, EachContentWithAButtonAnswersReturnOrSpaceAtOnce)
{
    struct Case
    {
        const char* name;
        FactoryResetProcess process;
        juce::String button;
        std::string action;
    };
    // The last row has neither button nor action, which sends it down the branch that looks for
    // the focus on the title.
    const Case cases[] = {
        { "required", { Stage::required, false }, "factoryResetRequiredButton", "Confirm" },
        { "succeeded", { Stage::succeeded, false }, "factoryResetSucceededContinueButton", "Clear" },
        { "initial set-up", { Stage::succeeded, true }, "initialSetupCompletedContinueButton", "Clear" },
        { "timed out", { Stage::timedOut, false }, "factoryResetTimedOutBackButton", "Clear" },
        { "in progress", { Stage::inProgress, false }, {}, {} },
    };
    // Five contents with two keys make ten rounds, each with a fresh page and model, because an
    // answer already given could influence the next key press.
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (key == juce::KeyPress::returnKey ? ", Return" : ", Space"));
            page.reset();
            model = Model();
            recorder.clear();
            showDevice();
            model.startFactoryResetProcess(c.process);
            build();
            // Pending messages are run before the focus is looked at, so that focus work put off
            // until after the build has been done.
            testsupport::drainMessageLoop();
            ASSERT_NE(page->getContent(), nullptr);
            if (c.button.isEmpty())
            {
                EXPECT_TRUE(page->getContent()->getTitle().hasKeyboardFocus(false));
                continue;
            }
            auto* button = page->getContent()->findChildWithID(c.button);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->hasKeyboardFocus(false));
            // The key goes to the window and not to the button, so an answer proves that the focus
            // led it there.
            ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress(key)));
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.size() == 1; }));
            EXPECT_EQ(recorder.names(), std::vector<std::string> { c.action });
        }
}

TEST_F(FactoryResetPageTest, ADoubleClickOnResetConfirmsOnceUntilTheStageChanges)
{
    showDevice();
    model.startFactoryResetProcess({ Stage::required, true });
    build();
    clickButton("factoryResetRequiredButton");
    // Both clicks land before the loop is drained and while the stage is still required. The model
    // isn't changed in between, so the second click meets the same content and must add no second
    // Confirm.
    clickButton("factoryResetRequiredButton");
    testsupport::drainMessageLoop();
    EXPECT_EQ(recorder.all<actions::factoryReset::Confirm>().size(), 1u);
}

TEST_F(FactoryResetPageTest, ALegacyStageCompletedWhileRequiredSwapsTheIcon)
{
    showDevice();
    model.startFactoryResetProcess({ Stage::required, true });
    build();
    auto* required = dynamic_cast<FactoryResetRequiredComponent*>(page->getContent());
    ASSERT_NE(required, nullptr);
    // The two icons are told apart by their natural widths, so these stand-alone ones supply the
    // widths to expect before and after the swap.
    const korvalund::Icon refresh(icons::refresh);
    const korvalund::Icon two(icons::two::large);
    // After the swap this pointer serves as an address to compare with and must not be followed,
    // since the old icon is gone by then.
    const auto* before = &required->getIcon();
    EXPECT_EQ(before->getNaturalWidth(), refresh.getNaturalWidth());

    model.setKd1UninstallationStage(Kd1UninstallationStage::completed);
    EXPECT_NE(&required->getIcon(), before) << "a new icon in place of the old";
    EXPECT_TRUE(required->getIcon().isVisible());
    EXPECT_EQ(required->getIcon().getNaturalWidth(), two.getNaturalWidth());
    EXPECT_EQ(required->getIcon().getParentComponent(), required);
    // The count would be five if the new icon had been added and the old one left in place.
    EXPECT_EQ(required->getNumChildComponents(), 4) << "the old icon is gone";
}

TEST_F(FactoryResetPageTest, ASucceededResetShowsTheFullBarFirstAndTheResultHalfASecondLater)
{
    showDevice();
    model.startFactoryResetProcess({ Stage::inProgress, false });
    build();
    auto* progress = dynamic_cast<FactoryResetInProgressComponent*>(page->getContent());
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->getProgressBar().isAnimatingPerpetually());

    // Taken before the stage changes, so the measured span covers the whole delay. The limit of
    // 450 ms below leaves 50 ms of slack under the half second.
    const auto changed = juce::Time::getMillisecondCounterHiRes();
    model.updateFactoryResetStage(Stage::succeeded);
    EXPECT_EQ(page->getContent(), progress) << "the bar stays for now";
    EXPECT_FALSE(progress->getProgressBar().isAnimatingPerpetually());
    // Success fills the bar at once, though no progress was ever reported in this test, and the
    // content stays the same object until the delay is over.
    EXPECT_EQ(progress->getProgressBar().getNormalisedProgress(), 1.0f);

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return contentId() == "factoryResetSucceededPage"; }));
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - changed, 450.0);
    EXPECT_TRUE(page->getContent()->isVisible());
}

TEST_F(FactoryResetPageTest, ATimeOutSwapsAtOnceWithTheBarStoppedWhereItWas)
{
    showDevice();
    model.startFactoryResetProcess({ Stage::inProgress, false });
    build();
    // The page's own content goes with the swap: a second one shows what the bar does.
    FactoryResetInProgressComponent watched(model);
    auto& bar = watched.getProgressBar();
    // The 0.4 is a value that neither an empty nor a full bar would show, so finding it again
    // after the time-out proves the bar was left alone. A success would have moved it to 1.0.
    bar.setNormalisedProgress(0.4f);

    model.updateFactoryResetStage(Stage::timedOut);
    EXPECT_FALSE(bar.isAnimatingPerpetually());
    EXPECT_EQ(bar.getNormalisedProgress(), 0.4f);
    EXPECT_EQ(contentId(), "factoryResetTimedOutPage") << "the page swapped at once";
}

TEST_F(FactoryResetPageTest, AStageChangeWithinTheHalfSecondSwapsFirstAndTheDelayedSwapReadsTheModelThen)
{
    showDevice();
    model.startFactoryResetProcess({ Stage::inProgress, true });
    build();
    // Success starts the delayed swap, and clearing the process before it comes due changes the
    // content straight away. The delayed swap must then go by the model's present state and not
    // bring back the success it was started for.
    model.updateFactoryResetStage(Stage::succeeded);
    model.clearFactoryResetProcess();
    EXPECT_EQ(contentId(), "none") << "cleared at once";
    // The condition is never true, so the loop runs for the full 700 ms, which is 200 ms past the
    // moment the delayed swap is due.
    testsupport::runMessageLoopUntil([] { return false; }, std::chrono::milliseconds(700));
    EXPECT_EQ(contentId(), "none") << "the delayed swap found no process";

    model.startFactoryResetProcess({ Stage::required, true });
    EXPECT_EQ(contentId(), "factoryResetRequiredPage") << "a later process builds new content";
}

TEST_F(FactoryResetPageTest, APageDestroyedWithinTheHalfSecondHearsNothingAfterwards)
{
    showDevice();
    model.startFactoryResetProcess({ Stage::inProgress, false });
    build();
    model.updateFactoryResetStage(Stage::succeeded);
    page.reset();
    // The delayed swap comes due with the page gone; under AddressSanitizer a use would abort here.
    testsupport::runMessageLoopUntil([] { return false; }, std::chrono::milliseconds(700));
    // A model change after the page has gone would reach it if it were still registered as a
    // listener. The test has no value to compare: getting to the end is the result.
    model.clearFactoryResetProcess();
    SUCCEED();
}

TEST_F(FactoryResetPageTest, Screenshots)
{
    struct Case
    {
        FactoryResetProcess process;
        const char* file;
    };
    const Case cases[] = {
        { { Stage::required, true }, "factory-reset-required.png" },
        { { Stage::inProgress, true }, "factory-reset-in-progress.png" },
        { { Stage::succeeded, false }, "factory-reset-succeeded.png" },
        { { Stage::succeeded, true }, "factory-reset-initial-setup-completed.png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        page.reset();
        model = Model();
        showDevice();
        model.startFactoryResetProcess(c.process);
        build();
        // Of the four contents, the one with the bar moves by itself. Stopping it and setting 0.6
        // gives the same picture on each run.
        if (auto* progress = dynamic_cast<FactoryResetInProgressComponent*>(page->getContent()))
        {
            progress->getProgressBar().stopPerpetualAnimation();
            progress->getProgressBar().setNormalisedProgress(0.6f);
        }
        testsupport::drainMessageLoop();
        EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File(c.file)));
    }
}

} // namespace

} // namespace factoryResetPageTests
