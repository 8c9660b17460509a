#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace juce
{
class Component;
class File;
class Image;
class KeyPress;
template <typename>
class Point;
} // namespace juce

namespace testsupport
{

// Drives the JUCE message loop on the calling (message) thread until the condition holds or the
// time-out passes. Returns whether the condition held.
bool runMessageLoopUntil(
    const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the message loop until every message posted before this call has been delivered, once the
// window system has answered every request the framework sent before it and the events that brings
// (the keyboard focus coming back to a window, an exposure) have been handled.
void drainMessageLoop(std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Writes a PNG of the component as it paints now. With KC_SCREENSHOT_DIR set, a relative name
// is placed there; returns whether the file was written.
bool saveScreenshot(juce::Component& component, const juce::File& file);
// Writes a PNG of an image (a window painted frame by frame), placed as saveScreenshot places it.
bool saveImage(const juce::Image& image, const juce::File& file);

// Shows the component in a window of its own on the (Xvfb) display, runs the message loop for the
// given time so that layouts, animations and asynchronous repaints settle, writes its PNG as
// saveScreenshot does and takes the window down again. Returns whether the file was written.
bool showAndSaveScreenshot(juce::Component& component, const juce::File& file,
    std::chrono::milliseconds settle = std::chrono::milliseconds(300));

// A left click at a point of the component, sent through its window's peer as the windowing
// system would send it: focus changes, global mouse listeners and the component's own handlers
// all see it. The component must be on the desktop (directly or inside a window). Key modifiers
// (juce::ModifierKeys flags such as ctrlModifier) are held for the click, as a user holds keys.
bool clickAt(juce::Component& component, juce::Point<int> localPosition, int keyModifiers = 0);
// A left press held for the given time and released at the same point, as clickAt sends it. The
// events carry the times a user's hand would give them; nothing waits.
bool pressAndHoldAt(juce::Component& component, juce::Point<int> localPosition, std::chrono::milliseconds held);
// The pointer moved, without buttons, to a point of the component: warped on the display and
// reported through the window's peer as clickAt reports a click.
bool moveMouseTo(juce::Component& component, juce::Point<int> localPosition);
// A left-button drag from one point of the component to another, in the given number of moves,
// sent through the window's peer: the component under the starting point receives the press, the
// drag and the release, whatever covers it on the way, as a real mouse would.
bool dragFrom(juce::Component& component, juce::Point<int> localStart, juce::Point<int> localEnd, int moves = 8);
// The same drag held between the test's own steps (a clock moved by hand, a model changed from
// elsewhere): pressed at construction, moved on each moveTo, released by release() or at the end.
// Points are in the coordinates of the component it was made with.
class HeldDrag
{
public:
    HeldDrag(juce::Component& component, juce::Point<int> localStart);
    ~HeldDrag();
    HeldDrag(const HeldDrag&) = delete;
    HeldDrag& operator=(const HeldDrag&) = delete;

    // Whether the press went out and the button is still held.
    bool isHeld() const noexcept;
    bool moveTo(juce::Point<int> localPosition, int moves = 8);
    bool release();

private:
    struct State;
    std::unique_ptr<State> state;
};
// A mouse wheel turn over a point of the component, sent through the window's peer to whatever is
// under that point. Positive deltaY turns the wheel away from the user (scrolls up).
bool scrollAt(juce::Component& component, juce::Point<int> localPosition, float deltaY, float deltaX = 0.0f);
// The centre of a child in the coordinates of one of its ancestors: where a test clicks on it.
juce::Point<int> centreIn(const juce::Component& ancestor, const juce::Component& child);
// A key press sent through the component's window to whatever holds the keyboard focus there.
bool pressKey(juce::Component& component, const juce::KeyPress& key);

} // namespace testsupport
