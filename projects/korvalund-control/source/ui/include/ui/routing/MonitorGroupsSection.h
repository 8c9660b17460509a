#pragma once

// The routing page's section for a device whose monitor groups the user edits: one list per group
// with its "Edit" button and a row per output of the group, each row choosing the source and trim
// of its outputs in that group. Every change goes out as an action; the lists and rows follow the
// model's echo. Message thread only.

#include "ui/buttons/TextButtonStyles.h"
#include "ui/buttons/Toggles.h"
#include "ui/routing/RoutingList.h"

#include "model/Modal.h"
#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tamberly
{

// The dynamic switching's display name of the group; empty without dynamic switching.
juce::String getGroupName(vov::MonitorGroup group, const Model& model);
Modal::Dialog getEditDialog(vov::MonitorGroup group);
// The outputs of the entries in the order of their first entry: a pair with both sides present
// once as stereo, a pair with one side as that side's mono output, a destination outside every
// pair not at all.
std::vector<OutputChannel> buildOutputsForMonitorGroupChannels(
    const std::vector<vov::MonitorGroupEntry>& entries, const Model& model);
// Whether the list's rows show, in order, the outputs the entries make: then a change of the group
// updates the rows in place. Rebuilt rows would take the keyboard focus from a trim being typed.
bool listAndMonitorGroupContentsMatch(
    RoutingList& list, const std::vector<vov::MonitorGroupEntry>& entries, const Model& model);
bool isEmptyRow(const SplittableOutputRow& row);
// The outputs panel's speaker switches, one per group of the device's monitor switching.
std::map<vov::MonitorGroup, std::unique_ptr<ToggleButton>> createMonitorGroups(const Model& model);

class MonitorGroupRoutingRow : public SplittableOutputRow
{
public:
    MonitorGroupRoutingRow(vov::MonitorGroup group, const MonoOutputChannel& output, const Model& model,
        const korvalund::ActionDispatcher& dispatcher);
    MonitorGroupRoutingRow(vov::MonitorGroup group, const StereoOutputChannel& output, const Model& model,
        const korvalund::ActionDispatcher& dispatcher);
    ~MonitorGroupRoutingRow() override;

    vov::MonitorGroup getGroup() const noexcept { return group; }
    void updateSourceDropDowns();
    void updateTrims();

    void onMonitorGroupChannelsChanged(const Model& model) override;

private:
    void connectCallbacks();
    std::optional<vov::MonitorGroupEntry> findEntry(const vov::DestinationId& id) const;

    vov::MonitorGroup group;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

class MonitorGroupEmptyRoutingRow : public SplittableOutputRow
{
public:
    MonitorGroupEmptyRoutingRow(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MonitorGroupEmptyRoutingRow() override;

    static MonoOutputChannel getPlaceholderOutput();
    const korvalund::Label& getEmptyLabel() const noexcept { return emptyLabel; }

    void resized() override;

private:
    korvalund::Label emptyLabel;
};

class MonitorGroupRoutingList : public juce::Component, public Model::Listener
{
public:
    MonitorGroupRoutingList(
        const vov::MonitorGroup& group, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MonitorGroupRoutingList() override;

    std::function<void()> onHeightChanged;

    vov::MonitorGroup getGroup() const noexcept { return group; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    TertiaryButton& getEditButton() noexcept { return editButton; }
    RoutingList& getRoutingList() noexcept { return routingList; }

    float getMinimumWidth() const;
    float getMinimumHeight() const;
    void rebuildRoutingList();
    void updateStereoMonoButtonEnablement();

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void onMonitorGroupChannelsChanged(const Model& model) override;
    void onModalDialogChanged(const std::optional<Modal::Dialog>& dialog) override;

private:
    const juce::BorderSize<float> padding { 8.0f };
    korvalund::Label titleLabel;
    TertiaryButton editButton;
    RoutingList routingList;
    vov::MonitorGroup group;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

class MonitorGroupsSection : public juce::Component
{
public:
    MonitorGroupsSection();
    ~MonitorGroupsSection() override;

    std::function<void()> onHeightChanged;

    void addList(std::unique_ptr<MonitorGroupRoutingList> list);
    void clear();
    bool isEmpty() const noexcept { return lists.empty(); }
    const std::vector<std::unique_ptr<MonitorGroupRoutingList>>& getLists() const noexcept { return lists; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }

    float getMinimumWidth() const;
    float getMinimumHeight() const;
    void grabFirstListFocus() const;

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    korvalund::Label titleLabel;
    std::vector<std::unique_ptr<MonitorGroupRoutingList>> lists;
};

} // namespace tamberly
