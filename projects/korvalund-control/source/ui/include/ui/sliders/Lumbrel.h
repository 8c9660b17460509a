#pragma once

// The gain ring light around a knob: an open ring of 288 degrees with the gap at the bottom, a
// faint track, a fill growing clockwise from the lower left with a soft double glow, and ticks at
// the two ends that light at the minimum and maximum. Owners recolour it through its colour ids.
// It takes no mouse clicks. Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/ShadowComponent.h"

namespace tamberly
{

class Lumbrel : public juce::Component
{
public:
    struct ChildComponentIds
    {
        static inline const juce::String lumbrelStartMarkerId { "lumbrelStartMarkerId" };
        static inline const juce::String lumbrelEndMarkerId { "lumbrelEndMarkerId" };
    };

    // The fill at or below which the start tick lights.
    static constexpr float startMarkerThreshold = 0.003f;

    Lumbrel();
    ~Lumbrel() override;

    float getFillAmount() const noexcept { return fillAmount; }
    void setFillAmount(float amount);
    float getRingDiameter() const noexcept { return ringDiameter; }
    void setRingDiameter(float diameter);
    void setShouldShowStartEndMarkers(bool shouldShow);
    void setGlowVisibility(bool shouldBeVisible);
    void setStartMarkerVisibility(bool shouldBeVisible);
    void setEndMarkerVisibility(bool shouldBeVisible);
    void updateMarkerVisibility();
    void recreateGlow();

    float getExtraWidthForGlow() const;
    float getExtraHeightForGlow() const;

    // Fill amounts outside 0..1 (an unclamped result from an owner) draw as the nearest end.
    static juce::Path getFillPath(float amount, const juce::Rectangle<int>& bounds);
    static juce::Path getMarkerPath(float position, const juce::Rectangle<int>& bounds);
    static void drawTrack(juce::Graphics& g, const juce::Rectangle<int>& bounds, juce::Colour colour);
    static void drawFill(juce::Graphics& g, const juce::Rectangle<int>& bounds, float amount, juce::Colour colour1,
        juce::Colour colour2);
    static void drawMarker(juce::Graphics& g, const juce::Rectangle<int>& bounds, float position, juce::Colour colour);

    const korvalund::Canvas& getTrack() const noexcept { return track; }
    const korvalund::Canvas& getFill() const noexcept { return fill; }
    const korvalund::Canvas& getStartMarker() const noexcept { return startMarker; }
    const korvalund::Canvas& getEndMarker() const noexcept { return endMarker; }
    const korvalund::OuterShadowComponent& getFillWideGlow() const noexcept { return fillWideGlow; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    float ringDiameter = 64.0f;
    float fillAmount = 0.0f;
    bool showStartEndMarkers = false;
    korvalund::Canvas track;
    korvalund::Canvas fill;
    korvalund::OuterShadowComponent fillGlow { fill };
    korvalund::OuterShadowComponent fillWideGlow { fill };
    korvalund::Canvas startMarker;
    korvalund::OuterShadowComponent startMarkerGlow { startMarker };
    korvalund::OuterShadowComponent startMarkerWideGlow { startMarker };
    korvalund::Canvas endMarker;
    korvalund::OuterShadowComponent endMarkerGlow { endMarker };
    korvalund::OuterShadowComponent endMarkerWideGlow { endMarker };
};

// Animates a ring's fill amount; each step goes through setFillAmount, so glow and ticks follow.
class KnobLumbrelAnimation : public korvalund::Animation
{
public:
    KnobLumbrelAnimation(Lumbrel& lumbrel, std::unique_ptr<korvalund::Transition> transition);

    void setTargetLumbrelFillAmount(float amount) { targetFillAmount = amount; }

protected:
    void aboutToStart() override;
    void update(double progress) override;
    void aboutToFinish() override;

private:
    float startFillAmount = 0.0f;
    float targetFillAmount = 0.0f;
    Lumbrel& lumbrel;
};

// The stroke of the ring's track, fill and ticks: mitered joints, rounded ends.
juce::PathStrokeType getPathStrokeType(float thickness);

struct StrokedPath
{
    juce::Path path;
    juce::PathStrokeType stroke { 1.0f };
};

// A stroke lit by a radial gradient: the colour at the bounds' centre, transparent one bounds'
// size away.
struct Highlight
{
    juce::Colour colour;
    juce::Rectangle<float> bounds;

    void draw(juce::Graphics& g, const StrokedPath& strokedPath) const;
};

} // namespace tamberly
