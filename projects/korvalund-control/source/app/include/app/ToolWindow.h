#pragma once

// The About and preferences windows: a close button that only hides the window (the window
// controller shows the same window again), the window's stored name as component id, and the
// active-window report. Message thread only.

#include "app/PreferencesComponent.h"
#include "model/Page.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/KeyboardReturn.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly
{

class ToolWindow : public juce::DocumentWindow
{
public:
    static constexpr int ownTitleBarHeight = 28;

    ToolWindow(const korvalund::ActionDispatcher& dispatcher, const juce::String& title, Window window);
    // Shows the content without owning it, sized to fit it, centred.
    ToolWindow(const korvalund::ActionDispatcher& dispatcher, juce::Component& content, const juce::String& title,
        Window window);
    ToolWindow(const korvalund::ActionDispatcher& dispatcher, std::unique_ptr<juce::Component> content,
        const juce::String& title, Window window);
    ~ToolWindow() override;

    Window getWindow() const noexcept { return window; }

    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;
    // On the desktop only while shown.
    void visibilityChanged() override;
    // Escape closes a tool window, as its close button does.
    bool keyPressed(const juce::KeyPress& key) override;
    // The keyboard given to the window goes to the first control of its content.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

protected:
    // The window's own title bar with a close button, or the window manager's frame (which the
    // size limits of a resizable window count round its content).
    enum class Frame
    {
        own,
        nativeResizable,
    };

    ToolWindow(const korvalund::ActionDispatcher& dispatcher, const juce::String& title, Window window, Frame frame);
    ToolWindow(const korvalund::ActionDispatcher& dispatcher, juce::Component& content, const juce::String& title,
        Window window, Frame frame);

private:
    void giveKeyboardBackOnClose();

    const Window window;
    korvalund::ActionDispatcher dispatcher;
    korvalund::KeyboardReturn openedFrom;
};

// Every window reports which of the application's windows is active, or that none is.
void reportActiveWindow(juce::DocumentWindow& window, Window kind, const korvalund::ActionDispatcher& dispatcher);

class PreferencesWindow : public ToolWindow
{
public:
    static constexpr int minimumContentHeight = 520;
    static constexpr int maximumContentHeight = 800;

    // The window keeps its width at the preferences' minimum width, and takes a new one whenever
    // their layout changes.
    PreferencesWindow(const korvalund::ActionDispatcher& dispatcher, PreferencesComponent& content);
    ~PreferencesWindow() override;

    void resized() override;
    void parentHierarchyChanged() override;

private:
    void updateResizeLimits();

    PreferencesComponent& content;
};

} // namespace tamberly
