/*
 * Shows the outputs of each monitor group in a list of its own, stacked in one section. A group's
 * entries are folded into mono or stereo outputs, and each output becomes a row that reads its
 * source and trim from the model. Edits are dispatched as actions and come back as model changes;
 * a list is rebuilt only when its outputs differ in identity or order, otherwise the existing rows
 * are refreshed. Height changes climb from the inner list to the section through onHeightChanged
 * callbacks, which are cleared before the objects they capture are destroyed.
 */
#include "ui/routing/MonitorGroupsSection.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/navigation/ScrollContainer.h"

#include "model/actions/OutputActions.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/GrabFocusAsync.h"
#include "korvalund/widgets/TextLayoutCache.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float monitorGroupListGap = 8.0f;
constexpr float monitorGroupHeaderGap = 4.0f;

// Returns null for a row of another kind. The list keeps ownership, so the pointer is good only
// until the rows are cleared.
SplittableOutputRow* asSplittableRow(RoutingList::Row& row)
{
    if (auto* splittable = std::get_if<std::unique_ptr<SplittableOutputRow>>(&row))
        return splittable->get();
    return nullptr;
}

// True when one half of the pair is present without the other. For a pair with ids 1 and 2,
// entries {1} or {2, 5} give true, while {1, 2} and {5} give false.
bool monitorGroupHoldsExactlyOneOf(const std::vector<vov::MonitorGroupEntry>& entries, const StereoOutputChannel& pair)
{
    const auto holds = [&entries](const vov::DestinationId& id) {
        return std::any_of(
            entries.begin(), entries.end(), [&id](const auto& entry) { return entry.destinationId == id; });
    };
    return holds(pair.left.id) != holds(pair.right.id);
}

} // namespace

// Empty when there is no dynamic switching, so callers must expect a blank name.
juce::String getGroupName(vov::MonitorGroup group, const Model& model)
{
    const auto switching = model.getDynamicMonitorSwitching();
    return switching.has_value() ? switching->getDisplayNameFor(group) : juce::String();
}

Modal::Dialog getEditDialog(vov::MonitorGroup group)
{
    switch (group)
    {
        case vov::MonitorGroup::alternate:
            return Modal::Dialog::editAltMonitorGroup;
        case vov::MonitorGroup::alternate2:
            return Modal::Dialog::editAlt2MonitorGroup;
        // A group value not listed above falls back to the main dialog.
        case vov::MonitorGroup::main:
        default:
            return Modal::Dialog::editMainMonitorGroup;
    }
}

// Turns single destinations into outputs, in order of first appearance. With pairs 1/2 and 5/6,
// the entries 1, 5, 2 give the stereo output 1/2 followed by mono 5, since 6 is not in the group.
// A destination that belongs to no pair is skipped.
std::vector<OutputChannel> buildOutputsForMonitorGroupChannels(
    const std::vector<vov::MonitorGroupEntry>& entries, const Model& model)
{
    std::vector<OutputChannel> outputs;
    for (const auto& entry : entries)
    {
        const auto pair = model.getStereoOutputChannel(entry.destinationId);
        if (! pair.has_value())
            continue;
        const auto isLeft = pair->left.id == entry.destinationId;
        const auto partner = isLeft ? pair->right.id : pair->left.id;
        const auto hasPartner = std::any_of(
            entries.begin(), entries.end(), [&partner](const auto& other) { return other.destinationId == partner; });
        const auto candidate
            = hasPartner ? OutputChannel { *pair } : OutputChannel { isLeft ? pair->left : pair->right };
        // The second half of a pair produces the same stereo candidate as the first, so without
        // this check the pair would get two rows. A repeated entry is dropped in the same way.
        if (std::find(outputs.begin(), outputs.end(), candidate) == outputs.end())
            outputs.push_back(candidate);
    }
    return outputs;
}

