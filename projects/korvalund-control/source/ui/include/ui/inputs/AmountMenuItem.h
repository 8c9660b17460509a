#pragma once

// A pop-up menu row that sets an effect amount: under a thin divider, the label "Amount" and a
// horizontal slider. A click or drag inside it leaves the menu open. Message thread only.

#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Label.h"
#include "ui/sliders/HorizontalSlider.h"

#include <functional>

namespace tamberly
{

class AmountMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    std::function<void(double)> onValueChange;

    AmountMenuItem(const juce::String& title, const juce::NormalisableRange<double>& range);

    // Sets the value and tells onValueChange, as a user's change would.
    void setValue(double value);
    HorizontalSlider& getSlider() noexcept { return slider; }
    const korvalund::Canvas& getDivider() const noexcept { return divider; }
    const korvalund::Label& getLabel() const noexcept { return label; }

    void getIdealSize(int& width, int& height) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    juce::BorderSize<float> padding { 8.0f };
    korvalund::Canvas divider;
    korvalund::Label label;
    HorizontalSlider slider;
};

} // namespace tamberly
