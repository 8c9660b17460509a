#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/LookAndFeel.h"
#include "ui/modal/MainModalHost.h"
#include "ui/pages/PageComponent.h"
#include "ui/pages/PageSwitcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace modalHostTests
{

namespace
{

using namespace tamberly;
using Method = actions::DismissModalDialog::Method;

using Themed = test::ThemedWindow;

// The host over a window of its own, with one sibling it covers; the model shows the inputs page.
class Host : public ::testing::Test
{
protected:
    Host()
    {
        window.setBounds(0, 0, 900, 700);
        window.addAndMakeVisible(sibling);
        window.addAndMakeVisible(anchor);
        anchor.setBounds(700, 100, 150, 30);
        rebuild();
    }

    // A new host over a new model, so nothing waits from before.
    void rebuild()
    {
        host.reset();
        model = Model();
        model.setActivePage(Page::inputsPage);
        host = std::make_unique<MainModalHost>(model, dispatcher);
        window.addChildComponent(*host);
        host->setBounds(window.getLocalBounds());
    }

    ~Host() override
    {
        host.reset();
        testsupport::drainMessageLoop();
    }

    void show(Modal::Dialog kind, Modal::Dismissal dismissal = Modal::Dismissal::dismissible,
        std::optional<Modal::Anchor> anchoredTo = std::nullopt)
    {
        Modal modal;
        modal.dialog = kind;
        modal.dismissal = dismissal;
        modal.anchor = anchoredTo;
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
        testsupport::drainMessageLoop();
    }

    void dismiss(Method method)
    {
        dispatcher.dispatch<actions::DismissModalDialog>(method);
        testsupport::drainMessageLoop();
    }

    ModalDialog& connectDialog() { return host->getConnectVirtualDeviceDialog(); }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    Themed window;
    juce::Component sibling;
    juce::Component anchor;
    std::unique_ptr<MainModalHost> host;
};

constexpr auto served = Modal::Dialog::connectVirtualDevice;
// A kind the main host does not serve: the preferences window's host shows it.
constexpr auto otherWindowKind = Modal::Dialog::deviceRestartInProgress;
// Another kind the main host serves with a dialog of its own.
constexpr auto otherMainKind = Modal::Dialog::mixDestinations;

TEST_F(Host, StartsHiddenWithItsDialogHidden)
{
    EXPECT_FALSE(host->isVisible());
    EXPECT_FALSE(connectDialog().isVisible());
    EXPECT_EQ(connectDialog().getComponentID(), "connectVirtualDeviceDialogId");
    EXPECT_EQ(host->getBackdrop().getComponentID(), "modalBackdropId");
    EXPECT_EQ(host->getDialogFor(Modal::Dialog::connectVirtualDevice), &connectDialog());
}

TEST_F(Host, RulesDecideWhatIsShownAndWhatTheModelNames)
{
    struct Step
    {
        enum class Kind
        {
            show,
            dismiss,
            page,
        } kind;
        Modal::Dialog dialog = served;
        Modal::Dismissal dismissal = Modal::Dismissal::dismissible;
        Method method = Method::completion;
        Page page = Page::inputsPage;
    };
    using K = Step::Kind;
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::optional<Modal::Dialog> inModel;
        bool dialogShown;
        bool hostVisible;
    };
    const auto nonDismissible = Modal::Dismissal::nonDismissible;
    const Case cases[] = {
        { "a served kind", { { K::show } }, served, true, true },
        { "another kind replaces it without a dismissal", { { K::show }, { K::show, otherMainKind } }, otherMainKind,
            false, true },
        { "then the served kind again", { { K::show, otherMainKind }, { K::show } }, served, true, true },
        { "escape closes a dismissible dialog", { { K::show }, { K::dismiss, served, {}, Method::escapeKey } },
            std::nullopt, false, false },
        { "escape leaves a non-dismissible one",
            { { K::show, served, nonDismissible }, { K::dismiss, served, {}, Method::escapeKey } }, served, true,
            true },
        { "a click outside leaves it",
            { { K::show, served, nonDismissible }, { K::dismiss, served, {}, Method::clickOutside } }, served, true,
            true },
        { "the close button leaves it",
            { { K::show, served, nonDismissible }, { K::dismiss, served, {}, Method::closeButton } }, served, true,
            true },
        { "completion closes it", { { K::show, served, nonDismissible }, { K::dismiss } }, std::nullopt, false, false },
        { "another window's non-dismissible kind raises the scrim", { { K::show, otherWindowKind, nonDismissible } },
            otherWindowKind, false, true },
        { "a request on an overlay page waits", { { K::page, {}, {}, {}, Page::welcomePage }, { K::show } },
            std::nullopt, false, false },
        { "and shows when the inputs page is active",
            { { K::page, {}, {}, {}, Page::loadingPage }, { K::show }, { K::page, {}, {}, {}, Page::inputsPage } },
            served, true, true },
        { "another overlay page keeps it waiting",
            { { K::page, {}, {}, {}, Page::loadingPage }, { K::show }, { K::page, {}, {}, {}, Page::welcomePage } },
            std::nullopt, false, false },
        { "a dismissal drops the waiting request too",
            { { K::show, otherMainKind }, { K::page, {}, {}, {}, Page::loadingPage }, { K::show },
                { K::dismiss, served, {}, Method::escapeKey }, { K::page, {}, {}, {}, Page::inputsPage } },
            std::nullopt, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rebuild();
        for (const auto& step : c.steps)
        {
            if (step.kind == K::show)
                show(step.dialog, step.dismissal);
            else if (step.kind == K::dismiss)
                dismiss(step.method);
            else
                model.setActivePage(step.page);
        }
        EXPECT_EQ(model.getCurrentModalDialog(), c.inModel);
        EXPECT_EQ(connectDialog().isVisible(), c.dialogShown);
        EXPECT_EQ(host->isVisible(), c.hostVisible);
        if (c.inModel.has_value())
        {
            EXPECT_EQ(host->getCurrentModal()->dialog, *c.inModel);
        }
    }
}

TEST_F(Host, NonDismissibleModalHidesTheCloseButton)
{
    show(served);
    EXPECT_TRUE(connectDialog().getHeader().getCloseButton().isVisible());
    dismiss(Method::escapeKey);
    show(served, Modal::Dismissal::nonDismissible);
    EXPECT_FALSE(connectDialog().getHeader().getCloseButton().isVisible());
}

TEST_F(Host, TheCloseButtonAndABackdropPressDismiss)
{
    show(served);
    window.clickOn(connectDialog().getHeader().getCloseButton());
    testsupport::drainMessageLoop();
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());

    show(served);
    ASSERT_FALSE(connectDialog().getBounds().contains(5, 5));
    testsupport::clickAt(window, { 5, 5 });
    testsupport::drainMessageLoop();
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());
}

