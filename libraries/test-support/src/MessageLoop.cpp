#include "testsupport/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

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
    auto delivered = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([delivered] { delivered->store(true); });
    runMessageLoopUntil([&] { return delivered->load(); }, timeout);
}

bool saveScreenshot(juce::Component& component, const juce::File& file)
{
    auto target = file;
    if (const auto dir = juce::SystemStats::getEnvironmentVariable("KC_SCREENSHOT_DIR", {}); dir.isNotEmpty())
        target = juce::File(dir).getChildFile(file.getFileName());
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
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

bool clickAt(juce::Component& component, juce::Point<int> localPosition)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;
    const auto position = peer->getComponent().getLocalPoint(&component, localPosition).toFloat();
    const auto time = juce::Time::currentTimeMillis();
    using Source = juce::MouseInputSource::InputSourceType;
    const auto pressure = juce::MouseInputSource::defaultPressure;
    const auto orientation = juce::MouseInputSource::defaultOrientation;
    peer->handleMouseEvent(Source::mouse, position, juce::ModifierKeys(), pressure, orientation, time);
    peer->handleMouseEvent(Source::mouse, position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
        pressure, orientation, time + 1);
    peer->handleMouseEvent(Source::mouse, position, juce::ModifierKeys(), pressure, orientation, time + 2);
    return true;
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
