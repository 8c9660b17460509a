/*
 * Builds the routing page for the connected device and keeps its layout and warning banner up to
 * date. Connecting a device discards the old content, then creates a section to suit the kind of
 * monitor switching, if there is any, and one list per output group. Height changes in the monitor
 * groups section or in a list come back to resized, which picks one or two columns and places
 * everything. Model events after that only refresh the banner or the section's enablement, as the
 * lists look after their own rows. At most one of the two section pointers is set at a time.
 */
#include "ui/routing/RoutingPage.h"

#include "ui/look/ColourScheme.h"
#include "ui/routing/WarningBanner.h"

#include "model/Page.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float routingPageGap = 16.0f;
constexpr int routingPageInset = 16;

} // namespace

OutputGroup withStaticMonitorSwitchingChannelsRemoved(
    const OutputGroup& group, const std::optional<StaticMonitorSwitching>& switching)
{
    auto copy = group;
    // Only groups of type 0 are filtered, and only with static switching, where the page also
    // creates a MainOutputsSection. Otherwise the copy goes back unchanged.
    if (copy.type != 0 || ! switching.has_value())
        return copy;
    const auto main = switching->groups.find(vov::MonitorGroup::main);
    if (main == switching->groups.end())
        return copy;
    // Runs backwards because remove shifts the later channels down: with three channels i goes 2,
    // 1, 0 and none is skipped. The size of a juce::Array is signed, so the loop ends at -1 and an
    // empty group is never entered.
    for (auto i = copy.channels.size(); --i >= 0;)
    {
        const auto& output = copy.channels.getReference(i);
        if (std::any_of(main->second.begin(), main->second.end(),
                [&output](const auto& id) { return hasMatchingId(output, id); }))
            copy.channels.remove(i);
    }
    return copy;
}

RoutingPage::RoutingPage(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    KC_ASSERT_MESSAGE_THREAD();
    fillWithContentBackground();
    sectionDivider.setAccessible(false);
    sectionDivider.setInterceptsMouseClicks(false, false);
    const auto names = page::getSerialisationMap();
    const auto name = names.find(Page::routingPage);
    setComponentID(name != names.end() ? name->second : juce::String());
    auto& container = getScrollContainer();
    container.setScrollBarsShown(true, false, false, false);
    container.setScrollBarPosition(true, true);
    setPadding({ 0, 0, 0, 4 });
    container.setScrollBarPadding(8);
    getContentComponent().setComponentID("routingPageScrollContent");
    const auto dividerColour = ColourScheme::getStandardColourScheme().grey1.withAlpha(0.2f);
    sectionDivider.setPaintFunction([dividerColour](juce::Graphics& g) { g.fillAll(dividerColour); });
    sectionDivider.repaint();
    updateSubHeading();
    // The lists and sections are not made here but in onTamberlyDeviceConnected; listening starts
    // once the page itself is set up.
    model.addListener(*this, true);
}

RoutingPage::~RoutingPage()
{
    // No model event may arrive while the content is being taken down, so listening stops first.
    model.removeListener(*this);
    clearContent();
}

// Callbacks that capture the page are cleared before their owners are destroyed, so a height
// change during teardown cannot start a layout over half-removed content.
void RoutingPage::clearContent()
{
    if (monitorGroupsSection != nullptr)
        monitorGroupsSection->onHeightChanged = nullptr;
    monitorGroupsSection.reset();
    mainOutputsSection.reset();
    while (! outputLists.empty())
    {
        outputLists.back()->onHeightChanged = nullptr;
        outputLists.pop_back();
    }
}

void RoutingPage::resizeIfSized()
{
    if (getWidth() >= 1 && getHeight() >= 1)
        resized();
}

// One width serves the lists and the section alike: the widest minimum among them. It is 0 while
// there is no content.
float RoutingPage::getListWidth() const
{
    auto width = 0.0f;
    for (const auto& list : outputLists)
        width = std::max(width, list->getMinimumWidth());
    if (mainOutputsSection != nullptr)
        return std::max(width, mainOutputsSection->getMinimumWidth());
    if (monitorGroupsSection != nullptr)
        return std::max(width, monitorGroupsSection->getMinimumWidth());
    return width;
}

bool RoutingPage::canFitTwoColumns() const
{
    // Two columns and the gap between them must be strictly narrower than the content less its
    // side margins. For lists 400 wide that is 816 < width - 32, so 848 is still too narrow and
    // 849 is enough.
    return std::ceil(2.0f * getListWidth() + routingPageGap)
        < static_cast<float>(getContentComponent().getWidth()) - 2.0f * routingPageGap;
}

float RoutingPage::getIdealWidth() const
{
    return getListWidth() + 2.0f * routingPageGap;
}

float RoutingPage::getMinimumWidth() const
{
    return getIdealWidth();
}

