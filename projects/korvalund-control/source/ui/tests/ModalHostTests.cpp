/*
 * The fixture sends modal requests through one dispatcher and checks what the model, the main
 * window's host and its dialogs make of them. Show, dismiss and close requests go in as actions
 * followed by a drain of the message loop, while page, device and restart changes are set on the
 * model directly. Two table-driven tests replay short sequences of such steps on a freshly built
 * model and hosts, so a row can't inherit a waiting request from the one before. The remaining
 * fixture tests cover real clicks and keys, placement, and the accessibility of the components the
 * host covers. Two tests at the end need no host: they check a page's layout under its header band
 * and the switching of page components.
 */
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/LookAndFeel.h"
#include "ui/dialogs/PreferencesModalHost.h"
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

// The host over a window of its own, with one sibling it covers, and the preferences window's host
// beside it; the model shows the inputs page.
class Host : public ::testing::Test
{
protected:
    Host()
    {
        // The host takes its bounds from this window, so the positions expected further down, such
        // as the press at 5, 5 and the anchored dialog, rest on this size.
        window.setBounds(0, 0, 900, 700);
        window.addAndMakeVisible(sibling);
        window.addAndMakeVisible(anchor);
        // The anchor spans x from 700 to 850 in a window 900 wide, close enough to the right edge
        // that a dialog hung from it has to be pulled back inside.
        anchor.setBounds(700, 100, 150, 30);
        rebuild();
    }

    // A new host over a new model, so nothing waits from before.
    void rebuild()
    {
        // Both hosts were built over the model, so they go before it is overwritten. Otherwise
        // they would still be attached while its state is replaced beneath them.
        preferencesHost.reset();
        host.reset();
        model = Model();
        // Requests made on an overlay page wait, so the model starts on a page where they show at
        // once. It is set before the hosts exist, which makes it their starting state and not a
        // change they react to.
        model.setActivePage(Page::inputsPage);
        host = std::make_unique<MainModalHost>(model, dispatcher);
        // addChildComponent, unlike addAndMakeVisible, leaves the visible flag alone, so whatever
        // visibility a test sees is the host's own doing.
        window.addChildComponent(*host);
        host->setBounds(window.getLocalBounds());
        preferencesHost = std::make_unique<PreferencesModalHost>(model, dispatcher);
        preferencesWindow.addChildComponent(*preferencesHost);
        preferencesHost->setBounds(0, 0, 640, 520);
    }

    ~Host() override
    {
        // The hosts go first and the loop is drained after them, so messages still queued are
        // delivered while the model, the dispatcher and the window exist, and don't leak into the
        // next test.
        preferencesHost.reset();
        host.reset();
        testsupport::drainMessageLoop();
    }

    // Drains the loop before returning, so the caller can check the result on the next line. The
    // anchor is a plain pointer to a component that must outlive the request.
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

    // The user's way out, which a non-dismissible dialog refuses. It names a method and no kind,
    // so it applies to whatever is current.
    void dismiss(Method method)
    {
        dispatcher.dispatch<actions::DismissModalDialog>(method);
        testsupport::drainMessageLoop();
    }

    // The program's way out: it names a kind, closes that kind even when it is non-dismissible,
    // and leaves a dialog of another kind alone.
    void close(Modal::Dialog kind)
    {
        dispatcher.dispatch<actions::CloseModalDialog>(kind);
        testsupport::drainMessageLoop();
    }

    ModalDialog& connectDialog() { return host->getConnectVirtualDeviceDialog(); }

