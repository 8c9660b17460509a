#pragma once

// A framed level bar with an optional scale beside it and an optional peak indicator above it,
// which it resets some time after the last clipping level. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/meters/Legending.h"
#include "ui/meters/MeterBar.h"
#include "ui/meters/PeakIndicator.h"

#include "korvalund/analytics/AnalyticsClock.h"
#include "korvalund/widgets/BorderedPanel.h"

#include <memory>
#include <optional>

namespace tamberly
{

class MonoLevelMeter : public juce::Component
{
public:
    using ChildComponentIds = componentIds::MonoLevelMeterIds;

    MonoLevelMeter(const korvalund::Range& range, std::unique_ptr<Legending> legending,
        std::unique_ptr<PeakIndicator> peakIndicator);
    ~MonoLevelMeter() override;

    void setLevel(const utils::Level& level) { bar.setLevel(level); }
    // Raises the held peak; a clipping level (re)starts the auto-reset countdown.
    void setPeakIndicatorLevel(const utils::Level& level);
    void resetPeakIndicator();
    // Milliseconds after the last clipping level; none stops the countdown. Without a peak
    // indicator nothing is kept.
    void setAutoResetTimeout(std::optional<int> milliseconds);
    bool isAutoResetPending() const noexcept { return autoReset != nullptr; }
    // The time source of the auto reset, for tests; the framework's timers by default.
    void setClock(std::shared_ptr<korvalund::analytics::Clock> clock);

    void setBarWidth(float width) { barWidth = width; }
    void setPeakIndicatorHeight(float height);
    void setCornerRadius(float radius);
    void setRange(const korvalund::Range& range);
    void setAccessibleName(const juce::String& name) { bar.setAccessibleName(name); }

    float getMinimumWidth() const;
    float getMinimumHeight() const;
    float getMaximumHeight() const;
    float getRequiredHeightForBarHeight(float barHeight) const;
    float getPeakIndicatorHeight() const;
    float getLegendingCompensation() const;
    float getLegendingWidth() const;
    float getBarPadding() const { return barPadding; }

    MeterBar& getBar() noexcept { return bar; }
    PeakIndicator* getPeakIndicator() noexcept { return peakIndicator.get(); }
    Legending* getLegending() noexcept { return legending.get(); }

    korvalund::ColourState getDefaultColourState() const;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    static constexpr float barPadding = 2.0f;

    void startAutoReset();
    void relayoutIfSized();

    float barWidth = 32.0f;
    float peakIndicatorHeight = 20.0f;
    korvalund::BorderedPanel frame;
    MeterBar bar;
    std::unique_ptr<Legending> legending;
    std::unique_ptr<PeakIndicator> peakIndicator;
    korvalund::Range range;
    // The level at which the range clips, worked out once per range: the peak test runs at every
    // refresh of every meter.
    utils::Level clipLevel;
    std::optional<int> autoResetTimeout;
    std::shared_ptr<korvalund::analytics::Clock> clock;
    std::unique_ptr<korvalund::analytics::Clock::Call> autoReset;
};

} // namespace tamberly
