#pragma once

// The small button above a meter bar that holds the highest level since its last reset, shows it
// with one decimal ("-∞" without a signal) and turns to the clip colours when the held level
// reaches the top of the scale. What a press does is the owner's choice. Message thread only.

#include "ui/buttons/Button.h"
#include "ui/ComponentIds.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Label.h"
#include "korvalund/widgets/Range.h"
#include "utils/Level.h"

#include <optional>
#include <set>

namespace tamberly
{

// A level in decibels as a readout shows it: one decimal place, never a negative zero.
juce::String formatPeakDecibels(double decibels);

class PeakIndicator : public Button
{
public:
    using ChildComponentIds = componentIds::PeakIndicatorIds;

    static const juce::String noSignalString;

    explicit PeakIndicator(korvalund::Range range);
    ~PeakIndicator() override;

    // Only a level above the held peak is taken.
    void setLevel(const utils::Level& level);
    void resetLevel();
    const utils::Level& getLevel() const noexcept { return peakLevel; }
    // Above the bottom of the range.
    bool hasSignal() const;
    // At or above the top of the range.
    bool isClipped() const;

    void setRange(const korvalund::Range& range);
    void setAccessibleName(const juce::String& name);

    void setCornerRadius(float radius) { panel.setCornerRadius(radius); }
    void setCornersToRound(const std::set<korvalund::Corners>& corners) { panel.setCornersToRound(corners); }
    void setBorderThickness(float thickness) { panel.setBorderThickness(thickness); }
    void setTextVisibility(bool shouldShow);

    const korvalund::Label& getLevelLabel() const noexcept { return levelLabel; }

    void updateButtonState();
    void updateColourState();
    void updateColourStateWithoutTransition();

    korvalund::ColourState getCurrentColourState() const;
    korvalund::ColourState getDefaultColourState() const;
    korvalund::ColourState getDefaultHoveredColourState() const;
    korvalund::ColourState getClippedColourState() const;
    korvalund::ColourState getClippedHoveredColourState() const;

    static juce::String getTextForState(bool hasSignal, const utils::Level& level, const korvalund::Range& range);
    static juce::String getAccessibilityTextForState(
        const std::optional<juce::String>& name, bool hasSignal, bool clipped, const utils::Level& level);
    static juce::String getAccessibilityHelpTextForState(bool hasSignal);

    // An indicator sits a pixel above its bar and beside the scale: the outline keeps within it.
    bool isFocusOutlineInside() const override { return true; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    korvalund::ColourState makeColourState(int backgroundId, int textId) const;

    std::optional<juce::String> accessibleName;
    korvalund::BorderedPanel panel;
    korvalund::Label levelLabel;
    utils::Level peakLevel;
    korvalund::Range range;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

} // namespace tamberly
