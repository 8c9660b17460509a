/*
 * Shows one titled group of outputs with a row per stereo pair, and keeps each row's source, trims
 * and enablement in step with the model. A user's choice is dispatched as an action, and the
 * controls are set from the model when its listener callbacks arrive. The rows refresh their own
 * drop-downs and trims, while the list works out which rows and lines are enabled from output
 * availability and monitor switching. Rows and list both listen to the model, so both must
 * unregister before they are taken apart.
 */
#include "ui/routing/OutputRoutingList.h"

#include "ui/look/ColourPalette.h"
#include "ui/look/FontId.h"
#include "ui/navigation/ScrollContainer.h"

#include "model/actions/OutputActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/TextLayoutCache.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float outputListTitleGap = 8.0f;

bool outputHasLevel(const MonoOutputChannel& output)
{
    return output.controls.level.has_value();
}

// The line's enablement and what it shows of its controls.
void showLineEnabled(OutputRow& line, bool enabled, bool withTrim)
{
    line.setEnabled(enabled);
    line.setDropdownVisible(enabled);
    line.setMetersVisible(enabled);
    line.setTrimControlVisible(enabled && withTrim);
}

} // namespace

// Fixed switching takes away just the alternate group, and only while it is on. The dynamic kind
// takes away the members of any monitor group, with no on/off test here.
bool shouldOutputBeEnabled(const vov::DestinationId& id, const Model::MonitorSwitching& switching)
{
    if (const auto* fixed = std::get_if<StaticMonitorSwitching>(&switching))
    {
        // With speaker switching on, the Alt outputs follow the Main outputs' section.
        if (! fixed->enabled)
            return true;
        return StaticMonitorSwitching::findMonitorGroup(id, fixed->groups) != vov::MonitorGroup::alternate;
    }
    return ! std::get<DynamicMonitorSwitching>(switching).isInAnyMonitorGroup(id);
}

void updateEnablementForMonitorSwitching(SplittableOutputRow& row, const Model::MonitorSwitching& switching)
{
    const auto output = row.getOutput();
    const auto* pair = std::get_if<StereoOutputChannel>(&output);
    const auto leftId = getMainId(output);
    const auto leftOk = shouldOutputBeEnabled(leftId, switching);
    // A mono output has no linked id, so the right side falls back to the left one and both equals
    // leftOk. For a pair whose right half alone is taken by switching, both is false: the stereo
    // line and the stereo/mono button go off, while the left line stays enabled.
    const auto rightOk = shouldOutputBeEnabled(getLinkedId(output).value_or(leftId), switching);
    const auto both = leftOk && rightOk;
    const auto leftHasLevel
        = pair != nullptr ? outputHasLevel(pair->left) : outputHasLevel(std::get<MonoOutputChannel>(output));

    if (row.canSplit())
        row.stereoMonoButton.setEnabled(both);
    showLineEnabled(*row.stereoRow, both, leftHasLevel);
    if (row.canSplit() && pair != nullptr)
    {
        showLineEnabled(*row.leftRow, leftOk, outputHasLevel(pair->left));
        showLineEnabled(*row.rightRow, rightOk, outputHasLevel(pair->right));
    }
}

// Sets the whole row first and its lines second. In JUCE a child counts as enabled only if its
// parents are too, so a line that switching allows still acts as disabled inside an unavailable
// row. Without monitor switching the lines are left as they were.
void updateRowEnablement(SplittableOutputRow& row, const Model& model)
{
    // Unavailable outputs are disabled whatever the monitor switching says.
    row.setEnabled(model.isOutputAvailable(getMainId(row.getOutput())));
    if (const auto switching = model.getMonitorSwitching())
        updateEnablementForMonitorSwitching(row, *switching);
}

OutputListRoutingRow::OutputListRoutingRow(
    const StereoOutputChannel& output, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : SplittableOutputRow(output, modelToUse, dispatcherToUse)
    , pair(output)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    // An empty choice dispatches nothing, as there is no source to route; OutputRow then puts the
    // model's source back in its drop-down.
    onSourceSelected = [this](const OutputChannel& chosenFor, const std::optional<RoutingSource>& source)
    {
        KC_ASSERT_MESSAGE_THREAD();
        if (source.has_value())
            dispatcher.dispatch<actions::SetOutputRouting>(chosenFor, *source);
    };
    onTrimChanged = [this](const OutputChannel& chosenFor, const utils::Level& level)
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::SetOutputLevel>(chosenFor, level);
    };
    updateSourceDropDowns();
    updateTrims();
    stereoRow->setTrimControlVisible(outputHasLevel(pair.left) && outputHasLevel(pair.right));
    leftRow->setTrimControlVisible(outputHasLevel(pair.left));
    rightRow->setTrimControlVisible(outputHasLevel(pair.right));
}

OutputListRoutingRow::~OutputListRoutingRow()
{
    // The base stops listening only after this part is gone.
    model.removeListener(*this);
    onSourceSelected = nullptr;
    onTrimChanged = nullptr;
}

void OutputListRoutingRow::updateSourceDropDowns()
{
    // All three lines are refreshed whether or not the row is split, so a later split or join
    // finds the current sources already in place.
    stereoRow->setSelectedSource(model.getSourceRoutedToOutputChannel(pair));
    leftRow->setSelectedSource(model.getSourceRoutedToOutputChannel(pair.left));
    rightRow->setSelectedSource(model.getSourceRoutedToOutputChannel(pair.right));
}

