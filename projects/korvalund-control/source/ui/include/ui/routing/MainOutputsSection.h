#pragma once

// The monitoring section of the routing page for a device whose main and alternate monitor pairs
// are fixed outputs: the "Speaker switching" toggle and one main/alt row that sets the level and
// the source of the Main outputs. It reads the model and changes the device only through actions.
// Message thread only.

#include "ui/buttons/Toggles.h"
#include "ui/routing/RoutingList.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

#include <memory>
#include <optional>

namespace tamberly
{

// The output of one fixed monitor group: the pair of the group's first destination.
std::optional<StereoOutputChannel> getStaticMonitorGroupOutput(vov::MonitorGroup group, const Model& model);
// Null unless the device has both a Main and an Alt output.
std::unique_ptr<MainAltRow> buildMainAltRow(const Model& model, const korvalund::ActionDispatcher& dispatcher);

class MainOutputsSection : public juce::Component, public Model::Listener
{
public:
    MainOutputsSection(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MainOutputsSection() override;

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void updateLevel();
    // Shows the Main output's source; an unrouted output shows none.
    void updateSourceDropDown();
    void updateAltRowEnablement();

    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    const korvalund::Label& getSpeakerSwitchingLabel() const noexcept { return speakerSwitchingLabel; }
    ToggleSwitch& getSpeakerSwitchingToggle() noexcept { return speakerSwitchingToggle; }
    RoutingList& getRoutingList() noexcept { return routingList; }
    // Null while the device lacks the Main or the Alt output.
    MainAltRow* getMainAltRow();

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

    void onModelRoutingsChanged(const juce::Array<Routing>& routings) override;
    void onMonitorSwitchingEnabledChanged(const Model& model) override;
    void onModelOutputLevelChanged(const MonoOutputChannel& output) override;
    void onModelOutputHardwareControlledChanged(const MonoOutputChannel& output) override;

private:
    float getHeaderRowHeight() const;

    const juce::BorderSize<float> padding { 0.0f, 8.0f, 8.0f, 8.0f };
    Model model;
    korvalund::ActionDispatcher dispatcher;
    korvalund::Label titleLabel;
    korvalund::Label speakerSwitchingLabel;
    ToggleSwitch speakerSwitchingToggle;
    RoutingList routingList;
};

} // namespace tamberly
