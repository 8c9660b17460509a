#pragma once

// What every routing row holds on its right: a level or trim typed in decibels, the drop-down of
// the sources that may feed the row's outputs and small meters of the chosen source. The row
// places them and hears of the user's choices through the two callbacks. Message thread only.

#include "ui/meters/MiniMeters.h"
#include "ui/routing/RoutingSourcesDropdown.h"
#include "ui/text/NumericTextField.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <functional>
#include <optional>

namespace tamberly
{

class RoutingRowControls
{
public:
    RoutingRowControls(const Model& model, const korvalund::ActionDispatcher& dispatcher, bool isStereo,
        const juce::NormalisableRange<double>& levelRange, const juce::String& levelControlId);
    ~RoutingRowControls();

    RoutingRowControls(const RoutingRowControls&) = delete;
    RoutingRowControls& operator=(const RoutingRowControls&) = delete;

    // The user chose an item; no source when the model does not know the chosen one. The meters
    // follow a known source after the callback.
    std::function<void(const std::optional<RoutingSource>&)> onSourceChosen;
    std::function<void(const utils::Level&)> onLevelChanged;

    // In this order, after the row's own children.
    void addTo(juce::Component& row);

    // Never reported. Without a source nothing is ticked and the meters go: an unrouted output
    // plays nothing, and meters of the source it had would show a signal it no longer carries.
    void setSelectedSource(const std::optional<RoutingSource>& source);
    // Shown once the user's drag of the control settles, if it came during it; never reported.
    void setLevel(const utils::Level& level);

    NumericTextField levelControl;
    RoutingSourcesDropdown dropdown;
    MiniMeters meters;

private:
    void sourceChosen();
};

} // namespace tamberly
