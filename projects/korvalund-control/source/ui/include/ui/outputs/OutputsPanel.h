#pragma once

// The column beside the device pages in which the user controls the main outputs and each
// headphone output: which one is shown, its level and meter, the speaker switching and the Talk,
// Mono, Mute and Dim buttons. It reads the model and changes the device only through actions.
// Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/Choices.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/buttons/Toggles.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/meters/StereoLevelMeter.h"
#include "ui/outputs/OutputDropDown.h"
#include "ui/sliders/Knob.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tamberly
{

// Every headphone output with a level after "Main outputs", in model order; each side of a pair
// split into two mono outputs on its own.
std::vector<OutputDropDown::Entry> buildOutputDropDownEntries(const Model& model);

class OutputsPanel : public juce::Component,
                     public Model::Listener,
                     public MeterRefreshHost,
                     private MeterRefreshClient
{
public:
    using ChildComponentIds = componentIds::OutputsPanelIds;

    // Pressing latches talkback; holding it talks only while held.
    class TalkButton : public SecondaryButton
    {
    public:
        static constexpr int momentaryPressMilliseconds = 501;

        TalkButton();
        void mouseUp(const juce::MouseEvent& event) override;
    };

    OutputsPanel(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~OutputsPanel() override;

    float getMinimumWidth() const;

    void updateSelectedChannel();
    void updateTalkbackEnablement();
    void updateTalkbackToggleState();

    OutputDropDown& getOutputDropDown() noexcept { return outputDropDown; }
    Knob& getLevelKnob() noexcept { return levelKnob; }
    SegmentedPicker& getMonitorGroupPicker() noexcept { return monitorGroupPicker; }
    const std::map<vov::MonitorGroup, std::unique_ptr<ToggleButton>>& getMonitorGroupButtons() const noexcept
    {
        return monitorGroupButtons;
    }
    StereoLevelMeter& getMeter() noexcept { return meter; }
    // Null until a shown output has a meter.
    const OutputMeterLevelMonitor* getMeterMonitor() const noexcept { return meterMonitor.get(); }
    TalkButton& getTalkButton() noexcept { return talkButton; }
    SecondaryButton& getMonoButton() noexcept { return monoButton; }
    SecondaryButton& getMuteButton() noexcept { return muteButton; }
    SecondaryButton& getDimButton() noexcept { return dimButton; }
    const korvalund::Label& getTitleLabel() const noexcept { return title; }

    MeterRefreshDriver& getMeterRefreshDriver() override { return meterRefresh; }

    void onModelOutputLevelChanged(const MonoOutputChannel& channel) override;
    void onModelMainOutputsLevelChanged(const utils::Level& level) override;
    void onModelMainOutputsMuteChanged(bool muted) override;
    void onModelMainOutputsDimChanged(bool dimmed) override;
    void onModelMainOutputMonoChanged(const Model& model) override;
    void onTalkbackActiveChanged(const Model& model) override;
    void onTalkbackDestinationsChanged(const Model& model) override;
    void onMixerAvailabilityChanged(const Model& model) override;
    void onActiveMonitorGroupChanged(const Model& model) override;
    void onMonitorGroupChannelsChanged(const Model& model) override;
    void onMonitorSwitchingEnabledChanged(const Model& model) override;
    void onModelHeadphoneMuteChanged(const StereoOutputChannel& output) override;
    void onModelSplitToMonoChanged(const StereoOutputChannel& output) override;

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void refreshMeter() override;
    void selectActiveMonitorGroup(bool takeFocus);
    void replaceMeterMonitor(std::unique_ptr<OutputMeterLevelMonitor> monitor);
    // The rows of Talk/Mono and Mute/Dim, in the order the product shows them.
    std::pair<juce::FlexBox, juce::FlexBox> getOutputControlFlexboxes(float buttonWidth, float buttonHeight);
    // A model change shows its control to keyboard users, unless somebody is typing in this
    // window (moving focus would submit their half-typed text) or another control has the keyboard.
    void takeFocusLater(juce::Component& control) const;
    // Shows the output's level on the knob and sends the knob's moves there from now on; no
    // destinations stand for the main outputs.
    void pointLevelKnobAt(const std::vector<vov::DestinationId>& outputs, const utils::Level& level,
        std::function<void(double decibels)> sendLevel);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    korvalund::Canvas background;
    korvalund::Label title;
    OutputDropDown outputDropDown;
    Knob levelKnob;
    // The destinations the knob's moves go to (none for the main outputs); nothing before the
    // first output is shown.
    std::optional<std::vector<vov::DestinationId>> levelKnobOutputs;
    std::map<vov::MonitorGroup, std::unique_ptr<ToggleButton>> monitorGroupButtons;
    SegmentedPicker monitorGroupPicker;
    // Before the meter and its monitor, which it feeds.
    MeterRefreshDriver meterRefresh { *this };
    StereoLevelMeter meter;
    std::unique_ptr<OutputMeterLevelMonitor> meterMonitor;
    TalkButton talkButton;
    SecondaryButton monoButton;
    SecondaryButton muteButton;
    SecondaryButton dimButton;
    const juce::BorderSize<int> padding { 0, 8, 8, 8 };
};

} // namespace tamberly
