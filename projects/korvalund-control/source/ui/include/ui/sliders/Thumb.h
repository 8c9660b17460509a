#pragma once

// The fader thumb that the linear sliders place on their track: a body with a gradient, hover and
// pressed overlays that fade over 25 ms, an edge highlight, a marker line and two drop shadows.
// It takes no mouse clicks: its slider drives its overlays. Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/ShadowComponent.h"
#include "ui/sliders/Slider.h"

#include <memory>

namespace tamberly
{

// The hover and pressed overlays of a control, each faded in and out over 25 ms.
class OverlayFades
{
public:
    OverlayFades(juce::Component& hoverOverlay, juce::Component& pressedOverlay);

    void setVisibility(Slider::OverlayVisibility visibility);
    void showHover() { hover->show(); }
    void hideHover() { hover->hide(); }
    void showPressed() { pressed->show(); }
    void hidePressed() { pressed->hide(); }

private:
    std::unique_ptr<korvalund::ComponentOpacityAnimation> hover;
    std::unique_ptr<korvalund::ComponentOpacityAnimation> pressed;
};

class Thumb : public juce::Component
{
public:
    static inline const juce::Point<int> closeShadowOffset { 1, 1 };
    static inline const juce::Point<int> distantShadowOffset { 4, 4 };

    Thumb();

    void setOverlayVisibility(Slider::OverlayVisibility visibility);
    void showHoverOverlay();
    void hideHoverOverlay();
    void showPressedOverlay();
    void hidePressedOverlay();

    void setMarkerVisibility(bool shouldBeVisible);
    void setEdgeHighlightThickness(float thickness);
    float getEdgeHighlightThickness() const noexcept { return edgeHighlightThickness; }

    float getExtraWidthForShadow() const { return 28.0f; }
    float getExtraHeightForShadow() const { return 28.0f; }

    korvalund::DropShadow getFaderThumbShadow(int radius, const juce::Point<int>& offset, float alpha) const;
    juce::ColourGradient getFaderThumbGradient(const juce::Rectangle<float>& bounds) const;
    void updateShadows();

    const korvalund::Canvas& getHoverOverlay() const noexcept { return hoverOverlay; }
    const korvalund::Canvas& getPressedOverlay() const noexcept { return pressedOverlay; }
    const korvalund::Canvas& getMarker() const noexcept { return marker; }
    const korvalund::OuterShadowComponent& getCloseShadow() const noexcept { return closeShadow; }
    const korvalund::OuterShadowComponent& getDistantShadow() const noexcept { return distantShadow; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    juce::Path getBodyPath() const;

    float edgeHighlightThickness = 1.0f;
    korvalund::Canvas body;
    korvalund::Canvas gradient;
    korvalund::Canvas hoverOverlay;
    korvalund::Canvas pressedOverlay;
    korvalund::Canvas edgeHighlight;
    korvalund::Canvas marker;
    korvalund::OuterShadowComponent closeShadow { *this };
    korvalund::OuterShadowComponent distantShadow { *this };
    OverlayFades overlays { hoverOverlay, pressedOverlay };
};

// The pointer over a linear slider: a press off the thumb will jump to it, a press on the thumb
// drag relatively; the thumb's overlays follow the slider's state.
void followPointer(Slider& slider, Thumb& thumb, const juce::MouseEvent& e);
// A press on an enabled linear slider: the thumb shows it as pressed.
void pressThumb(Slider& slider, Thumb& thumb, const juce::MouseEvent& e);

// Gives a shadow component its shadow by the owner protocol: shadow, offset, margin and path, then
// the component lays itself out, shows or hides itself and repaints.
void assignShadow(
    korvalund::OuterShadowComponent& component, const korvalund::DropShadow& shadow, const juce::Path& path);
void assignShadow(
    korvalund::InnerShadowComponent& component, const korvalund::InnerShadow& shadow, const juce::Path& path);

} // namespace tamberly