float RoutingPage::getMinimumHeight() const
{
    return pageMinimumHeight;
}

float RoutingPage::getSectionHeight() const
{
    if (mainOutputsSection != nullptr)
        return mainOutputsSection->getMinimumHeight();
    if (monitorGroupsSection != nullptr)
        return monitorGroupsSection->getMinimumHeight();
    return 0.0f;
}

juce::Component* RoutingPage::getSection() const
{
    if (mainOutputsSection != nullptr)
        return mainOutputsSection.get();
    return monitorGroupsSection.get();
}

// Must match what resized places. With one list of 300 and a section of 200, the list counts 316
// with its gap. Side by side that gives max(316, 200) + 32 = 348; stacked it gives 316 + 200 + 1
// for the divider + 16 below it + 32 = 565.
float RoutingPage::getContentHeight() const
{
    auto lists = 0.0f;
    for (const auto& list : outputLists)
        lists += list->getMinimumHeight() + routingPageGap;
    const auto section = getSectionHeight();
    if (twoColumns)
        return std::max(lists, section) + 2.0f * routingPageGap;
    if (getSection() != nullptr)
        return lists + section + 1.0f + routingPageGap + 2.0f * routingPageGap;
    return lists + 2.0f * routingPageGap;
}

void RoutingPage::resized()
{
    ScrollingPage::resized();
    // The base lays out first, because the column test needs the content's width. If the answer
    // flips, the base runs again, as the content height depends on twoColumns. The test is not
    // repeated after that, so one call cannot swing back and forth.
    if (const auto fits = canFitTwoColumns(); fits != twoColumns)
    {
        twoColumns = fits;
        ScrollingPage::resized();
    }
    const auto width = getListWidth();
    const auto area = getContentComponent().getLocalBounds().reduced(routingPageInset);

    juce::FlexBox outer;
    outer.flexDirection = twoColumns ? juce::FlexBox::Direction::row : juce::FlexBox::Direction::column;
    juce::FlexBox inner;
    inner.flexDirection = juce::FlexBox::Direction::column;

    if (auto* section = getSection())
    {
        const auto height = getSectionHeight();
        if (twoColumns)
        {
            sectionDivider.setVisible(false);
            outer.items.add(juce::FlexItem(*section).withWidth(width).withHeight(height).withMargin(
                juce::FlexItem::Margin(0.0f, routingPageGap, 0.0f, 0.0f)));
        }
        else
        {
            sectionDivider.setVisible(true);
            outer.items.add(juce::FlexItem(*section).withWidth(width).withHeight(height));
            // The divider is 16 narrower than the column and starts 8 in, which leaves 8 free on
            // either side: in a column of 400 it is 384 wide.
            outer.items.add(juce::FlexItem(sectionDivider)
                                .withWidth(width - routingPageGap)
                                .withHeight(1.0f)
                                .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, routingPageGap, 8.0f)));
        }
    }
    else
    {
        // A device without monitor switching follows one with it: no line under nothing.
        sectionDivider.setVisible(false);
    }

    auto listsHeight = 0.0f;
    for (const auto& list : outputLists)
    {
        inner.items.add(juce::FlexItem(*list)
                            .withWidth(width)
                            .withHeight(list->getMinimumHeight())
                            .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, routingPageGap, 0.0f))
                            .withAlignSelf(juce::FlexItem::AlignSelf::flexStart));
        // Counts each list's bottom margin, as getContentHeight does; without it the inner box
        // would be too short for its items.
        listsHeight += list->getMinimumHeight() + routingPageGap;
    }
    // The item refers to the inner box and does not copy it, so inner has to stay alive until
    // performLayout is done.
    outer.items.add(juce::FlexItem(inner).withWidth(width).withHeight(listsHeight));
    outer.performLayout(area);
}

void RoutingPage::visibilityChanged()
{
    ScrollingPage::visibilityChanged();
    // Either event, becoming visible or getting a parent, can be the one that brings the page on
    // screen, so both handlers make this test.
    if (isShowing())
        grabFirstListFocus();
}

void RoutingPage::parentHierarchyChanged()
{
    ScrollingPage::parentHierarchyChanged();
    if (isShowing())
        grabFirstListFocus();
}

void RoutingPage::grabFirstListFocus() const
{
    juce::Component* target = nullptr;
    // The section comes before the output lists. If the monitor groups section is there but empty,
    // nothing takes the focus; the test also keeps front() from being called on an empty
    // container.
    if (mainOutputsSection != nullptr)
        target = mainOutputsSection.get();
    else if (monitorGroupsSection != nullptr)
        target = monitorGroupsSection->isEmpty() ? nullptr : monitorGroupsSection->getLists().front().get();
    else if (! outputLists.empty())
        target = outputLists.front().get();
    if (target == nullptr)
        return;
    // Onto the list's first control, which the focus outline shows: the list itself would hold
    // the keyboard with nothing to show for it.
    if (target->isShowing() || target->isOnDesktop())
        target->grabKeyboardFocus();
}

