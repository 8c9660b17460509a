/*
 * Shows a list of category buttons beside one scrolling page and keeps the two in step. A click,
 * or a device coming or going, can change the selected category; showSelectedPage then marks the
 * button, swaps the page, sizes it and tells the model. The device's page and button exist while a
 * device is connected, whereas the other two pages are members. The scroll container borrows the
 * pages, so the device page has to be taken out of it before it is destroyed. Clicks and device
 * notifications are expected on the message thread.
 */
#include "app/PreferencesComponent.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// The list is at least this wide, wider when a title needs it.
constexpr int categoryListMinimumWidth = 176;
constexpr int categoryPageMinimumWidth = 464;
const juce::BorderSize<int> categoryListPadding { 16, 12, 16, 12 };
constexpr int categoryButtonGap = 4;
// The vertical scroll bar of a page taller than the window takes this much of its width.
constexpr int scrollBarAllowance = 8;

// The names the model and the page-view analytics know the categories by.
juce::String getStoredCategoryName(PreferencesComponent::Category category)
{
    switch (category)
    {
    case PreferencesComponent::Category::device:
        return "device-settings";
    case PreferencesComponent::Category::application:
        return "application-settings";
    case PreferencesComponent::Category::remoteDevices:
        return "remote-device-settings";
    }
    return {};
}

juce::String getCategoryTitle(PreferencesComponent::Category category)
{
    switch (category)
    {
    case PreferencesComponent::Category::device:
        return localise(strings::deviceCategoryTitle);
    case PreferencesComponent::Category::application:
        return localise(strings::applicationCategoryTitle);
    case PreferencesComponent::Category::remoteDevices:
        return localise(strings::remoteDevicesCategoryTitle);
    }
    return {};
}

juce::String getCategoryButtonId(PreferencesComponent::Category category)
{
    using Ids = componentIds::PreferencesComponentIds;
    switch (category)
    {
    case PreferencesComponent::Category::device:
        return Ids::deviceCategoryButton;
    case PreferencesComponent::Category::application:
        return Ids::applicationCategoryButton;
    case PreferencesComponent::Category::remoteDevices:
        return Ids::remoteDevicesCategoryButton;
    }
    return {};
}

} // namespace

PreferencesComponent::PreferencesComponent(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , applicationPage(model, dispatcher)
    , remoteDevicesPage(model, dispatcher)
    , modalHost(model, dispatcher)
{
    setComponentID("preferencesComponent");
    setTitle("Preferences");
    setFocusContainerType(FocusContainerType::focusContainer);
    scrollContainer.setComponentID(ChildComponentIds::pageScrollContainer);
    scrollContainer.setScrollBarsShown(true, false);
    scrollContainer.setScrollBarPosition(true, true);
    addAndMakeVisible(scrollContainer);

    // The list is filled before the first page is shown, and both come before the listener is
    // registered, because a device already present may add its own button and page during that
    // call.
    addCategory(Category::application, 0);
    addCategory(Category::remoteDevices, 1);
    showSelectedPage();

    modalHost.setAlwaysOnTop(true);
    addChildComponent(modalHost);
    focusOutline.setAlwaysOnTop(true);
    addAndMakeVisible(focusOutline);
    // Hears at once of a device shown before the window was built.
    model.addListener(*this, true);
}

PreferencesComponent::~PreferencesComponent()
{
    // Notifications and callbacks are cut off first, so that they cannot reach a half-destroyed
    // component; then the scroll container lets go of a page it does not own.
    model.removeListener(*this);
    if (devicePage != nullptr)
        devicePage->onContentHeightChanged = nullptr;
    for (auto& entry : entries)
        entry.button->onClick = nullptr;
    scrollContainer.setViewedComponent(nullptr, false);
    removeChildComponent(&focusOutline);
    removeChildComponent(&modalHost);
}

std::vector<PreferencesComponent::Category> PreferencesComponent::getCategories() const
{
    std::vector<Category> categories;
    for (const auto& entry : entries)
        categories.push_back(entry.category);
    return categories;
}

TertiaryButton* PreferencesComponent::getCategoryButton(Category category) const
{
    for (const auto& entry : entries)
        if (entry.category == category)
            return entry.button.get();
    return nullptr;
}

juce::Component* PreferencesComponent::getPage(Category category) const
{
    switch (category)
    {
    case Category::device:
        return devicePage.get();
    case Category::application:
        return const_cast<ApplicationCategoryPage*>(&applicationPage);
    case Category::remoteDevices:
        return const_cast<RemoteDevicesCategoryPage*>(&remoteDevicesPage);
    }
    return nullptr;
}

int PreferencesComponent::getContentHeight(Category category) const
{
    switch (category)
    {
    case Category::device:
        return devicePage != nullptr ? devicePage->getContentHeight() : 0;
    case Category::application:
        return applicationPage.getContentHeight();
    case Category::remoteDevices:
        return remoteDevicesPage.getContentHeight();
    }
    return 0;
}

juce::Component* PreferencesComponent::getShownPage() const
{
    return scrollContainer.getViewedComponent();
}

// The entries' order is the order of the buttons from top to bottom. A position past the end is
// clamped to it, so 5 with two entries appends; the device goes in at 0, above the other two. The
// new button has no bounds until resized next runs.
void PreferencesComponent::addCategory(Category category, std::size_t position)
{
    auto button = std::make_unique<TertiaryButton>(getCategoryTitle(category));
    button->setComponentID(getCategoryButtonId(category));
    button->setFontId(bodyMediumFontId);
    button->setTextJustification(juce::Justification::centredLeft);
    button->setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    // The button shows the category the content shows, never merely the one clicked.
    button->setToggleable(true);
    button->setClickingTogglesState(false);
    button->onClick = [this, category]
    {
        KC_ASSERT_MESSAGE_THREAD();
        selectCategory(category);
    };
    addAndMakeVisible(*button);
    position = std::min(position, entries.size());
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position), Entry { category, std::move(button) });
}

