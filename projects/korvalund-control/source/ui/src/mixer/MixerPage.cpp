/*
 * Shows the active mix as a scrolling row of channel strip groups, with the mix picker and routes
 * bar above and the mix bus side bar at the right. Model callbacks drive it: they refresh the
 * active mix id where needed, then rebuild the strips or update the warnings, bars and mono/stereo
 * button. A rebuild replaces the strips wholesale, so whatever was set on the old ones, such as
 * pan enablement, has to be applied again afterwards. Layout cuts the safe area into slices, and
 * visibility changes run it again because hidden bars give up their space. The traverser at the
 * end moves between the strips' name fields.
 */
#include "ui/mixer/MixerPage.h"

#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/metering/MeteringPage.h"
#include "ui/routing/RoutingLevels.h"
#include "ui/text/TextField.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/Page.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr int mixerPageBottomTrim = 8;
constexpr int mixerPageSideBarMargin = 8;
constexpr int mixerPageSideBarVerticalMargin = 16;
constexpr float mixerPageOuterGroupPadding = 16.0f;
constexpr float mixerPageInnerGroupPadding = 4.0f;
constexpr float mixerPageGroupTopPadding = 16.0f;
constexpr float mixerPageGroupBottomPadding = 8.0f;
constexpr int mixerPageShadowRadius = 20;

bool isMixerMonoChannelVisible(const MonoMixerChannel& channel)
{
    return ! channel.controls.hidden;
}

bool isMixerChannelVisibleOnPage(const MixerChannel& channel)
{
    // A pair counts as visible when either side is, since a split pair may show just one half.
    if (const auto* mono = std::get_if<MonoMixerChannel>(&channel))
        return isMixerMonoChannelVisible(*mono);
    const auto& stereo = std::get<StereoMixerChannel>(channel);
    return isMixerMonoChannelVisible(stereo.left) || isMixerMonoChannelVisible(stereo.right);
}

bool isMixerGroupVisibleOnPage(const MixerChannelGroup& group)
{
    return std::any_of(group.channels.begin(), group.channels.end(), isMixerChannelVisibleOnPage);
}

int mixerPageCeil(float value)
{
    return static_cast<int>(std::ceil(value));
}

// Channel counts are reduced by repeated float subtraction, so a remainder that ought to be zero
// may be a hair off it.
bool isZeroWithinFloatPrecision(float value)
{
    return juce::approximatelyEqual(value, 0.0f);
}

std::unique_ptr<MixerChannelStrip> buildMixerChannelStrip(const vov::MixId& mixId, const MixerChannel& channel,
    const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    auto strip = std::make_unique<MixerChannelStrip>(mixId, channel, model, dispatcher);
    strip->setComponentID(componentIds::MixerPageIds::channelStripPrefix
        + mixerChannel::getName(channel).removeCharacters("/"));
    return strip;
}

// The controls of a strip that take the keyboard, in the order a rebuilt strip is searched.
std::array<juce::Component*, 5> getKeyboardControls(MixerChannelStrip& strip)
{
    auto& controls = strip.getControls();
    // The position in this array is what a StripKeyboard stores, so saving and restoring depend on
    // the same order. The fader must stay at 0, the index used when no listed control matches.
    return { &controls.getFader(), &controls.getPanSlider(), &controls.getMuteButton(), &controls.getSoloButton(),
        &strip.getHeader().getNameEditor() };
}

bool holdsSource(const MixerChannel& channel, const vov::SourceId& id)
{
    // Either side's id will do, so a pair is found again even when the keyboard was last on its
    // right half.
    return mixerChannel::getMainId(channel) == id || mixerChannel::getLinkedId(channel) == id;
}

} // namespace

// Keeps the mix's own group order. The pointers refer into the given mix, so they hold only as
// long as it lives and its groups are not changed.
std::vector<const MixerChannelGroup*> getVisibleGroups(const Mix& mix)
{
    std::vector<const MixerChannelGroup*> visible;
    for (const auto& group : mix.groups)
        if (isMixerGroupVisibleOnPage(group))
            visible.push_back(&group);
    return visible;
}

bool areAnyMixerChannelsVisible(const Model& model)
{
    const auto mix = model.getActiveMix();
    // Without an active mix the answer is false, the same as for a mix whose channels are all
    // hidden.
    return mix.has_value() && std::any_of(mix->groups.begin(), mix->groups.end(), isMixerGroupVisibleOnPage);
}

juce::NormalisableRange<double> getOutputLevelKnobRange()
{
    // The knob travels over the decibels a routing row's level field takes, with the same feel.
    return getLevelRange();
}

