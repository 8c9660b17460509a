#pragma once

// Two-pixel level bars, one per channel of a routing source, fed by a monitor of their own; they
// sit in the routing rows and the mix picker's tabs. Message thread only.

#include "ui/meters/MeterBar.h"
#include "ui/meters/MeterLevelMonitor.h"

#include "model/Routing.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <memory>
#include <optional>
#include <vector>

namespace tamberly
{

class MiniMetersBar : public MeterBar
{
public:
    MiniMetersBar();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    float backgroundCornerRadius = 0.0f;
    CachedDrawing track;
};

class MiniMeters : public juce::Component
{
public:
    explicit MiniMeters(const korvalund::ActionDispatcher& dispatcher);
    ~MiniMeters() override;

    // An equal source keeps the monitor, its envelopes and the bars.
    void setSource(const RoutingSource& source);
    // The bars go; the monitor stays.
    void clearSource();

    float getMinimumWidth() const { return getMinimumWidthForNumMeters(static_cast<int>(bars.size())); }
    static float getMinimumWidthForNumMeters(int numMeters);

    // The envelopes' time source, for tests; kept for the monitors of later sources.
    void setClock(korvalund::Clock newClock);

    const std::optional<RoutingSource>& getSource() const noexcept { return source; }
    const InputMeterLevelMonitor* getMonitor() const noexcept { return monitor.get(); }
    const std::vector<std::unique_ptr<MiniMetersBar>>& getBars() const noexcept { return bars; }

    void resized() override;

private:
    void updateBars();

    korvalund::ActionDispatcher dispatcher;
    std::optional<RoutingSource> source;
    std::unique_ptr<InputMeterLevelMonitor> monitor;
    korvalund::Clock clock;
    std::vector<std::unique_ptr<MiniMetersBar>> bars;
};

} // namespace tamberly
