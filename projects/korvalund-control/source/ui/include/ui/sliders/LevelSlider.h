#pragma once

// The vertical level fader of the mixer's strips: a 4-pixel track, a fill from the bottom up to a
// tall thumb, two ticks at 0 dB and a callout with the level in decibels. Message thread only.

#include "ui/menus/CalloutWindow.h"
#include "ui/sliders/Thumb.h"

namespace tamberly
{

class LevelSlider : public Slider
{
public:
    explicit LevelSlider(const juce::NormalisableRange<double>& range);

    // "-10.5 dB": the framework's default text of the value and the value suffix.
    juce::String getCurrentLevelText() const;

    void setTrackLength(float length);
    float getTrackLength() const noexcept { return trackLength; }
    void setZeroPointMarkerVisibility(bool shouldBeVisible);

    float getMinimumWidth() const { return 32.0f; }
    float getMinimumHeight() const { return trackLength + 31.0f; }
    float getExtraWidthForShadow() const { return 28.0f; }
    float getExtraHeightForShadow() const { return 28.0f; }
    // The track and the thumb's travel, where the slider takes the pointer; the rest of its bounds
    // is room for the shadow.
    juce::Rectangle<int> getDrawnArea() const;

    static juce::Rectangle<int> getZeroPointMarkerBounds(
        const juce::Rectangle<int>& track, const juce::NormalisableRange<double>& range);
    korvalund::DropShadow getFaderTrackFillGlow(int levelY) const;
    juce::Path getFaderTrackFillGlowPath(int levelY) const;
    void updateFaderPosition();

    Thumb& getThumb() noexcept { return thumb; }
    CalloutWindow& getCallout() noexcept { return callout; }
    const korvalund::Canvas& getTrack() const noexcept { return track; }
    const korvalund::Canvas& getFill() const noexcept { return fill; }
    const korvalund::Canvas& getLeftMarker() const noexcept { return leftMarker; }

    void resized() override;
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

protected:
    void valueChanged(CalloutBehaviour behaviour) override;

private:
    float trackLength = 100.0f;
    korvalund::Canvas track;
    korvalund::Canvas fill;
    korvalund::OuterShadowComponent fillGlow { fill };
    korvalund::Canvas leftMarker;
    korvalund::Canvas rightMarker;
    Thumb thumb;
    CalloutWindow callout { thumb };
};

} // namespace tamberly
