#pragma once

// The pan fader: a bidirectional horizontal slider over -100 to 100 whose callout reads "35% L",
// "Centre" or "100% R", with conversions to and from the device's pan position. Message thread
// only.

#include "ui/menus/CalloutWindow.h"
#include "ui/sliders/HorizontalSlider.h"
#include "vov/PanPosition.h"

#include <optional>

namespace tamberly
{

class PanSlider : public HorizontalSlider
{
public:
    PanSlider();

    juce::String getCurrentPanText() const;
    void setValueFromPanPosition(const vov::PanPosition& position, CalloutBehaviour behaviour);
    // Nothing when the value lies outside the device's -1 to 1.
    std::optional<vov::PanPosition> getValueAsPanPosition() const;

    CalloutWindow& getCallout() noexcept { return callout; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

protected:
    void valueChanged(CalloutBehaviour behaviour) override;

private:
    double getFullScale() const;

    CalloutWindow callout { *this };
};

} // namespace tamberly
