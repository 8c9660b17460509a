#pragma once

// One output group of the routing page: the group's name over a routing list with a row per
// stereo output. A row sets what feeds its output (or, split, each side) and its trim. Outputs that
// monitor switching has taken over, or that the device does not offer now, are disabled: the
// monitoring sections control those. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/routing/RoutingList.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

#include <functional>

namespace tamberly
{

class OutputListRoutingRow : public SplittableOutputRow
{
public:
    OutputListRoutingRow(
        const StereoOutputChannel& output, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~OutputListRoutingRow() override;

    // Each line shows the source routed to its own output, or nothing.
    void updateSourceDropDowns();
    // The stereo line shows the left output's level.
    void updateTrims();

    void onModelRoutingsChanged(const juce::Array<Routing>& routings) override;
    void onModelOutputLevelChanged(const MonoOutputChannel& changed) override;
    void onModelOutputHardwareControlledChanged(const MonoOutputChannel& changed) override;

private:
    const StereoOutputChannel pair;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

// Whether monitor switching leaves the output to the output lists.
bool shouldOutputBeEnabled(const vov::DestinationId& id, const Model::MonitorSwitching& switching);
void updateEnablementForMonitorSwitching(SplittableOutputRow& row, const Model::MonitorSwitching& switching);
void updateRowEnablement(SplittableOutputRow& row, const Model& model);

class OutputRoutingList : public juce::Component, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::OutputRoutingListIds;

    OutputRoutingList(const OutputGroup& group, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~OutputRoutingList() override;

    // The list's height may have changed; the page lays it out again.
    std::function<void()> onHeightChanged;

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void updateOutputEnablements();
    void updateOutputEnablement(const vov::DestinationId& id);

    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    RoutingList& getRoutingList() noexcept { return routingList; }
    // The rows, in order.
    std::vector<OutputListRoutingRow*> getRows();

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void onMonitorSwitchingEnabledChanged(const Model& model) override;
    void onMonitorGroupChannelsChanged(const Model& model) override;
    void onOutputAvailabilityChanged(const Model& model, const vov::DestinationId& id) override;

private:
    const juce::BorderSize<float> padding { 0.0f, 8.0f, 0.0f, 8.0f };
    korvalund::Label titleLabel;
    RoutingList routingList;
    Model model;
};

} // namespace tamberly