    // Members are destroyed in reverse order, so the model, the dispatcher and the window must
    // stay declared above the hosts that use them.
    Model model;
    korvalund::ActionDispatcher dispatcher;
    Themed window;
    juce::Component sibling;
    juce::Component anchor;
    std::unique_ptr<MainModalHost> host;
    juce::Component preferencesWindow;
    std::unique_ptr<PreferencesModalHost> preferencesHost;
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

// Each row replays its steps on a new host and then checks three things apart: the kind the model
// names, the connect dialog, and the host itself. They can differ, as when another window's
// non-dismissible kind makes the host visible while the model names nothing.
TEST_F(Host, RulesDecideWhatIsShownAndWhatTheModelNames)
{
    struct Step
    {
        enum class Kind
        {
            show,
            dismiss,
            close,
            page,
        } kind;
        // Trailing fields left out of a row take these defaults, so { K::show } asks for the
        // served kind, dismissible. An explicit {} is different: it value-initialises the field
        // and skips the default, which does no harm in the rows because the step's kind doesn't
        // read that field.
        Modal::Dialog dialog = served;
        Modal::Dismissal dismissal = Modal::Dismissal::dismissible;
        Method method = Method::escapeKey;
        Page page = Page::inputsPage;
    };
    using K = Step::Kind;
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::optional<Modal::Dialog> inModel;
        // Speaks of the connect dialog alone, so it is false when another main kind is the one
        // showing.
        bool dialogShown;
        bool hostVisible;
    };
    const auto nonDismissible = Modal::Dismissal::nonDismissible;
    // The waiting rows share one pattern. On the loading page a show request leaves the model
    // empty; a later change to the inputs page shows it, a change to the welcome page does not,
    // and a close or a dismissal in between drops it, so the inputs page then comes up with no
    // dialog.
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
        { "closing its kind closes it", { { K::show, served, nonDismissible }, { K::close } }, std::nullopt, false,
            false },
        { "closing another kind leaves it", { { K::show, served, nonDismissible }, { K::close, otherMainKind } },
            served, true, true },
        { "closing a kind drops a request for it that waits",
            { { K::page, {}, {}, {}, Page::loadingPage }, { K::show }, { K::close },
                { K::page, {}, {}, {}, Page::inputsPage } },
            std::nullopt, false, false },
        { "another window's non-dismissible kind raises the scrim", { { K::show, otherWindowKind, nonDismissible } },
            std::nullopt, false, true },
        { "and the scrim goes with it", { { K::show, otherWindowKind, nonDismissible }, { K::close, otherWindowKind } },
            std::nullopt, false, false },
        { "another window's dialog leaves this one",
            { { K::show }, { K::show, Modal::Dialog::factoryResetConfirmation } }, served, true, true },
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
            // The page branch runs no message loop, so a row that ends with a page change also
            // requires the result to be in place when setActivePage returns.
            if (step.kind == K::show)
                show(step.dialog, step.dismissal);
            else if (step.kind == K::dismiss)
                dismiss(step.method);
            else if (step.kind == K::close)
                close(step.dialog);
            else
                model.setActivePage(step.page);
        }
        EXPECT_EQ(model.getCurrentModalDialog(), c.inModel);
        EXPECT_EQ(connectDialog().isVisible(), c.dialogShown);
        EXPECT_EQ(host->isVisible(), c.hostVisible);
        // The host's current modal is dereferenced, so it is read only in rows that expect one.
        if (c.inModel.has_value())
        {
            EXPECT_EQ(host->getCurrentModal()->dialog, *c.inModel);
        }
    }
}

