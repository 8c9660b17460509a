#pragma once

// Tells a window's components when the window manager minimises or restores it. On X11 the
// framework sends minimisationStateChanged() and the visibility notifications only after the
// window moves or is resized, while a window manager minimises a window by setting its WM_STATE
// (and _NET_WM_STATE) and unmapping it, and restores it by mapping it again: nothing moves, so
// Component::isShowing() changes without a word, and whatever stops on those notifications (a
// page's meter refresh) runs on behind a minimised window. The watcher follows the window's state
// properties on a display connection of its own and, when one changes, lets the window's peer
// check its minimisation again, which sends the notifications the framework sends elsewhere.
// It follows the component's window when the window is made again (a new peer). Without a display
// it does nothing. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvalund
{

class WindowMinimisationWatcher : private juce::ComponentListener
{
public:
    // The component is a top-level window; it must outlive the watcher.
    explicit WindowMinimisationWatcher(juce::Component& topLevelWindow);
    ~WindowMinimisationWatcher() override;

    WindowMinimisationWatcher(const WindowMinimisationWatcher&) = delete;
    WindowMinimisationWatcher& operator=(const WindowMinimisationWatcher&) = delete;

    // Whether a display connection is open and the window's current peer is watched.
    bool isWatching() const noexcept;

private:
    void componentParentHierarchyChanged(juce::Component&) override;
    void watchCurrentPeer();

    struct Connection;
    juce::Component& window;
    std::shared_ptr<Connection> connection;
};

} // namespace korvalund
