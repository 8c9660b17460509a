/*
 * Builds the main window's content and keeps it in step with the model: listener callbacks turn
 * page, device, preset and dialog changes into updates of the page switcher, navigation, header
 * and outputs panel, while clicks leave as actions through the dispatcher. Device pages are built
 * once the model offers them and destroyed on disconnect; the other pages live as long as the
 * content. Layout is computed from the current visibility and minimum sizes, so code that changes
 * either has to run resized() afterwards. currentPage holds the page last given to updatePage, and
 * several helpers compare against it.
 */
#include "app/ApplicationContent.h"

#include "app/Logging.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/WindowDialogs.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/FocusFromElsewhere.h"
#include "korvalund/widgets/SubtreePainter.h"
#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// The id and the icon are held by reference, so an entry may only be made from objects that live
// as long as the static table below, never from temporaries.
struct DevicePageEntry
{
    Page page;
    const juce::String& navItemId;
    const juce::MemoryBlock& icon;
};

// The device pages in navigation order.
const std::vector<DevicePageEntry>& devicePageEntries()
{
    using Ids = componentIds::ApplicationContentIds;
    static const std::vector<DevicePageEntry> entries {
        { Page::inputsPage, Ids::inputNavButton, icons::lumbrel::medium },
        { Page::mixerPage, Ids::mixerNavButton, icons::mixer },
        { Page::routingPage, Ids::routingNavButton, icons::routing::medium },
        { Page::meteringPage, Ids::meteringNavButton, icons::metering },
    };
    return entries;
}

// JUCE asserts this same condition inside grabKeyboardFocus, so the focus code tests it before
// asking for the keyboard.
bool isShowingOrOnDesktop(const juce::Component& component)
{
    return component.isShowing() || component.isOnDesktop();
}