bool listAndMonitorGroupContentsMatch(
    RoutingList& list, const std::vector<vov::MonitorGroupEntry>& entries, const Model& model)
{
    // The same outputs in the same order, by their destinations alone: a split or a new name of an
    // output is the row's own to show. Counting the entries instead would find a destination outside
    // every pair, which makes no row, a mismatch on every change, a trim's echo included.
    const auto sameOutput = [](const OutputChannel& shown, const OutputChannel& wanted)
    {
        // A stereo output never equals one of its own halves, so a group that gains or loses one
        // side of a pair counts as changed. Equal indices also guarantee that the std::get below
        // cannot throw.
        if (shown.index() != wanted.index())
            return false;
        if (const auto* pair = std::get_if<StereoOutputChannel>(&shown))
        {
            const auto& other = std::get<StereoOutputChannel>(wanted);
            return pair->left.id == other.left.id && pair->right.id == other.right.id;
        }
        return getMainId(shown) == getMainId(wanted);
    };
    const auto wanted = buildOutputsForMonitorGroupChannels(entries, model);
    // Counts the shown rows that carry a real output. Comparing it with wanted.size() at the end
    // catches outputs without a row: shown A, B against wanted A, B, C matches row by row but
    // stops at 2 of 3.
    std::size_t index = 0;
    auto matches = true;
    auto emptyRows = 0;
    list.forEachRow(
        [&](RoutingList::Row& row)
        {
            const auto* splittable = asSplittableRow(row);
            if (splittable == nullptr)
            {
                matches = false;
                return;
            }
            if (isEmptyRow(*splittable))
            {
                ++emptyRows;
                return;
            }
            // The bound is tested first, so a list with more rows than wanted outputs never reads
            // past the end of the vector.
            if (index >= wanted.size() || ! sameOutput(splittable->getOutput(), wanted[index]))
                matches = false;
            ++index;
        });
    // An emptied group shows its placeholder row, and only then.
    return matches && index == wanted.size() && (emptyRows == 1) == wanted.empty();
}

// The placeholder row is recognised by its invalid id, which getPlaceholderOutput sets. A real
// output must therefore have a valid one.
bool isEmptyRow(const SplittableOutputRow& row)
{
    return ! getMainId(row.getOutput()).isValid();
}

// Creates one button for each group, whichever kind of switching the model holds, and an empty map
// when it holds none. The buttons have no click handlers yet; these are left to the caller.
std::map<vov::MonitorGroup, std::unique_ptr<ToggleButton>> createMonitorGroups(const Model& model)
{
    std::map<vov::MonitorGroup, std::unique_ptr<ToggleButton>> buttons;
    const auto switching = model.getMonitorSwitching();
    if (! switching.has_value())
        return buttons;
    // The generic lambda works for each alternative of the variant as long as it offers groups and
    // getDisplayNameFor.
    std::visit(
        [&buttons](const auto& groups)
        {
            for (const auto& [group, unused] : groups.groups)
            {
                juce::ignoreUnused(unused);
                const auto name = groups.getDisplayNameFor(group);
                auto button = std::make_unique<ToggleButton>(name);
                button->setPadding(juce::BorderSize<float>(0.0f));
                // The id contains the display name, so it changes along with the name.
                button->setComponentID("speakerSwitch" + name);
                buttons.emplace(group, std::move(button));
            }
        },
        *switching);
    return buttons;
}

MonitorGroupRoutingRow::MonitorGroupRoutingRow(vov::MonitorGroup groupToUse, const MonoOutputChannel& output,
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : SplittableOutputRow(output, modelToUse, dispatcherToUse)
    , group(groupToUse)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    // Has to run in the body, once the base class and the members are ready, since it reads group,
    // model and the child rows.
    connectCallbacks();
}

MonitorGroupRoutingRow::MonitorGroupRoutingRow(vov::MonitorGroup groupToUse, const StereoOutputChannel& output,
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : SplittableOutputRow(output, modelToUse, dispatcherToUse)
    , group(groupToUse)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    connectCallbacks();
}

MonitorGroupRoutingRow::~MonitorGroupRoutingRow()
{
    // The handlers use group and dispatcher, which are gone once this object is destroyed, so they
    // are dropped first.
    onSourceSelected = nullptr;
    onTrimChanged = nullptr;
}

// Wires up the handlers and then fills in source and trim, so a new row shows the model's values
// without waiting for a change.
void MonitorGroupRoutingRow::connectCallbacks()
{
    KC_ASSERT_MESSAGE_THREAD();
    onSourceSelected = [this](const OutputChannel& output, const std::optional<RoutingSource>& source)
    {
        KC_ASSERT_MESSAGE_THREAD();
        // An empty source is passed on as it is, unlike in MainOutputsSection, where such a choice
        // is not dispatched.
        dispatcher.dispatch<actions::SetMonitorGroupChannelRoutingSource>(group, output, source);
    };
    onTrimChanged = [this](const OutputChannel& output, const utils::Level& trim)
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::SetMonitorGroupChannelTrim>(group, output, trim);
    };
    updateSourceDropDowns();
    updateTrims();
}

