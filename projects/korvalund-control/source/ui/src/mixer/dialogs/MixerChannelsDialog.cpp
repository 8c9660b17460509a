/*
 * Holds the scrolling list of stereo channel rows that the routing and visibility dialogs share,
 * with its layout and its reactions to the model. A connected device rebuilds the list: each
 * stereo channel of the active mix is passed to the derived class's buildItem, and the row is
 * stored under the id of its left channel. Later reports about splitting or hiding find their rows
 * through that id and the model. Rows and dividers are owned here and are only borrowed by the
 * content component, and the callbacks that touch them belong on the message thread.
 */
#include "ui/mixer/dialogs/MixerChannelsDialog.h"

#include "ui/mixer/dialogs/MixerChannelRoutingDialog.h"
#include "ui/mixer/dialogs/MixerChannelVisibilityDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/MixerActions.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/platform/ThreadCheck.h"

#include <cmath>

namespace tamberly
{

juce::String getChannelsRemainingText(const Model& model)
{
    return localise(strings::channelsRemaining)
        .replace("{RemainingChannels}", juce::String(model.getNumMixerChannelsRemaining()));
}

namespace mixerChannelsDialog
{

juce::String makeChannelComponentId(const juce::String& prefix, const juce::String& channelName)
{
    // Slashes are dropped from the name, so a channel called "1/2" ends its id in "12".
    return prefix + channelName.removeCharacters("/");
}

} // namespace mixerChannelsDialog

template <typename RowContent>
MixerChannelsDialog<RowContent>::MixerChannelsDialog(
    Modal::Dialog kind, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(kind, localise(strings::mixerChannels), dispatcherToUse, { 4.0f, bodyMediumBoldFontId, true })
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    setContentPadding({ 0.0f, 8.0f, 0.0f, 8.0f });
    setScrollable(true);
    auto& container = getContentScrollContainer();
    container.setScrollBarPosition(true, false);
    container.setScrollBarsShown(true, false, false, false);
    container.setScrollBarPadding(0, 8);
    // The header measures its second line at its present width: at the width the host gives the
    // dialog, "8 channels remaining" takes one line, at the base's starting width it wraps.
    setSize(static_cast<int>(std::ceil(getMinimumWidth())), getHeight());
}

template <typename RowContent>
MixerChannelsDialog<RowContent>::~MixerChannelsDialog()
{
    // The model outlives the dialog's interest in it: unregistering here keeps it from calling a
    // destroyed listener.
    model.removeListener(*this);
    onHeightChanged = nullptr;
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::listenToModel()
{
    model.addListener(*this, true);
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::setUpSplitting(Row& row, const StereoMixerChannel& channel)
{
    // A pair with no stored split counts as joined. The state is applied before
    // onSplitStateChanged is assigned below, so building a row cannot dispatch a split action.
    if (const auto split = channel.controls.isSplitToMono.value_or(false); row.canSplit() && split != row.isSplit)
    {
        row.isSplit = split;
        row.updateSplitStateWithoutTransition();
    }
    const auto mainId = mixerChannel::getMainId(channel);
    row.onSplitStateChanged = [this, mainId](bool split)
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::SetMixerSplitToMono>(mainId, split);
    };
}

template <typename RowContent>
typename MixerChannelsDialog<RowContent>::Row* MixerChannelsDialog<RowContent>::findRow(
    const vov::SourceId& mainId) const
{
    const auto found = rows.find(mainId);
    return found != rows.end() ? found->second.get() : nullptr;
}

template <typename RowContent>
float MixerChannelsDialog<RowContent>::getRowsHeight() const
{
    // One unit for a divider is added per row as soon as there are two rows. Three rows of 40 give
    // 3 × 41 = 123, while a single row of 40 gives 40.
    const auto dividerLine = rows.size() > 1 ? 1.0f : 0.0f;
    auto total = 0.0f;
    for (const auto& [id, row] : rows)
        total += row->getRowHeight() + dividerLine;
    return total;
}

template <typename RowContent>
int MixerChannelsDialog<RowContent>::getListHeight() const
{
    return static_cast<int>(std::ceil(getRowsHeight())) + mixerChannelsDialog::listBottomPadding;
}

template <typename RowContent>
float MixerChannelsDialog<RowContent>::getMinimumWidth() const
{
    return std::max(ModalDialog::getMinimumWidth(), mixerChannelsDialog::minimumWidth);
}

template <typename RowContent>
float MixerChannelsDialog<RowContent>::getMinimumHeight(float width) const
{
    // The footer stays hidden: the base counts the header and the content padding.
    return ModalDialog::getMinimumHeight(width)
        + std::min(std::ceil(getRowsHeight()), mixerChannelsDialog::maximumListHeight)
        + static_cast<float>(mixerChannelsDialog::listBottomPadding);
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::resized()
{
    // The base goes first because it sizes the scroll container, whose height is compared with the
    // list's below.
    ModalDialog::resized();
    auto& container = getContentScrollContainer();
    auto& list = getContentComponent();
    const auto padding = getContentPadding();
    const auto listHeight = getListHeight();
    auto width = getWidth() - static_cast<int>(std::ceil(padding.getLeft() + padding.getRight()));
    // The bar takes its room from the rows only while the list is taller than its window.
    if (container.getViewedComponent() != nullptr && listHeight > container.getHeight())
        width -= container.getScrollBarThickness() + 2 * container.getScrollBarPadding().second;
    // A dialog narrower than its padding and bar would give a negative width.
    width = std::max(width, 0);
    list.setSize(width, listHeight);

    auto y = 0;
    auto divider = dividers.begin();
    for (const auto& [id, row] : rows)
    {
        // The fraction is cut off here, while getListHeight rounds the sum up, so the rows always
        // fit in the list: a row of 40.6 is laid out 40 high.
        const auto height = static_cast<int>(row->getRowHeight());
        row->setBounds(0, y, width, height);
        y += height;
        // There is one divider fewer than there are rows, so the last row gets none. Dividers are
        // taken in order and belong to no particular row.
        if (divider != dividers.end())
        {
            (*divider++)->setBounds(0, y, width, 1);
            y += 1;
        }
    }
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::rowHeightChanged()
{
    // The host hears first, so that it can resize the dialog. The layout is then run directly,
    // because JUCE calls resized only when the size really changes, and a list already at its
    // maximum height may leave the size as it was.
    if (const auto callback = onHeightChanged)
        callback();
    // Before the dialog has a size there is nothing to lay out.
    if (getWidth() > 0 && getHeight() > 0)
    {
        resized();
        getContentScrollContainer().updateScrollBars();
    }
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::lookAndFeelChanged()
{
    // The base hands the text colour on to the list: it runs after the dialog chose its own.
    if (LookAndFeel::isValid(*this))
    {
        setColour(dialogTextColourId, findColour(korvalund::labelTextColourId, true));
        setColour(dialogHeaderBackgroundColourId, findColour(dialogBackgroundColourId, true));
    }
    ModalDialog::lookAndFeelChanged();
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::parentHierarchyChanged()
{
    ModalDialog::parentHierarchyChanged();
    lookAndFeelChanged();
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto activeMix = model.getActiveMix();
    // Without an active mix the present rows are kept as they are.
    if (! activeMix.has_value())
        return;

    auto& list = getContentComponent();
    // Rows and dividers are detached from the list before clearing the containers destroys them.
    for (auto& [id, row] : rows)
        list.removeChildComponent(row.get());
    for (auto& divider : dividers)
        list.removeChildComponent(divider.get());
    rows.clear();
    dividers.clear();

    for (const auto& channel : model.getMixerChannels(activeMix->id))
    {
        const auto* pair = std::get_if<StereoMixerChannel>(&channel);
        // Only stereo channels get a row; the single sides appear as lines inside it.
        if (pair == nullptr)
            continue;
        auto row = buildItem(*pair);
        row->setComponentID(mixerChannelsDialog::makeChannelComponentId(ChildComponentIds::rowPrefix, pair->name));
        row->onHeightChanged = [this] { rowHeightChanged(); };
        // Indexing creates an empty slot for a new id. If an id comes twice, the later row
        // replaces the earlier one and no divider is added: left ids A, B, A end as two rows and
        // one divider.
        auto& slot = rows[pair->left.id];
        const auto isNewKey = slot == nullptr;
        if (slot != nullptr)
            list.removeChildComponent(slot.get());
        slot = std::move(row);
        list.addAndMakeVisible(*slot);
        if (isNewKey && rows.size() > 1)
        {
            auto& divider = dividers.emplace_back(std::make_unique<korvalund::Canvas>());
            stereoMonoRow::setUpDivider(*divider);
            list.addAndMakeVisible(*divider);
        }
    }
    // Called directly because new rows do not change the dialog's size, so JUCE would not lay them
    // out by itself.
    resized();
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::onModelMixerSplitToMonoChanged(
    const vov::MixId& mixId, const StereoMixerChannel& channel)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Reports for another mix are ignored, but with no active mix the report is still applied.
    if (const auto activeMix = model.getActiveMix(); activeMix.has_value() && activeMix->id != mixId)
        return;
    const auto split = channel.controls.isSplitToMono.value_or(false);
    for (const auto& [id, row] : rows)
    {
        // The row holds only an id, so the model is asked for the pair behind it, and both sides
        // must match the reported channel.
        const auto stored = model.getStereoMixerChannel(mixId, id);
        if (! stored.has_value() || stored->left.id != channel.left.id || stored->right.id != channel.right.id
            || ! row->canSplit())
            continue;
        // A report that agrees with the row does nothing, so the transition is not run again.
        if (split != row->isSplit)
        {
            row->isSplit = split;
            row->updateSplitState();
        }
    }
}

template <typename RowContent>
void MixerChannelsDialog<RowContent>::onModelMixerChannelHiddenChanged(
    const vov::MixId& mixId, const MonoMixerChannel& channel)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Hiding is a view setting of every mix at once: any mix's report will do.
    for (const auto& [id, row] : rows)
    {
        const auto stored = model.getStereoMixerChannel(mixId, id);
        if (! stored.has_value())
            continue;
        const auto hidden = channel.controls.hidden;
        // The pair's own line follows the left channel alone. A report for the left side sets the
        // stereo and left lines; one for the right side sets just the right line.
        if (stored->left.id == channel.id)
        {
            row->stereoRow->setHidden(hidden);
            if (row->leftRow != nullptr)
                row->leftRow->setHidden(hidden);
        }
        else if (stored->right.id == channel.id && row->rightRow != nullptr)
        {
            row->rightRow->setHidden(hidden);
        }
    }
}

// The template's members are defined in this source file, so each row content type needs its own
// instantiation here, or the dialogs using it will not link.
template class MixerChannelsDialog<MixerChannelRoutingRowContent>;
template class MixerChannelsDialog<MixerChannelVisibilityRowContent>;

} // namespace tamberly
