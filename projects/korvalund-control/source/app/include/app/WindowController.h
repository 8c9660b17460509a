#pragma once

// Moves the application's three windows in answer to the window actions: opens the preferences
// and About windows centred on the main window's screen, minimises the active window, brings all
// windows to the front, centres the main window, brings the main window back when a factory reset
// runs, and greys out Minimize while a tool window is active. Message thread only.

#include "app/Commands.h"
#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly
{

class WindowController : public korvalund::ActionDispatcher::Listener,
                         public CommandTargetDelegate,
                         public Model::Listener
{
public:
    WindowController(juce::ResizableWindow& applicationWindow, juce::ResizableWindow& preferencesWindow,
        juce::ResizableWindow& aboutWindow, const Model& model, korvalund::ActionDispatcher& dispatcher,
        CommandManager& commandManager, CommandTarget& commandTarget);
    ~WindowController() override;

    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    void handleAction(const korvalund::Action& action) override;
    void onFactoryResetStageChanged(const Model& model) override;
    bool wantsToUpdateCommandInfo(const juce::ApplicationCommandInfo& info) const override;
    void updateCommandInfo(juce::ApplicationCommandInfo& info) const override;

private:
    void showCentredOnApplicationWindow(juce::ResizableWindow& window);

    juce::ResizableWindow& applicationWindow;
    juce::ResizableWindow& preferencesWindow;
    juce::ResizableWindow& aboutWindow;
    Model model;
    korvalund::ActionDispatcher& dispatcher;
    CommandManager& commandManager;
    CommandTarget& commandTarget;
};

// The centre of the monitor area that holds the component, in integer halves.
juce::Point<int> getMonitorAreaCentre(const juce::Component& component);

} // namespace tamberly
