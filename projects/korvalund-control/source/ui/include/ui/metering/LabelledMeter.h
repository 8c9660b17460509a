#pragma once

// One column of the metering page: the level meter of one input or output, the scale beside it,
// a peak indicator above it where asked for, and the channel's short name below it. It decides
// which levels it shows (its level monitor), rebuilds that choice when routing or monitor groups
// change, follows the channel's availability and resets its peak indicator on request. Its
// levels are copied by the page's meter refresh. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/meters/Legending.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/meters/MonoLevelMeter.h"
#include "ui/meters/PeakIndicatorResetWatch.h"
#include "ui/meters/StereoLevelMeter.h"

#include "model/GenericChannel.h"
#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace tamberly
{

using MeterMonitor = std::unique_ptr<TwoChannelMeterLevelMonitor>;

std::unique_ptr<OutputMeterLevelMonitor> buildOutputLevelMonitor(
    const OutputChannel& output, const korvalund::ActionDispatcher& dispatcher);
// The first routing feeds the mono or left bar, the second the right one.
std::unique_ptr<InputMeterLevelMonitor> buildSourceLevelMonitor(
    const juce::Array<Routing>& routings, const korvalund::ActionDispatcher& dispatcher);
bool outputIsInAnyMonitorGroup(const OutputChannel& output, const Model::MonitorSwitching& switching);
// True for an output in no pair.
bool isStereoLeft(const OutputChannel& output, const Model& model);
// Every output of the active fixed group shows the device's first output pair, on its own side;
// the inactive group shows nothing.
MeterMonitor buildStaticMonitorSwitchingMeterMonitor(const OutputChannel& output,
    const StaticMonitorSwitching& switching, const Model& model, const korvalund::ActionDispatcher& dispatcher);
MeterMonitor buildDynamicMonitorSwitchingMeterMonitor(const OutputChannel& output,
    const DynamicMonitorSwitching& switching, const korvalund::ActionDispatcher& dispatcher);
MeterMonitor buildMonitorSwitchingMeterMonitor(const OutputChannel& output, const Model::MonitorSwitching& switching,
    const Model& model, const korvalund::ActionDispatcher& dispatcher);
// Which levels a meter of the channel shows; none shows silence. An output in a monitor group
// goes by the switching alone, with no fall-back to its routing.
MeterMonitor buildMeterLevelMonitor(
    const GenericChannel& channel, const Model& model, const korvalund::ActionDispatcher& dispatcher);

utils::Level getMonoLevelWithEnvelope(const TwoChannelMeterLevelMonitor& monitor);
utils::Level getMonoLevel(const TwoChannelMeterLevelMonitor& monitor);
std::pair<utils::Level, utils::Level> getStereoLevels(const TwoChannelMeterLevelMonitor& monitor);

class LabelledMeter : public juce::Component, public MeterRefreshClient, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::LabelledMeterIds;

    enum class LegendingStyle
    {
        numbered = 0,
        ticksOnly = 1,
    };

    static constexpr float barWidth = 8.0f;
    static constexpr float cornerRadius = 2.0f;
    static constexpr float peakIndicatorHeight = 8.0f;
    static constexpr float minimumMeterHeight = 130.0f;
    static constexpr float labelTopMargin = 8.0f;

    LabelledMeter(const GenericChannel& channel, LegendingStyle style, bool showPeakIndicator, float legendingWidth,
        const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~LabelledMeter() override;

    float getMinimumWidth() const;
    float getMinimumHeight() const;
    float getLegendingWidth() const;
    float getLegendingCompensation() const;

    const GenericChannel& getChannel() const noexcept { return channel; }
    LegendingStyle getLegendingStyle() const noexcept { return style; }
    float getGivenLegendingWidth() const noexcept { return legendingWidth; }
    // One of the two, by the channel: a stereo output pair gets the stereo meter.
    MonoLevelMeter* getMonoMeter() noexcept { return monoMeter.get(); }
    StereoLevelMeter* getStereoMeter() noexcept { return stereoMeter.get(); }
    TwoChannelMeterLevelMonitor* getLevelMonitor() noexcept { return monitor.get(); }
    const korvalund::Label& getLabel() const noexcept { return label; }

    void refreshMeter() override;

    // The plain fill the meter stands on (its group's). With one the meter paints it and is
    // opaque, so that the framework's walk for every changed bar stops at the meter instead of
    // visiting everything inside it, and nothing behind it paints again.
    void setBackdropColour(std::optional<juce::Colour> colour);
    std::optional<juce::Colour> getBackdropColour() const noexcept { return backdropColour; }

    void paint(juce::Graphics& g) override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void buildMeter(bool showPeakIndicator);
    std::unique_ptr<Legending> buildScale(bool stereo);
    void rebuildMonitor();
    void updateEnablement();

    void onModelAutoGainStateChanged(const Model&) override;
    void onPeakAutoResetDurationChanged(const Model&) override;
    void onModelRoutingsChanged(const juce::Array<Routing>&) override;
    void onMonitorGroupChannelsChanged(const Model&) override;
    void onActiveMonitorGroupChanged(const Model&) override;
    void onMonitorSwitchingEnabledChanged(const Model&) override;
    void onInputAvailabilityChanged(const Model&) override;
    void onOutputAvailabilityChanged(const Model&, const vov::DestinationId&) override;

    GenericChannel channel;
    LegendingStyle style;
    float legendingWidth;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    MeterMonitor monitor;
    std::unique_ptr<MonoLevelMeter> monoMeter;
    std::unique_ptr<StereoLevelMeter> stereoMeter;
    // Owned by the meter; kept to colour its ticks.
    Legending* scale = nullptr;
    std::optional<juce::Colour> backdropColour;
    // isEnabled(), kept: it asks every parent, at every refresh.
    bool enabled = true;
    korvalund::Label label;
    // A mono meter's: a pair has no peak indicator.
    std::optional<PeakIndicatorResetWatch> peakResets;
};

} // namespace tamberly