// Rounds up so that a fractional minimum is not cut short: 56.2 becomes 57.
int ceilingOf(float value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace

namespace page
{

const std::map<Page, juce::String>& getPageTitleMap()
{
    // The titles are localised once, on the first call, and kept for the rest of the run.
    static const std::map<Page, juce::String> titles {
        { Page::inputsPage, localise(strings::inputs) },
        { Page::mixerPage, localise(strings::mixer) },
        { Page::routingPage, localise(strings::routing) },
        { Page::meteringPage, localise(strings::metering) },
    };
    return titles;
}

juce::String getTitle(Page page)
{
    const auto& titles = getPageTitleMap();
    // Uses find rather than operator[], since the map is const; a page without an entry, such as
    // welcomePage, gets an empty title.
    const auto found = titles.find(page);
    return found == titles.end() ? juce::String() : found->second;
}

} // namespace page

bool hasOutputsPanel(std::uint32_t productId)
{
    static const std::unordered_set<std::uint32_t> products { 0x4E01, 0x4E06, 0x4E07, 0x4E08, 0x4E0A, 0x4E0B, 0x4E0C,
        0x4E13, 0x4E14, 0x4E15, 0x4E1B, 0x4E1C, 0x4E1D, 0x4E1E };
    // 0 is not in the set, so isOutputsPanelDue can pass 0 for a missing product id and get false.
    return products.count(productId) != 0;
}

juce::Array<juce::Component*> getChildrenExcluding(const juce::Component& parent, juce::Component& excluded)
{
    juce::Array<juce::Component*> children;
    for (auto* child : parent.getChildren())
        if (child != &excluded)
            children.add(child);
    return children;
}

void makeAccessible(const juce::Array<juce::Component*>& components)
{
    for (auto* component : components)
        component->setAccessible(true);
}

void makeInaccessible(const juce::Array<juce::Component*>& components)
{
    for (auto* component : components)
        component->setAccessible(false);
}

// Pure geometry: it reads nothing but its input and the constants, so it can be reasoned about
// without a window. Pieces that are not wanted keep the default rectangle of Layout.
ApplicationContent::Layout ApplicationContent::computeLayout(const LayoutInput& input)
{
    Layout layout;
    // x and w are narrowed as pieces are cut off, first the outputs panel from the right, then the
    // side bar from the left; what remains becomes the page area. In a window too narrow for both,
    // the panel is therefore served first. The std::min calls keep w from going below zero.
    auto [x, y, w, h]
        = std::tuple { input.bounds.getX(), input.bounds.getY(), input.bounds.getWidth(), input.bounds.getHeight() };
    if (input.outputsPanelMinimumWidth)
    {
        // With bounds of { 0, 0, 1000, 700 } and a panel minimum of 180.4, p is 181, the panel
        // starts at x 819, and 819 pixels remain for the rest.
        const auto p = std::min(w, ceilingOf(*input.outputsPanelMinimumWidth));
        layout.outputsPanel = { x + w - p, y, p, h };
        w -= p;
    }
    if (input.navBarVisible)
    {
        // The nav bar gets one margin on each side. When the window cuts s below two margins,
        // innerWidth stops at zero instead of turning negative.
        const auto s = std::min(w, sideBarMargin + static_cast<int>(input.navBarMinimumWidth) + sideBarMargin);
        layout.sideBar = { x, y, s, h };
        const auto innerWidth = std::max(0, s - 2 * sideBarMargin);
        const auto top = std::min(h, static_cast<int>(ApplicationHeader::height));
        const auto rest = h - top;
        // Heights are handed out from below the header down: the device menu, a gap of one margin,
        // then the nav bar with all that is left. Each is capped by what remains, so n is zero at
        // worst. Were rest 600, the menu 40 and the margin 10, g would be 10 and n 550.
        const auto d = std::min(rest, ceilingOf(input.deviceMenuMinimumHeight));
        layout.deviceMenu = { x + sideBarMargin, y + top, innerWidth, d };
        const auto g = std::min(rest - d, sideBarMargin);
        const auto n = rest - d - g;
        layout.navBar = { x + sideBarMargin, y + top + d + g, innerWidth, n };
        // The presets button lies inside the nav bar's rectangle, which is not shortened for it,
        // one margin above the bottom. Continuing the example with a button height of 32, it
        // starts 550 - 32 - 10 = 508 below the nav bar's top. nAtLeast keeps the subtraction from
        // going negative in a very low window, where q becomes 0.
        const auto nAtLeast = std::max(n, sideBarMargin);
        const auto q = std::min(nAtLeast - sideBarMargin, ceilingOf(input.presetsButtonMinimumHeight));
        layout.presetsButton = { x + sideBarMargin, y + top + d + g + nAtLeast - q - sideBarMargin, innerWidth, q };
        x += s;
        w -= s;
    }
    layout.pageArea = { x, y, w, h };
    // The header covers the top of the page area, which keeps its full height beneath it. Its
    // lower edge is measured from 0, not from the bounds: at y 0 it has its full height, at y 10
    // it has 10 less, and from y equal to headerHeight on it is empty.
    const auto headerHeight = static_cast<int>(ApplicationHeader::height);
    layout.header = { x, std::min(y, headerHeight), w, std::max(0, headerHeight - y) };
    return layout;
}

ApplicationContent::ApplicationContent(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, CommandTarget& target)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , commandTarget(target)
    , header(model, dispatcher, commandTarget)
    , deviceMenu(
          [this]
          {
              // The raw pointer is taken before ownership moves into the menu's opener, so
              // deviceMenuButton must not be used after deviceMenu is gone. This runs while
              // members are being initialised: a deviceMenuButton declared after deviceMenu with
              // an initialiser of its own would overwrite the pointer.
              auto button = std::make_unique<DeviceMenuButton>(model);
              deviceMenuButton = button.get();
              return RadioPopupMenu::Opener(std::move(button));
          }())
    , factoryResetPage(model, dispatcher)
    , analyticsConsentPage(dispatcher)
    , modalHost(model, dispatcher)
    , inputsHeaderControls(model, dispatcher)
    , mixerHeaderControls(model, dispatcher)
    , appNeedsUpdatePage(model, dispatcher)
    , deviceDisconnectedPage(dispatcher)
    , deviceUnsupportedPage(model, dispatcher)
    , legacyDeviceOnboardingPage(dispatcher)
    , kd1UninstallPromptPage(dispatcher)
    , loadingPage(dispatcher)
    , lowPowerPage(model)
    , welcomePage(model, dispatcher)
    , deviceFirmwareUpdatePage(model, dispatcher)
    , currentPage(model.getActivePage())
    , quickwellNotification(model, dispatcher)
    , ratingNotification(dispatcher)
{
    background.setPaintFunction(
        [this](juce::Graphics& g)
        {
            // The colour is looked up at each paint, in the parents too, so a changed colour takes
            // effect with the next repaint.
            g.setColour(findColour(contentBackgroundColourId, true));
            g.fillRect(background.getLocalBounds());
        });
    background.setAccessible(false);
    background.setInterceptsMouseClicks(false, false);
    background.repaint();

    pageSwitcher.setComponentID(ChildComponentIds::activePageId);
    // The switcher itself takes no clicks but its children do, so a press beside a page's controls
    // is not swallowed by the switcher. The header is set up the same way below.
    pageSwitcher.setInterceptsMouseClicks(false, true);

    addStandardPages();
    addPage(Page::factoryResetPage, factoryResetPage);
    addPage(Page::analyticsConsentPage, analyticsConsentPage);
    // Called directly because currentPage was already initialised from the model, and
    // onActivePageChanged ignores a page equal to it. The fixed pages have to be registered first,
    // so that the switcher knows the page it is switched to; device pages are built inside the
    // call.
    updatePage(currentPage);

    navBar.setWantsKeyboardFocus(true);
    navBar.setComponentID(ChildComponentIds::navBarId);
    // updatePage returns before it reaches the chrome when the loading page is bypassed, so the
    // visibility is set here in that case.
    updateChromeVisibility(currentPage);

    presetsButton.setComponentID(ChildComponentIds::presetsButtonId);
    presetsButton.setPresetName(model.getActivePreset().value_or(PresetsButton::noPresetName));
    presetsButton.onClick = [this]
    {
        // With no presets stored there is nothing to choose from, so the introduction opens in
        // place of the list.
        Modal modal;
        modal.dialog
            = model.getPresets().empty() ? Modal::Dialog::gettingStartedWithPresets : Modal::Dialog::loadPreset;
        // A press that reached the button through a presets dialog's backdrop is also the user's
        // click outside that dialog: a failed write or import he was told of closes as he closed
        // it, instead of waiting under the list.
        std::vector<std::unique_ptr<korvalund::Action>> clicked;
        if (showsDismissiblePresetsDialog())
            clicked.push_back(
                std::make_unique<actions::DismissModalDialog>(actions::DismissModalDialog::Method::clickOutside));
        // Put after the dismissal on purpose: the other way round, the dismissal could fall on the
        // dialog just asked for.
        clicked.push_back(std::make_unique<actions::ShowModalDialog>(modal));
        dispatcher.dispatchAll(std::move(clicked));
    };

    header.setAlwaysOnTop(true);
    header.setInterceptsMouseClicks(false, true);
    modalHost.setAlwaysOnTop(true);
    modalHost.setPresetFileRequests({
        [this](auto onChosen) { presetFilePicker.openForImport(std::move(onChosen)); },
        [this](const juce::String& name, auto onChosen) { presetFilePicker.openForExport(name, std::move(onChosen)); },
    });
    // More failures than a notice keeps are told by their count: the log names each one.
    modalHost.getPresetImportFailureDialog().setLog(getLogFileLocation());
    modalHost.getPresetWriteFailureDialog().setLog(getLogFileLocation());
    modalHost.setComponentID(ChildComponentIds::modalHostId);
    // The presets button shows through the backdrop of the presets' own dialogs: a press on it
    // there once only closed the dialog (the list left open under the file chooser, an import's
    // result), and opening the presets took a second click.
    modalHost.letPressesThroughAt([this](juce::Point<int> position)
        { return showsDismissiblePresetsDialog() && presetsButton.getScreenBounds().contains(position); });
    modalHost.onDialogOpening = [this]
    {
        // The content's own onDialogOpening is read when a dialog opens, not now, so the owner may
        // set or change it after construction, or leave it empty.
        if (onDialogOpening)
            onDialogOpening();
    };

    deviceMenu.setComponentID(ChildComponentIds::deviceMenuButtonId);
    deviceMenu.setUseSeparateModalGroupForEachSubmenu(true);
    deviceMenu.onItemSelected = [this](int itemId) { onDeviceMenuItemChosen(itemId); };

    // JUCE puts a later child in front of an earlier one. The background must therefore come
    // first, and the presets button after the nav bar, whose rectangle contains it.
    for (auto* child : std::initializer_list<juce::Component*> {
             &background, &header, &sideBar, &navBar, &deviceMenu, &presetsButton, &pageSwitcher })
        addAndMakeVisible(child);
    // The host keeps its own visibility: shown, it lies over everything and takes every mouse
    // event, and it hides the content from screen readers, so it shows only with a dialog.
    addChildComponent(modalHost);
    // In front of the pages and dialogs, and hidden until their actions come.
    quickwellNotification.setComponentID("quickwellNotification");
    ratingNotification.setComponentID("ratingNotification");
    addChildComponent(quickwellNotification);
    addChildComponent(ratingNotification);
    // Adding the children showed them all; the page decides again what it shows.
    updateChromeVisibility(currentPage);
    updateHeaderVisibility(currentPage);
    addAndMakeVisible(focusOutline);
    // A frame of a metering page repaints the changed rows of tens of bars across the window: each
    // is walked down to on its own, over a clip of one rectangle, not all of them at every level.
    korvalund::SubtreePainter::install(*this, korvalund::SubtreePainter::Walk::areaByArea);

    // Listening starts last, because the callbacks touch the pages, the header and the nav bar,
    // which have to be set up by then.
    model.addListener(*this, true);
    dispatcher.addListener(*this);
    korvalund::ExplicitFocusOrder::startingWith(navBar).then(presetsButton).then(header).then(pageSwitcher);
}

ApplicationContent::~ApplicationContent()
{
    // The callbacks that capture this and both listener registrations are dropped before any
    // member is destroyed, so none of them can run into a half-destroyed content.
    modalHost.onDialogOpening = nullptr;
    modalHost.letPressesThroughAt(nullptr);
    model.removeListener(*this);
    dispatcher.removeListener(*this);
}

// These components are members that live as long as the content, so registering them once is
// enough: clearDevicePages takes only the device pages out of the switcher.
void ApplicationContent::addStandardPages()
{
    const std::pair<Page, juce::Component*> pages[] = {
        { Page::appNeedsUpdatePage, &appNeedsUpdatePage },
        { Page::deviceDisconnectedPage, &deviceDisconnectedPage },
        { Page::deviceUnsupportedPage, &deviceUnsupportedPage },
        { Page::legacyDeviceOnboardingPage, &legacyDeviceOnboardingPage },
        { Page::kd1UninstallPrompt, &kd1UninstallPromptPage },
        { Page::lowPowerPage, &lowPowerPage },
        { Page::welcomePage, &welcomePage },
        { Page::loadingPage, &loadingPage },
        { Page::deviceFirmwareUpdatePage, &deviceFirmwareUpdatePage },
    };
    for (const auto& [page, component] : pages)
        addPage(page, *component);
}

void ApplicationContent::addPage(Page page, juce::Component& component)
{
    pageSwitcher.addPage(page, component);
    // A page may be registered after it has become the current one. updatePage sets currentPage
    // before it builds device pages, so a page built there is switched to here at once, and the
    // switch at the end of updatePage only repeats it.
    if (page == currentPage)
        pageSwitcher.switchPage(page);
}

// Shared by the presets button's click handler and the press-through test of the dialog host, so a
// press that is let through a presets dialog is also one that dismisses it. The two must keep
// using the same condition. A dialog that is not dismissible lets no press through.
bool ApplicationContent::showsDismissiblePresetsDialog() const
{
    using D = Modal::Dialog;
    const auto& shown = modalHost.getCurrentModal();
    if (! shown || shown->dismissal != Modal::Dismissal::dismissible)
        return false;
    switch (shown->dialog)
    {
        case D::loadPreset:
        case D::savePreset:
        case D::renamePreset:
        case D::gettingStartedWithPresets:
        case D::presetImportFailure:
        case D::presetWriteFailure:
            return true;
        default:
            return false;
    }
}

// resized() asks navBar.isVisible() whether the side bar takes any room, so a change made here
// reaches the layout only with the next resized().
void ApplicationContent::updateChromeVisibility(Page page)
{
    const auto visible = page::isDevicePage(page);
    for (auto* chrome : std::initializer_list<juce::Component*> { &sideBar, &navBar, &deviceMenu, &presetsButton })
        chrome->setVisible(visible);
}

void ApplicationContent::updatePage(Page page)
{
    const auto previous = currentPage;
    // Set before anything else, because addPage compares against it while the device pages are
    // built below. previous is kept for the focus choice at the end.
    currentPage = page;
    // With this switch the loading page is never put up: only its dismissal is sent. currentPage
    // already names it, though, so the page that follows counts as a change, coming from a page
    // that is not a device page.
    if (page == Page::loadingPage && korvalund::getCommandLineParameters().contains("--bypass-loading-page"))
    {
        dispatcher.dispatch<actions::DismissLoadingPage>();
        return;
    }

    header.setTitleText(page::getTitle(page));
    // Has to come before the nav bar selection and switchPage, which need the button and the page
    // component to exist.
    updateAvailableDevicePages();
    updateChromeVisibility(page);
    if (page::isDevicePage(page))
        updateNavBarSelection(page);
    updateHeaderCentreComponent(page);
    updateHeaderVisibility(page);
    updateOutputPanel(page);
    pageSwitcher.switchPage(page);
    notifySizeLimitsChanged();
    // Called by hand because JUCE skips resized() when setBounds brings no new size, and the page
    // just switched to would then go without a layout.
    pageSwitcher.resized();

    // A dialog that shows keeps the keyboard: the page lies under its backdrop, and a key meant
    // for the dialog would reach a control the user cannot see.
    // A page may also come with a device the user did not touch (plugged in, or gone): a key the
    // user types in another window stays there.
    const auto dialogShows = model.hasCurrentModalDialog();
    if (korvalund::isKeyboardInAnotherWindow(*this))
        return;
    // Coming from a page without navigation, such as welcome to inputs, the keyboard starts at the
    // device menu. Between device pages, such as inputs to mixer, it goes to the new page's
    // content. From loading to welcome the menu is hidden, so no focus is moved.
    if (! dialogShows && ! page::isDevicePage(previous))
    {
        if (isShowingOrOnDesktop(deviceMenu))
            deviceMenu.grabKeyboardFocus();
    }
    else if (! dialogShows)
    {
        focusPageContent();
    }
}

std::unordered_set<Page> ApplicationContent::getAvailableDevicePages() const
{
    std::unordered_set<Page> pages;
    for (const auto page : page::getAllAvailable(model))
        if (page::isDevicePage(page))
            pages.insert(page);
    return pages;
}

// Builds each device page once, when the model first offers it; the has_value tests keep an
// existing page and its state, so this may be called repeatedly. A page that is no longer offered
// is not removed here: only clearDevicePages does that.
void ApplicationContent::updateAvailableDevicePages()
{
    const auto available = getAvailableDevicePages();
    if (available.count(Page::inputsPage) != 0 && ! inputsPage.has_value())
    {
        inputsPage.emplace(model, dispatcher);
        addPage(Page::inputsPage, *inputsPage);
    }
    if (available.count(Page::meteringPage) != 0 && ! meteringPage.has_value())
    {
        meteringPage.emplace(model, dispatcher);
        addPage(Page::meteringPage, *meteringPage);
    }
    if (available.count(Page::routingPage) != 0 && ! routingPage.has_value())
    {
        routingPage.emplace(model, dispatcher);
        addPage(Page::routingPage, *routingPage);
    }
    if (available.count(Page::mixerPage) != 0 && ! mixerPage.has_value())
    {
        mixerPage.emplace(model, dispatcher);
        addPage(Page::mixerPage, *mixerPage);
    }
    for (const auto& entry : devicePageEntries())
        if (available.count(entry.page) != 0)
            buildAndAddNavButton(entry.page, entry.navItemId);
}

void ApplicationContent::buildAndAddNavButton(Page page, const juce::String& navItemId)
{
    // The test for an existing item lets updateAvailableDevicePages run on every page change
    // without adding a second button.
    if (navBar.containsItem(navItemId) || ! page::isDevicePage(page))
        return;
    // The result is dereferenced without a test for end(). That holds because the one caller takes
    // page from this same table, and another caller must do likewise.
    const auto entry = std::find_if(devicePageEntries().begin(), devicePageEntries().end(),
        [page](const DevicePageEntry& candidate) { return candidate.page == page; });
    auto item = std::make_unique<NavigationItem>(page::getTitle(page), entry->icon);
    item->setComponentID(navItemId);
    // The id is captured by copy, though the parameter is a reference. The click marks the button
    // at once, and updatePage selects it again when the model reports the new page.
    item->onClick = [this, page, navItemId]
    {
        navBar.setSelectedItem(navItemId);
        dispatcher.dispatch<actions::SetActivePage>(page);
    };
    navBar.addItem(std::move(item));
}

void ApplicationContent::updateNavBarSelection(Page page)
{
    for (const auto& entry : devicePageEntries())
        if (entry.page == page)
            navBar.setSelectedItem(entry.navItemId);
}

void ApplicationContent::updateHeaderVisibility(Page page)
{
    // getMinimumSize reads this visibility: on an overlay page the hidden header no longer counts
    // towards the minimum width.
    header.setVisible(! page::isOverlayPage(page));
    header.setBorderVisible(page != Page::mixerPage);
}

// The header has one centre component, and each path either sets it or clears it, so the controls
// of the page left behind cannot stay. A page whose controls are all hidden counts as having none.
// The minimums are passed on rounded up, 300.2 as 301.
void ApplicationContent::updateHeaderCentreComponent(Page page)
{
    if (page == Page::mixerPage && model.isMixerAvailable() && mixerHeaderControls.hasVisibleControls())
    {
        header.setCentreComponent(mixerHeaderControls, ApplicationHeader::CentreComponentJustification::stretch,
            static_cast<float>(ceilingOf(mixerHeaderControls.getMinimumWidth())),
            static_cast<float>(ceilingOf(mixerHeaderControls.getMinimumHeight())));
        return;
    }
    if (page == Page::inputsPage && inputsHeaderControls.hasVisibleControls())
    {
        header.setCentreComponent(inputsHeaderControls, ApplicationHeader::CentreComponentJustification::stretch,
            static_cast<float>(ceilingOf(inputsHeaderControls.getMinimumWidth())),
            static_cast<float>(ceilingOf(inputsHeaderControls.getMinimumHeight())));
        return;
    }
    header.clearCentreComponent();
}

// The switcher must let go of the pages before reset() destroys them, since it was handed them by
// reference.
void ApplicationContent::clearDevicePages()
{
    for (const auto& entry : devicePageEntries())
        pageSwitcher.removePage(entry.page);
    inputsPage.reset();
    meteringPage.reset();
    routingPage.reset();
    mixerPage.reset();
}

void ApplicationContent::focusPageContent()
{
    // The page's own controls in the header come before the page itself, when there are any.
    if (header.hasCentreComponent())
        header.focusCentreComponent();
    else if (isShowingOrOnDesktop(pageSwitcher))
        pageSwitcher.grabKeyboardFocus();
}

bool ApplicationContent::isOutputsPanelDue(Page page) const
{
    // Both conditions are needed: a listed product shows no panel on a page such as welcomePage,
    // which is not among the device pages.
    return hasOutputsPanel(model.getProductId().value_or(0)) && getAvailableDevicePages().count(page) != 0;
}

// Brings the panel into line with the page and may be called repeatedly. A panel that is not due
// is destroyed rather than hidden, so has_value() alone tells the layout and the size sums whether
// it takes room.
void ApplicationContent::updateOutputPanel(Page page)
{
    if (! isOutputsPanelDue(page))
    {
        outputsPanel.reset();
        return;
    }
    if (outputsPanel.has_value())
        return;
    outputsPanel.emplace(model, dispatcher);
    outputsPanel->setComponentID(ChildComponentIds::outputsPanelId);
    // During construction this runs before the notifications are children, so the reordering below
    // is skipped; they are added later and so land in front anyway.
    addAndMakeVisible(*outputsPanel);
    // In front of the page; the notifications and the focus outline stay in front of it.
    if (quickwellNotification.getParentComponent() == this)
        outputsPanel->toBehind(&quickwellNotification);
}

float ApplicationContent::calculateNavBarWidth() const
{
    // Gives zero while hidden, as the next method does for a missing panel, so the sums of the
    // size methods need no special cases.
    return navBar.isVisible() ? navBar.getMinimumWidth() : 0.0f;
}

float ApplicationContent::calculateOutputsPanelWidth() const
{
    return outputsPanel.has_value() ? outputsPanel->getMinimumWidth() : 0.0f;
}

// A device page counts once its component is built; the other device pages join with their
// classes.
float ApplicationContent::getIdealPageWidth(Page page) const
{
    if (page == Page::inputsPage)
        return inputsPage.has_value() ? inputsPage->getIdealWidth() : 0.0f;
    if (page == Page::mixerPage)
        return mixerPage.has_value() ? mixerPage->getIdealWidth() : 0.0f;
    // Metering and routing pages come this way too, so their ideal width is their minimum width.
    return getMinimumPageWidth(page);
}

float ApplicationContent::getMinimumPageWidth(Page page) const
{
    if (page == Page::inputsPage)
        return inputsPage.has_value() ? inputsPage->getMinimumWidth() : 0.0f;
    if (page == Page::meteringPage)
        return meteringPage.has_value() ? meteringPage->getMinimumWidth() : 0.0f;
    if (page == Page::routingPage)
        return routingPage.has_value() ? routingPage->getMinimumWidth() : 0.0f;
    if (page == Page::mixerPage)
        return mixerPage.has_value() ? mixerPage->getMinimumWidth() : 0.0f;
    // The pages that need no device all share one standard width, whichever component shows them.
    return page::isDevicePage(page) ? 0.0f : standardPageWidth;
}

float ApplicationContent::getIdealPageHeight(Page page) const
{
    if (page == Page::inputsPage)
        return inputsPage.has_value() ? inputsPage->getIdealHeight() : 0.0f;
    if (page == Page::mixerPage)
        return mixerPage.has_value() ? mixerPage->getIdealHeight() : 0.0f;
    return getMinimumPageHeight(page);
}

float ApplicationContent::getMinimumPageHeight(Page page) const
{
    if (page == Page::inputsPage)
        return inputsPage.has_value() ? inputsPage->getMinimumHeight() : 0.0f;
    if (page == Page::meteringPage)
        return meteringPage.has_value() ? meteringPage->getMinimumHeight() : 0.0f;
    if (page == Page::routingPage)
        return routingPage.has_value() ? routingPage->getMinimumHeight() : 0.0f;
    if (page == Page::mixerPage)
        return mixerPage.has_value() ? mixerPage->getMinimumHeight() : 0.0f;
    return page::isDevicePage(page) ? 0.0f : standardPageHeight;
}

std::optional<float> ApplicationContent::getMaximumPageWidth(Page page) const
{
    // No value means no upper limit. For the other pages the maximum equals the minimum, so their
    // size is fixed.
    if (page::isDevicePage(page))
        return std::nullopt;
    return standardPageWidth;
}

std::optional<float> ApplicationContent::getMaximumPageHeight(Page page) const
{
    if (page::isDevicePage(page))
        return std::nullopt;
    return standardPageHeight;
}

// Takes the largest ideal over all available pages, not just the current one, so that changing
// pages need not resize the window. Width and height are taken separately: ideals of 900 x 500 and
// 700 x 600 give 900 x 600 before the surroundings are added.
juce::Rectangle<int> ApplicationContent::getDefaultSize() const
{
    float idealWidth = 0.0f;
    float idealHeight = 0.0f;
    for (const auto page : page::getAllAvailable(model))
    {
        idealWidth = std::max(idealWidth, getIdealPageWidth(page));
        idealHeight = std::max(idealHeight, getIdealPageHeight(page));
    }
    // Matches the side bar of computeLayout, a nav bar with a margin on each side, plus the
    // outputs panel. A change to the widths there has to be made here and in getMinimumSize too.
    const auto chrome = calculateNavBarWidth() + 2.0f * sideBarMargin + calculateOutputsPanelWidth();
    return { 0, 0, ceilingOf(chrome + std::max(idealWidth, header.getMinimumWidth())),
        ceilingOf(idealHeight + ApplicationHeader::height) };
}

juce::Rectangle<int> ApplicationContent::getMinimumSize() const
{
    float minimumWidth = 0.0f;
    float minimumHeight = 0.0f;
    const auto pages = page::getAllAvailable(model);
    for (const auto page : pages)
    {
        minimumWidth = std::max(minimumWidth, getMinimumPageWidth(page));
        minimumHeight = std::max(minimumHeight, getMinimumPageHeight(page));
    }
    // Without the pages' header controls every page needs the header as it
    // stands.
    const auto headerWidth = header.isVisible() && ! pages.empty() ? header.getMinimumWidth() : 0.0f;
    const auto chrome = calculateNavBarWidth() + 2.0f * sideBarMargin + calculateOutputsPanelWidth();
    // The header lies over the page's column, so the wider of the two counts, not their sum: a
    // page of 600 under a header of 640 needs 640.
    return { 0, 0, ceilingOf(chrome + std::max(minimumWidth, headerWidth)),
        ceilingOf(minimumHeight + ApplicationHeader::height) };
}

void ApplicationContent::rebuildDeviceMenu()
{
    // Closes open menus before their items are cleared. JUCE closes every active popup menu here,
    // not only this one.
    juce::PopupMenu::dismissAllActiveMenus();
    deviceMenu.clear();
    auto rates = std::make_unique<juce::PopupMenu>();
    RadioPopupMenu::addItemsWithDefaultStyle(*rates, buildSampleRateItems(getSampleRateEntries()));
    deviceMenu.addItemsWithDefaultStyle(buildAvailableDeviceMenuItems(model));
    deviceMenu.addSubmenuItemWithDefaultStyle(localise(strings::sampleRateTitle), std::move(rates));
    // The items were built anew, so the current device and sample rate have to be marked again.
    updateSelectedAvailableDevice();
    updateSelectedSampleRate();
}

void ApplicationContent::updateSelectedAvailableDevice()
{
    const auto serial = model.getDeviceSerialNumber();
    if (! serial)
        return;
    const auto devices = model.getAvailableDevices();
    for (std::size_t index = 0; index < devices.size(); ++index)
        if (devices[index].serialNumber == *serial)
        {
            // Marked without a notification: otherwise onItemSelected would run as if the user had
            // chosen the device, and dispatch a switch to the one already in use. The sample rate
            // below is marked silently for the same reason.
            deviceMenu.selectItem(toMenuItemId(index), juce::dontSendNotification);
            return;
        }
}

void ApplicationContent::updateSelectedSampleRate()
{
    const auto rate = model.getSampleRate();
    // Without a known rate, or with one that matches no entry, the selection is left as it was.
    if (! rate)
        return;
    for (const auto& entry : getSampleRateEntries())
        if (entry.sampleRate == rate->value)
            deviceMenu.selectItem(entry.menuItemId, juce::dontSendNotification);
}

void ApplicationContent::onDeviceMenuItemChosen(int itemId)
{
    // Sample rates and devices share one id space in this menu. The rates are tried first, and any
    // other id is read as a position in the device list.
    for (const auto& entry : getSampleRateEntries())
        if (entry.menuItemId == itemId)
        {
            dispatcher.dispatch<actions::SetSampleRate>(utils::Hertz { entry.sampleRate });
            return;
        }
    const auto devices = model.getAvailableDevices();
    const auto index = toAvailableDeviceIndex(itemId);
    // The list is read again at the time of the choice and may have become shorter since the menu
    // was built, so the position is checked before use.
    if (index >= 0 && static_cast<std::size_t>(index) < devices.size())
        dispatcher.dispatch<actions::SwitchDevice>(devices[static_cast<std::size_t>(index)].serialNumber);
}

void ApplicationContent::notifySizeLimitsChanged()
{
    // Without a parent there is no window to tell, as during construction; parentHierarchyChanged
    // reports the limits once the content is placed.
    if (getParentComponent() != nullptr && onSizeLimitsChanged)
        onSizeLimitsChanged();
}

// Besides JUCE, the handlers for page and device changes call this themselves, since they change
// what is visible while the window's size stays the same. With the nav bar hidden, the side pieces
// keep their old bounds.
void ApplicationContent::resized()
{
    background.setBounds(getLocalBounds());
    modalHost.setBounds(getLocalBounds());
    const auto layout = computeLayout({ getLocalBounds(), navBar.isVisible(), navBar.getMinimumWidth(),
        deviceMenu.getMinimumHeight(), presetsButton.getMinimumHeight(),
        outputsPanel.has_value() ? std::optional<float>(outputsPanel->getMinimumWidth()) : std::nullopt });
    if (outputsPanel.has_value())
        outputsPanel->setBounds(layout.outputsPanel);
    if (navBar.isVisible())
    {
        sideBar.setBounds(layout.sideBar);
        deviceMenu.setBounds(layout.deviceMenu);
        navBar.setBounds(layout.navBar);
        presetsButton.setBounds(layout.presetsButton);
    }
    pageSwitcher.setBounds(layout.pageArea);
    header.setBounds(layout.header);
    layOutNotifications();
    focusOutline.setBounds(getLocalBounds());
}

void ApplicationContent::layOutNotifications()
{
    // At the top right, below the header, clear of the window's edge; a second one shown at the
    // same time goes under the first.
    constexpr int notificationMargin = 16;
    auto top = PageComponent::headerBandHeight + notificationMargin;
    for (auto* notification : std::initializer_list<NotificationBase*> { &quickwellNotification, &ratingNotification })
    {
        const auto width = juce::roundToInt(std::ceil(notification->getMinimumWidth()));
        const auto height = juce::roundToInt(std::ceil(notification->getMinimumHeight()));
        notification->setBounds(getWidth() - width - notificationMargin, top, width, height);
        // A hidden notification gets bounds but takes no room. With the first one visible and 80
        // high, the second starts 80 + 8 = 88 below the first's top.
        if (notification->isVisible())
            top += height + notificationMargin / 2;
    }
}

void ApplicationContent::showNotification(NotificationBase& notification)
{
    // Made visible first, because layOutNotifications moves the other one down only for a
    // notification that is visible. toFront(false) raises it without taking the keyboard, and the
    // outline is raised after it to stay on top.
    notification.setVisible(true);
    layOutNotifications();
    notification.toFront(false);
    focusOutline.toFront(false);
}

void ApplicationContent::parentHierarchyChanged()
{
    // A new parent can bring another look and feel, but JUCE does not call lookAndFeelChanged for
    // a mere change of parent.
    lookAndFeelChanged();
    notifySizeLimitsChanged();
}

void ApplicationContent::updatePresetsButtonEnablement()
{
    // An unknown mode leaves the button as it is; a known one enables it only for main.
    if (const auto mode = Model::getInterfaceMode(model.getDeviceSubtree()))
        presetsButton.setEnabled(mode->value == vov::InterfaceModeType::main);
}

void ApplicationContent::onTamberlyDeviceConnected()
{
    if (model.isFirmwareUpdateAvailable())
        return;
    // Needed beside onActivePageChanged, which does nothing when the page stays the same as the
    // device arrives. With a firmware update available nothing is built here; updatePage then
    // builds the pages on the next page change.
    updateAvailableDevicePages();
    updateOutputPanel(model.getActivePage());
    updateSelectedAvailableDevice();
    updateSelectedSampleRate();
    updatePresetsButtonEnablement();
    updateHeaderCentreComponent(model.getActivePage());
    resized();
}

void ApplicationContent::onTamberlyDeviceDisconnected()
{
    clearDevicePages();
    // The buttons must go together with their pages: the next device may offer fewer, and
    // buildAndAddNavButton leaves existing items alone.
    navBar.clearItems();
    outputsPanel.reset();
    updateHeaderCentreComponent(model.getActivePage());
    resized();
}

void ApplicationContent::onMixerAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateHeaderCentreComponent(model.getActivePage());
}

