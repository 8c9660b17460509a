/*
 * Fills a scrolling dialog with a check box row for each monitor group and each stereo output,
 * showing how far the active mix is routed there. The dialog builds the rows when the device
 * connects and afterwards only switches their visibility, while each row listens to the model and
 * refreshes its own tick. A click dispatches a routing action, and the model's callbacks then
 * bring the row in line with the result. The dialog and the concrete rows register at the end of
 * their constructors, because the model may call them at once.
 */
#include "ui/mixer/dialogs/MixDestinationsDialog.h"

#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/MonitorSwitching.h"
#include "model/actions/OutputActions.h"

#include "korvalund/platform/FormatString.h"
#include "korvalund/platform/ThreadCheck.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float mixDestinationsMinimumWidth = 302.0f;
constexpr int mixDestinationsItemsShownWhole = 6;
constexpr float mixDestinationsBottomGap = 8.0f;

Checkbox* findMixDestinationCheckbox(const MenuItem& item)
{
    if (const auto* box = std::get_if<std::unique_ptr<Checkbox>>(&item.getContent()))
        return box->get();
    return nullptr;
}

// Matches the exact pair: the left source on the right channel is a different routing from the
// left source on the left channel.
bool hasMixDestinationRouting(const juce::Array<Routing>& routings, vov::SourceId source, vov::DestinationId destination)
{
    return routings.contains(Routing { source, destination });
}

} // namespace

MixDestinationMenuItem::MixDestinationMenuItem(
    const juce::String& text, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MenuItem(text, CheckBoxStyle {})
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    const_cast<korvalund::Label&>(getSecondaryTextLabel()).setComponentID(ChildComponentIds::routedToLabel);
    // The box ticks at once; a click that asks for nothing takes the model's word back.
    onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        // This is the state after the click. A row with a dash counts as ticked, so clicking it
        // asks for the routing to be removed, not completed.
        const auto ticked = getToggleState();
        if (dispatchClick(ticked))
            return;
        // No action was sent. An output row with an active mix but no source can still read its
        // status and shows that; without an active mix there is no status to read, so the click is
        // undone.
        if (const auto status = readRoutingStatus())
            showRoutingStatus(*status);
        else
            setTicked(! ticked);
    };
}

MixDestinationMenuItem::~MixDestinationMenuItem()
{
    model.removeListener(*this);
    onClick = nullptr;
}

// Having no status means that the routing cannot be told at the moment, so the row keeps its last
// look.
void MixDestinationMenuItem::updateContent()
{
    if (const auto status = readRoutingStatus())
        showRoutingStatus(*status);
}

void MixDestinationMenuItem::setTicked(bool ticked)
{
    // Sent without a notification, because this shows a state and must not come back as a click
    // that dispatches an action.
    setToggleState(ticked, juce::dontSendNotification);
    setToggled(ticked);
}

// Maps three states onto a two-state button: not routed is unticked, partly routed is ticked with
// a dash as its mark, and routed is ticked with a tick.
void MixDestinationMenuItem::showRoutingStatus(int status)
{
    if (status == mixDestinations::notRouted)
    {
        setTicked(false);
        return;
    }
    if (auto* box = findMixDestinationCheckbox(*this))
        box->setCheckStyle(status == mixDestinations::routed ? Checkbox::CheckStyle::tick : Checkbox::CheckStyle::dash);
    setTicked(true);
}

