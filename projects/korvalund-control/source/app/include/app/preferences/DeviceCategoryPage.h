#pragma once

// The preferences window's device category: the sections of settings the shown device offers,
// built from the model and sending their changes through the action bus. Message thread only.

#include "app/preferences/PreferenceRows.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamberly
{

class DeviceCategoryPage : public juce::Component
{
public:
    using ChildComponentIds = componentIds::DeviceCategoryPageIds;

    DeviceCategoryPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~DeviceCategoryPage() override;

    // The height the page's content needs at its present width, padding included.
    int getContentHeight() const;
    int getHeightForWidth(int width) const;
    int getMinimumWidth() const;

    // Called when sections come or go, so that the host can size the page again.
    std::function<void()> onContentHeightChanged;

    void resized() override;

private:
    Model model;
    korvalund::ActionDispatcher dispatcher;
    mutable PreferenceStack stack;
};

} // namespace tamberly
