#include "korvalund/platform/XlibConnection.h"

#include "korvalund/platform/ThreadCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

// The framework's display connection and its reading of it. Xlib's macros (None, Bool, Status…)
// stay inside this file: it is compiled on its own.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
// What the framework's table of Xlib's functions names, as its own header brings them in.
#if JUCE_USE_XRANDR
#include <X11/extensions/Xrandr.h>
#endif
#if JUCE_USE_XINERAMA
#include <X11/extensions/Xinerama.h>
#endif
#if JUCE_USE_XSHM
#include <X11/extensions/XShm.h>
#endif
#if JUCE_USE_XRENDER
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrender.h>
#endif
#if JUCE_USE_XCURSOR
#include <X11/Xcursor/Xcursor.h>
#endif
// Xlib's name of a key press, which the framework's headers take back.
constexpr int keyPressEvent = KeyPress;
#undef KeyPress
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace korvalund::xlibConnection
{

namespace
{

enum class Before
{
    nothing,
    sending,
    waitingForTheServer
};

// Sends what waits in Xlib's output buffer, or waits for the server, when asked to; then hands the
// framework the events that wait in its queue.
void lookAtTheConnection(Before before)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    KC_ASSERT_MESSAGE_THREAD();
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (before == Before::sending)
            XFlush(display);
        // The server answers once it has done all that came before, and the events those caused
        // are read on the way.
        if (before == Before::waitingForTheServer)
            XSync(display, False);
        if (QLength(display) > 0)
            connection = ConnectionNumber(display);
    }
    // The framework's callback for the connection reads every event that waits.
    if (connection >= 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
}

// The framework's own reading of events, while instances of EventReading live.
struct FrameworkReading
{
    juce::X11Symbols::XNextEvent nextEvent = nullptr;
    juce::X11Symbols::XPending pending = nullptr;
    int instances = 0;
    // The modifier bit that Alt sets in an event's state, as the framework finds it; found again
    // after the keyboard's mapping changes.
    std::optional<unsigned int> altMask;
    // The control that had the keyboard in the window whose focus event the framework handles now;
    // it asks whether more events wait once it has handled one.
    juce::Component::SafePointer<juce::Component> keptAsTheFocusCameIn;
};

FrameworkReading& frameworkReading()
{
    static FrameworkReading reading;
    return reading;
}

unsigned int findAltMask(::Display* display)
{
    unsigned int mask = 0;
    const auto alt = XKeysymToKeycode(display, XK_Alt_L);
    if (auto* mapping = XGetModifierMapping(display))
    {
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int key = 0; key < mapping->max_keypermod; ++key)
                if (mapping->modifiermap[modifier * mapping->max_keypermod + key] == alt)
                    mask = 1u << modifier;
        XFreeModifiermap(mapping);
    }
    return mask;
}

void takeModifiersFrom(::Display* display, const XKeyEvent& key)
{
    auto& reading = frameworkReading();
    if (! reading.altMask.has_value())
        reading.altMask = findAltMask(display);
    auto held = 0;
    if ((key.state & ShiftMask) != 0)
        held |= juce::ModifierKeys::shiftModifier;
    if ((key.state & ControlMask) != 0)
        held |= juce::ModifierKeys::ctrlModifier;
    if ((key.state & *reading.altMask) != 0)
        held |= juce::ModifierKeys::altModifier;
    juce::ModifierKeys::currentModifiers
        = juce::ModifierKeys::currentModifiers.withoutFlags(juce::ModifierKeys::allKeyboardModifiers).withFlags(held);
}

juce::Component* findControlWithTheKeyboardIn(::Window window)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* peer = focused != nullptr ? focused->getPeer() : nullptr;
    return peer != nullptr
            && static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle())) == window
        ? focused
        : nullptr;
}

// After the framework has handled the focus coming in, and before it reads the next event. Within
// the framework's lock on the display, which it takes again as it needs (the lock nests).
void keepTheKeyboardWhereItWas()
{
    auto& reading = frameworkReading();
    auto* kept = std::exchange(reading.keptAsTheFocusCameIn, nullptr).getComponent();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (kept == nullptr || focused == kept || ! kept->isShowing() || focused == nullptr
        || focused->getTopLevelComponent() != kept->getTopLevelComponent())
        return;
    kept->grabKeyboardFocus();
}

// Both are called with the framework's lock on the display held, as its own reading is.
int readNextEvent(::Display* display, XEvent* event)
{
    auto& reading = frameworkReading();
    keepTheKeyboardWhereItWas();
    const auto result = reading.nextEvent(display, event);
    if (event->type == MappingNotify)
        reading.altMask.reset();
    else if (event->type == keyPressEvent || event->type == KeyRelease)
        takeModifiersFrom(display, event->xkey);
    else if (event->type == FocusIn)
        reading.keptAsTheFocusCameIn = findControlWithTheKeyboardIn(event->xfocus.window);
    return result;
}

int countPendingEvents(::Display* display)
{
    keepTheKeyboardWhereItWas();
    return frameworkReading().pending(display);
}

// Runs the function on the framework's connection, under its lock, with the component's own
// window; not at all without a display or a window of its own.
template <class Function>
void withWindowOf(juce::Component& window, Function function)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr;
    if (display == nullptr || peer == nullptr)
        return;
    KC_ASSERT_MESSAGE_THREAD();
    const auto handle = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    function(display, handle);
}

} // namespace

void sendWaitingRequests()
{
    lookAtTheConnection(Before::sending);
}

void handQueuedEventsToTheFramework()
{
    lookAtTheConnection(Before::nothing);
}

void waitForTheServer()
{
    lookAtTheConnection(Before::waitingForTheServer);
}

void raise(juce::Component& window)
{
    withWindowOf(window,
        [](Display* display, ::Window handle)
        {
            XRaiseWindow(display, handle);
            XFlush(display);
        });
}

void letThePointerThrough(juce::Component& window)
{
    withWindowOf(window,
        [](Display* display, ::Window handle)
        {
            int eventBase = 0;
            int errorBase = 0;
            if (! XShapeQueryExtension(display, &eventBase, &errorBase))
                return;
            // An empty input region: the server finds the window under the pointer as if this one
            // were not there, while its picture stays.
            XShapeCombineRectangles(display, handle, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
            XFlush(display);
        });
}

EventReading::EventReading()
{
    KC_ASSERT_MESSAGE_THREAD();
    auto& reading = frameworkReading();
    if (reading.instances++ > 0)
        return;
    if (auto* symbols = juce::X11Symbols::getInstanceWithoutCreating())
    {
        reading.nextEvent = std::exchange(symbols->xNextEvent, &readNextEvent);
        reading.pending = std::exchange(symbols->xPending, &countPendingEvents);
    }
}

EventReading::~EventReading()
{
    KC_ASSERT_MESSAGE_THREAD();
    auto& reading = frameworkReading();
    if (--reading.instances > 0)
        return;
    auto* symbols = juce::X11Symbols::getInstanceWithoutCreating();
    const auto nextEvent = std::exchange(reading.nextEvent, nullptr);
    const auto pending = std::exchange(reading.pending, nullptr);
    if (symbols != nullptr && nextEvent != nullptr)
    {
        symbols->xNextEvent = nextEvent;
        symbols->xPending = pending;
    }
    reading.altMask.reset();
    reading.keptAsTheFocusCameIn = nullptr;
}

} // namespace korvalund::xlibConnection
