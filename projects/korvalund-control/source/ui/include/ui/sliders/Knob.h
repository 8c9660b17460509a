#pragma once

// The rotary control (input gain, output level): a cap in the middle, the gain ring around it and
// a callout above the cap with the value in decibels. Dragging up raises the value; only the cap
// takes the mouse. Message thread only.

#include "ui/menus/CalloutWindow.h"
#include "ui/sliders/Cap.h"
#include "ui/sliders/Lumbrel.h"

namespace tamberly
{

class Knob : public Slider
{
public:
    struct ChildComponentIds
    {
        static inline const juce::String knobLumbrelId { "knobLumbrelId" };
    };

    explicit Knob(const juce::NormalisableRange<double>& range);
    ~Knob() override;

    void setStyle(const KnobStyle& style);
    void setRingDiameter(float diameter);
    void setCalloutTitle(const juce::String& title);

    // The value rounded half to even, as "12 dB".
    juce::String getCurrentLevelText() const;
    // The ring's fill: never quite empty, so the start tick has something to mark.
    static float getValueAsProportionOfSlider(double value, const juce::Slider& slider);
    void updateCapRotation();
    void updateLumbrel();

    float getMinimumWidth() const;
    float getMinimumHeight() const;
    float getMinimumWidthExcludingShadow() const { return ring.getRingDiameter(); }
    float getMinimumHeightExcludingShadow() const { return ring.getRingDiameter(); }
    juce::Point<float> getShadowSize() const;
    juce::FlexItem::Margin getShadowCompensationMargin() const;

    Cap& getCap() noexcept { return cap; }
    Lumbrel& getRing() noexcept { return ring; }
    CalloutWindow& getCallout() noexcept { return callout; }

    void resized() override;
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

protected:
    void valueChanged(CalloutBehaviour behaviour) override;

private:
    void updateCalloutMargin();
    void updateFocusOutlineArea();

    Cap cap;
    Lumbrel ring;
    CalloutWindow callout { cap };
};

} // namespace tamberly