// Builds the children in dependency order: the active mix id first, since the strips, warnings and
// button visibility all read it, then the strips, and the warnings and pan state last, once there
// are strips to apply them to. The hidden warning's variant is chosen here once and is not revised
// later in this code.
MixerPage::MixerPage(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , mixPicker(model, dispatcher)
    , routesToolBar(model, dispatcher)
    , mixBusSideBar(model, dispatcher)
    , unavailableWarning(model, dispatcher)
    , hiddenWarning(model.hasRoutableMixerSources() ? MixerChannelsHiddenWarning::Variant::noChannelsAssigned
                                                    : MixerChannelsHiddenWarning::Variant::noChannelsVisible)
    , monoStereoButton(icons::mono::medium)
{
    KC_ASSERT_MESSAGE_THREAD();
    fillWithContentBackground();
    if (const auto mix = model.getActiveMix())
        activeMixId = mix->id;
    model.addListener(*this);
    setComponentID(page::serialise(Page::mixerPage));

    updateRoutingBar();
    // The order is the priority: updateMixBusWarning shows the first entry whose condition holds.
    // With no outputs assigned and direct monitoring off, the text about outputs is the one shown.
    warnings.push_back({ [this] { return routesToolBar.isEmpty(); }, localise(strings::noOutputsAssigned) });
    warnings.push_back({ [this]
        {
            const auto mix = activeMixId.has_value() ? model.getMix(*activeMixId) : std::nullopt;
            // A monitor state the model does not know counts as disabled.
            return mix.has_value() && mix->name.contains("Direct") && ! model.getDirectMonitorEnabled().value_or(false);
        },
        localise(strings::directMonitorDisabled) });
    routesToolBar.onBarUpdated = [this] { updateMixBusWarning(); };

    scrollContent.setComponentID(ChildComponentIds::scrollContentId);
    scrollContainer.setScrollBarPosition(false, true);
    scrollContainer.setScrollBarPadding(static_cast<int>(mixerPageOuterGroupPadding));
    // The false keeps the viewport from deleting the content, which is a member of the page.
    scrollContainer.setViewedComponent(&scrollContent, false);

    leftShadow.margin = mixerPageShadowRadius + 4;
    rightShadow.margin = leftShadow.margin;
    overlay.addAndMakeVisible(leftHolder);
    overlay.addAndMakeVisible(rightHolder);
    // The overlay lies over the scroll container to carry the shadows, so it must let clicks
    // through to the strips beneath.
    overlay.setInterceptsMouseClicks(false, false);
    overlay.setAccessible(false);

    // The order of adding is the stacking order: the overlay covers the scroll container, while
    // the bars added after it stay above the shadows.
    addAndMakeVisible(scrollContainer);
    addAndMakeVisible(overlay);
    addAndMakeVisible(routesToolBar);
    addAndMakeVisible(mixBusSideBar);

    mixPicker.setComponentID(MixPicker::componentId);
    mixPicker.build(model.getMixes());
    if (activeMixId.has_value())
        mixPicker.setActiveMix(*activeMixId);
    addAndMakeVisible(mixPicker);
    addChildComponent(unavailableWarning);
    addChildComponent(hiddenWarning);

    updateChannelStripGroups();

    // A page built without a direct-monitor mode never shows the button.
    if (const auto mode = model.getDirectMonitorMode())
    {
        // A click flips the toggle before this runs, so the state read here is already the wanted
        // one: a click on a button showing mono turns it on and dispatches stereo. This callback
        // being set also tells onActiveMixChanged that the button is in use.
        monoStereoButton.onClick = [this]
        {
            dispatcher.dispatch<actions::SetDirectMonitorMode>(
                monoStereoButton.getToggleState() ? vov::DirectMonitorMode::stereo : vov::DirectMonitorMode::mono);
        };
        monoStereoButton.setClickingTogglesState(true);
        monoStereoButton.setSelectedIcon(std::make_unique<korvalund::Icon>(icons::stereo::medium));
        monoStereoButton.setBorderThickness(1.0f);
        monoStereoButton.setTitle(localise(strings::directMonitorMode));
        monoStereoButton.setToggleState(*mode == vov::DirectMonitorMode::stereo, juce::dontSendNotification);
        monoStereoButton.accessibilityToggleStateText
            = Button::AccessibilityToggleStateText { localise(strings::stereo), localise(strings::mono) };
        monoStereoButton.setExplicitFocusOrder(1);
        monoStereoButton.setComponentID(ChildComponentIds::monoStereoButtonId);
        // Added to the scrolling content rather than the page, so that it travels with the strips
        // it sits on. Coming after the groups, it starts out above them.
        scrollContent.addChildComponent(monoStereoButton);
        monoStereoButton.setVisible(isActiveMixDirectWithMode());
    }
    updateMixBusWarning();
    updateMixerPageWarnings();
    updatePanSliderEnablement();
    mixBusSideBar.setContentMargin(juce::BorderSize<int>(mixerPageSideBarMargin));
}

// The listener and the callbacks hold this page, so they are detached before its members go, and
// the viewport lets go of the content member.
MixerPage::~MixerPage()
{
    model.removeListener(*this);
    routesToolBar.onBarUpdated = nullptr;
    monoStereoButton.onClick = nullptr;
    scrollContainer.setViewedComponent(nullptr, false);
}

// A hidden picker takes no height, in step with performLayout, which gives it no slice either.
float MixerPage::calculateHeightNeededForMixPicker() const
{
    return mixPicker.isVisible() ? mixPicker.getMinimumHeight() : 0.0f;
}

float MixerPage::calculateHeightNeededForRoutesBar() const
{
    return routesToolBar.isVisible() ? routesToolBar.getMinimumHeight() : 0.0f;
}

// The bar needs room only when the groups are wider than the width on offer.
int MixerPage::calculateHeightNeededForScrollBar(int availableWidth) const
{
    return availableWidth >= static_cast<int>(calculateWidthOfChannelStripGroups())
        ? 0
        : scrollContainer.getScrollBarThickness();
}

float MixerPage::calculateWidthOfChannelStripGroups() const
{
    auto width = 0.0f;
    for (const auto* group : groups)
        width += group->getMinimumWidth();
    return width;
}

// Measures the width that shows a possibly fractional number of strips, counted from the left
// across groups. For 2.5 with three strips in the first group, the sum is that group's side
// paddings, two full strips, two gaps and half of the third strip. A group reached at all counts
// with both its paddings, and a number beyond the strips there are adds nothing more.
float MixerPage::calculateWidthOfNumChannels(float numChannels) const
{
    auto remaining = numChannels;
    auto width = 0.0f;
    for (const auto* group : groups)
    {
        // Stops before the next group's padding is added once the count is used up.
        if (remaining < 0.0f || isZeroWithinFloatPrecision(remaining))
            break;
        width += group->getPadding().getLeft() + group->getPadding().getRight();
        for (int index = 0; index < group->getNumChannelStrips(); ++index)
        {
            if (remaining <= 0.0f || isZeroWithinFloatPrecision(remaining))
                break;
            const auto stripWidth = group->getChannelStrip(index)->getMinimumWidth();
            if (remaining < 1.0f)
            {
                width += remaining * stripWidth;
                remaining = 0.0f;
            }
            else
            {
                width += stripWidth;
                remaining -= 1.0f;
                // A gap is added only when some of the count is left, so a whole number ends at a
                // strip's edge.
                if (remaining > 0.0f && ! isZeroWithinFloatPrecision(remaining))
                    width += MixerChannelStripGroup::stripGap;
            }
        }
    }
    return width;
}

// The strips and the side bar share a row, so their widths add up. The picker and the routes bar
// each have a row of their own, so the widest row decides.
float MixerPage::getMinimumWidthForNumChannels(float numChannels) const
{
    const auto strips = calculateWidthOfNumChannels(numChannels) + mixBusSideBar.getMinimumWidth();
    const auto picker = mixPicker.isVisible() ? mixPicker.getMinimumWidth() : 0.0f;
    const auto toolBar = routesToolBar.isVisible() ? routesToolBar.getMinimumWidth() : 0.0f;
    return std::max({ strips, picker, toolBar });
}

// The scroll bar's thickness is counted whether or not the bar shows, so the height does not
// depend on the page's width.
float MixerPage::getRequiredHeightForChannelHeight(float channelHeight) const
{
    return static_cast<float>(scrollContainer.getScrollBarThickness() + mixerPageBottomTrim)
        + calculateHeightNeededForMixPicker() + calculateHeightNeededForRoutesBar() + channelHeight;
}

float MixerPage::getIdealHeight() const
{
    auto tallest = 0.0f;
    for (const auto* group : groups)
        tallest = std::max(tallest, group->getIdealHeight());
    // The groups stand side by side, so the tallest sets the height; with no groups only the bars,
    // scroll bar and trim count.
    return getRequiredHeightForChannelHeight(tallest);
}

float MixerPage::getMinimumHeight() const
{
    auto tallest = 0.0f;
    for (const auto* group : groups)
        tallest = std::max(tallest, group->getMinimumHeight());
    return getRequiredHeightForChannelHeight(tallest);
}

// The name must match exactly. Any other group gets no accent, and updateGroupAccents then leaves
// its colour alone.
std::optional<juce::Colour> MixerPage::getAccentColourForMixerChannelGroup(const MixerChannelGroup& group) const
{
    static const std::pair<const char*, int> accents[] = {
        { "Analogue", analogueGroupAccentColourId },
        { "Playback", playbackGroupAccentColourId },
        { "Digital", digitalGroupAccentColourId },
    };
    for (const auto& [name, colourId] : accents)
        if (group.name == name)
            return findColour(colourId, true);
    return std::nullopt;
}

// The list runs from left to right with the side bar last, and the traverser takes its neighbours
// from that order. Disabled strips are left out, so keyboard travel passes over them.
std::vector<juce::Component*> MixerPage::getEnabledChannelStrips()
{
    std::vector<juce::Component*> strips;
    for (auto* group : groups)
        for (int index = 0; index < group->getNumChannelStrips(); ++index)
            if (auto* strip = group->getChannelStrip(index); strip->isEnabled())
                strips.push_back(strip);
    if (mixBusSideBar.isEnabled())
        strips.push_back(&mixBusSideBar);
    return strips;
}

// Fetches the mix from the model afresh, so the strips show its current state. With no active mix,
// or one the model no longer has, the present strips stay.
void MixerPage::updateChannelStripGroups()
{
    if (! activeMixId.has_value())
        return;
    if (const auto mix = model.getMix(*activeMixId))
        buildMixerChannelStripGroups(*mix);
}

// Notes the focus as a channel id and a control index rather than as pointers, because the strip
// itself is about to be destroyed. Focus on the mute button, for instance, gives index 2.
std::optional<MixerPage::StripKeyboard> MixerPage::findStripKeyboard() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* strip = focused != nullptr ? focused->findParentComponentOfClass<MixerChannelStrip>() : nullptr;
    // Only strips in the scrolling content are rebuilt, so focus elsewhere is none of this
    // method's concern.
    if (strip == nullptr || ! scrollContent.isParentOf(strip))
        return std::nullopt;
    const auto stops = getKeyboardControls(*strip);
    // Focus may sit on a part inside a control, such as an editor within a slider, so a control
    // that contains the focused component matches too.
    const auto stop = std::find_if(stops.begin(), stops.end(),
        [focused](const juce::Component* control) { return control == focused || control->isParentOf(focused); });
    // Anything else of the strip counts as its fader.
    const auto control = stop == stops.end() ? 0 : std::distance(stops.begin(), stop);
    return StripKeyboard { mixerChannel::getMainId(strip->getChannel()), static_cast<std::size_t>(control) };
}