TEST_F(Host, DisconnectionAndTheEndOfARestartCloseEvenANonDismissibleDialog)
{
    model.setDevice(DeviceState {});
    show(served, Modal::Dismissal::nonDismissible);
    model.setDeviceIsRestarting(true);
    EXPECT_TRUE(connectDialog().isVisible()) << "a restart that begins changes nothing";
    model.setDeviceIsRestarting(false);
    EXPECT_FALSE(connectDialog().isVisible());
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());

    show(served, Modal::Dismissal::nonDismissible);
    model.clearDevice();
    EXPECT_FALSE(connectDialog().isVisible());
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());

    // With nothing shown a disconnection keeps a waiting request.
    model.setActivePage(Page::loadingPage);
    show(served);
    model.clearDevice();
    model.setActivePage(Page::inputsPage);
    EXPECT_TRUE(connectDialog().isVisible());
}

TEST_F(Host, DialogsAreCentredOrHungFromTheirAnchorInsideTheHost)
{
    show(served);
    const auto& dialog = connectDialog();
    EXPECT_EQ(dialog.getBounds().getCentre(), host->getLocalBounds().getCentre());
    EXPECT_EQ(dialog.getWidth(), static_cast<int>(std::ceil(host->getConnectVirtualDeviceDialog().getMinimumWidth())));

    // A repeated request for the shown kind changes nothing, its anchor included.
    show(served, Modal::Dismissal::dismissible, Modal::Anchor { &anchor, { 0.0f, 6.0f } });
    EXPECT_EQ(dialog.getBounds().getCentre(), host->getLocalBounds().getCentre());

    dismiss(Method::escapeKey);
    show(served, Modal::Dismissal::dismissible, Modal::Anchor { &anchor, { 0.0f, 6.0f } });
    EXPECT_EQ(dialog.getY(), anchor.getBottom() + 6);
    EXPECT_EQ(dialog.getRight(), host->getWidth() - MainModalHost::anchoredDialogInset)
        << "an anchor near the right edge pulls the dialog inside";
}