MonitorGroupMenuItem::MonitorGroupMenuItem(
    vov::MonitorGroup groupToUse, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MixDestinationMenuItem(getMenuItemTitle(groupToUse, modelToUse), modelToUse, dispatcherToUse)
    , group(groupToUse)
{
    // Only now can the model's immediate call reach this row's own reading.
    model.addListener(*this, true);
}

MonitorGroupMenuItem::~MonitorGroupMenuItem()
{
    // Not left to the base's destructor: by then this row's readRoutingStatus is gone, and a model
    // call in between would no longer reach it.
    model.removeListener(*this);
}

// Takes the model as a parameter because it runs before the base is constructed, when the model
// member is not yet set. Without monitor switching the title is empty.
juce::String MonitorGroupMenuItem::getMenuItemTitle(vov::MonitorGroup group, const Model& model)
{
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return {};
    return korvalund::formatString(
        localise(strings::groupNameOutputs), { { "GroupName", switching->getDisplayNameFor(group) } });
}

// Routed needs each entry to carry the source side that belongs to its destination; partly routed
// needs just one entry with either side. For a pair of outputs 1 and 2, left on 1 and right on 2
// is routed, while left on both, or the two sides swapped, is partly routed. An empty list passes
// all_of and so reads as routed, but the dialog shows only the groups that withEmptyGroupsRemoved
// leaves.
int MonitorGroupMenuItem::getRoutingStatus(
    const std::vector<vov::MonitorGroupEntry>& entries, const StereoRoutingSource& source, const Model& model)
{
    const auto carriesItsSide = [&](const vov::MonitorGroupEntry& entry)
    {
        const auto pair = model.getStereoOutputChannel(entry.destinationId);
        // A destination that belongs to no stereo channel has no side to compare, so its group
        // cannot count as fully routed.
        if (! pair.has_value())
            return false;
        const auto& expected = entry.destinationId == pair->left.id ? source.left.id : source.right.id;
        return entry.sourceId == expected;
    };
    if (std::all_of(entries.begin(), entries.end(), carriesItsSide))
        return mixDestinations::routed;
    const auto carriesEither = [&](const vov::MonitorGroupEntry& entry)
    { return entry.sourceId == source.left.id || entry.sourceId == source.right.id; };
    if (std::any_of(entries.begin(), entries.end(), carriesEither))
        return mixDestinations::partlyRouted;
    return mixDestinations::notRouted;
}

// A missing piece at any step, from the monitor switching to the mix's source, gives nullopt,
// which updateContent takes as a sign to leave the row alone.
std::optional<int> MonitorGroupMenuItem::readRoutingStatus() const
{
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return std::nullopt;
    const auto entries = switching->groups.find(group);
    if (entries == switching->groups.end())
        return std::nullopt;
    const auto mix = model.getActiveMix();
    if (! mix.has_value())
        return std::nullopt;
    const auto source = model.getStereoRoutingSource(mix->id);
    if (! source.has_value())
        return std::nullopt;
    return getRoutingStatus(entries->second, *source, model);
}

bool MonitorGroupMenuItem::dispatchClick(bool ticked)
{
    const auto mix = model.getActiveMix();
    if (! mix.has_value())
        return false;
    if (ticked)
        dispatcher.dispatch<actions::RouteMixToMonitorGroup>(group, mix->id);
    else
        dispatcher.dispatch<actions::UnrouteMixFromMonitorGroup>(group, mix->id);
    return true;
}

void MonitorGroupMenuItem::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateContent();
}

void MonitorGroupMenuItem::onActiveMixChanged(const Mix&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateContent();
}

void MonitorGroupMenuItem::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateContent();
}

OutputMenuItem::OutputMenuItem(
    const StereoOutputChannel& outputToUse, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MixDestinationMenuItem(getChannelName(outputToUse), modelToUse, dispatcherToUse)
    , output(outputToUse)
{
    model.addListener(*this, true);
}

OutputMenuItem::~OutputMenuItem()
{
    model.removeListener(*this);
}

// Routed needs left on the main channel and right on the linked one. Otherwise any one of the four
// possible links, crossed ones included, makes it partly routed: with channels 1 and 2, left on 1
// alone gives a dash, and so does left on 2 with right on 1.
int OutputMenuItem::getRoutingStatus(const juce::Array<Routing>& routings, const Mix& mix, const StereoOutputChannel& output)
{
    const auto left = mix.leftMixerSource;
    const auto right = mix.rightMixerSource;
    const auto main = output.left.id;
    const auto linked = output.right.id;
    const auto straightLeft = hasMixDestinationRouting(routings, left, main);
    const auto straightRight = hasMixDestinationRouting(routings, right, linked);
    if (straightLeft && straightRight)
        return mixDestinations::routed;
    if (straightLeft || straightRight || hasMixDestinationRouting(routings, right, main)
        || hasMixDestinationRouting(routings, left, linked))
        return mixDestinations::partlyRouted;
    return mixDestinations::notRouted;
}

std::optional<int> OutputMenuItem::readRoutingStatus() const
{
    const auto mix = model.getActiveMix();
    if (! mix.has_value())
        return std::nullopt;
    return getRoutingStatus(model.getRoutingsForMix(*mix).value_or(juce::Array<Routing> {}), *mix, output);
}

// Adds to the base's tick the name of a mix found feeding this output, but only while the active
// mix does not feed it at all. The text is set in either case, so an old name disappears once the
// active mix is routed here.
void OutputMenuItem::showRoutingStatus(int status)
{
    MixDestinationMenuItem::showRoutingStatus(status);
    juce::String feedingMix;
    if (status == mixDestinations::notRouted)
        if (const auto other = model.getMixRoutedToOutput(output))
            feedingMix = model.getMixDisplayName(*other);
    setSecondaryText(feedingMix);
    // The left channel's id stands for the whole pair, which is why onOutputAvailabilityChanged
    // compares with that id alone.
    setEnabled(model.isOutputAvailable(output.left.id));
}

bool OutputMenuItem::dispatchClick(bool ticked)
{
    const auto mix = model.getActiveMix();
    if (! mix.has_value())
        return false;
    const auto source = model.getStereoRoutingSource(mix->id);
    if (! source.has_value())
        return false;
    if (ticked)
        dispatcher.dispatch<actions::SetOutputRouting>(OutputChannel(output), RoutingSource(*source));
    else
        dispatcher.dispatch<actions::RemoveRouting>(*source, OutputChannel(output));
    return true;
}

void OutputMenuItem::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateContent();
}

