#pragma once

// The thin horizontal fader: a track, a fill from the left end (or from the centre either way when
// bidirectional) with a soft glow, an optional zero-point tick and a thumb. A press off the thumb
// jumps to the pointer; a press on it drags relatively. Message thread only.

#include "ui/sliders/Thumb.h"

namespace tamberly
{

class HorizontalSlider : public Slider
{
public:
    explicit HorizontalSlider(const juce::NormalisableRange<double>& range);

    void setTrackLength(float length);
    float getTrackLength() const noexcept { return trackLength; }
    void setBidirectional(bool shouldBeBidirectional);
    bool isBidirectional() const noexcept { return bidirectional; }

    float getMinimumWidth() const { return trackLength + 8.0f; }
    float getMinimumHeight() const { return 18.0f; }
    float getExtraWidthForShadow() const { return 28.0f; }
    float getExtraHeightForShadow() const { return 28.0f; }
    // The track and the thumb's travel, where the slider takes the pointer; the rest of its bounds
    // is room for the shadow.
    juce::Rectangle<int> getDrawnArea() const;

    static juce::Rectangle<int> getZeroPointMarkerBounds(const juce::Rectangle<int>& track);
    int getPositionOnTrackForValue(const juce::Rectangle<int>& track) const;
    // In the fill layer's coordinates; empty for a bidirectional slider at 0.
    juce::Rectangle<int> getFilledArea() const;
    korvalund::DropShadow getFaderTrackFillGlow() const;
    static juce::Path getRoundedRectPath(const juce::Rectangle<float>& bounds);
    void updateThumbPosition();

    Thumb& getThumb() noexcept { return thumb; }
    const korvalund::Canvas& getTrack() const noexcept { return track; }
    const korvalund::Canvas& getFill() const noexcept { return fill; }
    const korvalund::OuterShadowComponent& getFillGlow() const noexcept { return fillGlow; }
    const korvalund::Canvas& getZeroPointMarker() const noexcept { return zeroPointMarker; }

    void resized() override;
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

protected:
    void valueChanged(CalloutBehaviour behaviour) override;

private:
    float trackLength = 50.0f;
    bool bidirectional = false;
    korvalund::Canvas track;
    korvalund::Canvas fill;
    korvalund::OuterShadowComponent fillGlow { fill };
    korvalund::Canvas zeroPointMarker;
    Thumb thumb;
};

// Gives the framework slider the bounds whose slider region is exactly the track, so that a
// pointer over the track maps to the value drawn there.
void fitInnerSliderToTrack(juce::Slider& slider, const juce::Rectangle<int>& track, juce::Rectangle<int> bounds);

} // namespace tamberly