// The strips are built anew: the keyboard goes to the same control of the strip that shows the
// same channel (the left side of a pair split, the pair a side of which is linked again) before
// the old strip goes, which would give it to the page's first control.
void MixerPage::giveStripKeyboardBack(const StripKeyboard& keyboard)
{
    // The first strip holding the source wins. If none does, for instance because the channel was
    // just hidden, the focus is left as it is.
    for (auto* group : groups)
        for (int index = 0; index < group->getNumChannelStrips(); ++index)
            if (auto* strip = group->getChannelStrip(index); holdsSource(strip->getChannel(), keyboard.source))
            {
                auto* control = getKeyboardControls(*strip)[keyboard.control];
                // A control that is not on screen cannot take the keyboard, so the fader takes its
                // place.
                if (! control->isShowing())
                    control = &strip->getControls().getFader();
                control->grabKeyboardFocus();
                return;
            }
}

// Replaces the strips in a fixed order: note the scroll position and focus, build and lay out the
// new groups, hand the focus over, then delete the old groups and restore the position. Callers
// must follow with updatePanSliderEnablement, since new strips know nothing of the earlier
// setting.
void MixerPage::buildMixerChannelStripGroups(const Mix& mix)
{
    const auto viewPosition = scrollContainer.getViewPosition();
    const auto keyboard = findStripKeyboard();
    // The old groups move here and stay children of the content for now, so the focused control
    // lives until its successor has the keyboard.
    juce::OwnedArray<MixerChannelStripGroup> previous;
    previous.swapWith(groups);
    shownGroups.clear();

    const auto visibleGroups = getVisibleGroups(mix);
    for (std::size_t groupIndex = 0; groupIndex < visibleGroups.size(); ++groupIndex)
    {
        const auto& source = *visibleGroups[groupIndex];
        auto group = std::make_unique<MixerChannelStripGroup>();
        for (const auto& channel : source.channels)
        {
            if (const auto* mono = std::get_if<MonoMixerChannel>(&channel))
            {
                if (isMixerMonoChannelVisible(*mono))
                    group->addChannelStrip(buildMixerChannelStrip(mix.id, channel, model, dispatcher));
                continue;
            }
            const auto& stereo = std::get<StereoMixerChannel>(channel);
            // A pair whose split state is unknown is treated as linked and gets one strip for both
            // sides.
            if (stereo.controls.isSplitToMono.value_or(false))
            {
                // Each half becomes a mono channel of its own, so either can be shown without the
                // other.
                for (const auto* half : { &stereo.left, &stereo.right })
                    if (isMixerMonoChannelVisible(*half))
                        group->addChannelStrip(buildMixerChannelStrip(mix.id, MixerChannel(*half), model, dispatcher));
            }
            else if (isMixerMonoChannelVisible(stereo.left))
            {
                group->addChannelStrip(buildMixerChannelStrip(mix.id, channel, model, dispatcher));
            }
        }
        const auto isFirst = groupIndex == 0;
        const auto isLast = groupIndex + 1 == visibleGroups.size();
        // BorderSize takes top, left, bottom, right. With two groups the first has 16 left and 4
        // right and the second 4 left and 16 right, which leaves 8 between them; a single group
        // has 16 on both sides.
        group->setPadding(juce::BorderSize<float>(mixerPageGroupTopPadding,
            isFirst ? mixerPageOuterGroupPadding : mixerPageInnerGroupPadding, mixerPageGroupBottomPadding,
            isLast ? mixerPageOuterGroupPadding : mixerPageInnerGroupPadding));
        scrollContent.addAndMakeVisible(*group);
        // The content does not own its children. Ownership passes to the groups array here, and
        // shownGroups grows in step so that both share one index.
        groups.add(group.release());
        shownGroups.push_back(source);
    }
    updateGroupAccents();
    // The groups just added lie above the button, which would hide it and catch its clicks. The
    // false keeps it from taking the keyboard.
    monoStereoButton.toFront(false);

    // New groups have no bounds yet, and the content's size may be the same as before, so the
    // layout must be forced. While the page is built it has no size, and the first resized does
    // the work instead.
    if (! getLocalBounds().isEmpty())
        performLayout(RelayoutScrollContent::yes);
    if (keyboard.has_value())
        giveStripKeyboardBack(*keyboard);
    for (auto* group : previous)
        scrollContent.removeChildComponent(group);
    previous.clear();
    // Set again once the old groups are gone, so that a rebuild does not make the row jump.
    scrollContainer.setViewPosition(viewPosition);
    scrollContainer.updateScrollBars();
}