void OutputMenuItem::onModelSplitToMonoChanged(const StereoOutputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateContent();
}

void OutputMenuItem::onModelRoutingsChanged(const juce::Array<Routing>&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateContent();
}

void OutputMenuItem::onActiveMixChanged(const Mix&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateContent();
}

void OutputMenuItem::onOutputAvailabilityChanged(const Model&, const vov::DestinationId& destination)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (destination == output.left.id)
        updateContent();
}

void OutputMenuItem::onCustomInputNameChanged(const Model&, const customChannelName::Entry&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateContent();
}

MixDestinationsDialog::MixDestinationsDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(Modal::Dialog::mixDestinations, {}, dispatcherToUse, { 4.0f, bodyMediumBoldFontId, true })
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    setContentPadding({ 0.0f, 8.0f, 0.0f, 8.0f });
    setScrollable(true);
    auto& container = getContentScrollContainer();
    container.setScrollBarPosition(true, true);
    container.setScrollBarPadding(0, 8);
    container.setScrollBarsShown(true, false, false, false);
    // Comes last because the model's immediate call can build the rows, which go into the
    // container configured above.
    model.addListener(*this, true);
}

MixDestinationsDialog::~MixDestinationsDialog()
{
    model.removeListener(*this);
}

float MixDestinationsDialog::getMinimumWidth() const
{
    return std::max(ModalDialog::getMinimumWidth(), mixDestinationsMinimumWidth);
}

// Up to six rows are shown whole, so six need 6 * itemHeight + 8 on top of the base's height.
// Seven or more get 6.5 * itemHeight without the gap, so the rows' share stops growing there.
float MixDestinationsDialog::getMinimumHeight(float width) const
{
    const auto numVisible = getNumVisibleItems();
    const auto showsAll = numVisible <= mixDestinationsItemsShownWhole;
    // From seven rows on, half a row peeks out at the bottom to say the list scrolls.
    const auto rows = showsAll ? static_cast<float>(numVisible) : static_cast<float>(mixDestinationsItemsShownWhole) + 0.5f;
    return rows * itemHeight + ModalDialog::getMinimumHeight(width) + (showsAll ? mixDestinationsBottomGap : 0.0f);
}

int MixDestinationsDialog::getNumVisibleItems() const
{
    auto count = 0;
    for (const auto* item : monitorGroupItems)
        count += item->isVisible() ? 1 : 0;
    for (const auto* item : outputItems)
        count += item->isVisible() ? 1 : 0;
    return count;
}

// Rows can come and go while the dialog's own bounds stay the same, and then nothing else calls
// resized. Before the first sizing there is no area to lay out.
void MixDestinationsDialog::layOutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void MixDestinationsDialog::updateHeader()
{
    const auto mix = model.getActiveMix();
    if (! mix.has_value())
        return;
    setHeaderText(korvalund::formatString(
        localise(strings::mixDestinationsDialogTitle), { { "MixName", model.getMixDisplayName(*mix) } }));
    layOutIfSized();
}