// Looks up the group anew on each call and returns a copy, so the result does not depend on the
// lifetime of the local switching state. If an id occurs twice, the first entry wins.
std::optional<vov::MonitorGroupEntry> MonitorGroupRoutingRow::findEntry(const vov::DestinationId& id) const
{
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return std::nullopt;
    const auto found = switching->groups.find(group);
    if (found == switching->groups.end())
        return std::nullopt;
    for (const auto& entry : found->second)
        if (entry.destinationId == id)
            return entry;
    return std::nullopt;
}

// Brings the drop-downs in line with the group's entries. A mono output uses stereoRow as its
// single row. For a pair, stereoRow follows the left entry, while leftRow and rightRow, which may
// be null, show one side each. Without a left entry, nothing in the pair is updated.
void MonitorGroupRoutingRow::updateSourceDropDowns()
{
    const auto output = getOutput();
    // An invalid id and a source the model does not know both give an empty selection, which
    // replaces whatever the drop-down showed before.
    const auto monoSource = [this](const vov::SourceId& id) -> std::optional<RoutingSource>
    {
        if (! id.isValid())
            return std::nullopt;
        if (auto source = model.getMonoRoutingSource(id))
            return RoutingSource { *source };
        return std::nullopt;
    };
    if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
    {
        if (const auto entry = findEntry(mono->id))
            stereoRow->setSelectedSource(monoSource(entry->sourceId));
        return;
    }
    const auto& pair = std::get<StereoOutputChannel>(output);
    const auto left = findEntry(pair.left.id);
    if (! left.has_value())
        return;
    // Stays empty when the left source is invalid or the model finds no stereo source for it. The
    // right entry is not consulted, even if it has a different source.
    std::optional<RoutingSource> stereoSource;
    if (left->sourceId.isValid())
        if (auto source = model.getStereoRoutingSource(left->sourceId))
            stereoSource = RoutingSource { *source };
    stereoRow->setSelectedSource(stereoSource);
    if (leftRow != nullptr)
        leftRow->setSelectedSource(monoSource(left->sourceId));
    const auto right = findEntry(pair.right.id);
    if (right.has_value() && rightRow != nullptr)
        rightRow->setSelectedSource(monoSource(right->sourceId));
}

// The stereo row shows the left trim for the whole pair. With a left trim of 3 and a right trim of
// 5, stereoRow and leftRow show 3 and rightRow shows 5.
void MonitorGroupRoutingRow::updateTrims()
{
    const auto output = getOutput();
    if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
    {
        if (const auto entry = findEntry(mono->id))
            stereoRow->setTrim(entry->trim);
        return;
    }
    const auto& pair = std::get<StereoOutputChannel>(output);
    const auto left = findEntry(pair.left.id);
    if (! left.has_value())
        return;
    stereoRow->setTrim(left->trim);
    if (leftRow != nullptr)
        leftRow->setTrim(left->trim);
    const auto right = findEntry(pair.right.id);
    if (right.has_value() && rightRow != nullptr)
        rightRow->setTrim(right->trim);
}

// The notification does not say what changed, so both sources and trims are read again.
void MonitorGroupRoutingRow::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateSourceDropDowns();
    updateTrims();
}

