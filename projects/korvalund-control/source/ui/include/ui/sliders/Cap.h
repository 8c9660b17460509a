#pragma once

// The knob's face: drawn in code (a disc with a gradient rim, an inner shadow and two drop
// shadows) or made of the knob scheme's two pictures, the upper one turned with the value. It
// takes no mouse clicks: its knob drives its overlays. Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Dimmable.h"
#include "korvalund/widgets/ShadowComponent.h"
#include "ui/sliders/KnobScheme.h"
#include "ui/sliders/Thumb.h"

#include <memory>

namespace tamberly
{

class Cap : public juce::Component
{
public:
    Cap();

    void setStyle(const KnobStyle& newStyle);
    const KnobStyle& getStyle() const noexcept { return style; }
    void setRotation(float radians);
    float getRotation() const noexcept { return rotation; }

    void setOverlayVisibility(Slider::OverlayVisibility visibility);
    void showHoverOverlay();
    void hideHoverOverlay();
    void showPressedOverlay();
    void hidePressedOverlay();

    // Room the distant shadow needs; 0 while disabled, when the cap casts no shadow.
    float getExtraWidthForShadow() const;
    float getExtraHeightForShadow() const;

    void updateStyleVisibility();
    void recreateShadows();
    void updateShadowVisibility();
    korvalund::InnerShadow createInnerShadow() const;
    korvalund::DropShadow createCloseShadow() const;
    korvalund::DropShadow createDistantShadow() const;

    static juce::Path getPath(const juce::Rectangle<float>& bounds);
    static juce::Rectangle<float> withBorderRemoved(const juce::Rectangle<int>& bounds);
    static void drawFill(juce::Graphics& g, const juce::Rectangle<int>& bounds, juce::Colour colour);
    static void drawBorder(
        juce::Graphics& g, const juce::Rectangle<int>& bounds, juce::Colour colour1, juce::Colour colour2);
    static void drawHoverOverlay(juce::Graphics& g, const juce::Rectangle<int>& bounds, juce::Colour colour);

    const korvalund::Canvas& getHoverOverlay() const noexcept { return hoverOverlay; }
    const korvalund::Canvas& getPressedOverlay() const noexcept { return pressedOverlay; }
    const korvalund::Canvas& getBody() const noexcept { return body; }
    const korvalund::OuterShadowComponent& getDistantShadow() const noexcept { return distantShadow; }
    const korvalund::OuterShadowComponent& getCloseShadow() const noexcept { return closeShadow; }
    const korvalund::InnerShadowComponent& getInnerShadow() const noexcept { return innerShadow; }
    const juce::ImageComponent& getBaseImage() const noexcept { return baseImage; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;

private:
    juce::Path getShadowPath() const;

    KnobStyle style { knobStyle::Procedural {} };
    float rotation = 0.0f;
    korvalund::Canvas body;
    korvalund::Canvas border;
    korvalund::Canvas hoverOverlay;
    korvalund::Canvas pressedOverlay;
    korvalund::InnerShadowComponent innerShadow { *this };
    korvalund::OuterShadowComponent closeShadow { *this };
    korvalund::OuterShadowComponent distantShadow { *this };
    OverlayFades overlays { hoverOverlay, pressedOverlay };
    korvalund::Dimmable<juce::ImageComponent> baseImage;
    juce::Image overlayImage;
    korvalund::Canvas overlay;
};

} // namespace tamberly
