#pragma once

// The main window: the native title bar with minimise and close over the content it shows, the
// size and place the user left it at, kept whole on its screen whenever the application sizes it,
// every move and resize reported on the action bus, the
// theme of the connected device, and its content told when the window is minimised and restored.

#include "app/InitialPlacement.h"
#include "model/Model.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/platform/QueuedWindowEvents.h"
#include "korvalund/platform/WindowMinimisationWatcher.h"
#include "korvalund/platform/XlibConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tamberly
{

class ApplicationWindow : public juce::DocumentWindow, private Model::Listener
{
public:
    // What the window needs of the content it shows.
    class Content : public juce::Component
    {
    public:
        // The least size the content lays out in, and the size of a window the user never sized.
        virtual juce::Rectangle<int> getMinimumSize() const = 0;
        virtual juce::Rectangle<int> getDefaultSize() const = 0;

        // Called when the least size changes.
        std::function<void()> onSizeLimitsChanged;
        // Called when one of the content's dialogs is about to show.
        std::function<void()> onDialogOpening;
    };

    static constexpr int maximumSize = 0x3FFFFFF;

    ApplicationWindow(const Model& model, const korvalund::ActionDispatcher& dispatcher, Content& content);
    ~ApplicationWindow() override;

    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    // New resize limits, then the bounds (or the current ones, pushed back inside the limits).
    void updateWindowBounds(const std::optional<juce::Rectangle<int>>& bounds);

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;
    void parentHierarchyChanged() override;

private:
    void customiseNativeTitleBar();
    void updateResizeLimits();
    void comeForwardWithDialog();
    void keepPlacementOnceFramed();
    void onTamberlyDeviceConnected() override;

    Model model;
    Content& content;
    korvalund::ActionDispatcher dispatcher;
    OnScreenConstrainer constrainer;
    // Where the window was placed as it opened, until the window manager has framed it. The
    // stored position is the content's, but a window manager puts its frame, not the content, at
    // the place first asked for: without the frame's size then, the framework cannot allow for it,
    // and each start would open the window a title bar lower than the last.
    std::optional<juce::Point<int>> placement;
    std::unique_ptr<LookAndFeel> standardTheme = LookAndFeel::standard();
    std::unique_ptr<LookAndFeel> specialEditionTheme = LookAndFeel::specialEdition();
    std::unique_ptr<LookAndFeel> zeqTheme = LookAndFeel::zeq();
    // The pages' meters stop while the window is minimised: the framework alone does not say so.
    korvalund::WindowMinimisationWatcher minimisation { *this };
    // Key presses and clicks that Xlib read while the window's image was written.
    korvalund::QueuedWindowEvents queuedEvents { *this };
    // For every window of the program, from the main window's start to its end.
    korvalund::xlibConnection::EventReading eventReading;
};

} // namespace tamberly