// Leaves the selection alone, so the caller moves it off the category first. The button leaves its
// parent before the erase destroys it; a category not in the list is ignored.
void PreferencesComponent::removeCategory(Category category)
{
    const auto found = std::find_if(
        entries.begin(), entries.end(), [category](const Entry& entry) { return entry.category == category; });
    if (found == entries.end())
        return;
    found->button->onClick = nullptr;
    removeChildComponent(found->button.get());
    entries.erase(found);
}

// A category without a button is ignored, such as the device's while none is connected, so a page
// that is not there cannot be chosen this way.
void PreferencesComponent::selectCategory(Category category)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (getCategoryButton(category) == nullptr)
        return;
    selected = category;
    showSelectedPage();
}

void PreferencesComponent::showSelectedPage()
{
    for (auto& entry : entries)
        entry.button->setToggleState(entry.category == selected, juce::dontSendNotification);

    auto* page = getPage(selected);
    // A page already in view keeps its scroll position, as when a device connects while the window
    // is open; a different page starts at the top. Passing false leaves ownership with this
    // component.
    if (scrollContainer.getViewedComponent() != page)
    {
        scrollContainer.setViewedComponent(page, false);
        scrollContainer.setViewPosition(0, 0);
    }
    layOutPage();
    model.setSelectedPreferencesPage(getStoredCategoryName(selected));
    // Calls a copy, so that the callback may replace or clear onLayoutChanged while it runs. It
    // comes last, after the page has been switched and sized.
    if (const auto copy = onLayoutChanged)
        copy();
}

// Takes the height from the selected category, so the shown page must already be that category's;
// showSelectedPage swaps it first. While the container has no width there is nothing to lay out,
// and resized does it later.
void PreferencesComponent::layOutPage()
{
    auto* page = getShownPage();
    if (page == nullptr || scrollContainer.getWidth() <= 0)
        return;
    // The width first: the page's height follows it.
    const auto width = scrollContainer.getMaximumVisibleWidth();
    page->setSize(width, std::max(1, page->getHeight()));
    page->setSize(width, std::max(1, getContentHeight(selected)));
}

// With the list at 176 and pages that need no more than 464 this gives 176 + 464 + 8 = 648. The
// device page counts while it exists, so the result can grow when a device connects.
int PreferencesComponent::getMinimumWidth() const
{
    // The widest page the list offers, so that switching pages never changes the window's width.
    auto pageWidth = std::max({ categoryPageMinimumWidth, applicationPage.getMinimumWidth(),
        remoteDevicesPage.getMinimumWidth() });
    if (devicePage != nullptr)
        pageWidth = std::max(pageWidth, devicePage->getMinimumWidth());
    return getCategoryListWidth() + pageWidth + scrollBarAllowance;
}

