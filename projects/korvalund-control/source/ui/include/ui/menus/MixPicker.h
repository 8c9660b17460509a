#pragma once

// The row of tabs above the mixer, one per mix of the device: coloured by the mix's colour,
// showing the custom name of the mix's input pair, with "Paste mix" following the mixer
// clipboard. A click on a tab asks for that mix to become active. Message thread only.

#include "ui/buttons/Choices.h"
#include "ui/menus/MixPickerTabButton.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tamberly
{

class MixPicker : public juce::Component, public Model::Listener
{
public:
    using Buttons = std::map<vov::MixId, std::unique_ptr<MixPickerTabButton>>;

    static inline const juce::String componentId { "mixPicker" };

    MixPicker(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixPicker() override;

    // Adds a tab per mix; a mix id already shown keeps its first tab.
    void build(const juce::Array<Mix>& mixes);
    void clear();
    // Without notification: nothing is dispatched.
    void setActiveMix(const vov::MixId& mixId);
    void updateMixColour(const vov::MixId& mixId, MixColour colour);
    void updateCustomNames(const std::vector<customChannelName::Entry>& entries);

    void onModelMixColourChanged(const vov::MixId& mixId, MixColour colour) override;
    void onMixerClipboardChanged(const Model& model) override;

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    MixPickerTabButton* getTab(const vov::MixId& mixId) const;
    SegmentedPicker* getPicker() const noexcept { return picker.get(); }

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    std::unique_ptr<SegmentedPicker> picker;
    Buttons buttons;
    std::optional<vov::MixId> selectedMix;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

std::vector<std::reference_wrapper<ToggleButton>> buildButtonsFrom(const MixPicker::Buttons& buttons);
MixPicker::Buttons::const_iterator findButtonEntryByButton(
    const MixPicker::Buttons& buttons, const juce::Button& button);
MixPicker::Buttons::const_iterator findButtonEntryById(const MixPicker::Buttons& buttons, const vov::MixId& mixId);

} // namespace tamberly