void MixerPage::updateGroupAccents()
{
    // The accents come from the theme, which the page only reaches once it has a parent.
    for (std::size_t index = 0; index < shownGroups.size(); ++index)
        if (const auto accent = getAccentColourForMixerChannelGroup(shownGroups[index]))
            groups[static_cast<int>(index)]->setColour(mixerStripHeaderColourId, *accent);
}

// Copies the page's theme colours into the button's own colour slots, so it looks different from
// other icon buttons without changing theirs.
void MixerPage::updateMonoStereoButtonColours()
{
    // Until the page is reached by the theme there are no colours to copy; the later look-and-feel
    // or parent change calls this again.
    if (LookAndFeel::get(*this) == nullptr)
        return;
    const std::pair<int, int> slots[] = {
        { iconButtonIconColourId, mixerPageButtonIconColourId },
        { iconButtonIconHoveredColourId, mixerPageButtonIconHoveredColourId },
        { iconButtonIconSelectedColourId, mixerPageButtonIconOnColourId },
        { iconButtonBackgroundColourId, mixerPageButtonBackgroundColourId },
        { iconButtonHoveredBackgroundColourId, mixerPageButtonBackgroundHoveredColourId },
        { iconButtonSelectedBackgroundColourId, mixerPageButtonBackgroundOnColourId },
    };
    for (const auto& [buttonSlot, pageColour] : slots)
        monoStereoButton.setColour(buttonSlot, findColour(pageColour, true));
    monoStereoButton.repaint();
    monoStereoButton.updateColourStateWithoutTransition();
}

