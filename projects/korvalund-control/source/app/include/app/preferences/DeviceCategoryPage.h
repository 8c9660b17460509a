#pragma once

// The preferences window's device category: sample rate and clocking, the device's own settings,
// talkback and the factory reset, each section only while the shown device offers it. Every
// control shows what the model holds and changes when the device reports, never on a click: a
// click sends its action and the control stays where the model says until the report comes
// (a change that needs a restart and is cancelled therefore leaves nothing to undo). Message
// thread only.

#include "app/preferences/PreferenceRows.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tamberly
{

class DeviceCategoryPage : public juce::Component, private Model::Listener, private juce::AsyncUpdater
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

    // The control a setting's row shows, found by the setting's component id; null while the
    // shown device does not offer the setting.
    juce::Component* findControl(const juce::String& componentId) const;
    // Whether the section whose heading has the id is shown.
    bool hasSection(const juce::String& headingId) const;

    void resized() override;

private:
    class Content;

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onDeviceStateChanged(const Model& model) override;
    void handleAsyncUpdate() override;

    // Rebuilds the sections when what the device offers changed, then shows the model's values.
    void followModel();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::unique_ptr<Content> content;
    mutable PreferenceStack stack;
};

} // namespace tamberly
