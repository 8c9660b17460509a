#pragma once

// The row of the monitor outputs between which speaker switching moves: "Main" and "Alt" with
// their outputs' names, the one level both share, the source that feeds them and small meters of
// that source. It reports the user's choices and leaves the actions to its owner. Message thread
// only.

#include "ui/ComponentIds.h"
#include "ui/routing/RoutingRowControls.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <optional>

namespace tamberly
{

class MainAltRow : public juce::Component
{
public:
    using ChildComponentIds = componentIds::MainAltRowIds;

    static constexpr float rowHeight = 65.0f;

    MainAltRow(const juce::String& mainName, const juce::String& altName, const Model& model,
        const korvalund::ActionDispatcher& dispatcher);
    ~MainAltRow() override;

    // The user chose an item; no source when the model does not know the chosen one.
    std::function<void(const std::optional<RoutingSource>&)> onSourceSelected;
    std::function<void(const utils::Level&)> onLevelChanged;

    float getMinimumWidth() const;
    float getMinimumHeight() const { return rowHeight; }

    // Shown once the user's drag of the control settles, if it came during it; never reported.
    void setLevel(const utils::Level& level);
    // Never reported. Without a source nothing is ticked and the meters go, as in an output row.
    void setSelectedSource(const std::optional<RoutingSource>& source);
    void setAltEnabled(bool shouldBeEnabled);
    void setLevelEnabled(bool shouldBeEnabled);

    const korvalund::Label& getMainName() const noexcept { return mainName; }
    const korvalund::Label& getAltTag() const noexcept { return altTag; }
    const korvalund::Label& getAltName() const noexcept { return altName; }
    NumericTextField& getLevelControl() noexcept { return controls.levelControl; }
    RoutingSourcesDropdown& getDropdown() noexcept { return controls.dropdown; }
    MiniMeters& getMeters() noexcept { return controls.meters; }

    void resized() override;

private:
    korvalund::Label mainTag;
    korvalund::Label mainName;
    korvalund::Canvas divider;
    korvalund::Label altTag;
    korvalund::Label altName;
    RoutingRowControls controls;
};

} // namespace tamberly