void OutputListRoutingRow::updateTrims()
{
    if (const auto left = model.getOutputLevel(pair.left.id))
    {
        stereoRow->setTrim(*left);
        leftRow->setTrim(*left);
    }
    if (const auto right = model.getOutputLevel(pair.right.id))
        rightRow->setTrim(*right);

    const auto leftHardware = model.getOutputHardwareControlled(pair.left.id);
    const auto rightHardware = model.getOutputHardwareControlled(pair.right.id);
    // Nothing changes until the state of both sides is known. With the left output under hardware
    // control and the right one not, the stereo and left trims are disabled and the right trim is
    // enabled.
    if (leftHardware.has_value() && rightHardware.has_value())
    {
        stereoRow->setTrimEnabled(! *leftHardware && ! *rightHardware);
        leftRow->setTrimEnabled(! *leftHardware);
        rightRow->setTrimEnabled(! *rightHardware);
    }
}

// The routings passed in are not used: the row reads its three sources from the model again.
void OutputListRoutingRow::onModelRoutingsChanged(const juce::Array<Routing>&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateSourceDropDowns();
}

void OutputListRoutingRow::onModelOutputLevelChanged(const MonoOutputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateTrims();
}

void OutputListRoutingRow::onModelOutputHardwareControlledChanged(const MonoOutputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateTrims();
}

OutputRoutingList::OutputRoutingList(
    const OutputGroup& group, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcher)
    : titleLabel(group.name, h6FontId)
    , model(modelToUse)
{
    setFocusContainerType(FocusContainerType::focusContainer);
    setTitle(group.name);
    setComponentID(ChildComponentIds::listPrefix + group.name);
    titleLabel.setColour(korvalund::Label::textColourId, colourPalette::grey2);

    auto anyLevel = false;
    for (const auto& channel : group.channels)
    {
        const auto* pair = std::get_if<StereoOutputChannel>(&channel);
        // Only stereo pairs get a row. A mono channel is skipped, and its level does not count
        // towards showing the trim heading.
        if (pair == nullptr)
            continue;
        routingList.addRow(std::make_unique<OutputListRoutingRow>(*pair, model, dispatcher));
        anyLevel = anyLevel || outputHasLevel(pair->left) || outputHasLevel(pair->right);
    }
    routingList.setTrimHeadingVisible(anyLevel);
    routingList.onHeightChanged = [this]
    {
        // Calling through a copy keeps the function alive even if the owner replaces or clears
        // onHeightChanged while it runs.
        if (const auto callback = onHeightChanged)
            callback();
    };
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(routingList);
    updateOutputEnablements();
    // Registered last, so that a callback finds the rows and their enablement already in place.
    model.addListener(*this, true);
}

OutputRoutingList::~OutputRoutingList()
{
    // Listening stops before any member goes, and the list's lambda, which captures this, is
    // cleared while routingList still exists.
    model.removeListener(*this);
    onHeightChanged = nullptr;
    routingList.onHeightChanged = nullptr;
}

// Gathers non-owning pointers afresh on each call; they are good only as long as the routing list
// keeps its rows. Rows of another kind are passed over.
std::vector<OutputListRoutingRow*> OutputRoutingList::getRows()
{
    std::vector<OutputListRoutingRow*> rows;
    routingList.forEachRow(
        [&rows](RoutingList::Row& row)
        {
            if (auto* splittable = std::get_if<std::unique_ptr<SplittableOutputRow>>(&row))
                if (auto* outputRow = dynamic_cast<OutputListRoutingRow*>(splittable->get()))
                    rows.push_back(outputRow);
        });
    return rows;
}

float OutputRoutingList::getMinimumWidth() const
{
    return padding.getLeftAndRight() + std::ceil(std::max(titleLabel.getMinimumWidth(), routingList.getMinimumWidth()));
}

// Has to add up to what resized lays out: padding, title, the gap of 8 and the list. A change to
// one needs the same change in the other.
float OutputRoutingList::getMinimumHeight() const
{
    return padding.getTopAndBottom() + titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent) + outputListTitleGap
        + std::ceil(routingList.getMinimumHeight());
}

void OutputRoutingList::updateOutputEnablements()
{
    for (auto* row : getRows())
        updateRowEnablement(*row, model);
}

void OutputRoutingList::updateOutputEnablement(const vov::DestinationId& id)
{
    for (auto* row : getRows())
    {
        const auto output = row->getOutput();
        // An id may name either half of a pair, and both halves share one row. A mono output's
        // missing linked id compares unequal to every id.
        if (getMainId(output) == id || getLinkedId(output) == id)
            updateRowEnablement(*row, model);
    }
}

void OutputRoutingList::resized()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.items.add(juce::FlexItem(titleLabel)
                      .withMinHeight(titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent))
                      .withMargin({ 0.0f, 0.0f, outputListTitleGap, 0.0f }));
    box.items.add(juce::FlexItem(routingList).withMinHeight(routingList.getMinimumHeight()));
    box.performLayout(padding.subtractedFrom(getLocalBounds().toFloat()));
}

std::unique_ptr<juce::AccessibilityHandler> OutputRoutingList::createAccessibilityHandler()
{
    return std::make_unique<korvalund::OffScreenAccessibilityHandler>(*this, juce::AccessibilityRole::group,
        juce::AccessibilityActions().addAction(
            juce::AccessibilityActionType::focus, makeAutoScrollAccessibilityAction(*this)));
}

void OutputRoutingList::onMonitorSwitchingEnabledChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // This event names no output, and switching can affect any of them, so each row is worked out
    // again.
    updateOutputEnablements();
}

void OutputRoutingList::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateOutputEnablements();
}

void OutputRoutingList::onOutputAvailabilityChanged(const Model&, const vov::DestinationId& id)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateOutputEnablement(id);
}

} // namespace tamberly
