#pragma once

// The framework's display connection as the kit's window code uses it. Xlib and its macros stay
// in the implementation, which is compiled on its own. Without a display each does nothing.
// Message thread only.

namespace juce
{
class Component;
} // namespace juce

namespace korvalund::xlibConnection
{

// Sends the server what waits in Xlib's output buffer, then hands the framework any events that
// Xlib read from the connection meanwhile.
void sendWaitingRequests();

// Hands the framework the events that wait in Xlib's queue: the framework reads the connection
// only when it has bytes to read, and Xlib reads whatever has come whenever it waits for the
// server or sends its buffer. Looking at the queue asks nothing of the server.
void handQueuedEventsToTheFramework();

// Sends what waits and waits until the server has done it all, then hands the framework the events
// that brought (a window shown, the keyboard focus given to one: its exposure, the focus moving in
// or out), as a user's pause before the next move lets them come.
void waitForTheServer();

// The pointer goes through the component's window to whatever lies under it, as through a picture
// on the glass: the window still shows, but presses, moves and the wheel reach the window below.
// For a window that only tells (a value's callout), which a user never means to click. Nothing for
// a component without a window of its own; done again whenever it gets a new one.
void letThePointerThrough(juce::Component& window);

} // namespace korvalund::xlibConnection
