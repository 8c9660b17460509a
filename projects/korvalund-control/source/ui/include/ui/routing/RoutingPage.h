#pragma once

// The page on which the user chooses the source of every output: the device's monitoring section
// (fixed Main outputs or editable monitor groups) and one list per output group, side by side when
// the window is wide enough, with a banner when some sources cannot be had now. The content is
// built once per connection. Message thread only.

#include "ui/routing/MainOutputsSection.h"
#include "ui/routing/MonitorGroupsSection.h"
#include "ui/routing/OutputRoutingList.h"
#include "ui/routing/ScrollingPage.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"

#include <memory>
#include <optional>
#include <vector>

namespace tamberly
{

// A copy of the group without the outputs of the fixed Main group; a pair goes when either side is
// in it. Only the analogue outputs (type 0) carry the Main group.
OutputGroup withStaticMonitorSwitchingChannelsRemoved(
    const OutputGroup& group, const std::optional<StaticMonitorSwitching>& switching);

class RoutingPage : public ScrollingPage, private Model::Listener
{
public:
    static constexpr float pageMinimumHeight = 364.0f;
    static constexpr double subHeadingSlideSeconds = 0.15;

    RoutingPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~RoutingPage() override;

    float getListWidth() const;
    bool canFitTwoColumns() const;
    bool isTwoColumns() const noexcept { return twoColumns; }
    float getIdealWidth() const;
    float getMinimumWidth() const;
    float getMinimumHeight() const override;
    float getContentHeight() const override;

    void grabFirstListFocus() const;
    void updateSubHeading();
    std::optional<Model::RoutingSourcesUnavailableReason> getWarningToShow() const;
    void updateMonitorGroups();
    void addOutputList(std::unique_ptr<OutputRoutingList> list);

    MainOutputsSection* getMainOutputsSection() const noexcept { return mainOutputsSection.get(); }
    MonitorGroupsSection* getMonitorGroupsSection() const noexcept { return monitorGroupsSection.get(); }
    const std::vector<std::unique_ptr<OutputRoutingList>>& getOutputLists() const noexcept { return outputLists; }
    const juce::Component& getSectionDivider() const noexcept { return sectionDivider; }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;

private:
    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onRoutingSourceAvailabilityChanged(const Model& model) override;
    void onOutputAvailabilityChanged(const Model& model, const vov::DestinationId& outputId) override;
    void onModelRoutingsChanged(const juce::Array<Routing>& routings) override;
    void onMonitorGroupChannelsChanged(const Model& model) override;
    void onInterfaceModeChanged(const Model& model) override;

    void clearContent();
    void resizeIfSized();
    float getSectionHeight() const;
    juce::Component* getSection() const;

    korvalund::Canvas sectionDivider;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::unique_ptr<MainOutputsSection> mainOutputsSection;
    std::unique_ptr<MonitorGroupsSection> monitorGroupsSection;
    std::vector<std::unique_ptr<OutputRoutingList>> outputLists;
    std::optional<Model::RoutingSourcesUnavailableReason> shownWarning;
    bool twoColumns = false;
};

} // namespace tamberly
