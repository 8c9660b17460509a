#pragma once

// The strips of the inputs page side by side, sharing the width, with a header row of the buttons
// that act on the whole device (global phantom power, direct monitoring). It enables strips by
// input availability and locks the others out while a single-channel auto-gain run goes on.
// Message thread only.

#include "model/Model.h"
#include "ui/buttons/IconButton.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/inputs/InputChannelStrip.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <memory>
#include <optional>

namespace tamberly
{

class InputChannelStripGroup : public juce::Component, public Model::Listener
{
public:
    struct ChildComponentIds
    {
        static inline const juce::String directButton { "directButton" };
        static inline const juce::String directModeButton { "directModeButton" };
        static inline const juce::String globalPhantomPowerButtonId { "globalPhantomPowerButtonId" };
    };

    static constexpr int stripGap = 2;

    InputChannelStripGroup(
        const Model& model, const korvalund::ActionDispatcher& dispatcher, const InputChannelStripOptions& options);
    ~InputChannelStripGroup() override;

    void addChannelStrip(std::unique_ptr<InputChannelStrip> strip);
    void setPadding(juce::BorderSize<int> newPadding) { padding = newPadding; }
    juce::BorderSize<int> getPadding() const noexcept { return padding; }

    int getNumStrips() const noexcept { return strips.size(); }
    InputChannelStrip* getStrip(int index) const noexcept { return strips[index]; }
    SecondaryButton& getGlobalPhantomPowerButton() noexcept { return globalPhantomPowerButton; }
    SecondaryButton& getDirectButton() noexcept { return directButton; }
    IconButton& getDirectModeButton() noexcept { return directModeButton; }

    float getHeaderHeight() const;
    float getMinimumWidth() const;
    float getRequiredWidthToDisplayAllChannels() const;
    // Strips i < x and the gaps i < x - 1: 2.2 counts three strips and two gaps.
    float getRequiredWidthToDisplayNumChannels(float x) const;
    // The same at the strips' ideal widths.
    float getIdealWidthToDisplayNumChannels(float x) const;
    float getIdealWidth() const;
    float getMinimumHeight() const;
    float getMaximumHeight() const;
    float getIdealHeight() const;
    float getRequiredHeightForChannelStripHeight(float height) const;

    void updateChannelAvailability();

    void onModelPhantomPowerChanged(const InputChannel& channel) override;
    void onModelAutoGainStateChanged(const Model& model) override;
    void onInputAvailabilityChanged(const Model& model) override;
    void onModelDirectMonitorEnabledChanged(bool enabled) override;
    void onModelDirectMonitorModeChanged(vov::DirectMonitorMode mode) override;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler(*this);
    }

private:
    void setUpHeaderButtons(const InputChannelStripOptions& options);
    bool isStripAvailable(const InputChannelStrip& strip) const;
    // Whether a single-channel auto-gain run is counting in or measuring.
    bool isSingleTriggerRunBusy() const;
    std::vector<int> getStripWidths() const;
    std::vector<int> getIdealStripWidths() const;
    float getStripsHeight(float (InputChannelStrip::*size)() const) const;

    SecondaryButton directButton;
    IconButton directModeButton;
    SecondaryButton globalPhantomPowerButton;
    juce::OwnedArray<InputChannelStrip> strips;
    juce::BorderSize<int> padding;
    korvalund::ActionDispatcher dispatcher;
    Model model;
};

} // namespace tamberly
