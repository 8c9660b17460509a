#pragma once

// The colour choice of a mix tab's menu: ten round swatches in two rows, the mix's colour ticked.
// A choice goes to the action bus; the ticks follow the model. Message thread only.

#include "model/Mix.h"
#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tamberly
{

// The palette colour a mix colour is shown in; grey10 for grey and any unknown value.
juce::Colour getMixColourPaletteColour(MixColour colour);
// The colour's name as the interface shows it ("Neutral" for grey).
juce::String getLocalisedMixColourName(MixColour colour);

class MixColourMenuItem : public juce::PopupMenu::CustomComponent, public Model::Listener
{
public:
    static inline const juce::String componentId { "mixColourPickerMenuItem" };
    static inline const juce::String swatchIdPrefix { "mixColourSwatch_" };

    class Swatch : public juce::Button
    {
    public:
        Swatch(MixColour colour, const juce::String& name);

        MixColour getColour() const noexcept { return colour; }
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        MixColour colour;
    };

    MixColourMenuItem(const Mix& mix, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixColourMenuItem() override;

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void updateMixColour(const vov::MixId& mixId, MixColour colour);
    void onModelMixColourChanged(const vov::MixId& mixId, MixColour colour) override;

    Swatch& getSwatch(MixColour colour) { return *swatches[static_cast<std::size_t>(colour)]; }

    void resized() override;

private:
    void choose(MixColour colour);

    Mix mix;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::array<std::unique_ptr<Swatch>, 10> swatches;
};

} // namespace tamberly
