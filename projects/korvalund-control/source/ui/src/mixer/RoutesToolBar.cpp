/*
 * Lays out a one-line tool bar that names the outputs the active mix is routed to, or shows a
 * fixed text in its other mode. Model callbacks about devices, mixes and routings end in
 * updateBar, which rebuilds the route buttons; updateContent then sets what the mode allows to be
 * seen, and resized folds the buttons that do not fit into one showing their number. Since resized
 * reads those visibility flags, a change of mode or buttons has to be followed by a layout. The
 * edit, route and more buttons open the same destinations dialog.
 */
#include "ui/mixer/RoutesToolBar.h"

#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/MonitorSwitching.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/FormatString.h"
#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/GrabFocusAsync.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tamberly
{

namespace
{

// Wide enough that a label measures its one-line height.
constexpr float routesToolBarUnlimitedWidth = 10'000'000.0f;
constexpr float routesToolBarLabelIconGap = 8.0f;
constexpr float routesToolBarItemGap = 4.0f;
constexpr float routesToolBarSidePadding = 16.0f;
constexpr float routesToolBarTopPadding = 4.0f;
constexpr float routesToolBarEditButtonInset = 9.0f;
constexpr float routesToolBarDialogOffset = 6.0f;

// One side is enough: a group fed with only the left or only the right half of the source still
// counts.
bool doesEntryCarrySource(const vov::MonitorGroupEntry& entry, const StereoRoutingSource& source)
{
    return entry.sourceId == source.left.id || entry.sourceId == source.right.id;
}

} // namespace

RoutedToComponent::RoutedToComponent()
    : label(localise(strings::routedTo), bodyMediumFontId)
    , icon(icons::routing::small)
{
    label.setAccessible(false);
    label.setInterceptsMouseClicks(false, false);
    icon.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
    addAndMakeVisible(icon);
}

float RoutedToComponent::getMinimumWidth() const
{
    return label.getMinimumWidth() + routesToolBarLabelIconGap + static_cast<float>(icon.getNaturalWidth());
}

float RoutedToComponent::getMinimumHeight() const
{
    return std::max(static_cast<float>(icon.getNaturalHeight()), label.getMinimumHeight(routesToolBarUnlimitedWidth));
}

void RoutedToComponent::resized()
{
    auto area = getLocalBounds();
    // The label takes its space before the icon: with a label of 60 and an icon of 16 in an area
    // 70 wide, the label gets 60, the gap 8 and the icon the remaining 2.
    const auto labelWidth = std::min(area.getWidth(), static_cast<int>(std::ceil(label.getMinimumWidth())));
    label.setBounds(area.removeFromLeft(labelWidth));
    area.removeFromLeft(std::min(static_cast<int>(routesToolBarLabelIconGap), area.getWidth()));
    icon.setBounds(area.withWidth(std::min(area.getWidth(), icon.getNaturalWidth())));
}

RoutesToolBar::RoutesToolBar(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , noRoutesText(localise(strings::noOutputsAssigned), bodyMediumFontId)
    , editButton(icons::edit)
    , moreButton({})
    , fixedText(bodyMediumFontId)
{
    KC_ASSERT_MESSAGE_THREAD();
    setComponentID(ChildComponentIds::toolBarId);
    setTitle(localise(strings::mixRoutesToolBarTitle));
    setFocusContainerType(FocusContainerType::focusContainer);

    noRoutesText.setComponentID(ChildComponentIds::noRoutesText);
    editButton.setTitle(localise(strings::editRoutingsButtonTitle));
    editButton.setComponentID(ChildComponentIds::editButton);
    editButton.onClick = createOnClickHandler();
    moreButton.setPadding({ 4.0f, 8.0f, 4.0f, 8.0f });
    moreButton.setFontId(bodySmallFontId);
    moreButton.setComponentID(ChildComponentIds::moreButton);
    moreButton.onClick = createOnClickHandler();
    fixedText.setComponentID(ChildComponentIds::fixedText);

    // The frame draws a line along the top and bottom edge. It is added last and so paints over
    // the buttons, which is why it has to let clicks through.
    frame.setAccessible(false);
    frame.setInterceptsMouseClicks(false, false);
    frame.setPaintFunction(
        [this](juce::Graphics& g)
        {
            const auto bounds = frame.getLocalBounds().toFloat();
            const auto thickness = std::min(1.0f, bounds.getHeight());
            g.setColour(findColour(toolBarBackgroundColourId, true));
            g.fillRect(bounds.withHeight(thickness));
            g.fillRect(bounds.withTop(bounds.getBottom() - thickness));
        });

    addAndMakeVisible(moreButton);
    addAndMakeVisible(routedTo);
    addAndMakeVisible(noRoutesText);
    addAndMakeVisible(editButton);
    addChildComponent(fixedText);
    addAndMakeVisible(frame);

    // Registered once the children are set up, since a callback may rebuild the row. Without a
    // valid device subtree only the visibility is set, and onTamberlyDeviceConnected fills the bar
    // later.
    model.addListener(*this);
    if (model.getDeviceSubtree().isValid())
        updateBar();
    else
        updateContent();
}

RoutesToolBar::~RoutesToolBar()
{
    // Unregistered first so that no model call reaches a bar that is being taken apart; the click
    // handlers follow because they capture this.
    model.removeListener(*this);
    onBarUpdated = nullptr;
    editButton.onClick = nullptr;
    moreButton.onClick = nullptr;
    for (auto* button : routeButtons)
        button->onClick = nullptr;
}

void RoutesToolBar::setMode(Mode newMode)
{
    mode = newMode;
    updateContent();
    // The bounds have not changed, so nothing else would call resized. A bar without a size is
    // skipped and gets its layout when it is first sized.
    if (! getLocalBounds().isEmpty())
        resized();
}

void RoutesToolBar::setFixedText(const juce::String& text)
{
    fixedText.setText(text);
    if (! getLocalBounds().isEmpty())
        resized();
}

bool RoutesToolBar::isEmpty() const
{
    return mode == Mode::routes && routeButtons.isEmpty();
}

// The width needed with all routes folded away. It goes by barHeight and not by the current
// height, so it does not depend on the bar having been sized.
float RoutesToolBar::getMinimumWidth() const
{
    const auto editButtonWidth = barHeight - routesToolBarEditButtonInset;
    return routedTo.getMinimumWidth() + routesToolBarItemGap + editButtonWidth + routesToolBarItemGap
        + moreButton.getMinimumWidth() + routesToolBarItemGap;
}

juce::Rectangle<float> RoutesToolBar::getSafeArea() const
{
    const auto bounds = getLocalBounds().toFloat();
    return { bounds.getX() + routesToolBarSidePadding, bounds.getY() + routesToolBarTopPadding,
        bounds.getWidth() - 2.0f * routesToolBarSidePadding, bounds.getHeight() - 2.0f * routesToolBarTopPadding };
}

std::function<void()> RoutesToolBar::createOnClickHandler()
{
    return [this] { showDestinationsDialog(); };
}

void RoutesToolBar::showDestinationsDialog()
{
    KC_ASSERT_MESSAGE_THREAD();
    Modal modal;
    modal.dialog = Modal::Dialog::mixDestinations;
    modal.backdrop = Modal::Backdrop::transparent;
    // The first button even when it is folded away: the dialog then hangs where the row starts.
    juce::Component* anchor = routeButtons.isEmpty() ? static_cast<juce::Component*>(&noRoutesText) : routeButtons[0];
    modal.anchor = Modal::Anchor { anchor, { 0.0f, routesToolBarDialogOffset } };
    modal.dismissal = Modal::Dismissal::dismissible;
    dispatcher.dispatch<actions::ShowModalDialog>(modal);
}

// Replaces the route buttons with one for each monitor group fed by the active mix, followed by
// one for each remaining output. Without an active mix or a source for it, the old buttons stay as
// they are. If the mix feeds group X and outputs A and B, and B belongs to X, the row becomes X,
// A.
void RoutesToolBar::updateBar()
{
    const auto mix = model.getActiveMix();
    if (! mix.has_value())
        return;
    const auto source = model.getStereoRoutingSource(mix->id);
    if (! source.has_value())
        return;

    for (auto* button : routeButtons)
    {
        button->onClick = nullptr;
        removeChildComponent(button);
    }
    routeButtons.clear();

    const auto addButton = [this](const juce::String& text, bool enabled)
    {
        auto* button = routeButtons.add(std::make_unique<SecondaryRoutingButton>(text));
        button->setComponentID(ChildComponentIds::routeButtonPrefix + text);
        button->onClick = createOnClickHandler();
        button->setEnabled(enabled);
        addAndMakeVisible(*button);
    };

    auto outputs = model.getOutputsForMix(*mix);
    if (const auto switching = model.getDynamicMonitorSwitching())
    {
        for (const auto& [group, entries] : switching->groups)
        {
            const auto fed = std::any_of(entries.begin(), entries.end(),
                [&](const vov::MonitorGroupEntry& entry) { return doesEntryCarrySource(entry, *source); });
            // Group buttons are created enabled; only the single outputs below follow the model's
            // availability.
            if (fed)
                addButton(korvalund::formatString(localise(strings::groupNameOutputs),
                              { { "GroupName", switching->getDisplayNameFor(group) } }),
                    true);
        }
        outputs = withMonitorGroupChannelsRemoved(outputs, *switching);
    }
    for (const auto& output : outputs)
        addButton(getChannelName(output), model.isOutputAvailable(getMainId(output)));

    // Visibility is set before onBarUpdated runs, so the callback finds the new buttons in their
    // proper state; the layout comes last.
    updateContent();
    if (onBarUpdated)
        onBarUpdated();
    if (! getLocalBounds().isEmpty())
        resized();
}

// Sets visibility from the mode and the number of buttons, without looking at the width: in routes
// mode the more button and all route buttons are shown until resized folds some away.
void RoutesToolBar::updateContent()
{
    const auto routes = mode == Mode::routes;
    fixedText.setVisible(! routes);
    editButton.setVisible(routes);
    moreButton.setVisible(routes);
    noRoutesText.setVisible(routes && routeButtons.isEmpty());
    for (auto* button : routeButtons)
        button->setVisible(routes);
}

// Keeps the first buttons and hides the last numHidden: 5 buttons with 2 hidden leave indexes 0 to
// 2. In fixed text mode all of them stay hidden, although resized still calculates a number.
void RoutesToolBar::updateDynamicButtonVisibility(int numHidden)
{
    const auto routes = mode == Mode::routes;
    const auto numShown = routeButtons.size() - numHidden;
    for (int index = 0; index < routeButtons.size(); ++index)
        routeButtons[index]->setVisible(routes && index < numShown);
    moreButton.setVisible(routes && numHidden > 0);
}

juce::FlexItem RoutesToolBar::withItemMargin(juce::FlexItem item) const
{
    return item.withMargin({ 0.0f, routesToolBarItemGap, 0.0f, 0.0f });
}

// Finds the width a box needs by laying out a copy in an empty rectangle, where the items shrink
// to their minimum widths, and taking the right edge of the last item plus its margin. Two items
// with a minimum width of 80 and a margin of 4 give 168. The last item in the array must also come
// last in layout order, which holds for the boxes built in this class.
float RoutesToolBar::calculateMinWidthOfItems(const juce::FlexBox& box)
{
    if (box.items.isEmpty())
        return 0.0f;
    // performLayout moves the components its items point to, so the copy loses those pointers;
    // otherwise measuring would shift the real buttons.
    auto copy = box;
    for (auto& item : copy.items)
        item.associatedComponent = nullptr;
    copy.performLayout(juce::Rectangle<float>());
    const auto& last = copy.items.getReference(copy.items.size() - 1);
    return last.currentBounds.getRight() + last.margin.right;
}

int RoutesToolBar::calculateNumButtonsToHide(float availableWidth, const juce::FlexBox& box, const juce::FlexItem& moreItem)
{
    return calculateNumButtonsToHide(availableWidth, box, [&moreItem](int) { return moreItem; });
}

// Drops buttons from the end until the rest fits beside the more button. With 229 available and
// three buttons of 84 each, margin included, 252 is too wide; after one drop a more button of 50
// with its margin of 4 leaves 175, and 168 fits, so the result is 1. If there is no room even for
// the more button, all buttons are dropped, so the result never exceeds the number of items.
int RoutesToolBar::calculateNumButtonsToHide(
    float availableWidth, const juce::FlexBox& box, const std::function<juce::FlexItem(int numHidden)>& moreItemFor)
{
    if (calculateMinWidthOfItems(box) <= availableWidth)
        return 0;
    auto shortened = box;
    int dropped = 0;
    while (! shortened.items.isEmpty())
    {
        shortened.items.removeLast();
        ++dropped;
        const auto moreItem = moreItemFor(dropped);
        const auto room = availableWidth - (moreItem.minWidth + moreItem.margin.left + moreItem.margin.right);
        if (calculateMinWidthOfItems(shortened) <= room)
            break;
    }
    return dropped;
}

juce::FlexBox RoutesToolBar::buildStaticItemsFlexBox()
{
    juce::FlexBox box;
    box.items.add(withItemMargin(juce::FlexItem(routedTo)
                                     .withMinWidth(routedTo.getMinimumWidth())
                                     .withHeight(routedTo.getMinimumHeight())
                                     .withOrder(0)));
    const auto editSize = static_cast<float>(getHeight()) - routesToolBarEditButtonInset;
    // The highest order keeps the edit button at the end of the row, although it is added before
    // the route buttons, which have the default order of 0.
    box.items.add(
        withItemMargin(juce::FlexItem(editButton).withMinWidth(editSize).withHeight(editSize).withOrder(INT_MAX)));
    return box;
}

juce::FlexBox RoutesToolBar::buildRouteButtonsFlexBox()
{
    juce::FlexBox box;
    box.alignItems = juce::FlexBox::AlignItems::center;
    for (auto* button : routeButtons)
        box.items.add(withItemMargin(
            juce::FlexItem(*button).withMinWidth(button->getMinimumWidth()).withHeight(button->getMinimumHeight())));
    return box;
}

juce::FlexItem RoutesToolBar::buildMoreButtonFlexItem()
{
    return withItemMargin(
        juce::FlexItem(moreButton).withMinWidth(moreButton.getMinimumWidth()).withHeight(moreButton.getMinimumHeight()));
}

juce::String RoutesToolBar::getMoreButtonText(int numHidden)
{
    return korvalund::formatString(localise(strings::moreOutputRoutingsText), { { "number", juce::String(numHidden) } });
}

juce::FlexItem RoutesToolBar::buildNoRoutesTextFlexItem()
{
    return withItemMargin(juce::FlexItem(noRoutesText)
                              .withMinWidth(noRoutesText.getMinimumWidth())
                              .withHeight(noRoutesText.getMinimumHeight(routesToolBarUnlimitedWidth)));
}

// Works out how many buttons fit beside the static items, sets visibility and text from that, then
// places what is visible. A bar 400 wide whose static items need 139 has 400 - 32 - 139 = 229 left
// for route buttons.
void RoutesToolBar::resized()
{
    const auto staticBox = buildStaticItemsFlexBox();
    auto routesBox = buildRouteButtonsFlexBox();

    const auto available
        = static_cast<float>(getWidth()) - 2.0f * routesToolBarSidePadding - calculateMinWidthOfItems(staticBox);
    // The more button is measured with the number it is going to show: measured with the last
    // layout's number it could come out narrower than its text and run into the edit button.
    const auto numHidden = calculateNumButtonsToHide(available, routesBox,
        [this](int hidden)
        {
            return withItemMargin(juce::FlexItem(moreButton)
                                      .withMinWidth(moreButton.getMinimumWidth(getMoreButtonText(hidden)))
                                      .withHeight(moreButton.getMinimumHeight()));
        });
    for (int index = 0; index < numHidden; ++index)
        routesBox.items.removeLast();
    // Both calls have to come before the row is built, which asks whether the more button is
    // visible and measures it with its new text.
    updateDynamicButtonVisibility(numHidden);
    moreButton.setText(getMoreButtonText(numHidden));

    juce::FlexBox row;
    row.alignItems = juce::FlexBox::AlignItems::center;
    for (const auto& item : staticBox.items)
        row.items.add(item);
    // A FlexBox reserves room for hidden components too, so only what is visible goes into the
    // row.
    if (fixedText.isVisible())
        row.items.add(juce::FlexItem(fixedText)
                          .withMinWidth(fixedText.getMinimumWidth())
                          .withHeight(fixedText.getMinimumHeight(routesToolBarUnlimitedWidth)));
    else
        for (const auto& item : routesBox.items)
            row.items.add(item);
    if (noRoutesText.isVisible())
        row.items.add(buildNoRoutesTextFlexItem());
    if (moreButton.isVisible())
        row.items.add(buildMoreButtonFlexItem());
    row.performLayout(getSafeArea());
    frame.setBounds(getLocalBounds());
}

void RoutesToolBar::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void RoutesToolBar::lookAndFeelChanged()
{
    // The colours are left alone until this component has a valid look and feel;
    // parentHierarchyChanged tries again when the parents change.
    if (! LookAndFeel::isValid(*this))
        return;
    noRoutesText.setColour(korvalund::Label::textColourId, findColour(routesToolBarTextColourId, true));
    routedTo.getLabel().setColour(korvalund::Label::textColourId, findColour(routedToTextColourId, true));
    routedTo.getIcon().setColour(korvalund::iconColourId, findColour(routedToIconColourId, true));
    frame.repaint();
}

void RoutesToolBar::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateBar();
}

void RoutesToolBar::onModelSplitToMonoChanged(const StereoOutputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateBar();
}

void RoutesToolBar::onModelRoutingsChanged(const juce::Array<Routing>&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateBar();
}

void RoutesToolBar::onActiveMixChanged(const Mix&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateBar();
}

void RoutesToolBar::onOutputAvailabilityChanged(const Model&, const vov::DestinationId&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateBar();
}

void RoutesToolBar::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateBar();
}

void RoutesToolBar::onModalDialogChanged(const std::optional<Modal::Dialog>& previous)
{
    KC_ASSERT_MESSAGE_THREAD();
    // An empty previous value compares unequal to the dialog. If another dialog has opened in its
    // place, focus is not pulled back to the bar.
    if (! model.getCurrentModalDialog().has_value() && previous == Modal::Dialog::mixDestinations)
        korvalund::grabFocusAsync(editButton);
}

} // namespace tamberly