void MixerPage::parentHierarchyChanged()
{
    PageComponent::parentHierarchyChanged();
    // A new parent can bring another theme without a look-and-feel callback of its own, so the
    // colours are fetched here as well.
    lookAndFeelChanged();
}

void MixerPage::lookAndFeelChanged()
{
    PageComponent::lookAndFeelChanged();
    updateGroupAccents();
    updateMonoStereoButtonColours();
}

void MixerPage::resized()
{
    PageComponent::resized();
    // The strips are the same ones as before, so the content is laid out again only if its size
    // has changed.
    performLayout(RelayoutScrollContent::no);
    updateSideShadows();
}

// Slices the safe area in order: picker and routes bar off the top, side bar off the right, and
// the rest for the strips. Each slice is capped at what is left, so a page too small for
// everything yields empty slices rather than negative ones.
void MixerPage::performLayout(RelayoutScrollContent relayout)
{
    auto area = getSafeArea();
    if (mixPicker.isVisible())
        mixPicker.setBounds(
            area.removeFromTop(std::min(area.getHeight(), mixerPageCeil(mixPicker.getMinimumHeight()))));
    if (routesToolBar.isVisible())
        routesToolBar.setBounds(
            area.removeFromTop(std::min(area.getHeight(), mixerPageCeil(routesToolBar.getMinimumHeight()))));
    mixBusSideBar.setBounds(
        area.removeFromRight(std::min(area.getWidth(), mixerPageCeil(mixBusSideBar.getMinimumWidth()))));

    const auto groupsWidth = calculateWidthOfChannelStripGroups();
    const auto scrollBarSpace
        = area.getWidth() < static_cast<int>(groupsWidth) ? scrollContainer.getScrollBarThickness() : 0;
    // The side bar's bottom margin grows by the scroll bar's thickness, so its content ends higher
    // when the strips are shortened. The left and right margins stay as they were set.
    auto margin = mixBusSideBar.getContentMargin();
    margin.setTop(mixerPageSideBarVerticalMargin);
    margin.setBottom(scrollBarSpace + mixerPageSideBarVerticalMargin);
    mixBusSideBar.setContentMargin(margin);

    const auto contentWidth = mixerPageCeil(groupsWidth);
    // With 400 of height, a scroll bar 10 thick and the trim of 8, the content gets 382. The
    // container below gets 392, which leaves exactly the bar's 10 beneath the strips.
    const auto contentHeight = area.getHeight() - scrollBarSpace - mixerPageBottomTrim;
    if (relayout == RelayoutScrollContent::yes || contentWidth != scrollContent.getWidth()
        || contentHeight != scrollContent.getHeight())
    {
        scrollContent.setBounds(0, 0, contentWidth, std::max(0, contentHeight));
        layOutChannelStripGroupsInBounds(scrollContent.getLocalBounds());
    }
    scrollContainer.setBounds(
        area.getX(), area.getY(), area.getWidth(), std::max(0, area.getHeight() - mixerPageBottomTrim));

    if (! groups.isEmpty() && groups[0]->getNumChannelStrips() >= 2)
    {
        // Over the first two strips, just under their headers.
        const auto* first = groups[0]->getChannelStrip(0);
        const auto* second = groups[0]->getChannelStrip(1);
        auto over = first->getBoundsInParent();
        if (! second->getBounds().isEmpty())
            over = over.getUnion(second->getBoundsInParent());
        // Strip bounds are relative to their group, while the button is a child of the content, so
        // the group's position is added.
        over = over.translated(groups[0]->getX(), groups[0]->getY());
        const auto headerHeight = mixerPageCeil(first->getHeaderHeight());
        const auto width = mixerPageCeil(monoStereoButton.getMinimumWidth());
        const auto height = mixerPageCeil(monoStereoButton.getMinimumHeight());
        // With room enough the last term is zero and the button starts right under the header.
        // With 10 free and a button 24 high it is (10 - 24) / 2 = -7, which centres the button on
        // the space there is.
        const auto free = std::max(0, over.getHeight() - headerHeight);
        monoStereoButton.setBounds(over.getX() + (over.getWidth() - width) / 2,
            over.getY() + headerHeight + (std::min(free, height) - height) / 2, width, height);
    }

    const auto safe = getSafeArea();
    unavailableWarning.setBounds(safe);
    // The side bar stays uncovered: the mix's own strip still works without channels.
    hiddenWarning.setBounds(safe.withWidth(std::max(0, safe.getWidth() - mixerPageCeil(mixBusSideBar.getMinimumWidth()))));
}

