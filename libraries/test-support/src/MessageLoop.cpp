#include "testsupport/MessageLoop.h"

#include "korvalund/platform/XlibConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace testsupport
{

bool runMessageLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    auto* mm = juce::MessageManager::getInstance();
    jassert(mm->isThisTheMessageThread());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        mm->runDispatchLoopUntil(2);
    }
    return true;
}

void drainMessageLoop(std::chrono::milliseconds timeout)
{
    // The window system's answers to what was done before come first: a window that took the focus
    // gives it back in an event, and a test's next move must not race it.
    korvalund::xlibConnection::waitForTheServer();
    auto delivered = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([delivered] { delivered->store(true); });
    runMessageLoopUntil([&] { return delivered->load(); }, timeout);
}

bool saveScreenshot(juce::Component& component, const juce::File& file)
{
    return saveImage(component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f), file);
}

bool saveImage(const juce::Image& image, const juce::File& file)
{
    auto target = file;
    if (const auto dir = juce::SystemStats::getEnvironmentVariable("KC_SCREENSHOT_DIR", {}); dir.isNotEmpty())
        target = juce::File(dir).getChildFile(file.getFileName());
    target.deleteFile();
    juce::FileOutputStream out(target);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}

bool showAndSaveScreenshot(juce::Component& component, const juce::File& file, std::chrono::milliseconds settle)
{
    const auto wasOnDesktop = component.isOnDesktop();
    if (! wasOnDesktop)
        component.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    component.setVisible(true);
    runMessageLoopUntil([] { return false; }, settle);
    const auto written = saveScreenshot(component, file);
    if (! wasOnDesktop)
        component.removeFromDesktop();
    return written;
}

namespace
{

// A move to the point, a left press and its release, the release `held` after the press.
bool pressAndReleaseAt(
    juce::Component& component, juce::Point<int> localPosition, int keyModifiers, std::chrono::milliseconds held)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;
    const auto position = peer->getComponent().getLocalPoint(&component, localPosition).toFloat();
    // A user clicks where the pointer is, and controls that show on hover (a tab's ellipsis
    // button) decide whether they take the click by asking the framework where the pointer is,
    // which it reads from the display, not from the events: the pointer goes there first.
    juce::Desktop::setMousePosition(component.localPointToGlobal(localPosition));
    const auto time = juce::Time::currentTimeMillis();
    using Source = juce::MouseInputSource::InputSourceType;
    const auto pressure = juce::MouseInputSource::defaultPressure;
    const auto orientation = juce::MouseInputSource::defaultOrientation;
    // The windowing system reports held keys both with the event and in the global state, which
    // handlers read when they decide what a click means.
    const auto saved = juce::ModifierKeys::currentModifiers;
    const juce::ModifierKeys keys(keyModifiers);
    juce::ModifierKeys::currentModifiers = keys;
    peer->handleMouseEvent(Source::mouse, position, keys, pressure, orientation, time);
    juce::ModifierKeys::currentModifiers = keys.withFlags(juce::ModifierKeys::leftButtonModifier);
    peer->handleMouseEvent(Source::mouse, position, keys.withFlags(juce::ModifierKeys::leftButtonModifier), pressure,
        orientation, time + 1);
    juce::ModifierKeys::currentModifiers = keys;
    peer->handleMouseEvent(Source::mouse, position, keys, pressure, orientation, time + 1 + held.count());
    juce::ModifierKeys::currentModifiers = saved;
    return true;
}

} // namespace

bool clickAt(juce::Component& component, juce::Point<int> localPosition, int keyModifiers)
{
    return pressAndReleaseAt(component, localPosition, keyModifiers, std::chrono::milliseconds(1));
}

bool pressAndHoldAt(juce::Component& component, juce::Point<int> localPosition, std::chrono::milliseconds held)
{
    return pressAndReleaseAt(component, localPosition, 0, held);
}

struct HeldDrag::State
{
    juce::Component::SafePointer<juce::Component> component;
    juce::Point<float> at;
    juce::int64 time = 0;
    bool held = false;

    juce::ComponentPeer* peer() const { return component != nullptr ? component->getPeer() : nullptr; }

    void send(juce::ComponentPeer& target, juce::Point<float> position, juce::ModifierKeys buttons)
    {
        target.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, buttons,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }
};

HeldDrag::HeldDrag(juce::Component& component, juce::Point<int> localStart)
    : state(std::make_unique<State>())
{
    state->component = &component;
    auto* peer = state->peer();
    if (peer == nullptr)
        return;
    state->at = peer->getComponent().getLocalPoint(&component, localStart).toFloat();
    state->time = juce::Time::currentTimeMillis();
    state->send(*peer, state->at, juce::ModifierKeys());
    ++state->time;
    state->send(*peer, state->at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    ++state->time;
    state->held = true;
}

HeldDrag::~HeldDrag()
{
    release();
}

bool HeldDrag::isHeld() const noexcept
{
    return state->held;
}

bool HeldDrag::moveTo(juce::Point<int> localPosition, int moves)
{
    auto* peer = state->peer();
    if (! state->held || peer == nullptr)
        return false;
    const auto start = state->at;
    const auto end = peer->getComponent().getLocalPoint(state->component.getComponent(), localPosition).toFloat();
    const auto steps = std::max(1, moves);
    for (int step = 1; step <= steps; ++step)
    {
        state->at = start + (end - start) * (static_cast<float>(step) / static_cast<float>(steps));
        // The framework ignores a drag until the pointer has moved for some milliseconds.
        state->time += 20;
        state->send(*peer, state->at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    }
    return true;
}

bool HeldDrag::release()
{
    auto* peer = state->peer();
    if (! std::exchange(state->held, false) || peer == nullptr)
        return false;
    ++state->time;
    state->send(*peer, state->at, juce::ModifierKeys());
    return true;
}

bool dragFrom(juce::Component& component, juce::Point<int> localStart, juce::Point<int> localEnd, int moves)
{
    HeldDrag drag(component, localStart);
    return drag.isHeld() && drag.moveTo(localEnd, moves) && drag.release();
}

bool scrollAt(juce::Component& component, juce::Point<int> localPosition, float deltaY, float deltaX)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;
    const auto position = peer->getComponent().getLocalPoint(&component, localPosition).toFloat();
    using Source = juce::MouseInputSource::InputSourceType;
    const auto time = juce::Time::currentTimeMillis();
    // The wheel acts where the pointer is, so it is moved there first as a real mouse would be.
    peer->handleMouseEvent(Source::mouse, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, time);
    juce::MouseWheelDetails wheel;
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    peer->handleMouseWheel(Source::mouse, position, time + 1, wheel);
    return true;
}

juce::Point<int> centreIn(const juce::Component& ancestor, const juce::Component& child)
{
    return ancestor.getLocalPoint(&child, child.getLocalBounds().getCentre());
}

bool moveMouseTo(juce::Component& component, juce::Point<int> localPosition)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;
    const auto position = peer->getComponent().getLocalPoint(&component, localPosition).toFloat();
    // Hover tests ask the framework where the pointer is, which it reads from the display.
    juce::Desktop::setMousePosition(component.localPointToGlobal(localPosition));
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::Time::currentTimeMillis());
    return true;
}

bool pressKey(juce::Component& component, const juce::KeyPress& key)
{
    auto* peer = component.getPeer();
    return peer != nullptr && peer->handleKeyPress(key);
}

} // namespace testsupport