// Hiding the host used to make every sibling accessible, also those that never were.
TEST_F(Host, HidingTheHostGivesSiblingsBackTheirOwnAccessibility)
{
    sibling.setAccessible(false);
    show(served);
    EXPECT_FALSE(anchor.isAccessible());
    EXPECT_FALSE(sibling.isAccessible());
    dismiss(Method::escapeKey);
    EXPECT_TRUE(anchor.isAccessible());
    EXPECT_FALSE(sibling.isAccessible());
}

TEST(PageComponent, HeaderBandSubHeadingAndSafeArea)
{
    struct Banner : PageComponent::SubHeading
    {
        float getMinimumHeight() const override { return 30.5f; }
    };
    PageComponent page;
    EXPECT_TRUE(page.getSafeArea().isEmpty());
    page.setSize(400, 300);
    EXPECT_EQ(page.getSafeArea(), juce::Rectangle<int>(0, 44, 400, 256));

    page.setSubHeading(std::make_unique<Banner>(), juce::RelativeTime::milliseconds(1));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.getSubHeading()->getY() == 44; }));
    page.setSize(500, 300);
    EXPECT_EQ(page.getSubHeading()->getBounds(), juce::Rectangle<int>(0, 44, 500, 31));
    EXPECT_EQ(page.getSafeArea(), juce::Rectangle<int>(0, 75, 500, 225));

    page.setSize(500, 30);
    EXPECT_EQ(page.getSafeArea().getHeight(), 0) << "a page lower than the header band has no room";

    // A page built before it is shown starts the slide with no size, and gets its size meanwhile.
    PageComponent late;
    late.setSubHeading(std::make_unique<Banner>(), juce::RelativeTime::milliseconds(150));
    late.setSize(400, 300);
    testsupport::runMessageLoopUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(late.getSubHeading()->getBounds(), juce::Rectangle<int>(0, 44, 400, 31)) << "under the header band";
    EXPECT_EQ(late.getSafeArea(), juce::Rectangle<int>(0, 75, 400, 225));
}

TEST(PageSwitcher, ShowsOnePageAtATime)
{
    PageSwitcher switcher;
    juce::Component inputs, mixer;
    switcher.setSize(300, 200);
    switcher.addPage(Page::inputsPage, inputs);
    switcher.addPage(Page::mixerPage, mixer);
    switcher.switchPage(Page::inputsPage);
    switcher.switchPage(Page::routingPage);
    EXPECT_EQ(inputs.getParentComponent(), &switcher) << "a page without a component changes nothing";
    switcher.switchPage(Page::mixerPage);
    EXPECT_EQ(inputs.getParentComponent(), nullptr);
    EXPECT_EQ(mixer.getBounds(), switcher.getLocalBounds());
    switcher.removePage(Page::mixerPage);
    EXPECT_EQ(switcher.getNumChildComponents(), 0);
}

} // namespace

} // namespace modalHostTests
