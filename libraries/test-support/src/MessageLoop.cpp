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

} // namespace testsupport
