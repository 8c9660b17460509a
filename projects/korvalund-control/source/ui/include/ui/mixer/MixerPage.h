#pragma once

// The mixer page: the mix picker and the mix's routes tool bar over a horizontally scrolling row of the active mix's channel
// strip groups, with the mix's own bus strip in a side bar on the right and a soft shadow where
// the strips scroll out of view. The groups are rebuilt whenever the active mix, a channel's
// split or a channel's visibility changes; every meter on the page shares one level refresh.
// Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"
#include "ui/menus/MixPicker.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/mixer/MixBusSideBar.h"
#include "ui/mixer/MixerChannelStripGroup.h"
#include "ui/mixer/MixerChannelsHiddenWarning.h"
#include "ui/mixer/MixerUnavailableWarning.h"
#include "ui/mixer/RoutesToolBar.h"
#include "ui/navigation/ScrollContainer.h"
#include "ui/pages/PageComponent.h"
#include "ui/text/StripNameTraverser.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/ShadowComponent.h"

#include <functional>
#include <optional>
#include <vector>

namespace tamberly
{

// The mix's groups, in order, that hold at least one visible channel: a mono channel unless
// hidden, a pair unless both halves are.
std::vector<const MixerChannelGroup*> getVisibleGroups(const Mix& mix);
// False without an active mix.
bool areAnyMixerChannelsVisible(const Model& model);
// The travel of an output level knob: whole decibels from -127 to 0, with -25 dB at its middle.
juce::NormalisableRange<double> getOutputLevelKnobRange();

class MixerPage : public PageComponent, public MeterRefreshHost, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::MixerPageIds;

    static constexpr int edgeShadowWidth = 20;

    // A notice the mix's bus strip shows in place of its controls while its condition holds.
    struct Warning
    {
        std::function<bool()> condition;
        juce::String text;
    };

    MixerPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixerPage() override;

    // The page width that shows n strips (fractions allowed) beside the side bar, and never less
    // than the picker needs.
    float getMinimumWidthForNumChannels(float numChannels) const;
    float getIdealWidth() const { return getMinimumWidthForNumChannels(8.0f); }
    float getMinimumWidth() const { return getMinimumWidthForNumChannels(4.5f); }
    float getIdealHeight() const;
    float getMinimumHeight() const;
    float getRequiredHeightForChannelHeight(float channelHeight) const;
    float calculateHeightNeededForMixPicker() const;
    float calculateHeightNeededForRoutesBar() const;
    int calculateHeightNeededForScrollBar(int availableWidth) const;
    float calculateWidthOfChannelStripGroups() const;
    float calculateWidthOfNumChannels(float numChannels) const;
    std::optional<juce::Colour> getAccentColourForMixerChannelGroup(const MixerChannelGroup& group) const;

    // Every enabled strip in group and strip order, then the side bar when it is enabled.
    std::vector<juce::Component*> getEnabledChannelStrips();

    MeterRefreshDriver& getMeterRefreshDriver() override { return meterRefresh; }

    MixPicker& getMixPicker() noexcept { return mixPicker; }
    RoutesToolBar& getRoutesToolBar() noexcept { return routesToolBar; }
    MixBusSideBar& getMixBusSideBar() noexcept { return mixBusSideBar; }
    ScrollContainer& getScrollContainer() noexcept { return scrollContainer; }
    MixerUnavailableWarning& getUnavailableWarning() noexcept { return unavailableWarning; }
    MixerChannelsHiddenWarning& getHiddenWarning() noexcept { return hiddenWarning; }
    IconButton& getMonoStereoButton() noexcept { return monoStereoButton; }
    const juce::OwnedArray<MixerChannelStripGroup>& getChannelStripGroups() const noexcept { return groups; }
    const juce::Component& getLeftShadowHolder() const noexcept { return leftHolder; }
    const juce::Component& getRightShadowHolder() const noexcept { return rightHolder; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void onModelMixerSplitToMonoChanged(const vov::MixId& mixId, const StereoMixerChannel& channel) override;
    void onModelMixerChannelHiddenChanged(const vov::MixId& mixId, const MonoMixerChannel& channel) override;
    void onMixFixedRoutingNameChanged(const Model& changed) override;
    void onActiveMixChanged(const Mix& mix) override;
    void onModelDirectMonitorEnabledChanged(bool enabled) override;
    void onModelDirectMonitorModeChanged(vov::DirectMonitorMode mode) override;
    void onMixerAvailabilityChanged(const Model& model) override;
    void onCustomInputNameChanged(const Model& model, const customChannelName::Entry& entry) override;

private:
    enum class RelayoutScrollContent
    {
        no,
        yes,
    };

    // Which channel's strip had the keyboard, and on which of its controls.
    struct StripKeyboard
    {
        vov::SourceId source;
        std::size_t control = 0;
    };

    void updateChannelStripGroups();
    void buildMixerChannelStripGroups(const Mix& mix);
    std::optional<StripKeyboard> findStripKeyboard() const;
    void giveStripKeyboardBack(const StripKeyboard& keyboard);
    void performLayout(RelayoutScrollContent relayout);
    void layOutChannelStripGroupsInBounds(juce::Rectangle<int> bounds);
    void updateSideShadows();
    void updateGroupAccents();
    void updateMixerPageWarnings();
    void updateMixBusWarning();
    void updateRoutingBar();
    void updatePanSliderEnablement();
    bool isActiveMixDirectWithMode() const;
    void updateMonoStereoButtonColours();

    // First, so that it outlives every meter that registers with it.
    MeterRefreshDriver meterRefresh { *this };
    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::optional<vov::MixId> activeMixId;
    std::vector<Warning> warnings;
    MixPicker mixPicker;
    RoutesToolBar routesToolBar;
    MixBusSideBar mixBusSideBar;
    juce::OwnedArray<MixerChannelStripGroup> groups;
    // The group of the mix each strip group shows, for its accent.
    std::vector<MixerChannelGroup> shownGroups;
    MixerUnavailableWarning unavailableWarning;
    MixerChannelsHiddenWarning hiddenWarning;
    ScrollContainer scrollContainer;
    korvalund::IgnoredComponent scrollContent;
    IconButton monoStereoButton;
    korvalund::IgnoredComponent overlay;
    korvalund::IgnoredComponent leftHolder;
    korvalund::IgnoredComponent rightHolder;
    korvalund::OuterShadowComponent leftShadow { leftHolder };
    korvalund::OuterShadowComponent rightShadow { rightHolder };
};

// Renaming moves on between the name fields of the page's enabled strips, staying on the last or
// the first.
class MixerChannelStripTraverser : public StripNameTraverser
{
public:
    static juce::Component* findAdjacentChannelStripTextField(juce::Component* component, bool forwards);

protected:
    juce::Component* findNeighbouringNameField(juce::TextEditor& editor, bool forwards) override;
};

} // namespace tamberly