// A notice of lost work is closed by the user alone, and when two dialogs are asked for at once
// neither is lost: the notices queue under the one other dialog, which covers a notice shown
// before it and gives it back when it closes.
TEST_F(Host, ANoticeOfLostWorkIsClosedByTheUserAloneAndNoRequestIsLost)
{
    using D = Modal::Dialog;
    constexpr auto notice = D::settingsNotSaved;
    constexpr auto otherNotice = D::presetWriteFailure;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        // What the model names and the host shows once the step is done.
        std::optional<D> shown;
    };
    // These helpers return closures and run nothing, so building the table changes no state. The
    // kind is captured by value because the parameter is gone by the time the step runs.
    const auto showing = [this](D kind, Modal::Dismissal dismissal = Modal::Dismissal::dismissible)
    { return [this, kind, dismissal] { show(kind, dismissal); }; };
    const auto closing = [this](D kind) { return [this, kind] { close(kind); }; };
    const auto pressingEscape = [this] { dismiss(Method::escapeKey); };
    const auto onPage = [this](Page page) { return [this, page] { model.setActivePage(page); }; };
    const auto disconnecting = [this] { model.clearDevice(); };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // Two rows show the rules best. With the first notice, the second, then the first again, one
    // Escape brings up the second and the next leaves nothing: the repeat is not queued twice.
    // With a dialog over a waiting notice, closing the notice's kind does nothing, and it still
    // appears when the dialog closes, whereas the same close ends a notice that is on show.
    const Case cases[] = {
        { "the program closes other kinds only",
            { { "the notice", showing(notice), notice }, { "another kind closed", closing(served), notice },
                { "a disconnection", disconnecting, notice },
                { "the end of a restart",
                    [this]
                    {
                        model.setDeviceIsRestarting(true);
                        model.setDeviceIsRestarting(false);
                    },
                    notice },
                { "its own Done", closing(notice), std::nullopt } } },
        { "Escape closes it", { { "the notice", showing(notice), notice }, { "Escape", pressingEscape, {} } } },
        { "another dialog covers it and gives it back",
            { { "the notice", showing(notice), notice }, { "another dialog", showing(served), served },
                { "a third replaces the second", showing(otherMainKind), otherMainKind },
                { "the third closes", closing(otherMainKind), notice },
                { "a disconnection while it shows", disconnecting, notice }, { "Escape", pressingEscape, {} } } },
        { "one asked for while another dialog shows waits for it",
            { { "a non-dismissible dialog", showing(served, Modal::Dismissal::nonDismissible), served },
                { "the notice", showing(notice), served }, { "Escape leaves the dialog", pressingEscape, served },
                { "the dialog closes", closing(served), notice } } },
        { "a disconnection closes the dialog above it",
            { { "a dialog", showing(served, Modal::Dismissal::nonDismissible), served },
                { "the notice", showing(notice), served }, { "a disconnection", disconnecting, notice } } },
        { "notices queue in the order told",
            { { "the first", showing(notice), notice }, { "the second", showing(otherNotice), notice },
                { "the first again", showing(notice), notice }, { "Escape", pressingEscape, otherNotice },
                { "Escape", pressingEscape, {} } } },
        { "a notice waiting is closed by nobody but the user",
            { { "a dialog", showing(served), served }, { "the notice", showing(notice), served },
                { "the notice closed unseen", closing(notice), served },
                { "the dialog closes", closing(served), notice } } },
        { "one told on an overlay page waits for the page",
            { { "the loading page", onPage(Page::loadingPage), {} }, { "the notice", showing(notice), {} },
                { "another overlay page", onPage(Page::welcomePage), {} },
                { "the inputs page", onPage(Page::inputsPage), notice } } },
        { "a request waiting for the page goes first, the notice after it",
            { { "the loading page", onPage(Page::loadingPage), {} }, { "the notice", showing(notice), {} },
                { "a dialog", showing(served), {} }, { "the inputs page", onPage(Page::inputsPage), served },
                { "the dialog closes", closing(served), notice } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rebuild();
        // Gives the disconnection steps a device to take away.
        model.setDevice(DeviceState {});
        for (const auto& step : c.steps)
        {
            SCOPED_TRACE(step.what);
            step.act();
            // Checked after each step and not just at the end, so a wrong state in between can't
            // be hidden by a later step that puts it right.
            EXPECT_EQ(model.getCurrentModalDialog(), step.shown);
            // An empty optional equals no kind, so a step that expects nothing requires all four
            // dialogs to be hidden.
            for (const auto kind : { notice, otherNotice, served, otherMainKind })
                EXPECT_EQ(host->getDialogFor(kind)->isVisible(), step.shown == kind) << Modal::toString(kind);
        }
    }
}

// The notices' own Done button closes each of them, clicked as the user clicks it or pressed with
// Return, the key going through the window's peer to the control that has the focus as it opens.
TEST_F(Host, TheUsersClickOrReturnOnANoticeClosesIt)
{
    // isShowing needs a window on screen and not just visible flags, and the key press needs a
    // native peer to go through.
    window.putOnScreen();
    for (const auto kind :
        { Modal::Dialog::settingsNotSaved, Modal::Dialog::presetWriteFailure, Modal::Dialog::presetImportFailure })
        for (const auto byKey : { false, true })
        {
            SCOPED_TRACE(Modal::toString(kind) + (byKey ? " by Return" : " by a click"));
            // Guards the list above: a kind that isn't a notice would pass here without proving
            // anything about notices.
            ASSERT_TRUE(Modal::tellsOfLostWork(kind));
            show(kind);
            auto* dialog = host->getDialogFor(kind);
            ASSERT_TRUE(dialog->isShowing());
            if (byKey)
                ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::returnKey)));
            else
                ASSERT_TRUE(window.clickOnShown(dialog->getFooter().getPrimaryButton()));
            testsupport::drainMessageLoop();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_FALSE(model.hasCurrentModalDialog());
        }
}

TEST_F(Host, NonDismissibleModalHidesTheCloseButton)
{
    show(served);
    EXPECT_TRUE(connectDialog().getHeader().getCloseButton().isVisible());
    // The first dialog has to go before the second request, because a repeated request for the
    // kind on show changes nothing and its new dismissal would be ignored.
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
    // The press must land on the backdrop. If the dialog grew to cover this point, the test would
    // be pressing the dialog instead, so it stops here.
    ASSERT_FALSE(connectDialog().getBounds().contains(5, 5));
    testsupport::clickAt(window, { 5, 5 });
    testsupport::drainMessageLoop();
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());
}

