#pragma once

// The dialog in which the user chooses where the active mix is heard: one check-box row per
// monitor group, then one per stereo output outside every group. A row is ticked when the mix
// reaches all of its outputs and shows a dash when it reaches only some; each row follows the
// model by itself. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/menus/MenuItem.h"
#include "ui/modal/ModalDialog.h"

#include "model/Model.h"

#include "vov/MonitorGroup.h"

#include <optional>

namespace tamberly
{

namespace mixDestinations
{

enum RoutingStatus
{
    routed = 0,
    partlyRouted = 1,
    notRouted = 2,
};

} // namespace mixDestinations

// A check-box row whose tick is the mix's routing status. A click ticks or unticks it at once and
// asks for the change; a click that can ask for nothing shows the model's status again.
class MixDestinationMenuItem : public MenuItem, protected Model::Listener
{
public:
    using ChildComponentIds = componentIds::MixDestinationsDialogIds;

    MixDestinationMenuItem(const juce::String& text, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixDestinationMenuItem() override;

    // Reads the status from the model and shows it; without one to read the row stays as it is.
    void updateContent();

protected:
    // The status the model gives, or nothing when it gives none.
    virtual std::optional<int> readRoutingStatus() const = 0;
    virtual void showRoutingStatus(int status);
    // True when the click asked for a change.
    virtual bool dispatchClick(bool ticked) = 0;
    void setTicked(bool ticked);

    Model model;
    korvalund::ActionDispatcher dispatcher;
};

class MonitorGroupMenuItem : public MixDestinationMenuItem
{
public:
    MonitorGroupMenuItem(vov::MonitorGroup group, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MonitorGroupMenuItem() override;

    // "{GroupName} Outputs"; empty without editable monitor groups.
    static juce::String getMenuItemTitle(vov::MonitorGroup group, const Model& model);
    // Routed when every entry carries the mix's side of its stereo output (an empty group counts),
    // partly when any entry carries either side, else not routed.
    static int getRoutingStatus(
        const std::vector<vov::MonitorGroupEntry>& entries, const StereoRoutingSource& source, const Model& model);

    vov::MonitorGroup getGroup() const noexcept { return group; }

private:
    std::optional<int> readRoutingStatus() const override;
    bool dispatchClick(bool ticked) override;

    void onTamberlyDeviceConnected() override;
    void onActiveMixChanged(const Mix& mix) override;
    void onMonitorGroupChannelsChanged(const Model& changed) override;

    vov::MonitorGroup group;
};

class OutputMenuItem : public MixDestinationMenuItem
{
public:
    OutputMenuItem(const StereoOutputChannel& output, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~OutputMenuItem() override;

    // Routed with both sides in place, partly with any side on either output, else not routed.
    static int getRoutingStatus(const juce::Array<Routing>& routings, const Mix& mix, const StereoOutputChannel& output);

    const StereoOutputChannel& getOutput() const noexcept { return output; }

private:
    std::optional<int> readRoutingStatus() const override;
    void showRoutingStatus(int status) override;
    bool dispatchClick(bool ticked) override;

    void onTamberlyDeviceConnected() override;
    void onModelSplitToMonoChanged(const StereoOutputChannel& changed) override;
    void onModelRoutingsChanged(const juce::Array<Routing>& routings) override;
    void onActiveMixChanged(const Mix& mix) override;
    void onOutputAvailabilityChanged(const Model& changed, const vov::DestinationId& destination) override;
    // The row names the mix that feeds its output by the name the user gave it.
    void onCustomInputNameChanged(const Model& changed, const customChannelName::Entry& entry) override;

    StereoOutputChannel output;
};

class MixDestinationsDialog : public ModalDialog, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::MixDestinationsDialogIds;

    static constexpr float itemHeight = 32.0f;

    MixDestinationsDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixDestinationsDialog() override;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    int getNumVisibleItems() const;

    const juce::OwnedArray<MonitorGroupMenuItem>& getMonitorGroupItems() const noexcept { return monitorGroupItems; }
    const juce::OwnedArray<OutputMenuItem>& getOutputItems() const noexcept { return outputItems; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void updateHeader();
    void buildItems();
    void updateMonitorGroupItems();
    void updateOutputItems();
    void layOutIfSized();

    void onTamberlyDeviceConnected() override;
    void onMonitorGroupChannelsChanged(const Model& changed) override;
    void onActiveMixChanged(const Mix& mix) override;
    void onCustomInputNameChanged(const Model& changed, const customChannelName::Entry& entry) override;

    juce::OwnedArray<MonitorGroupMenuItem> monitorGroupItems;
    juce::OwnedArray<OutputMenuItem> outputItems;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
