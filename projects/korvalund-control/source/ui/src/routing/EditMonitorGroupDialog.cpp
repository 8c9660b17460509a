/*
 * Lists the line outputs as tick rows for one monitor group, where a click adds an output or
 * removes it. The outputs vector and the rows run in parallel: a row's value is its index in
 * outputs, so rebuildItems replaces both together. A click only dispatches an action; the tick
 * moves when the model reports changed group channels and updateTicks reads the membership again.
 * A device connecting or disconnecting rebuilds the whole list.
 */
#include "ui/routing/EditMonitorGroupDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/routing/MonitorGroupsSection.h"

#include "model/actions/OutputActions.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

namespace
{

juce::String makeEditMonitorGroupTitle(vov::MonitorGroup group, const Model& model)
{
    return localise(strings::editMonitorGroup).replace("{GroupName}", getGroupName(group, model));
}

} // namespace

// Keeps the model's order of groups and channels. A stereo pair stays one candidate, so it gets a
// single row.
std::vector<OutputChannel> getMonitorGroupCandidateOutputs(const Model& model)
{
    std::vector<OutputChannel> candidates;
    for (const auto& group : model.getOutputGroups())
    {
        // The device-state builder gives the analogue outputs type 0.
        if (group.type != 0)
            continue;
        for (const auto& output : group.channels)
        {
            const auto type = std::visit(
                [](const auto& channel)
                {
                    if constexpr (std::is_same_v<std::decay_t<decltype(channel)>, StereoOutputChannel>)
                        return channel.left.type;
                    else
                        return channel.type;
                },
                output);
            if (type == OutputType::line)
                candidates.push_back(output);
        }
    }
    return candidates;
}

EditMonitorGroupDialog::EditMonitorGroupDialog(
    vov::MonitorGroup groupToUse, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MenuDialog(getEditDialog(groupToUse), {}, dispatcherToUse)
    , group(groupToUse)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    onItemClicked = [this](int row)
    {
        KC_ASSERT_MESSAGE_THREAD();
        // The row is checked against the current outputs, since it is used as an index into them.
        if (row < 0 || static_cast<std::size_t>(row) >= outputs.size())
            return;
        const auto& output = outputs[static_cast<std::size_t>(row)];
        // Add or remove is decided from the model at the time of the click, not from the tick on
        // screen.
        if (isInGroup(output))
            dispatcher.dispatch<actions::RemoveOutputChannelFromMonitorGroup>(group, output);
        else
            dispatcher.dispatch<actions::AddOutputChannelToMonitorGroup>(group, output);
    };
    // Fills the list before listening, so that a notification finds outputs and rows that match.
    rebuildItems();
    model.addListener(*this, true);
}

EditMonitorGroupDialog::~EditMonitorGroupDialog()
{
    model.removeListener(*this);
    onItemClicked = nullptr;
    onHeightChanged = nullptr;
}

void EditMonitorGroupDialog::notifyHeightChanged()
{
    // Calls a copy, so the callback may replace or clear onHeightChanged while it runs.
    if (const auto callback = onHeightChanged)
        callback();
}

// A stereo pair counts as in the group only when both sides are. With just the left side in, the
// row is unticked and a click dispatches the add action for the pair. Without monitor switching
// data no output counts as in the group.
bool EditMonitorGroupDialog::isInGroup(const OutputChannel& output) const
{
    const auto switching = model.getDynamicMonitorSwitching();
    if (! switching.has_value())
        return false;
    return std::visit(
        [&](const auto& channel)
        {
            if constexpr (std::is_same_v<std::decay_t<decltype(channel)>, StereoOutputChannel>)
                return switching->isInMonitorGroup(group, channel.left.id)
                    && switching->isInMonitorGroup(group, channel.right.id);
            else
                return switching->isInMonitorGroup(group, channel.id);
        },
        output);
}

void EditMonitorGroupDialog::rebuildItems()
{
    getHeader().setText(makeEditMonitorGroupTitle(group, model));
    outputs = getMonitorGroupCandidateOutputs(model);
    std::vector<Item> rows;
    for (std::size_t i = 0; i < outputs.size(); ++i)
    {
        auto item = std::make_unique<MenuItem>(getChannelName(outputs[i]), MenuItem::CheckBoxStyle {});
        // The tick is the model's to set: a click only asks for the change.
        item->setClickingTogglesState(false);
        rows.push_back({ static_cast<int>(i), std::move(item) });
    }
    setItems(std::move(rows));
    // Must follow setItems, because it goes through the installed rows and looks each one up in
    // outputs.
    updateTicks();
    notifyHeightChanged();
}

void EditMonitorGroupDialog::updateTicks()
{
    for (const auto& entry : getItems())
    {
        const auto ticked = isInGroup(outputs[static_cast<std::size_t>(entry.value)]);
        // Set without notification, so that showing the model's state does not set off the
        // button's listeners.
        entry.item->setToggleState(ticked, juce::dontSendNotification);
        entry.item->setToggled(ticked);
    }
}

void EditMonitorGroupDialog::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    rebuildItems();
}

// The outputs come from the model's device state, so the rows are built anew here too and not just
// unticked.
void EditMonitorGroupDialog::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    rebuildItems();
}

// Everything is read again from this dialog's own model, so the argument is not needed. The rows
// themselves stay; only title and ticks change.
void EditMonitorGroupDialog::onMonitorGroupChannelsChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // "Alt" becomes "Alt 1" when a second alternate group appears.
    const auto title = makeEditMonitorGroupTitle(group, model);
    // Compared before the header is overwritten. The number of rows is unchanged here, so the
    // owner hears of a possible new height only when the title differs.
    const auto retitled = title != getHeader().getTitle().getText();
    getHeader().setText(title);
    updateTicks();
    if (retitled)
        notifyHeightChanged();
}

} // namespace tamberly
