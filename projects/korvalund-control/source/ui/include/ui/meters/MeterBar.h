#pragma once

// One level bar: a rounded rectangle filled bottom-up to the current level with the scale's
// colour gradient. The owners feed the levels; the bar never reads the device. Message thread
// only.
//
// A bar that changes 30 times a second must not make everything behind it paint again: over a
// plain backdrop (the meter's frame) it paints that backdrop itself and is opaque while it is not
// dimmed, and its filled shape is rendered once per size and theme and then only copied (drawn at
// a fractional display scale).

#include "ui/meters/MeterScale.h"

#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/FocusOutline.h"
#include "korvalund/widgets/Range.h"
#include "utils/Level.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tamberly
{

// Below this change a meter keeps its level and does not repaint.
inline constexpr float meterLevelChangeToleranceDecibels = 1e-4f;

// Whether the component and all its parents are visible and the top one is a window on the
// desktop. Unlike isShowing() it never asks the display server whether the window is minimised.
bool isVisibleUpToItsWindow(const juce::Component& component);

// Whether the level reaches the top of the range: at least getClipLevel(range).
bool isClipped(const utils::Level& level, const korvalund::Range& range);
utils::Level getClipLevel(const korvalund::Range& range);

// The corners a bar rounds: only the bottom ones when a peak indicator sits on top of it.
std::set<korvalund::Corners> getBarCornerRounding(bool underPeakIndicator);

class MeterBar : public juce::Component, public korvalund::FocusOutline::Target
{
public:
    // A Tab stop of its own: the shared focus outline shows where the keyboard stands.
    FocusOutlineBehaviour getFocusOutlineBehaviour() const override { return FocusOutlineBehaviour::show; }
    juce::Rectangle<int> getFocusOutlineArea() const override { return focusOutlineArea; }
    // What the outline goes round, in the bar's coordinates; all of it when empty.
    void setFocusOutlineArea(juce::Rectangle<int> area);
    MeterBar(std::vector<MeterPoint> points, korvalund::Range range, const juce::String& name);
    ~MeterBar() override;

    // A change below 1e-4 dB is ignored, so a steady signal costs no repaint; a change repaints
    // only the rows between the old and the new top of the fill.
    void setLevel(const utils::Level& newLevel);
    // The same without the repaint: the rows it changed, in the bar's coordinates (none for a
    // change within the tolerance or within a row), for an owner that repaints several bars in
    // one area.
    juce::Rectangle<int> takeLevel(const utils::Level& newLevel);
    const utils::Level& getLevel() const noexcept { return level; }

    // The colour id of the plain fill that lies behind the whole bar; with one, the bar paints it
    // and is opaque while that colour is and the bar is drawn at full opacity (not dimmed).
    void setBackdropColourId(std::optional<int> colourId);
    bool isOpaqueOverBackdrop() const noexcept { return canvas.isOpaque(); }

    void setCornerRadius(float radius);
    float getCornerRadius() const noexcept { return cornerRadius; }
    void setCornersToRound(const std::set<korvalund::Corners>& corners);
    bool shouldRoundCorner(korvalund::Corners corner) const { return cornersToRound.count(corner) > 0; }

    void setAccessibleName(const juce::String& name);
    void updateTitle();

    juce::Path getBarPath() const;
    // The part of the bar above the level, left undrawn.
    juce::Rectangle<int> calculateBarExcludeRegionForLevel(const utils::Level& levelToShow) const;
    // The first filled row for a level (the bar's height when nothing is filled).
    int getFilledTop(const utils::Level& levelToShow) const;
    // The rows whose pixels differ between two filled tops, with a row's margin either side unless
    // the bar was last painted at a whole-pixel display scale.
    juce::Rectangle<int> getChangedRows(int oldTop, int newTop) const;
    juce::ColourGradient getBarGradient() const;
    void drawBar(juce::Graphics& g) const;

    void resized() override;
    void alphaChanged() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    korvalund::Canvas& getCanvas() noexcept { return canvas; }

    // A drawing of an area of the bar at a display scale, made again only when the area, the scale
    // or the theme changes, and dropped on every theme or parent change. At a fractional scale
    // none is kept: the drawing is drawn directly.
    struct CachedDrawing
    {
        juce::Image image;
        float scale = 1.0f;
        juce::Rectangle<int> bounds;
        const juce::LookAndFeel* theme = nullptr;
        // At a display scale of 1, each row's colour where the whole row is that one opaque colour
        // (transparent elsewhere): such rows are filled rather than drawn from the image.
        std::vector<juce::Colour> solidRows;
        // What draws it, where no image is kept.
        std::function<void(juce::Graphics&)> drawDirectly;

        const CachedDrawing& get(const juce::Component& owner, juce::Rectangle<int> area, float displayScale,
            const std::function<void(juce::Graphics&)>& draw);
    };

    // Draws the part of the drawing that lies within the area (in the owner's coordinates, where
    // the drawing starts at the origin) and the graphics' clip. The framework builds an edge table
    // as high as every image it draws, and cuts the clip out of it line by line: for the few rows
    // that a level change repaints that cost far more than their pixels, so rows of one colour
    // are filled and only the rest comes from the image, over the colour under it if one is given.
    static void drawPart(juce::Graphics& g, const CachedDrawing& drawing, juce::Rectangle<int> area,
        std::optional<juce::Colour> under = std::nullopt);

private:
    const CachedDrawing& getFilledBar(float scale) const;
    juce::Rectangle<int> excludeRegionAt(float decibelsToShow) const;
    int getFilledTopAt(float decibelsToShow) const;
    void updateOpacity();

    utils::Level level;
    float levelDecibels = utils::minusInfinityDecibels;
    // The first filled row of the level, kept with it: every level change needs the old one.
    int filledTop = 0;
    std::optional<int> backdropColourId;
    std::optional<juce::Colour> backdropColour;
    mutable CachedDrawing filledBar;
    // Whether the last paint was at a display scale of whole pixels; none yet counts as fractional.
    mutable bool paintedAtWholePixels = false;
    std::set<korvalund::Corners> cornersToRound;
    float cornerRadius = 0.0f;
    juce::String accessibleName;
    juce::Rectangle<int> focusOutlineArea;
    std::vector<MeterPoint> meterPoints;
    korvalund::Range range;
    // Dimmed with a disabled meter; the bar's opacity follows it.
    struct BarCanvas final : korvalund::Canvas
    {
        std::function<void()> onAlphaChanged;
        void alphaChanged() override
        {
            Canvas::alphaChanged();
            if (onAlphaChanged)
                onAlphaChanged();
        }
    };
    BarCanvas canvas;
};

} // namespace tamberly
