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

// Puts the component's window above the others on the display. A window manager hears of it as
// a request, which it may answer as it answers a request to be made active; without one, a
// window asking to be made active stays where it is. Nothing for a component without a window.
void raise(juce::Component& window);

// The pointer goes through the component's window to whatever lies under it, as through a picture
// on the glass: the window still shows, but presses, moves and the wheel reach the window below.
// For a window that only tells (a value's callout), which a user never means to click. Nothing for
// a component without a window of its own; done again whenever it gets a new one.
void letThePointerThrough(juce::Component& window);

// Two mends of the framework's reading of the display's events, while one of these lives (the main
// window holds one for the program's life).
//
// The framework counts a modifier key as held from its press to its release as they reach the
// program. A release that another client takes never does: a window manager that closes the window
// on Alt+F4 holds the keyboard until the keys are up, and every later key counted Alt as held, so
// that no letter was typed and no shortcut matched until Alt was pressed alone or the pointer
// clicked (a click tells the framework what is held). Each key event the framework reads sets the
// held modifiers from what the event says was held as it came, as a click's does, before the
// framework reads the key.
//
// When the display's focus comes into a window, the framework gives the keyboard to the control it
// saw with it as the window last lost that focus, whatever control of the window has it by then:
// a window that the keyboard had left for another of the program's windows first remembered a
// control of long ago, and the control a closed window gave the keyboard back to, or one clicked in
// a window that had not the focus, lost it again at once. A control of the window that has the
// keyboard as the focus comes in keeps it.
class EventReading
{
public:
    EventReading();
    ~EventReading();
    EventReading(const EventReading&) = delete;
    EventReading& operator=(const EventReading&) = delete;
};

} // namespace korvalund::xlibConnection
