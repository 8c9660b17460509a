#pragma once

// The selected mix itself, in the mixer page's side bar: its renameable name on a stripe of its
// colour, its level and mute (where the device has them) with a stereo meter, a warning that can
// stand in place of the controls, and for the direct-monitor mix the switch that turns direct
// monitoring on and off. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/Toggles.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/mixer/MixerChannelStripControls.h"
#include "ui/text/TextField.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

#include <optional>

namespace tamberly
{

class MixBusChannelStrip : public juce::Component, public Model::Listener, public MeterRefreshClient
{
public:
    using ChildComponentIds = componentIds::MixBusChannelStripIds;

    class Header : public juce::Component, public Model::Listener
    {
    public:
        using ChildComponentIds = componentIds::MixBusChannelStripHeaderIds;

        Header(const Mix& mix, const Model& model, const korvalund::ActionDispatcher& dispatcher);
        ~Header() override;

        float getMinimumWidth() const { return 92.0f; }
        float getMinimumHeight() const;
        void updateMixColour(const vov::MixId& mixId, MixColour colour);
        void updatePreviewText();
        void submitCustomName();
        // The side bar's forced name in place of the editor; nothing undoes it.
        void showStaticName(const juce::String& name);

        EditableLabel& getNameEditor() noexcept { return nameEditor; }
        const korvalund::Label& getDefaultNameLabel() const noexcept { return defaultNameLabel; }
        const korvalund::Label& getStaticNameLabel() const noexcept { return staticNameLabel; }
        const korvalund::Canvas& getColourStripe() const noexcept { return colourStripe; }
        const korvalund::BorderedPanel& getPanel() const noexcept { return panel; }

        void resized() override;
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override;
        void onCustomInputNameChanged(const Model& model, const customChannelName::Entry& entry) override;
        void onModelMixColourChanged(const vov::MixId& mixId, MixColour colour) override;

    private:
        juce::String getShownName() const;
        void handleEditEnded(TextField::DeactivationCause cause);
        void layOutIfSized();

        korvalund::BorderedPanel panel;
        EditableLabel nameEditor;
        korvalund::Label defaultNameLabel;
        korvalund::Label staticNameLabel;
        korvalund::Canvas colourStripe;
        Mix mix;
        Model model;
        korvalund::ActionDispatcher dispatcher;
    };

    class Warning : public juce::Component
    {
    public:
        Warning();

        float getMinimumWidth() const;
        float getMinimumHeight() const;
        void setText(const juce::String& text) { label.setText(korvalund::LabelText(text)); }
        juce::String getText() const { return label.getText(); }
        void setUpColours();

        void resized() override;

    private:
        korvalund::Icon icon;
        korvalund::Label label;
    };

    MixBusChannelStrip(const Mix& mix, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixBusChannelStrip() override;

    float getMinimumWidth() const { return 92.0f; }
    float getMinimumHeight() const { return header.getMinimumHeight() + controls.getMinimumHeight(); }
    void setMixNameOverride(const juce::String& name);
    void setPanSliderDisplayed(bool shouldBeDisplayed);
    void setWarningText(const juce::String& text);
    juce::String getWarningText() const { return warning.getText(); }
    void setWarningVisible(bool shouldBeVisible);
    bool getWarningVisible() const { return warning.isVisible(); }

    // Copies the monitor's levels to the meter, as the page's refresh does; silence while disabled.
    void refreshMeter() override;

    const Mix& getMix() const noexcept { return mix; }
    Header& getHeader() noexcept { return header; }
    MixerChannelStripControls& getControls() noexcept { return controls; }
    Warning& getWarning() noexcept { return warning; }
    ToggleSwitch& getDirectMonitorSwitch() noexcept { return directMonitorSwitch; }
    MixBusMeterLevelMonitor& getMeterLevelMonitor() noexcept { return meterLevelMonitor; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void onModelMixLevelChanged(const vov::MixId& mixId, const utils::Level& level) override;
    void onModelMixMuteChanged(const vov::MixId& mixId, const Mute& mute) override;
    void onModelDirectMonitorEnabledChanged(bool enabled) override;
    void onModelDirectMonitorModeChanged(vov::DirectMonitorMode mode) override;
    // A screen reader names the strip as the page shows the mix.
    void onCustomInputNameChanged(const Model& model, const customChannelName::Entry& entry) override;

private:

    Mix mix;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    MixBusMeterLevelMonitor meterLevelMonitor;
    korvalund::BorderedPanel panel;
    // The page's colour, behind the panel, which only draws a border.
    juce::Colour behind;
    Header header;
    MixerChannelStripControls controls;
    Warning warning;
    ToggleSwitch directMonitorSwitch;
};

} // namespace tamberly
