#pragma once

// The content of the preferences window. Its categories come with the preferences pages; until
// then it is an empty content that tells the window how wide it must be.

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamberly
{

class PreferencesComponent : public juce::Component
{
public:
    PreferencesComponent(const Model& model, const korvalund::ActionDispatcher& dispatcher);

    int getMinimumWidth() const;

    // Called after the content switched its category page, so the window can take the new limits.
    std::function<void()> onLayoutChanged;

private:
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