// Places the groups from left to right at their minimum widths, and the row stretches each to the
// full height. The content is made as wide as their sum, so nothing has to shrink.
void MixerPage::layOutChannelStripGroupsInBounds(juce::Rectangle<int> bounds)
{
    juce::FlexBox row;
    for (auto* group : groups)
        row.items.add(juce::FlexItem(*group).withMinWidth(group->getMinimumWidth()));
    row.performLayout(bounds);
}

void MixerPage::updateSideShadows()
{
    const auto area = getSafeArea();
    // A hidden bar keeps its last height, so the factor of 0 takes it out of the sum and the
    // shadows start where the strips do.
    const auto top = area.getY() + mixPicker.getHeight() * (mixPicker.isVisible() ? 1 : 0)
        + routesToolBar.getHeight() * (routesToolBar.isVisible() ? 1 : 0);
    const auto height = std::max(0, area.getBottom() - top);
    // The left holder ends at the safe area's left edge and the right one starts at the side bar's
    // left edge: in an area from 0 to 800 with a side bar 100 wide, that is x = 700.
    leftHolder.setBounds(area.getX() - edgeShadowWidth, top, edgeShadowWidth, height);
    rightHolder.setBounds(area.getRight() - mixBusSideBar.getWidth(), top, edgeShadowWidth, height);
    installWindowEdgeShadow(leftShadow, leftHolder, Edge::left);
    installWindowEdgeShadow(rightShadow, rightHolder, Edge::right);
    overlay.setBounds(getLocalBounds());
}