// Stands in for a group without outputs. It reuses the ordinary row with a placeholder channel,
// then hides the button and the stereo row so that the label is seen in their place.
MonitorGroupEmptyRoutingRow::MonitorGroupEmptyRoutingRow(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : SplittableOutputRow(getPlaceholderOutput(), modelToUse, dispatcherToUse)
    , emptyLabel(localise(strings::noOutputsAssigned), bodyMediumFontId)
{
    emptyLabel.setColour(korvalund::Label::textColourId, colourPalette::grey5);
    emptyLabel.setJustificationType(juce::Justification::centredLeft);
    emptyLabel.setComponentID("emptyText");
    stereoMonoButton.setVisible(false);
    stereoRow->setVisible(false);
    addAndMakeVisible(emptyLabel);
}

MonitorGroupEmptyRoutingRow::~MonitorGroupEmptyRoutingRow() = default;

// Runs while the base class is still waiting for its constructor argument, so it must not touch
// any member of the row.
MonoOutputChannel MonitorGroupEmptyRoutingRow::getPlaceholderOutput()
{
    MonoOutputChannel output;
    output.name = localise(strings::noOutputsAssigned);
    output.shortName = {};
    output.id = vov::DestinationId {};
    output.type = static_cast<OutputType>(0);
    return output;
}

void MonitorGroupEmptyRoutingRow::resized()
{
    // The base class places its own children first. The label then starts 8 units past the width
    // of the hidden button, and the inset is capped at the row's width: with a button of 24, a row
    // of 200 gives an inset of 32, while a row of 20 gives 20 and a label of zero width.
    SplittableOutputRow::resized();
    const auto inset = static_cast<int>(stereoMonoButton.getMinimumWidth()) + 8;
    emptyLabel.setBounds(getLocalBounds().withTrimmedLeft(std::min(inset, getWidth())));
}

// The title is built from the parameters and not from the members group and model, so it does not
// depend on the order in which members are initialised.
MonitorGroupRoutingList::MonitorGroupRoutingList(
    const vov::MonitorGroup& groupToUse, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : titleLabel(getGroupName(groupToUse, modelToUse), bodyMediumBoldFontId)
    , editButton(localise(strings::edit))
    , group(groupToUse)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    KC_ASSERT_MESSAGE_THREAD();
    setFocusContainerType(FocusContainerType::focusContainer);
    setTitle(getGroupName(group, model));
    // Without dynamic switching the group has no name, so no component id is set.
    if (model.getDynamicMonitorSwitching().has_value())
        setComponentID("routingList" + getGroupName(group, model));
    titleLabel.setColour(korvalund::Label::textColourId, colourPalette::grey2);
    editButton.setFontId(bodyMediumFontId);
    editButton.setPrimaryIcon(std::make_unique<korvalund::Icon>(icons::edit));
    editButton.setPadding(juce::BorderSize<float>(4.0f));
    editButton.setComponentID("editButton");
    editButton.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        Modal modal;
        modal.dialog = getEditDialog(group);
        modal.backdrop = Modal::Backdrop::transparent;
        modal.anchor = Modal::Anchor { &editButton, { 0.0f, 2.0f } };
        modal.dismissal = Modal::Dismissal::dismissible;
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
    };
    // Keeps the button highlighted while this group's dialog is open. onModalDialogChanged asks
    // the button to update its colours, so the highlight follows the dialog.
    editButton.forceHoverState = [this] { return model.getCurrentModalDialog() == getEditDialog(group); };
    // onHeightChanged is tested on each call because MonitorGroupsSection assigns it only after
    // this constructor has finished.
    routingList.onHeightChanged = [this]
    {
        if (onHeightChanged)
            onHeightChanged();
    };
    rebuildRoutingList();
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(editButton);
    addAndMakeVisible(routingList);
    model.addListener(*this, true);
}

MonitorGroupRoutingList::~MonitorGroupRoutingList()
{
    // Unsubscribing first keeps model changes away from a list that is losing its callbacks.
    model.removeListener(*this);
    editButton.onClick = nullptr;
    editButton.forceHoverState = nullptr;
    routingList.onHeightChanged = nullptr;
}

// Takes the wider of the rows and the header, then rounds up so that a fractional text width is
// not cut off. Rows of 200 against a title of 150.3 and a button of 60.4 give 211, plus padding.
float MonitorGroupRoutingList::getMinimumWidth() const
{
    return padding.getLeftAndRight()
        + std::ceil(
            std::max(routingList.getMinimumWidth(), titleLabel.getMinimumWidth() + editButton.getMinimumWidth()));
}

// Follows the structure of resized: the taller of title and button, the header gap and the rows.
// Change the two together.
float MonitorGroupRoutingList::getMinimumHeight() const
{
    return padding.getTopAndBottom()
        + std::max(editButton.getMinimumHeight(), titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent))
        + monitorGroupHeaderGap + std::ceil(routingList.getMinimumHeight());
}