void ApplicationContent::onModalDialogChanged(const std::optional<Modal::Dialog>& dialog)
{
    // Another window's dialog that closed leaves this window's header, pages and keyboard as they
    // are: they follow this window's own dialog.
    if (dialog.has_value() && windowDialogs::getWindow(*dialog) != Window::application)
        return;
    // Collected afresh on each call, since the outputs panel comes and goes. The dialog host is
    // left out so that screen readers can still reach the dialog.
    const auto others = getChildrenExcluding(*this, modalHost);
    // The model decides whether a dialog shows; the argument only serves to tell which window the
    // change belongs to.
    if (model.hasCurrentModalDialog())
    {
        // The header is always on top, so while a dialog shows its children are barred from clicks
        // as well; the call further down gives them back.
        header.setInterceptsMouseClicks(false, false);
        makeInaccessible(others);
        return;
    }
    header.setInterceptsMouseClicks(false, true);
    makeAccessible(others);
    // No focus moves here: the host that closed the dialog gives the keyboard it held back to the
    // control it came from, and leaves a keyboard in another window where it is.
}

void ApplicationContent::onActivePageChanged(const Page& page)
{
    if (page == currentPage)
        return;
    // The page is updated before the layout, which depends on the visibility and the outputs panel
    // set there.
    updatePage(page);
    resized();
}