// A reason is shown only while at least one user-configurable routing is invalid. Unavailable
// sources that affect no such routing raise no banner.
std::optional<Model::RoutingSourcesUnavailableReason> RoutingPage::getWarningToShow() const
{
    if (model.getInvalidUserConfigurableRoutings().isEmpty())
        return std::nullopt;
    return model.getRoutingSourcesUnavailableReason();
}

// shownWarning records what the banner says now and must change together with setSubHeading.
// Comparing against it means a repeated event with the same reason does not slide the banner in
// again.
void RoutingPage::updateSubHeading()
{
    const auto slide = juce::RelativeTime::seconds(subHeadingSlideSeconds);
    if (! model.hasDevice())
    {
        if (shownWarning.has_value())
        {
            shownWarning.reset();
            setSubHeading(nullptr, slide);
        }
        return;
    }
    // With a device but no sample rate or product id yet, the banner is left as it is until a
    // later event finds both.
    if (! model.getSampleRate().has_value() || ! model.getProductId().has_value())
        return;
    const auto reason = getWarningToShow();
    if (reason == shownWarning)
        return;
    shownWarning = reason;
    if (reason.has_value())
        setSubHeading(std::make_unique<WarningBanner>(Model::routingSourcesUnavailableReasonToString(*reason)), slide);
    else
        setSubHeading(nullptr, slide);
}

void RoutingPage::updateMonitorGroups()
{
    const auto mode = model.getInterfaceMode();
    // The groups can be used only in the main interface mode. While the mode is unknown the
    // section keeps its present state.
    if (mode.has_value() && monitorGroupsSection != nullptr)
        monitorGroupsSection->setEnabled(mode->value == vov::InterfaceModeType::main);
}

void RoutingPage::addOutputList(std::unique_ptr<OutputRoutingList> list)
{
    list->onHeightChanged = [this] { resizeIfSized(); };
    getContentComponent().addAndMakeVisible(*list);
    // The move comes last, since list is null afterwards and the lines above still use it.
    outputLists.push_back(std::move(list));
}

void RoutingPage::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // A device may connect while the content of an earlier one is still there.
    clearContent();
    auto& content = getContentComponent();
    if (const auto switching = model.getMonitorSwitching())
    {
        if (std::holds_alternative<StaticMonitorSwitching>(*switching))
        {
            mainOutputsSection = std::make_unique<MainOutputsSection>(model, dispatcher);
            content.addAndMakeVisible(*mainOutputsSection);
            content.addAndMakeVisible(sectionDivider);
            resizeIfSized();
        }
        else
        {
            monitorGroupsSection = std::make_unique<MonitorGroupsSection>();
            content.addAndMakeVisible(*monitorGroupsSection);
            content.addAndMakeVisible(sectionDivider);
            for (const auto& [group, entries] : std::get<DynamicMonitorSwitching>(*switching).groups)
            {
                juce::ignoreUnused(entries);
                monitorGroupsSection->addList(std::make_unique<MonitorGroupRoutingList>(group, model, dispatcher));
            }
            // Set after the lists are added, so filling the section does not lay out the page once
            // per list.
            monitorGroupsSection->onHeightChanged = [this] { resizeIfSized(); };
            updateMonitorGroups();
        }
    }
    // Has no value unless the switching is static, in which case the groups below lose their main
    // monitor channels.
    const auto fixed = model.getStaticMonitorSwitching();
    for (const auto& group : model.getOutputGroups())
        addOutputList(std::make_unique<OutputRoutingList>(
            withStaticMonitorSwitchingChannelsRemoved(group, fixed), model, dispatcher));
    updateSubHeading();
    // The output lists are added without a layout of their own, so this call places them.
    resizeIfSized();
}

void RoutingPage::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // The banner is removed here once the model reports that it has no device.
    updateSubHeading();
    clearContent();
}

void RoutingPage::onRoutingSourceAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // This event and the three after it can each change the answer of getWarningToShow; if it
    // stays the same, updateSubHeading does nothing.
    updateSubHeading();
}

void RoutingPage::onOutputAvailabilityChanged(const Model&, const vov::DestinationId&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateSubHeading();
}

void RoutingPage::onModelRoutingsChanged(const juce::Array<Routing>&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateSubHeading();
}

void RoutingPage::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateSubHeading();
}

void RoutingPage::onInterfaceModeChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The interface mode affects only whether the monitor groups section is enabled, so neither
    // layout nor banner is touched.
    updateMonitorGroups();
}

} // namespace tamberly