// The padding is 12 on either side: a widest button of 170 makes 194, while one of 140 makes 164
// and the list stays at 176. Painting, layout and minimum width share this value, so the
// background ends where the page begins.
int PreferencesComponent::getCategoryListWidth() const
{
    auto width = 0;
    for (const auto& entry : entries)
        width = std::max(width, static_cast<int>(std::ceil(entry.button->getMinimumWidth())));
    return std::max(categoryListMinimumWidth, width + categoryListPadding.getLeftAndRight());
}

void PreferencesComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(contentBackgroundColourId, true));
    const auto list = getLocalBounds().withWidth(getCategoryListWidth());
    g.setColour(findColour(sideBarBackgroundColourId, true));
    g.fillRect(list);
    g.setColour(findColour(sideBarDividerColourId, true));
    g.fillRect(list.withLeft(list.getRight() - 1));
}

bool PreferencesComponent::keyPressed(const juce::KeyPress& key)
{
    // Returning false lets the key go on to the parent components, so Escape can still be used
    // there when no dialog is open here.
    if (key != juce::KeyPress(juce::KeyPress::escapeKey) || ! modalHost.isVisible())
        return false;
    // This host's dismissal alone: a notice the main window shows stays until the user closes it
    // there, and a dialog the user may not close takes the key and stays.
    modalHost.dismissModal(ModalHost::DismissalMethod::escapeKey);
    return true;
}

void PreferencesComponent::resized()
{
    auto area = getLocalBounds();
    auto list = categoryListPadding.subtractedFrom(area.removeFromLeft(getCategoryListWidth()));
    for (auto& entry : entries)
    {
        const auto height = static_cast<int>(std::ceil(entry.button->getMinimumHeight()));
        entry.button->setBounds(list.removeFromTop(height));
        list.removeFromTop(categoryButtonGap);
    }
    scrollContainer.setBounds(area);
    layOutPage();
    modalHost.setBounds(getLocalBounds());
    focusOutline.setBounds(getLocalBounds());
}

// A repeated notification changes nothing while a device page exists. The page is built before its
// category is shown, since getPage hands out its pointer. The component's size stays the same, so
// resized is called directly to place the new button.
void PreferencesComponent::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (devicePage != nullptr)
        return;
    devicePage = std::make_unique<DeviceCategoryPage>(model, dispatcher);
    devicePage->onContentHeightChanged = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        layOutPage();
    };
    addCategory(Category::device, 0);
    // A window opened later starts at the device's settings; an open one keeps what it shows.
    if (! isShowing())
        selected = Category::device;
    showSelectedPage();
    resized();
}

// The order matters: the selection moves off the device, its button goes, the scroll container
// lets go of the page, and then the page is destroyed. Otherwise the container could point at a
// deleted page, or getPage could return null for the selection. If another category was selected,
// it stays and keeps its scroll position.
void PreferencesComponent::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (devicePage == nullptr)
        return;
    const auto wasShown = selected == Category::device;
    if (wasShown)
    {
        selected = Category::application;
        // A click already on its way was aimed at a device control; it must not land on whatever
        // takes that control's place.
        ignoreClicksUntilTheNextMessage();
    }
    removeCategory(Category::device);
    if (scrollContainer.getViewedComponent() == devicePage.get())
        scrollContainer.setViewedComponent(nullptr, false);
    // The page goes now, so that nothing of it can send a setting meant for the device that left.
    devicePage->onContentHeightChanged = nullptr;
    devicePage.reset();
    showSelectedPage();
    resized();
}

// The container and its children take no clicks until the posted callback runs, after the current
// message has been handled. The safe pointer turns null if the component is destroyed before then,
// and the callback does nothing.
void PreferencesComponent::ignoreClicksUntilTheNextMessage()
{
    scrollContainer.setInterceptsMouseClicks(false, false);
    juce::MessageManager::callAsync(
        [safeThis = juce::Component::SafePointer<PreferencesComponent>(this)]
        {
            if (safeThis != nullptr)
                safeThis->scrollContainer.setInterceptsMouseClicks(true, true);
        });
}

} // namespace tamberly
