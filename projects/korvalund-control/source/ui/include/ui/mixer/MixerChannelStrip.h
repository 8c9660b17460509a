#pragma once

// One column of the mixer page: a mixer input of one mix (a mono channel or a linked pair) with a
// renameable name header above the strip controls. Every user change goes out as one action; the
// controls move only when the model reports the device's state. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/mixer/MixerChannelStripControls.h"
#include "ui/text/TextField.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Dimmable.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace tamberly
{

using MixerMeterLevelMonitorMap = std::map<MixerMeterLevelMonitor::Type, std::unique_ptr<MixerMeterLevelMonitor>>;

// Type main for a mono channel; main and linked for a pair; all in the model's metering mode.
MixerMeterLevelMonitorMap buildMeterLevelMonitorMap(
    const MixerChannel& channel, const Model& model, const korvalund::ActionDispatcher& dispatcher);
// The user's name for the channel, or none when it has no name of its own.
std::optional<juce::String> getCustomName(const MixerChannel& channel, const Model& model);

// What a name submitted in a mixer's name header sends: nothing when it is the name shown now;
// the removal of the custom name (an empty text) for an empty field or the default name; else the
// typed name.
std::optional<juce::String> getCustomNameToSubmit(
    const juce::String& typed, const juce::String& shownName, const juce::String& defaultName);

class MixerChannelStrip : public korvalund::DimmableComponent, public Model::Listener, public MeterRefreshClient
{
public:
    class Header : public juce::Component, public Model::Listener
    {
    public:
        using ChildComponentIds = componentIds::MixerChannelStripHeaderIds;

        Header(const vov::MixId& mixId, const MixerChannel& channel, const Model& model,
            const korvalund::ActionDispatcher& dispatcher);
        ~Header() override;

        float getMinimumWidth() const { return 92.0f; }
        float getMinimumHeight() const;
        void setCornersToRound(const std::set<korvalund::Corners>& corners) { panel.setCornersToRound(corners); }
        void updatePreviewText();
        void submitCustomName();

        EditableLabel& getNameEditor() noexcept { return nameEditor; }
        const korvalund::Label& getDefaultNameLabel() const noexcept { return defaultNameLabel; }
        const korvalund::Label& getNumberLabel() const noexcept { return numberLabel; }
        const korvalund::BorderedPanel& getPanel() const noexcept { return panel; }

        void resized() override;
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override;
        void onCustomInputNameChanged(const Model& model, const customChannelName::Entry& entry) override;

    private:
        juce::String getShownName() const;
        void handleEditEnded(TextField::DeactivationCause cause);
        void updateLabelVisibility();

        korvalund::BorderedPanel panel;
        EditableLabel nameEditor;
        korvalund::Label defaultNameLabel;
        korvalund::Label numberLabel;
        korvalund::Canvas bottomLine;
        vov::MixId mixId;
        MixerChannel channel;
        Model model;
        korvalund::ActionDispatcher dispatcher;
    };

    MixerChannelStrip(const vov::MixId& mixId, const MixerChannel& channel, const Model& model,
        const korvalund::ActionDispatcher& dispatcher);
    ~MixerChannelStrip() override;

    float getMinimumWidth() const { return 92.0f; }
    float getHeaderHeight() const { return header.getMinimumHeight(); }
    float getMinimumHeight() const { return getHeaderHeight() + controls.getMinimumHeight(); }
    float getIdealHeight() const { return getHeaderHeight() + controls.getIdealHeight(); }
    float getMaximumHeight() const { return getHeaderHeight() + controls.getMaximumHeight(); }
    void setCornersToRound(const std::set<korvalund::Corners>& corners);
    void setPanSliderEnabled(bool shouldBeEnabled) { controls.setPanSliderEnabled(shouldBeEnabled); }
    void updateMeterColours();

    // Copies the monitors' levels to the meter, as the page's refresh does; silence while disabled.
    void refreshMeter() override;

    const MixerChannel& getChannel() const noexcept { return channel; }
    const vov::MixId& getMixId() const noexcept { return mixId; }
    Header& getHeader() noexcept { return header; }
    MixerChannelStripControls& getControls() noexcept { return controls; }
    const korvalund::BorderedPanel& getPanel() const noexcept { return panel; }
    const MixerMeterLevelMonitorMap& getMeterLevelMonitors() const noexcept { return monitors; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void onModelMixerChannelControlsChanged(
        const vov::MixId& mixId, const MonoMixerChannel& channel, Model::MixerControl control) override;
    void onMixerChannelAvailabilityChanged(
        const Model& model, const vov::MixId& mixId, const vov::SourceId& sourceId) override;
    void onMixerMeteringModeChanged(const Model& model) override;

private:
    void refreshControlsFromChannel();
    vov::SourceId mainId() const { return mixerChannel::getMainId(channel); }

    vov::MixId mixId;
    MixerChannel channel;
    MixerMeterLevelMonitorMap monitors;
    korvalund::BorderedPanel panel;
    // The page's colour, behind the panel's rounded corners.
    juce::Colour behind;
    Header header;
    MixerChannelStripControls controls;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