// Creates rows for all groups, empty ones included, and for all stereo outputs, those in groups
// included; the two update methods then hide what should not show. A hidden row keeps listening to
// the model, so its state is current when it appears.
void MixDestinationsDialog::buildItems()
{
    auto& content = getContentComponent();
    content.removeAllChildren();
    monitorGroupItems.clear();
    outputItems.clear();

    if (const auto switching = model.getDynamicMonitorSwitching())
    {
        for (const auto& [group, entries] : switching->groups)
        {
            auto* item = monitorGroupItems.add(std::make_unique<MonitorGroupMenuItem>(group, model, dispatcher));
            item->setComponentID(ChildComponentIds::itemPrefix + switching->getDisplayNameFor(group));
            content.addAndMakeVisible(*item);
        }
    }
    for (const auto& output : model.getOutputChannels())
    {
        const auto* pair = std::get_if<StereoOutputChannel>(&output);
        if (pair == nullptr)
            continue;
        auto* item = outputItems.add(std::make_unique<OutputMenuItem>(*pair, model, dispatcher));
        item->setComponentID(ChildComponentIds::itemPrefix + getChannelName(output));
        content.addAndMakeVisible(*item);
    }
    layOutIfSized();
}

void MixDestinationsDialog::updateMonitorGroupItems()
{
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return;
    // A group that gains its first entry becomes visible here without the rows being rebuilt.
    const auto withEntries = DynamicMonitorSwitching::withEmptyGroupsRemoved(switching->groups);
    for (auto* item : monitorGroupItems)
        item->setVisible(withEntries.count(item->getGroup()) > 0);
    layOutIfSized();
}

// Hides the outputs that withMonitorGroupChannelsRemoved takes out, and shows them again once they
// are back in the list.
void MixDestinationsDialog::updateOutputItems()
{
    auto outputs = model.getOutputChannels();
    if (const auto switching = model.getDynamicMonitorSwitching())
        outputs = withMonitorGroupChannelsRemoved(outputs, *switching);
    for (auto* item : outputItems)
        item->setVisible(findStereoOutput(outputs, item->getOutput()).has_value());
    layOutIfSized();
}

// Sizes the content to the whole list and not to the dialog, which gives the container something
// to scroll: 8 visible rows make it 8 * itemHeight + 8 high. Hidden rows take no space, since both
// the count and the column go by isVisible.
void MixDestinationsDialog::resized()
{
    ModalDialog::resized();
    const auto numVisible = getNumVisibleItems();
    const auto padding = getContentPadding();
    auto width = static_cast<float>(getWidth()) - (padding.getLeft() + padding.getRight());
    if (static_cast<float>(numVisible) * itemHeight > static_cast<float>(getHeight()))
        width -= static_cast<float>(getContentScrollContainer().getScrollBarThickness()) + 8.0f;
    auto& content = getContentComponent();
    content.setSize(juce::roundToInt(std::max(0.0f, width)),
        juce::roundToInt(static_cast<float>(numVisible) * itemHeight + mixDestinationsBottomGap));

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    for (auto* item : monitorGroupItems)
        if (item->isVisible())
            column.items.add(juce::FlexItem(*item).withMinHeight(itemHeight));
    for (auto* item : outputItems)
        if (item->isVisible())
            column.items.add(juce::FlexItem(*item).withMinHeight(itemHeight));
    column.performLayout(content.getLocalBounds());
}

void MixDestinationsDialog::lookAndFeelChanged()
{
    // Chosen before the base's handling, which hands the text colour on to the rows.
    if (LookAndFeel::isValid(*this))
    {
        setColour(dialogTextColourId, findColour(korvalund::labelTextColourId, true));
        setColour(dialogHeaderBackgroundColourId, findColour(dialogBackgroundColourId, true));
    }
    ModalDialog::lookAndFeelChanged();
}

void MixDestinationsDialog::parentHierarchyChanged()
{
    ModalDialog::parentHierarchyChanged();
    lookAndFeelChanged();
}

// The rows must exist before the update methods can sort them out, because buildItems makes each
// new row visible.
void MixDestinationsDialog::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateHeader();
    buildItems();
    updateMonitorGroupItems();
    updateOutputItems();
}

void MixDestinationsDialog::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateOutputItems();
    updateMonitorGroupItems();
}

// Only the header is refreshed here, as the rows hear of the new mix through their own
// registration.
void MixDestinationsDialog::onActiveMixChanged(const Mix&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateHeader();
}

void MixDestinationsDialog::onCustomInputNameChanged(const Model&, const customChannelName::Entry&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateHeader();
}

} // namespace tamberly
