#pragma once

// A window manager's part on a display that has none (the tests' Xvfb): what one does to a
// top-level window when the user minimises it and when he restores it, and what windows ask one. Minimising sets the
// window's WM_STATE to IconicState, adds _NET_WM_STATE_HIDDEN and unmaps it; restoring maps it and
// sets them back. Both go through a display connection of their own, as a window manager is
// another client, and return once the display has them; the application hears of them through its
// own event queue. They return false when the component has no window.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class Component;
} // namespace juce

namespace testsupport
{

bool minimiseAsWindowManager(juce::Component& topLevel);
bool restoreAsWindowManager(juce::Component& topLevel);

// The window placed anew, as a window manager places a window it frames when the window asks for
// other size limits: the top left of its window moves to the screen position given. Returns once
// the display has it; false when the component has no window.
bool moveAsWindowManager(juce::Component& topLevel, int x, int y);

// Another program takes the keyboard, as a window manager hands it on when the user clicks outside
// the application: the display's focus goes to the root window, through a connection of its own.
// Returns once the display has it; false without a display.
bool focusAnotherProgramAsWindowManager();
// The pointer to the screen's bottom right corner, beside the test's windows: with the display's
// focus on the root window, as focusAnotherProgramAsWindowManager leaves it, keys go to the window
// under the pointer, which is then another program's. Returns once the display has it.
bool moveThePointerOffTheWindows();
// The user comes back to the window from another program, as a window manager gives a window the
// keyboard when he clicks its frame: the display's focus goes to it, through a connection of its
// own. Returns once the display has it; false when the component has no window.
bool focusAsWindowManager(juce::Component& topLevel);

// The window closed as a window manager closes it when the user presses its close button: it is
// asked to close (WM_DELETE_WINDOW). Returns once the display has it.
bool closeAsWindowManager(juce::Component& topLevel);
// The window closed with Alt+F4 as a window manager closes the window that has the keyboard: Alt
// goes down on the display's keyboard and reaches that window; the window manager takes the
// keyboard for itself at F4 (a passive grab of the keys it binds), asks the window to close, and
// holds the keyboard until the keys are up, so that the window's program never hears Alt go up.
// Returns once the display has it all.
bool closeWithAltF4AsWindowManager(juce::Component& topLevel);

// Keys pressed on the display's keyboard, as a hand presses them (xdotool's names: "Up", "k",
// "ctrl+comma"), each down and up in turn: they go to the window with the display's focus, and the
// program reads them from the display with what the display says is held. Returns once the
// display has them; false when they could not be pressed.
bool pressKeysOnTheDisplay(const std::vector<std::string>& keys);

// Runs the message loop until the display has given the window the keyboard focus (a window asks
// for it as it comes to the front; a window manager gives it) and the framework has read every
// event the display sent before it said so, the window's own focus event among them. Keys a test
// presses next find the focus where the window's handling of that event left it, however late the
// event came. False when the window does not get the focus in time.
bool waitForDisplayFocus(juce::Component& topLevel, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Whether the display shows the component's window above the other's, as a user sees the two
// where they overlap: the window manager's frames, where it frames them, are what is stacked.
// False when either has no window.
bool isInFrontOf(const juce::Component& topLevel, const juce::Component& other);

// What windows ask of a window manager, as one receives it: the client messages sent to the root
// window from construction on, such as _NET_ACTIVE_WINDOW, by which a window asks to be raised and
// made active (on a display without a window manager nobody acts on them). Message thread.
class WindowManagerRequests
{
public:
    WindowManagerRequests();
    ~WindowManagerRequests();
    WindowManagerRequests(const WindowManagerRequests&) = delete;
    WindowManagerRequests& operator=(const WindowManagerRequests&) = delete;

    // Whether the component's window is the last so far to have asked what the named atom asks: a
    // window manager acts on the requests in order.
    bool lastAskedBy(const juce::Component& topLevel, const char* request);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace testsupport
