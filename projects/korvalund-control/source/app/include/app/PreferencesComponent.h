#pragma once

// The content of the preferences window. Its categories come with the preferences pages; until
// then it is an empty content that tells the window how wide it must be, under the window's
// dialog host, which covers it whenever one of the window's dialogs shows.

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"
#include "ui/dialogs/PreferencesModalHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamberly
{

class PreferencesComponent : public juce::Component
{
public:
    PreferencesComponent(const Model& model, const korvalund::ActionDispatcher& dispatcher);

    ~PreferencesComponent() override;

    int getMinimumWidth() const;
    PreferencesModalHost& getModalHost() noexcept { return modalHost; }

    void resized() override;

    // Called after the content switched its category page, so the window can take the new limits.
    std::function<void()> onLayoutChanged;

private:
    Model model;
    korvalund::ActionDispatcher dispatcher;
    PreferencesModalHost modalHost;
};

} // namespace tamberly