// Drops the existing rows and builds new ones from the model. Clearing comes first, so a group
// that is no longer there leaves an empty list without even the placeholder. Pointers to earlier
// rows must not be used after this call.
void MonitorGroupRoutingList::rebuildRoutingList()
{
    routingList.clearRows();
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return;
    const auto found = switching->groups.find(group);
    if (found == switching->groups.end())
        return;
    const auto outputs = buildOutputsForMonitorGroupChannels(found->second, model);
    // Tests the folded outputs and not the raw entries, so a group whose destinations belong to no
    // pair gets the placeholder too. The panel background turns transparent behind it.
    if (outputs.empty())
    {
        routingList.addRow(std::make_unique<MonitorGroupEmptyRoutingRow>(model, dispatcher));
        routingList.setColour(korvalund::BorderedPanel::backgroundColourId, juce::Colours::transparentBlack);
        return;
    }
    // The visit selects the mono or the stereo constructor, and the stated return type lets both
    // results convert to the list's row type.
    for (const auto& output : outputs)
        routingList.addRow(std::visit([this](const auto& channel) -> RoutingList::Row
            { return std::make_unique<MonitorGroupRoutingRow>(group, channel, model, dispatcher); },
            output));
    routingList.setColour(korvalund::BorderedPanel::backgroundColourId, colourPalette::grey15);
    updateStereoMonoButtonEnablement();
}

// A pair cannot be switched between stereo and mono here while another group holds just one of its
// halves. If this group has 1 and 2 and another has only 1, the button is disabled; once the other
// group has both or neither, it is enabled again. Mono rows are passed over and keep their button
// state.
void MonitorGroupRoutingList::updateStereoMonoButtonEnablement()
{
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return;
    routingList.forEachRow(
        [&](RoutingList::Row& row)
        {
            auto* splittable = asSplittableRow(row);
            if (splittable == nullptr)
                return;
            const auto output = splittable->getOutput();
            const auto* pair = std::get_if<StereoOutputChannel>(&output);
            if (pair == nullptr)
                return;
            auto splitInOtherGroup = false;
            for (const auto& [other, entries] : switching->groups)
                if (other != group && monitorGroupHoldsExactlyOneOf(entries, *pair))
                    splitInOtherGroup = true;
            splittable->stereoMonoButton.setEnabled(! splitInOtherGroup);
        });
}

void MonitorGroupRoutingList::resized()
{
    const auto area = padding.subtractedFrom(getLocalBounds().toFloat());
    const auto titleHeight = titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent);
    juce::FlexBox header;
    // Title and button can differ in height, so both rest on the bottom edge of the header, with
    // the spare width between them.
    header.alignItems = juce::FlexBox::AlignItems::flexEnd;
    header.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    header.items.add(juce::FlexItem(titleLabel).withMinWidth(titleLabel.getMinimumWidth()).withMinHeight(titleHeight));
    header.items.add(juce::FlexItem(editButton)
                         .withMinWidth(editButton.getMinimumWidth())
                         .withMinHeight(editButton.getMinimumHeight()));

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add(juce::FlexItem(header)
                         .withMinWidth(titleLabel.getMinimumWidth() + editButton.getMinimumWidth())
                         .withMinHeight(std::max(editButton.getMinimumHeight(), titleHeight))
                         .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, monitorGroupHeaderGap, 0.0f)));
    column.items.add(juce::FlexItem(routingList).withMinHeight(routingList.getMinimumHeight()));
    column.performLayout(area);
}

std::unique_ptr<juce::AccessibilityHandler> MonitorGroupRoutingList::createAccessibilityHandler()
{
    return std::make_unique<korvalund::OffScreenAccessibilityHandler>(*this, juce::AccessibilityRole::group,
        juce::AccessibilityActions().addAction(
            juce::AccessibilityActionType::focus, makeAutoScrollAccessibilityAction(*this)));
}

void MonitorGroupRoutingList::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return;
    const auto found = switching->groups.find(group);
    if (found == switching->groups.end())
        return;
    // Rebuilding destroys the row widgets, and with them the focus or a drag in progress. It is
    // therefore done only when the outputs differ, not for a change of trim or source.
    if (! listAndMonitorGroupContentsMatch(routingList, found->second, model))
    {
        rebuildRoutingList();
        // New rows do not change this component's bounds, so JUCE would not call resized by itself
        // and the layout is run by hand.
        resized();
    }
    // Needed even when this list is unchanged, because the state of the buttons depends on the
    // contents of the other groups.
    updateStereoMonoButtonEnablement();
}