// At most one of the two warnings shows: an unavailable mixer outranks hidden channels.
void MixerPage::updateMixerPageWarnings()
{
    const auto available = model.isMixerAvailable();
    const auto anyVisible = areAnyMixerChannelsVisible(model);
    // The unavailable warning covers the side bar too, so the side bar is never hidden.
    unavailableWarning.setVisible(! available);
    unavailableWarning.setInterceptsMouseClicks(! available, ! available);
    mixPicker.setVisible(available);
    routesToolBar.setVisible(available);
    scrollContainer.setVisible(available);
    hiddenWarning.setVisible(available && ! anyVisible);
    hiddenWarning.setInterceptsMouseClicks(available && ! anyVisible, available && ! anyVisible);
    // The bars may just have appeared or gone, which moves everything below them though the page's
    // own size is unchanged, so the layout is run by hand.
    if (! getLocalBounds().isEmpty())
        resized();
}

// Asks each condition afresh, so it must be called after any change they depend on: the routes,
// the active mix or the monitor state.
void MixerPage::updateMixBusWarning()
{
    for (const auto& warning : warnings)
    {
        if (warning.condition())
        {
            mixBusSideBar.setChannelStripWarningText(warning.text);
            mixBusSideBar.setChannelStripWarningVisible(true);
            return;
        }
    }
    mixBusSideBar.setChannelStripWarningVisible(false);
}

// The direct mix is known by "Direct" in its name, in that exact case. A device without a monitor
// mode gives false even for such a mix.
bool MixerPage::isActiveMixDirectWithMode() const
{
    const auto mix = activeMixId.has_value() ? model.getMix(*activeMixId) : std::nullopt;
    return model.getDirectMonitorMode().has_value() && mix.has_value() && mix->name.contains("Direct");
}

// Acts on the strips that exist now, so it has to run after each rebuild and whenever the active
// mix changes.
void MixerPage::updatePanSliderEnablement()
{
    if (! activeMixId.has_value())
        return;
    // The device pans a direct mix itself, by its mono/stereo mode.
    const auto enabled = ! isActiveMixDirectWithMode();
    for (auto* group : groups)
        for (int index = 0; index < group->getNumChannelStrips(); ++index)
            group->getChannelStrip(index)->setPanSliderEnabled(enabled);
}

std::unique_ptr<juce::ComponentTraverser> MixerPage::createKeyboardFocusTraverser()
{
    return std::make_unique<MixerChannelStripTraverser>();
}

std::unique_ptr<juce::AccessibilityHandler> MixerPage::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler(*this);
}

void MixerPage::onModelMixerSplitToMonoChanged(const vov::MixId& mixId, const StereoMixerChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Strips exist only for the active mix; another mix's change is picked up when it becomes
    // active and is built from the model.
    if (mixId != activeMixId)
        return;
    updateChannelStripGroups();
    updatePanSliderEnablement();
}

