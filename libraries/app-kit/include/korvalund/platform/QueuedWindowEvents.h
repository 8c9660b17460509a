#pragma once

// Hands the framework the window system's events that wait in Xlib's queue unread. The framework
// reads the display connection only when the connection has bytes to read; Xlib reads whatever has
// come whenever it waits for the server or sends its buffer (a reply, the framework's search for the
// server's answers to a frame's images), and an event read then, a key press or a click, waits in
// its queue until the next event arrives, which on a quiet window may be seconds away. At each of
// the window's vertical blanks the watch looks at the queue's length, which asks nothing of the
// server, and runs the framework's own reading of the connection when events wait. It follows the
// window to a new peer. Without a display it does nothing. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund
{

class QueuedWindowEvents : private juce::ComponentListener, private juce::ComponentPeer::VBlankListener
{
public:
    // The component is a top-level window; it must outlive the watch.
    explicit QueuedWindowEvents(juce::Component& topLevelWindow);
    ~QueuedWindowEvents() override;

    QueuedWindowEvents(const QueuedWindowEvents&) = delete;
    QueuedWindowEvents& operator=(const QueuedWindowEvents&) = delete;

private:
    void componentParentHierarchyChanged(juce::Component&) override;
    void onVBlank() override;
    void followCurrentPeer();

    juce::Component& window;
    juce::ComponentPeer* followed = nullptr;
};

} // namespace korvalund
