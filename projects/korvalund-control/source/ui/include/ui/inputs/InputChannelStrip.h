#pragma once

// One column of the inputs page: a rounded card with a drop shadow holding the controls of one
// input or loopback output, and, for an input that supports auto gain, the panel that takes the
// controls' place while a single-channel run of that input goes on. Message thread only.

#include "model/Model.h"
#include "ui/buttons/Button.h"
#include "ui/inputs/AutoGainControls.h"
#include "ui/inputs/InputChannelControls.h"
#include "ui/text/StripNameTraverser.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/ShadowComponent.h"

#include <memory>
#include <optional>

namespace tamberly
{

// Renaming moves on to the neighbouring strip beside it among its siblings: strips whose name is
// read-only are stepped over, and the last strip's name never leads back to the first.
class InputChannelStripTraverser : public StripNameTraverser
{
protected:
    juce::Component* findNeighbouringNameField(juce::TextEditor& editor, bool forwards) override;
};

class InputChannelStrip : public juce::Component, public Model::Listener, public korvalund::FocusOutline::Target
{
public:
    // A Tab stop of its own: the shared focus outline shows where the keyboard stands.
    FocusOutlineBehaviour getFocusOutlineBehaviour() const override { return FocusOutlineBehaviour::show; }
    struct ChildComponentIds
    {
        // Each followed by the channel's name or number.
        static inline const juce::String inputChannelStripId { "inputChannelStripId" };
        static inline const juce::String inputChannelStripSelectorId { "inputChannelStripSelectorId" };
    };

    InputChannelStrip(const GenericChannel& channel, const InputChannelStripOptions& options, const Model& model,
        const korvalund::ActionDispatcher& dispatcher, int index);
    ~InputChannelStrip() override;

    GenericChannel getChannel() const { return channel; }
    bool isInput() const noexcept { return std::holds_alternative<InputChannel>(channel); }

    float getMinimumWidth() const;
    // Wide enough for every control's whole text; the strip grows towards it where there is room.
    float getIdealWidth() const;
    float getMinimumHeight() const;
    float getMaximumHeight() const;
    float getIdealHeight() const;

    void selectChannel();
    bool isSelected() const;
    void updateOverallChannelIndex(int index);
    void switchToAutoGainControls();
    void switchToInputChannelControls();

    InputChannelControls& getControls() noexcept { return *controls; }
    // Null for a strip without auto gain.
    AutoGainControls* getAutoGainControls() noexcept { return autoGainControls.get(); }
    Button& getSelectorButton() noexcept { return selectorButton; }
    const korvalund::OuterShadowComponent& getShadow() const noexcept { return shadow; }

    void onChannelSelectionChanged(const InputChannel& channel) override;
    void onModelAutoGainStateChanged(const Model& model) override;
    void onModelChannelLinkChanged(const InputChannel& channel) override;
    void onModelInputModeChanged(const InputChannel& channel) override;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    bool acceptReport(const InputChannel& reported);
    void updateControlGroupVisibility();
    void updateScreenReaderTitle();
    // Follows a selection on the device, for screen readers; never while a name is being typed or
    // another control has the keyboard.
    void grabFocusIfSelected();
    korvalund::ColourState getCurrentColourState() const;
    void updateShadow();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    GenericChannel channel;
    bool showStripSelector = false;
    Button selectorButton;
    korvalund::BorderedPanel card;
    std::shared_ptr<InputChannelControls> controls;
    std::unique_ptr<AutoGainControls> autoGainControls;
    korvalund::OuterShadowComponent shadow { *this };
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

} // namespace tamberly