void MixerPage::onModelMixerChannelHiddenChanged(const vov::MixId& mixId, const MonoMixerChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (mixId != activeMixId)
        return;
    updateChannelStripGroups();
    updatePanSliderEnablement();
    // Hiding the last channel, or showing the first one, switches the hidden-channels warning.
    updateMixerPageWarnings();
}

void MixerPage::updateRoutingBar()
{
    const auto mix = model.getActiveMix();
    if (! mix.has_value())
        return;
    if (mix->fixedRoutingName.has_value())
    {
        routesToolBar.setMode(RoutesToolBar::Mode::fixed);
        routesToolBar.setFixedText(*mix->fixedRoutingName);
    }
    else
    {
        routesToolBar.setMode(RoutesToolBar::Mode::routes);
    }
}

void MixerPage::onMixFixedRoutingNameChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The bar's mode is brought up to date before the warnings ask whether the bar is empty.
    updateRoutingBar();
    updateMixBusWarning();
}

void MixerPage::onActiveMixChanged(const Mix& mix)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Set first, because the rebuild, the pan state, the button and the warnings below all look
    // the mix up by this id.
    activeMixId = mix.id;
    mixPicker.setActiveMix(mix.id);
    updateChannelStripGroups();
    updatePanSliderEnablement();
    updateRoutingBar();
    monoStereoButton.setVisible(monoStereoButton.onClick != nullptr && isActiveMixDirectWithMode());
    updateMixBusWarning();
    // Another mix may show no channel where the last one showed some.
    updateMixerPageWarnings();
}

void MixerPage::onModelDirectMonitorEnabledChanged(bool)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The warning's condition reads the state from the model, so the callback's own argument is
    // not needed.
    updateMixBusWarning();
}

void MixerPage::onModelDirectMonitorModeChanged(vov::DirectMonitorMode mode)
{
    KC_ASSERT_MESSAGE_THREAD();
    // No notification is sent, so a change coming from the model is not dispatched back to it as
    // if the user had clicked.
    monoStereoButton.setToggleState(mode == vov::DirectMonitorMode::stereo, juce::dontSendNotification);
}

void MixerPage::onMixerAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateMixerPageWarnings();
    // A dialog about the mixer means nothing once its availability changes, whichever way; any
    // other dialog is not the mixer's to close.
    actions::closeModalDialogs(dispatcher,
        { Modal::Dialog::mixDestinations, Modal::Dialog::mixerChannelVisibility, Modal::Dialog::mixerChannelRouting });
}

void MixerPage::onCustomInputNameChanged(const Model&, const customChannelName::Entry&)
{
    KC_ASSERT_MESSAGE_THREAD();
    mixPicker.updateCustomNames(model.getCustomInputNameEntries());
}

juce::Component* MixerChannelStripTraverser::findNeighbouringNameField(juce::TextEditor& editor, bool forwards)
{
    return findAdjacentChannelStripTextField(&editor, forwards);
}

namespace
{

// Looks through the direct children before going deeper, so a field nearer the root wins over an
// earlier one nested further down. The root itself is not tested.
juce::Component* findFirstMixerTextFieldIn(juce::Component& root)
{
    for (auto* child : root.getChildren())
        if (dynamic_cast<TextField*>(child) != nullptr)
            return child;
    for (auto* child : root.getChildren())
        if (auto* found = findFirstMixerTextFieldIn(*child))
            return found;
    return nullptr;
}

} // namespace

// Finds the name field of the strip next to the one holding the component. At either end the strip
// counts as its own neighbour: going forwards from the side bar, which is last, gives the side
// bar's own field.
juce::Component* MixerChannelStripTraverser::findAdjacentChannelStripTextField(juce::Component* component, bool forwards)
{
    if (component == nullptr)
        return nullptr;
    juce::Component* strip = component->findParentComponentOfClass<MixerChannelStrip>();
    if (strip == nullptr)
        strip = component->findParentComponentOfClass<MixBusSideBar>();
    if (strip == nullptr)
        return nullptr;
    auto* page = strip->findParentComponentOfClass<MixerPage>();
    if (page == nullptr)
        return nullptr;
    const auto strips = page->getEnabledChannelStrips();
    const auto found = std::find(strips.begin(), strips.end(), strip);
    // A disabled strip is not in the list, so there is no neighbour to find from it.
    if (found == strips.end())
        return nullptr;
    auto adjacent = found;
    if (forwards && std::next(found) != strips.end())
        adjacent = std::next(found);
    else if (! forwards && found != strips.begin())
        adjacent = std::prev(found);
    return findFirstMixerTextFieldIn(**adjacent);
}

} // namespace tamberly