// The colours are updated on opening and closing alike. Focus goes back to the edit button only
// when no dialog is open any more and the reported one belongs to this group, so the other lists
// do not compete for it.
void MonitorGroupRoutingList::onModalDialogChanged(const std::optional<Modal::Dialog>& dialog)
{
    KC_ASSERT_MESSAGE_THREAD();
    editButton.updateColourState();
    if (model.getCurrentModalDialog().has_value())
        return;
    if (dialog == getEditDialog(group))
        korvalund::grabFocusAsync(editButton);
}

MonitorGroupsSection::MonitorGroupsSection()
    : titleLabel(localise(strings::monitorGroups), h6FontId)
{
    addAndMakeVisible(titleLabel);
    setFocusContainerType(FocusContainerType::focusContainer);
    setTitle(localise(strings::monitorGroups));
    setComponentID("monitorGroupsContainer");
}

MonitorGroupsSection::~MonitorGroupsSection()
{
    // The handlers capture this section, so they are removed before its members are destroyed.
    for (auto& list : lists)
        list->onHeightChanged = nullptr;
}

// Takes ownership of the list and passes its height changes upwards. Adding a list does not itself
// report a new height, so the caller has to see to the layout.
void MonitorGroupsSection::addList(std::unique_ptr<MonitorGroupRoutingList> list)
{
    list->onHeightChanged = [this]
    {
        if (onHeightChanged)
            onHeightChanged();
    };
    // Must come before the move, after which the local pointer is null.
    addAndMakeVisible(*list);
    lists.push_back(std::move(list));
}

// Detaches each callback before destroying its list, so that teardown cannot trigger a layout
// halfway through. Deleting a JUCE component also removes it from its parent. No height change is
// reported.
void MonitorGroupsSection::clear()
{
    while (! lists.empty())
    {
        lists.back()->onHeightChanged = nullptr;
        lists.pop_back();
    }
}

// The widest list sets the width, and resized gives that width to each list so that their edges
// line up. The title is not counted, and without lists the result is 0.
float MonitorGroupsSection::getMinimumWidth() const
{
    auto widest = 0.0f;
    for (const auto& list : lists)
        widest = std::max(widest, list->getMinimumWidth());
    return widest;
}

// Without lists the section asks for no height, title included. With a title of 24 and lists of
// 100 and 60, the sum is 24 + 8 + 108 + 68 = 208.
float MonitorGroupsSection::getMinimumHeight() const
{
    if (lists.empty())
        return 0.0f;
    auto height = titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent) + monitorGroupListGap;
    for (const auto& list : lists)
        height += list->getMinimumHeight() + monitorGroupListGap;
    return height;
}

// Does nothing without lists. JUCE expects a component to be showing or on the desktop when it
// grabs keyboard focus, hence the test.
void MonitorGroupsSection::grabFirstListFocus() const
{
    if (lists.empty())
        return;
    auto& first = *lists.front();
    // Onto the list's first control, which the focus outline shows.
    if (first.isShowing() || first.isOnDesktop())
        first.grabKeyboardFocus();
}

// Moving to a new parent can change the inherited look and feel, so the title colour is set again.
void MonitorGroupsSection::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void MonitorGroupsSection::lookAndFeelChanged()
{
    titleLabel.setColour(korvalund::Label::textColourId, LookAndFeel::getColourScheme(*this).grey2);
}

void MonitorGroupsSection::resized()
{
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.alignItems = juce::FlexBox::AlignItems::flexStart;
    // Margins are given as top, right, bottom, left, so the 8 here indents the title from the
    // left.
    column.items.add(juce::FlexItem(titleLabel)
                         .withMinWidth(titleLabel.getMinimumWidth())
                         .withWidth(titleLabel.getMinimumWidth())
                         .withHeight(titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent))
                         .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 0.0f, 8.0f)));
    for (const auto& list : lists)
        column.items.add(juce::FlexItem(*list)
                             .withWidth(getMinimumWidth())
                             .withHeight(list->getMinimumHeight())
                             .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, monitorGroupListGap, 0.0f)));
    column.performLayout(getLocalBounds().toFloat());
}

} // namespace tamberly