TEST_F(Host, DisconnectionAndTheEndOfARestartCloseEvenANonDismissibleDialog)
{
    model.setDevice(DeviceState {});
    show(served, Modal::Dismissal::nonDismissible);
    // Only the change from restarting to not restarting closes the dialog, so both edges are
    // checked in turn.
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
    // On the loading page this request waits unseen, so it is the return to the inputs page that
    // brings the dialog up.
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
    // The minimum width may be fractional, so it is rounded up: rounding down would leave the
    // dialog narrower than its content allows.
    EXPECT_EQ(dialog.getWidth(), static_cast<int>(std::ceil(host->getConnectVirtualDeviceDialog().getMinimumWidth())));

    // A repeated request for the shown kind changes nothing, its anchor included.
    show(served, Modal::Dismissal::dismissible, Modal::Anchor { &anchor, { 0.0f, 6.0f } });
    EXPECT_EQ(dialog.getBounds().getCentre(), host->getLocalBounds().getCentre());

    // Closed first so that the next request counts as new and its anchor is taken up.
    dismiss(Method::escapeKey);
    show(served, Modal::Dismissal::dismissible, Modal::Anchor { &anchor, { 0.0f, 6.0f } });
    // The host fills the window from its origin, so the anchor's coordinates hold inside it too:
    // the anchor ends at 130, and the offset of 6 puts the dialog's top at 136.
    EXPECT_EQ(dialog.getY(), anchor.getBottom() + 6);
    EXPECT_EQ(dialog.getRight(), host->getWidth() - MainModalHost::anchoredDialogInset)
        << "an anchor near the right edge pulls the dialog inside";
}

// Hiding the host used to make every sibling accessible, also those that never were.
TEST_F(Host, HidingTheHostGivesSiblingsBackTheirOwnAccessibility)
{
    // Set before the host is shown, so there is a state of the sibling's own to give back.
    sibling.setAccessible(false);
    show(served);
    // This is the check that shows the host hiding what it covers, since the other sibling was
    // inaccessible from the start. After the dismissal the roles swap, and the sibling shows that
    // the old state was restored.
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
        // A half pixel on purpose: the height must round up, so the band below is expected to be
        // 31 high.
        float getMinimumHeight() const override { return 30.5f; }
    };
    PageComponent page;
    EXPECT_TRUE(page.getSafeArea().isEmpty());
    page.setSize(400, 300);
    // The header band takes the top 44 pixels, which leaves 300 - 44 = 256 for the page's content.
    EXPECT_EQ(page.getSafeArea(), juce::Rectangle<int>(0, 44, 400, 256));

    page.setSubHeading(std::make_unique<Banner>(), juce::RelativeTime::milliseconds(1));
    // The sub-heading slides into place over time, so the loop runs until it rests directly under
    // the header band before its bounds are compared.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page.getSubHeading()->getY() == 44; }));
    page.setSize(500, 300);
    EXPECT_EQ(page.getSubHeading()->getBounds(), juce::Rectangle<int>(0, 44, 500, 31));
    // The header band and the sub-heading together take 44 + 31 = 75 pixels, leaving 225 of the
    // 300.
    EXPECT_EQ(page.getSafeArea(), juce::Rectangle<int>(0, 75, 500, 225));

    // Here 30 - 75 would give a height of -45, so the safe area has to stop at zero.
    page.setSize(500, 30);
    EXPECT_EQ(page.getSafeArea().getHeight(), 0) << "a page lower than the header band has no room";

    // A page built before it is shown starts the slide with no size, and gets its size meanwhile.
    PageComponent late;
    late.setSubHeading(std::make_unique<Banner>(), juce::RelativeTime::milliseconds(150));
    late.setSize(400, 300);
    // The condition is never met, so the loop runs for the full 400 ms, well past the 150 ms
    // slide. What is checked is the resting place, which must come from the size set after the
    // slide began.
    testsupport::runMessageLoopUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(late.getSubHeading()->getBounds(), juce::Rectangle<int>(0, 44, 400, 31)) << "under the header band";
    EXPECT_EQ(late.getSafeArea(), juce::Rectangle<int>(0, 75, 400, 225));
}

TEST(PageSwitcher, ShowsOnePageAtATime)
{
    PageSwitcher switcher;
    // The pages stay owned by the test; the switcher only adds them as children and takes them out
    // again.
    juce::Component inputs, mixer;
    switcher.setSize(300, 200);
    switcher.addPage(Page::inputsPage, inputs);
    switcher.addPage(Page::mixerPage, mixer);
    switcher.switchPage(Page::inputsPage);
    switcher.switchPage(Page::routingPage);
    EXPECT_EQ(inputs.getParentComponent(), &switcher) << "a page without a component changes nothing";
    switcher.switchPage(Page::mixerPage);
    // The page switched away from is taken out of the switcher and not merely hidden, so it has no
    // parent left.
    EXPECT_EQ(inputs.getParentComponent(), nullptr);
    EXPECT_EQ(mixer.getBounds(), switcher.getLocalBounds());
    // Removing the page on show leaves the switcher empty; it does not fall back to the inputs
    // page, which is still registered.
    switcher.removePage(Page::mixerPage);
    EXPECT_EQ(switcher.getNumChildComponents(), 0);
}

} // namespace

} // namespace modalHostTests