void ApplicationContent::onActivePresetChanged(const Model&)
{
    if (const auto preset = model.getActivePreset())
    {
        presetsButton.setPresetName(*preset);
        return;
    }
    // The asterisk is cleared here too, because onDeviceMatchesActivePresetChanged does not touch
    // it while no preset is active.
    presetsButton.setPresetName(PresetsButton::noPresetName);
    presetsButton.setAsteriskVisibility(false);
}

void ApplicationContent::onDeviceMatchesActivePresetChanged(const Model&)
{
    if (model.getActivePreset())
        presetsButton.setAsteriskVisibility(! model.getDeviceMatchesActivePreset());
}

void ApplicationContent::onAvailableDeviceAdded(const Model&, const AvailableDevice&)
{
    rebuildDeviceMenu();
}

void ApplicationContent::onAvailableDeviceRemoved(const Model&, const juce::String&)
{
    rebuildDeviceMenu();
}

void ApplicationContent::onModelSampleRateChanged()
{
    updateSelectedSampleRate();
}

void ApplicationContent::onInterfaceModeChanged(const Model&)
{
    updatePresetsButtonEnablement();
}

void ApplicationContent::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Both notifications are triggered by actions rather than by model state. An action of another
    // type matches neither test and is ignored.
    if (action.to<actions::ShowQuickwellNotification>() != nullptr)
    {
        quickwellNotification.show();
        showNotification(quickwellNotification);
    }
    else if (action.to<actions::ShowRatingNotification>() != nullptr)
        showNotification(ratingNotification);
}

} // namespace tamberly
